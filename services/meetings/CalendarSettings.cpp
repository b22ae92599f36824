/*
 * Holds the one CalendarSettings instance and refills it from the store's sign-in record and
 * meeting capabilities. RefreshFromWebSettings writes the switches first, then the check-in
 * window, which depends on checkInEnabled, and posts the notification last so that its receivers
 * find the new values.
 */
#include "services/meetings/CalendarSettings.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "services/meetings/CalendarLoginFields.h"

#include <memory>

namespace {
std::unique_ptr<CalendarSettings> g_calendarSettings;
} // namespace

CalendarSettings* CalendarSettings::GetInstance()
{
    if (!g_calendarSettings)
        g_calendarSettings = std::make_unique<CalendarSettings>();
    return g_calendarSettings.get();
}

void CalendarSettings::DestroyInstance()
{
    g_calendarSettings.reset();
}

void CalendarSettings::RefreshFromWebSettings()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const LoginInfo login = store->GetLoginInfo();
    const auto capabilities = store->meetingCapabilities;

    forcePrivateMeeting = login.forcePrivateMeeting;
    hidePrivateOwner = CalendarLoginFields::HidePrivateOwner(login);
    thirdPartyJoinEnabled = CalendarLoginFields::JoinOtherServices(login);
    checkInEnabled = login.qbcheckInStatus && capabilities[MeetingCapabilityByte::kCheckIn] != 0;

    // Both times must be positive or neither is used: 900 and 300 seconds give 900000 and 300000
    // ms, while 900 and 0 give the default window on both sides.
    if (checkInEnabled && login.qbtimeForPriorCheckIn > 0 && login.timeForCheckInAfterStart > 0) {
        checkInBeforeMs = msPerSecond * int64_t{login.qbtimeForPriorCheckIn};
        checkInAfterMs = msPerSecond * int64_t{login.timeForCheckInAfterStart};
    } else {
        checkInBeforeMs = defaultCheckInWindowMs;
        checkInAfterMs = defaultCheckInWindowMs;
    }
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::MeetingListUpdated, 0, 0);
}
