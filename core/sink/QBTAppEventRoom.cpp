// The sink's room events: the room application's report about itself, and the web settings
// with their record and switches.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/BsxTime.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTShownText.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include <algorithm>

using qbt_event::SetCallState;
using qbt_event::Store;
namespace ui = qbt_meeting_ui;

namespace {

// Takes in what the room reports about itself and the web settings it passes on, and turns both
// into stored state, page changes and notifications. A room report marks the connection verified,
// then either leaves a running meeting alone or brings up the first page for the work mode. Web
// settings come as a record and a block of switches, either of which may be null. Each is stored
// whole first and then applied value by value, mostly as its presence marks tell. Both halves
// raise one shared refreshCalendar flag, so the calendar is refreshed at most once per push, after
// the new values are in place.
constexpr int kWorkModeNone = 0;
constexpr int kAppEventRoomWorkModeController = 1;

// A meeting is being joined or runs: the room's report about itself must not take it away. The
// call state alone tells: a lost link moves it on, while the stored meeting status stays as the
// last call-status event left it and would hold a reconnected room off its first page.
bool MeetingRunning()
{
    const int state = QBTStateMachine::GetInstance()->GetState();
    return state == QBTCallState::kJoiningMeeting || state == QBTCallState::kInMeeting;
}

// Web-settings switch block: switches 0 to 12, their presence marks from 13, then four pairs.
constexpr size_t kPresenceOffset = 13;

// Positions in the block. A switch up to 12 has its mark 13 places further on: switch 6 is marked
// at 19 and switch 12 at 25, right before the pairs begin at 26.
constexpr size_t kSwitchDisableNextMeetingAlert = 0;
constexpr size_t kSwitch1 = 1;
constexpr size_t kSwitch2 = 2;
constexpr size_t kSwitchUltrasonicDisabled = 3;
constexpr size_t kSwitchForcePrivateMeeting = 6;
constexpr size_t kSwitch7 = 7;
constexpr size_t kSwitchAutoStart = 8;
constexpr size_t kSwitchAutoEnd = 9;
constexpr size_t kSwitchPanelOnly = 10;
constexpr size_t kSwitchControllerOnly = 11;
constexpr size_t kSwitch12 = 12;
// From here a switch and its mark sit side by side: 26 is marked at 27, 28 at 29 and 30 at 31.
constexpr size_t kSwitch26 = 26;
constexpr size_t kSwitchDisableCallHistory = 28;
constexpr size_t kSwitch30 = 30;

// Web-settings record fields.
enum WebField : size_t {
    // Each number is the field's position among the record's presence marks, so the gaps must
    // stay: closing one would tie a field to another field's mark. The highest, 33, needs room for
    // at least 34 marks.
    kFieldSecondaryRoomName = 0,
    kFieldRoomName = 1,
    kFieldWebText2 = 2,
    kFieldRoomKey = 3,
    kFieldWebText4 = 4,
    kFieldWebText5 = 5,
    kFieldDefaultCountryId = 6,
    kFieldPhoneEntryList = 8,
    kFieldWebValue23 = 23,
    kFieldCheckInStatus = 24,
    kFieldPriorCheckIn = 25,
    kFieldCheckInAfterStart = 26,
    kFieldWebFlag28 = 28,
    kFieldWebText30 = 30,
    kFieldSharingKey = 31,
    kFieldStateTimerPeriod = 33,
};

// Kinds of notification PhoneWebSetting for the phone page.
constexpr int kPhoneSettingHistory = 14;

// This kind and the next are sent with the value 1, while the history kind sends 1 for disabled
// and 0 for enabled.
constexpr int kPhoneSettingCountry = 17;
constexpr int kPhoneSettingEntries = 18;

// Empties the call-out history for call types 1, 2 and 3 and then the recent joins. Nothing is
// kept aside, so switching the history on again later brings no entries back.
void ClearAllHistories()
{
    QBTCallOutHistory* histories = QBTCallOutHistory::GetInstance();
    for (int callType = 1; callType <= 3; ++callType)
        histories->ClearHistory(callType);
    QBTRecentJoin::GetInstance()->ClearRecentJoin();
}

} // namespace

