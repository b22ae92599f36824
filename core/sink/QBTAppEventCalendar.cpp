// The sink's calendar events: the meeting list, the scheduled quiet window, the scheduling
// panel's booking results and calendar refreshes, and the automatic start of a booked meeting.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "core/PageDialogTypes.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTShownText.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"

namespace K = QBTKeyConstants;
using qbt_event::Store;

namespace {} // namespace

void QBTAppEvent::onUpdateMeetingListNotification(const std::vector<MeetingItem>& received)
{
    // The store and the alert manager are both given this capped copy, so they work on the same
    // list; the received one is not used again.
    const std::vector<MeetingItem> meetings = QBTShownText::Capped(received);
    QBT_SINK_LOG << ", onUpdateMeetingListNotification(), count = " << meetings.size() << " ";
    Store()->SetMeetingList(meetings);
    MeetingAlertMgr::GetInstance()->UpdateMeetingList(meetings);
    Post(QBTNotificationId::MeetingListUpdated);
}

void QBTAppEvent::onScheduleWindowNotification(bool insideWindow)
{
    QBT_SINK_LOG << ", onScheduleWindowNotification(), inside = " << (insideWindow ? 1 : 0) << " ";
    // The controller holds the window state. Unlike the meeting list, this event posts no
    // notification of its own.
    QBTController::GetInstance()->SetScheduleWindowActive(insideWindow);
}

void QBTAppEvent::onScheduleCalendarResult(int32_t result)
{
    // Answered in every mode: the scheduling panel books the room.
    QBT_SINK_LOG << ", onScheduleCalendarResult(), result = " << result << " ";
    // The notification carries no result, so the value has to be in the store before Post for its
    // receivers to find it. onDeleteCalendarResult works the same way with a key of its own.
    Store()->SetIntValue(result, K::Key_ScheduleCalendarResult);
    Post(QBTNotificationId::BookingMade);
}

void QBTAppEvent::onDeleteCalendarResult(int32_t result)
{
    QBT_SINK_LOG << ", onDeleteCalendarResult(), result = " << result << " ";
    Store()->SetIntValue(result, K::Key_DeleteCalendarResult);
    Post(QBTNotificationId::BookingDeleted);
}

void QBTAppEvent::onRemoteControlRefreshCalendar(bool refresh)
{
    QBT_SINK_LOG << " , remote control refresh calendar event refresh = " << (refresh ? 1 : 0);
    if (!refresh)
        return;
    // Without a service the request is dropped; nothing is queued for later.
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->RefreshCalendar();
}

void QBTAppEvent::onUpdateCalendarInfo(int32_t value)
{
    (void)value;
    QBT_SINK_LOG << " , onUpdateCalendarInfo";
}

// Acts only on a third-party meeting that passes a chain of tests, then takes one of two ways in:
// a direct call-out, or the room's own meeting with the third party's details kept for the dialog.
void QBTAppEvent::onScheduledMeetingStartNotification(const MeetingItem& received)
{
    const MeetingItem meeting = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    // A reference into the local capped copy, so it stays valid to the end of the method.
    const ThirdPartyMeetingInfo& other = meeting.thirdParty;
    // Goes on only when the meeting cannot be started directly and is a third-party one.
    if (MeetingListHelper::CanStartMeeting(meeting) || !MeetingListHelper::IsThirdPartyMeeting(other))
        return;
    // Both tests must hold to stop here. A meeting that can be joined but fails the room-settings
    // test still goes on to the steps below.
    if (MeetingListHelper::CanJoinThirdPartyMeeting(other) && MeetingListHelper::TestRoomSettingsForMeeting(other))
        return;
    QBTController* controller = QBTController::GetInstance();
    if (!controller->IsReadyForMeetingAlert())
        return;
    QBTAppData* store = Store();
    if (!store->loginInfo.autoStartScheduleMeeting)
        return;
    // When this second settings test fails, the meeting is called directly and none of the steps
    // below run, so neither the meeting type nor the alert meeting is touched.
    if (!MeetingListHelper::TestRoomSettingsForThirdParty(other)) {
        controller->CallOut(meeting);
        return;
    }
    // Written before the start request, so a refused start leaves the type at 0 as well.
    store->SetIntValue(0, K::Key_QBTMeetingType);
    // Only an accepted start waits for the meeting, and never without a time-out: a refused one
    // must not leave the room behind a dialog that nothing will close.
    if (controller->StartPmiMeeting(0, 0) != 0) {
        QBT_SINK_LOG << ", onScheduledMeetingStartNotification(), the meeting start was refused ";
        return;
    }
    // The third party's details are stored before the dialog opens, so they are there for it to
    // read.
    store->SetAlertMeeting(other);
    qbt_meeting_ui::ShowDialog(DialogType::CallRoomSystem);
    controller->ShowWaitingDialog(str::kStartingTheMeeting, false, true, 0);
}
