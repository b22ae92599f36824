// What the store and the controller reach of the layers above them (ControllerServices), joined
// here to the objects that own it: the event sink, the framework's page controller, dialog
// factory and on-screen keyboard, and the services.

#include "core/ControllerServices.h"
#include "core/sink/QBTAppEvent.h"
#include "core/startup/QBTStartup.h"
#include "services/contacts/QBTContactList.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/schedule/ScheduleWindow.h"
#include "services/sip/SipPhoneMgr.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"

#include <memory>

// Fills the table of hooks through which the store and the controller call the sink, the pages,
// the dialogs and the services without including them. Each hook looks its object up when it is
// called, not when it is bound, so binding creates none of them. The program's entry calls this
// before anything else, as the controller's start may already need the hooks.
void QBTStartup::BindLayers()
{
    ControllerServices::Hooks& hooks = ControllerServices::Get();
    // Each call makes a new sink and hands its ownership to the caller.
    hooks.makeEventSink = [] { return std::make_unique<QBTAppEvent>(); };
    // The return type is spelled out so that the lambda yields the interface and not the concrete
    // class; the same goes for the dialogs.
    hooks.pages = []() -> IPageController* { return PageController::GetInstance(); };
    hooks.dialogs = []() -> IDialogFactory* { return DialogFactory::GetInstance(); };
    hooks.showVirtualKeyboard = [] { QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard(); };

    hooks.setScheduleWindowValues = [](int32_t startMs, int32_t endMs, int32_t weekdayMask, int32_t flags) {
        ScheduleWindow::GetInstance()->SetWindowValues(startMs, endMs, weekdayMask, flags);
    };
    hooks.activateScheduleWindow = [] { ScheduleWindow::GetInstance()->Activate(); };
    hooks.deactivateScheduleWindow = [](int reason) { ScheduleWindow::GetInstance()->Deactivate(reason); };
    hooks.scheduleWindowFlags = [] { return ScheduleWindow::GetInstance()->GetFlags(); };
    hooks.isScheduleWindowActive = [] { return ScheduleWindow::GetInstance()->IsActive(); };
    hooks.isNowOutsideScheduleWindow = [] { return ScheduleWindow::GetInstance()->IsNowOutside(); };

    hooks.clearAllContacts = [] { QBTContactList::GetInstance()->ClearAllContacts(); };
    hooks.clearSelectedContacts = [] {
        QBTContactList* contacts = QBTContactList::GetInstance();
        // An empty selection is left untouched.
        if (!contacts->selectedContacts.empty())
            contacts->selectedContacts.clear();
    };
    hooks.updateSipCall = [](const SipCallInfo& call) { SipPhoneMgr::GetInstance()->UpdateSipCall(call); };
    hooks.dialInNumbers = [](const ThirdPartyMeetingInfo& info) { return MeetingListHelper::GetDialInNumbers(info); };
    hooks.thirdPartyJoinText = [](const ThirdPartyMeetingInfo& info) {
        return MeetingListHelper::GetThirdPartyJoinText(info);
    };
    hooks.formatMeetingNumber = [](const std::string& meetingId) {
        return MeetingListHelper::FormatMeetingNumber(meetingId);
    };
}