// Runs in two ways after the shared first steps. During a meeting only the record and the
// notification follow; otherwise the call state is reset, the record stored, the page chosen by
// work mode, the connecting dialog closed and the notification posted last.
void QBTAppEvent::myUpdateRoomInfo(const RoomInfo& received)
{
    // Everything below uses this capped copy, including the comparison with the stored record;
    // mixing in the received one could make an over-long but unchanged text look new.
    const RoomInfo info = QBTShownText::Capped(received);
    QBT_SINK_LOG << ", myUpdateRoomInfo() begin, update room name = " << info.roomName << " ";
    QBTAppData* store = Store();
    // Both marks are set before the meeting check, so a room that reports again in the middle of a
    // meeting counts as connected too.
    store->SetBoolValue(true, QBTKeyConstants::Key_ConnectionVerified);
    m_otherDeviceConnected = false;

    if (MeetingRunning()) {
        // The room re-reports itself during a meeting: keep the record, leave the meeting's
        // call state and page as they are.
        store->SetRoomInfo(info);
        Post(QBTNotificationId::RoomInfoUpdated);
        return;
    }

    SetCallState(QBTCallState::kNoMeeting);
    // An unchanged report leaves a meeting alert on the screen and posts nothing. The comparison
    // has to come before SetRoomInfo, which would otherwise leave nothing to tell apart.
    if (!store->IsRoomInfoChanged(info) && ui::IsCurrentPage(PageType::MeetingAlert))
        return;
    store->SetRoomInfo(info);
    const int mode = store->GetWorkMode();
    if (mode == kWorkModePanel) {
        ui::ShowPage(PageType::VexaZeradPanel, true);
    } else {
        // Only an unset mode, 0, becomes controller mode, 1. A mode already chosen is kept, and
        // every mode but the panel's leads to the main page.
        if (mode == kWorkModeNone)
            (void)store->SetWorkMode(kAppEventRoomWorkModeController);
        ui::ShowPage(PageType::MainPage, true);
    }
    ui::CloseConnectingDialog();
    Post(QBTNotificationId::RoomInfoUpdated);
}

// Stores and applies whichever of the two parts is there. The final notification goes out even
// when both pointers are null, and it comes last so that listeners find all values in place.
void QBTAppEvent::onUpdatedWebSettingsNotification(const WebSettingsSwitches* switches, const WebSettingsInfo* settings)
{
    // Declared outside the if because settings is pointed at it below and is read until the end of
    // the method.
    WebSettingsInfo capped;
    if (settings) {
        capped = QBTShownText::Capped(*settings);
        settings = &capped;
    }
    QBT_SINK_LOG << ", onUpdatedWebSettingsNotification()"
                 << " ";
    // The scheduling panel relies on the same settings: no working-mode gate here.
    bool refreshCalendar = false;
    // The raw block is kept as received; the single login values are set from it further down,
    // once the record has been applied.
    if (switches)
        Store()->SetWebSettingsSwitches(*switches);
    if (settings) {
        Store()->SetWebSettings(*settings);
        ApplyWebSettingsRecord(*settings, refreshCalendar);
    } else {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", onUpdatedWebSettingsNotification(), no settings record ";
    }
    if (switches)
        ApplyWebSettingsSwitches(*switches, refreshCalendar);
    // Waits until record and switches are both applied, as either may have raised the flag. A push
    // with a check-in time and the private-meeting switch thus refreshes once, with both new
    // values.
    if (refreshCalendar) {
        CalendarSettings::GetInstance()->RefreshFromWebSettings();
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() bNeedUpdateFeatureSetting update";
    }
    Post(QBTNotificationId::WebSettingsUpdated);
}

// Applies a partial update: a field without its mark keeps the value stored earlier, even if the
// record carries an empty text or a zero for it. refreshCalendar is only ever raised here, never
// lowered, so the caller must start it at false.
void QBTAppEvent::ApplyWebSettingsRecord(const WebSettingsInfo& w, bool& refreshCalendar)
{
    QBTAppData* store = Store();
    LoginInfo& login = store->loginInfo;
    const auto has = [&w](size_t field) { return w.present[field]; };

    if (has(kFieldSecondaryRoomName))
        store->SetSecondaryRoomName(w.secondaryRoomName);
    if (has(kFieldRoomName))
        store->SetRoomName(w.roomName);
    if (has(kFieldWebText2))
        store->SetWebText2(w.webText2);
    if (has(kFieldWebText5))
        store->SetWebText5(w.webText5);
    if (has(kFieldWebText4))
        store->SetWebText4(w.webText4);
    if (has(kFieldDefaultCountryId)) {
        // A new default country: the country choices of the pages start again from it.
        store->RemoveCountrySelections();
        login.defaultCountryId = w.defaultCountryId;
        Post(QBTNotificationId::PhoneWebSetting, kPhoneSettingCountry, 1);
    }
    if (has(kFieldPhoneEntryList)) {
        Store()->UpdateCallInNumbers(w.phoneEntryList);
        Post(QBTNotificationId::PhoneWebSetting, kPhoneSettingEntries, 1);
    }
    if (has(kFieldRoomKey))
        store->SetRoomKey(w.roomKey);
    // The check-in status and the two check-in times below each ask for a calendar refresh; the
    // other fields of the record do not.
    if (has(kFieldCheckInStatus)) {
        login.qbcheckInStatus = w.qbcheckInStatus;
        refreshCalendar = true;
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() qbcheckInStatus update => "
                   << (w.qbcheckInStatus ? 1 : 0);
    }
    if (has(kFieldWebFlag28))
        login.webFlag28 = w.webFlag28;
    if (has(kFieldCheckInAfterStart)) {
        login.timeForCheckInAfterStart = w.timeForCheckInAfterStart;
        refreshCalendar = true;
    }
    if (has(kFieldPriorCheckIn)) {
        login.qbtimeForPriorCheckIn = w.qbtimeForPriorCheckIn;
        refreshCalendar = true;
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() qbtimeForPriorCheckIn update => "
                   << w.qbtimeForPriorCheckIn;
    }
    if (has(kFieldSharingKey))
        login.sharingKey = w.sharingKey;
    if (has(kFieldWebValue23))
        login.webValue23 = w.webValue23;
    if (has(kFieldWebText30))
        store->SetWebText30(w.webText30);
    if (has(kFieldStateTimerPeriod))
        ApplyStateTimerPeriod(w.stateTimerPeriod);
    // Unlike the fields above, the window settings are handed over with the whole record and no
    // mark is tested here. They are stored first because UpdateScheduleWindow gets no values of
    // its own.
    store->SetScheduleWindowSettings(w);
    QBTController::GetInstance()->UpdateScheduleWindow();
}

