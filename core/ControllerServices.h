#pragma once

// What the store and the controller use of the layers above them: the event sink they hand the
// room service, the page controller and the dialog factory, the on-screen keyboard, and the few
// services they keep up to date (the schedule window, the contact list, the SIP call page, the
// meeting list's texts). Start-up installs every one (QBTStartup::BindLayers) before anything
// runs; one not installed writes a log line and answers the safe default (nothing shown, no page
// current, an empty text), so the store and the controller build and run without those layers.

#include "bsx/BsxString.h"
#include "core/QBTEventSink.h"
#include "core/QBTScreens.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace controller_services_detail {

void LogUnbound(const char* name);

// The default of a hook nobody installed: a log line, and a value-initialised answer.
struct Unbound {
    struct Answer {
        template <class T>
        operator T() const
        {
            return T{};
        }
    };
    const char* name;
    template <class... Args>
    Answer operator()(Args&&...) const
    {
        LogUnbound(name);
        return {};
    }
};

} // namespace controller_services_detail

class ControllerServices {
public:
    using Unbound = controller_services_detail::Unbound;

    struct Hooks {
        // The object that takes the room service's events; made once, by the controller.
        std::function<std::unique_ptr<QBTEventSink>()> makeEventSink = Unbound{"makeEventSink"};
        // The framework's page controller and dialog factory (PageController, DialogFactory).
        std::function<IPageController*()> pages = Unbound{"pages"};
        std::function<IDialogFactory*()> dialogs = Unbound{"dialogs"};
        std::function<void()> showVirtualKeyboard = Unbound{"showVirtualKeyboard"};

        // ScheduleWindow: the hours the room keeps out of meetings.
        std::function<void(int32_t startMs, int32_t endMs, int32_t weekdayMask, int32_t flags)>
            setScheduleWindowValues = Unbound{"setScheduleWindowValues"};
        std::function<void()> activateScheduleWindow = Unbound{"activateScheduleWindow"};
        std::function<void(int reason)> deactivateScheduleWindow = Unbound{"deactivateScheduleWindow"};
        std::function<int32_t()> scheduleWindowFlags = Unbound{"scheduleWindowFlags"};
        std::function<bool()> isScheduleWindowActive = Unbound{"isScheduleWindowActive"};
        std::function<bool()> isNowOutsideScheduleWindow = Unbound{"isNowOutsideScheduleWindow"};

        // QBTContactList.
        std::function<void()> clearAllContacts = Unbound{"clearAllContacts"};
        std::function<void()> clearSelectedContacts = Unbound{"clearSelectedContacts"};
        // SipPhoneMgr: the SIP call page's record of the call.
        std::function<void(const SipCallInfo& call)> updateSipCall = Unbound{"updateSipCall"};
        // MeetingListHelper's texts of a meeting.
        std::function<std::pair<std::string, std::string>(const ThirdPartyMeetingInfo& info)> dialInNumbers =
            Unbound{"dialInNumbers"};
        std::function<Bsx::CStringT(const ThirdPartyMeetingInfo& info)> thirdPartyJoinText =
            Unbound{"thirdPartyJoinText"};
        std::function<std::string(const std::string& meetingId)> formatMeetingNumber = Unbound{"formatMeetingNumber"};
    };

    [[nodiscard]] static Hooks& Get();

    // The page controller and the dialog factory; never null: without a framework, objects that
    // show nothing and answer "none".
    [[nodiscard]] static IPageController* Pages();
    [[nodiscard]] static IDialogFactory* Dialogs();
};