// Applies the marked switches to the login data; any non-zero byte counts as set, for switches and
// marks alike. The highest position read is 31, the mark of switch 30, so the block must hold at
// least 32 entries.
void QBTAppEvent::ApplyWebSettingsSwitches(const WebSettingsSwitches& s, bool& refreshCalendar)
{
    LoginInfo& login = Store()->loginInfo;
    const auto on = [&s](size_t index) { return s[index] != 0; };
    // Fits switches 0 to 12 only. For switch 26 it would read position 39 instead of its mark at
    // 27.
    const auto has = [&s](size_t index) { return s[index + kPresenceOffset] != 0; };
    // The four later switches keep their presence mark in the byte after them.
    const auto hasPaired = [&s](size_t index) { return s[index + 1] != 0; };

    // Position 19 tells whether the switch was sent, position 6 its value. A mark of 1 with a
    // value of 0 therefore turns the setting off, while a mark of 0 leaves it as it was.
    if (has(kSwitchForcePrivateMeeting)) {
        login.forcePrivateMeeting = on(kSwitchForcePrivateMeeting);
        refreshCalendar = true;
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() forcePrivateMeeting update => "
                   << (login.forcePrivateMeeting ? 1 : 0);
    }
    if (has(kSwitch7)) {
        login.switch7 = on(kSwitch7);
        refreshCalendar = true;
    }
    if (has(kSwitchDisableNextMeetingAlert)) {
        login.disableNextMeetingAlert = on(kSwitchDisableNextMeetingAlert);
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() disableNextMeetingAlert:"
                   << (login.disableNextMeetingAlert ? 1 : 0) << " disableNextMeetingAlertUpdate:" << 1;
    }
    // The automatic start and end are one setting on the service: either mark brings both.
    if (has(kSwitchAutoStart) || has(kSwitchAutoEnd)) {
        // With only mark 21 set and positions 8 and 9 holding 1 and 0, start becomes true and end
        // becomes false, though mark 22 is missing.
        login.autoStartScheduleMeeting = on(kSwitchAutoStart);
        login.autoEndScheduleMeeting = on(kSwitchAutoEnd);
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() autoStartScheduleMeeting:"
                   << (login.autoStartScheduleMeeting ? 1 : 0)
                   << " autoEndScheduleMeeting:" << (login.autoEndScheduleMeeting ? 1 : 0);
    }
    if (has(kSwitch1))
        login.switch1 = on(kSwitch1);
    if (has(kSwitch2))
        login.switch2 = on(kSwitch2);
    if (hasPaired(kSwitch26)) {
        login.switch26 = on(kSwitch26);
        refreshCalendar = true;
    }
    if (hasPaired(kSwitchDisableCallHistory)) {
        const bool disable = on(kSwitchDisableCallHistory);
        login.disableCallHistory = disable;
        // The lists are emptied before the notification is posted, so a page that reads them on
        // hearing it finds them empty.
        if (disable)
            ClearAllHistories();
        Post(QBTNotificationId::PhoneWebSetting, kPhoneSettingHistory, disable ? 1 : 0);
    }
    // A panel-only room keeps no call history, whatever this push marks.
    if (on(kSwitchPanelOnly)) {
        // Must stay below the history switch so that it wins: with 28 at 0, its mark at 1 and
        // position 10 at 1, the block above stores false and this line ends at true.
        login.disableCallHistory = true;
        ClearAllHistories();
    }
    if (hasPaired(kSwitch30))
        login.switch30 = on(kSwitch30);
    if (has(kSwitchUltrasonicDisabled))
        login.ultrasonicDisabled = on(kSwitchUltrasonicDisabled);
    if (has(kSwitch12))
        login.switch12 = on(kSwitch12);
    if (has(kSwitchPanelOnly))
        login.panelOnly = on(kSwitchPanelOnly);
    if (has(kSwitchControllerOnly))
        login.controllerOnly = on(kSwitchControllerOnly);
}
