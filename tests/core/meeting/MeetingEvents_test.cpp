// The meeting's error and end tips, the room's report about itself during and outside a meeting,
// the in-meeting status relays and the local-share status.

#include "core/meeting/MeetingTestEnv.h"

#include "reslib/reslib.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"

namespace K = QBTKeyConstants;

namespace {

class MeetingEventsTest : public MeetingTestEnv {};

// A tip is held back when the code is one of the two silenced ones, or when the message names one
// of them after the words "Error code", with or without a colon. The number alone is not enough:
// "Failed 100006000" is shown, and so is "Error code: 42".
TEST_F(MeetingEventsTest, ErrorAndEndTipFilter)
{
    struct Case {
        const char* name;
        bool ended; // the end event, else the error event
        int32_t code;
        const wchar_t* message;
        bool tip;
    };
    const Case cases[] = {
        {"error silenced code A", false, 100006000, L"Could not join", false},
        {"error silenced code B", false, 1006507000, L"Could not join", false},
        {"error message names code B", false, 7, L"Failed (Error code: 1006507000)", false},
        {"error message names code A", false, 7, L"Error code 100006000", false},
        {"error message with another code", false, 7, L"Failed (Error code: 42)", true},
        {"error plain message", false, 7, L"The meeting is locked", true},
        {"error number without the words", false, 7, L"Failed 100006000", true},
        {"end silenced code", true, 100006000, L"Bye", false},
        {"end message names code", true, 0, L"Error code 1006507000", false},
        {"end plain message", true, 0, L"The host ended the meeting", true},
    };
    for (const Case& c : cases) {
        ui.tips.clear();
        // The lambdas take this by reference, which works because Deliver has run the event by the
        // time the checks below are made.
        const std::wstring message = c.message;
        if (c.ended)
            Deliver([&](QBTAppEvent& e) { e.onMeetingEndedNotification(c.code, message); });
        else
            Deliver([&](QBTAppEvent& e) { e.onMeetingErrorNotification(c.code, message); });
        EXPECT_EQ(ui.tips.size(), c.tip ? 1u : 0u) << c.name;
        // EXPECT_EQ does not stop the test, so the list is checked again before its first entry is
        // read.
        if (c.tip && !ui.tips.empty()) {
            EXPECT_EQ(ui.tips[0], message) << c.name;
        }
        // Holds for silenced codes as well: the filter concerns the tip, not the wait before the
        // feedback.
        EXPECT_EQ(Store()->GetIntValue(K::Key_WaitingTimeBeforeShowFeedback), 3000) << c.name;
    }
}

// An end without a message falls back to the standard text, whereas an error without one shows no
// tip at all.
TEST_F(MeetingEventsTest, EndWithoutMessageShowsTheEndText)
{
    Deliver([](QBTAppEvent& e) { e.onMeetingEndedNotification(0, L""); });
    ASSERT_EQ(ui.tips.size(), 1u);
    EXPECT_EQ(ui.tips[0], LoadStringFromRes(str::kTheMeetingHasEnded));
    // Without this, a missing resource would give two empty strings and the comparison above would
    // still pass.
    EXPECT_FALSE(ui.tips[0].empty());
}

// Uses a silenced code on purpose: the tip is held back, but the join must still be cleaned up,
// with the state, the dialog and the pending text all reset.
TEST_F(MeetingEventsTest, ErrorEndsTheJoinAndDropsTheJoinText)
{
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kJoiningMeeting);
    Store()->pendingJoinText = L"81234567890";
    ui.connectingShown = true;
    Deliver([](QBTAppEvent& e) { e.onMeetingErrorNotification(100006000, L"x"); });
    EXPECT_EQ(State(), QBTCallState::kNoMeeting);
    EXPECT_FALSE(ui.connectingShown);
    EXPECT_TRUE(Store()->pendingJoinText.IsEmpty());
    EXPECT_TRUE(ui.tips.empty());
}

TEST_F(MeetingEventsTest, ErrorWithoutMessageStillClosesTheConnectingDialog)
{
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kJoiningMeeting);
    ui.connectingShown = true;
    // 5 is not a silenced code, so it is the empty message that keeps the tip away.
    Deliver([](QBTAppEvent& e) { e.onMeetingErrorNotification(5, L""); });
    EXPECT_FALSE(ui.connectingShown);
    EXPECT_EQ(State(), QBTCallState::kNoMeeting);
    EXPECT_TRUE(ui.tips.empty());
}

TEST_F(MeetingEventsTest, ErrorOnTheInvitePageKeepsTheCallState)
{
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kInMeeting);
    // Page 8 is the invite page. An error there concerns the invitation and not the meeting, so
    // the user sees the tip but the call state stays, unlike the joining state in the tests above.
    ui.currentPage = PageType{8};
    Deliver([](QBTAppEvent& e) { e.onMeetingErrorNotification(5, L"The invitation failed"); });
    EXPECT_EQ(State(), QBTCallState::kInMeeting);
    EXPECT_EQ(ui.tips.size(), 1u);
}

TEST_F(MeetingEventsTest, RoomInformationDuringAMeetingLeavesTheMeetingAlone)
{
    // The meeting is entered by way of the status event, the stored type and the navigation, so
    // that state, store and page agree before the report arrives.
    Deliver([](QBTAppEvent& e) { e.myCallStatus(2); });
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    Store()->SetMeetingInfo(Meeting("81234567890", 0));
    QBTController::GetInstance()->NavigateToInMeeting(false, false);
    // Without the meeting page up, the checks below would prove nothing, so the test stops here.
    ASSERT_EQ(ui.currentPage, PageType{7});
    // Drops the recorded effects but keeps currentPage, which is why page 7 can still be expected
    // further down.
    ui.Clear();
    notifications.seen.clear();

    RoomInfo info;
    info.roomName = "Boardroom";
    info.roomVersion = "5.17.3";
    Deliver([info](QBTAppEvent& e) { e.myUpdateRoomInfo(info); });

    EXPECT_EQ(State(), QBTCallState::kInMeeting);
    EXPECT_EQ(ui.currentPage, PageType{7});
    EXPECT_TRUE(ui.effects.empty());
    EXPECT_EQ(Store()->GetRoomVersion(), "5.17.3");
    bool verified = false;
    // BoolKey tells whether the key exists and writes its value to the second argument, so both
    // parts are needed.
    EXPECT_TRUE(BoolKey(K::Key_ConnectionVerified, verified) && verified);
    EXPECT_EQ(notifications.Ids(), (std::vector<unsigned int>{16}));
}

// A room that reports itself outside a meeting gets page 3 as a controller and page 25 as a panel.
// Without a mode it becomes a controller: 0 turns into 1.
TEST_F(MeetingEventsTest, RoomInformationOutsideAMeetingChoosesTheFirstPage)
{
    struct Case {
        const char* name;
        int workMode;
        int page;
        int modeAfter;
    };
    // The row without a mode has to come first: the store is not emptied between rows, so after a
    // SetWorkMode there would be a mode.
    const Case cases[] = {{"no mode yet", 0, 3, 1}, {"controller", 1, 3, 1}, {"panel", 2, 25, 2}};
    for (const Case& c : cases) {
        if (c.workMode != 0) {
            ASSERT_TRUE(Store()->SetWorkMode(c.workMode));
        }
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kRoomConnected);
        // A meeting status left by a link lost in a meeting: the room is connected anew, the
        // meeting is not what it reports now.
        Store()->SetIntValue(2, K::Key_QBTMeetingStatus);
        ui.Clear();
        RoomInfo info;
        // A new name in each round makes the report count as changed; the next test shows that an
        // unchanged one can leave the page as it is.
        info.roomName = std::string("Room ") + c.name;
        Deliver([info](QBTAppEvent& e) { e.myUpdateRoomInfo(info); });
        // The order matters: the page is shown first and the connecting dialog closed afterwards.
        EXPECT_EQ(ui.effects, (std::vector<std::string>{"page " + std::to_string(c.page), "close connecting"}))
            << c.name;
        EXPECT_EQ(Store()->GetWorkMode(), c.modeAfter) << c.name;
        EXPECT_EQ(State(), QBTCallState::kNoMeeting) << c.name;
    }
}

TEST_F(MeetingEventsTest, UnchangedRoomInformationLeavesTheMeetingAlert)
{
    RoomInfo info;
    info.roomName = "Boardroom";
    Store()->SetRoomInfo(info);
    // Page 10 is the meeting alert. A report equal to the stored one must neither replace it nor
    // post anything, while a changed name leads to page 3.
    ui.currentPage = PageType{10};
    Deliver([info](QBTAppEvent& e) { e.myUpdateRoomInfo(info); });
    EXPECT_TRUE(ui.effects.empty());
    EXPECT_TRUE(notifications.seen.empty());
    info.roomName = "Renamed";
    Deliver([info](QBTAppEvent& e) { e.myUpdateRoomInfo(info); });
    EXPECT_EQ(ui.currentPage, PageType{3});
}

TEST_F(MeetingEventsTest, RoomLostToAnotherControllerOrSignedOut)
{
    // A most-top page would cover the dialog, so it is expected to be hidden first.
    ui.mostTopPage = PageType{16};
    Store()->SetBoolValue(true, K::Key_WaitingForHostFreeShowing);
    Deliver([](QBTAppEvent& e) { e.onOtherDeviceLoginNotification(4); });
    EXPECT_EQ(ui.effects, (std::vector<std::string>{"hide most-top", "dialog 17"}));
    EXPECT_TRUE(sink->IsOtherDeviceConnected());
    EXPECT_EQ(Store()->GetIntValue(K::Key_OtherDeviceLoginReason), 4);
    bool flag = false;
    // False means here that the key is gone, not that it holds false.
    EXPECT_FALSE(BoolKey(K::Key_WaitingForHostFreeShowing, flag));

    ui.Clear();
    // While the room application hosts the program, the sign-out is remembered in the sink but no
    // dialog is shown. Once the key is switched off, the same event brings up dialog 22.
    Store()->SetBoolValue(true, K::Key_IPC_IsSupportIPC);
    Deliver([](QBTAppEvent& e) { e.onVexaPresenceSignedOutNotification(); });
    EXPECT_TRUE(ui.effects.empty());
    EXPECT_TRUE(sink->IsRoomSignedOut());
    Store()->SetBoolValue(false, K::Key_IPC_IsSupportIPC);
    Deliver([](QBTAppEvent& e) { e.onVexaPresenceSignedOutNotification(); });
    EXPECT_EQ(ui.effects, (std::vector<std::string>{"dialog 22"}));
}

// Each row delivers one event, checks that its data reached the store and expects exactly one
// notification.
TEST_F(MeetingEventsTest, InMeetingStatusRelays)
{
    struct Case {
        const char* name;
        std::function<void(QBTAppEvent&)> event;
        // A function and not a value, because the store must be read after the event has been
        // delivered.
        std::function<bool()> stored;
        SeenNotification posted;
    };
    PinUserItem pin;
    pin.screenIndex = 1;
    pin.userId = 2048;
    pin.isPinned = true;
    MeetingCapabilityBlock capabilities{};
    capabilities[15] = 1;
    // The rows share one store and build on each other: "sharing repeated" needs the counters of
    // the row before it, and "layout status extra only" needs the 9 left by its predecessor. Keep
    // their order.
    const Case cases[] = {
        {"audio",
         [](QBTAppEvent& e) {
             e.onUpdateMeetingAudioStatus(MeetingAudioStatus{1, true});
         },
         [] { return Store()->meetingAudioStatus.audioState == 1 && Store()->meetingAudioStatus.muted; },
         {6, 0, 0}},
        {"video",
         [](QBTAppEvent& e) {
             e.onUpdateMeetingVideoStatus(MeetingVideoStatus{1, 0, 1});
         },
         [] {
             return Store()->meetingVideoStatus == MeetingVideoStatus{1, 0, 1};
         },
         {7, 0, 0}},
        {"sharing count",
         [](QBTAppEvent& e) {
             // The notification carries the previous and the new sharing status, here 0 and 3. The
             // next row delivers the same counters again and still posts, now with 3 and 3.
             e.onUpdateMeetingSharingStatus(SharingCounters{3, 2});
         },
         [] { return Store()->sharingCounters.sharingStatus == 3 && Store()->sharingCounters.value == 2; },
         {26, 0, 3}},
        {"sharing repeated",
         [](QBTAppEvent& e) {
             e.onUpdateMeetingSharingStatus(SharingCounters{3, 2});
         },
         [] { return Store()->sharingCounters.sharingStatus == 3; },
         {26, 3, 3}},
        {"video layouts",
         [](QBTAppEvent& e) {
             // The first and fifth arguments are set, but the first and ninth fields are expected
             // below, so the argument order is not the field order.
             e.onUpdateVideoLayoutNotification(true, false, false, false, true, false, false, false, false);
         },
         [] { return Store()->videoLayoutOptions == VideoLayoutOptions{1, 0, 0, 0, 0, 0, 0, 0, 1}; },
         {28, 0, 0}},
        {"layout status second half",
         [](QBTAppEvent& e) { e.onUpdateLayoutStatusNotification(true, true, 2, 9); },
         [] {
             // With the first argument true, the event fills the second half of the record and
             // leaves flag0 alone; its last argument, 9, also goes to layoutExtra. With false, as
             // in the next row, only layoutExtra changes: it becomes 4, value3 stays 9, and 30 is
             // posted instead of 29.
             const LayoutOptionsInfo& l = Store()->layoutStatus;
             return l.flag2 && l.flag3 && l.value2 == 2 && l.value3 == 9 && !l.flag0 &&
                    Store()->layoutExtra.value1 == 9;
         },
         {29, 0, 0}},
        {"layout status extra only",
         [](QBTAppEvent& e) { e.onUpdateLayoutStatusNotification(false, true, 0, 4); },
         [] { return Store()->layoutExtra.value1 == 4 && Store()->layoutStatus.value3 == 9; },
         {30, 0, 0}},
        {"meeting options (recording)",
         [](QBTAppEvent& e) {
             e.onUpdateMeetingOptionsNotification(MeetingOptionFlags{0, 1, 0, 0, 0, 1});
         },
         [] { return Store()->meetingOptionFlags == MeetingOptionFlags{0, 1, 0, 0, 0, 1}; },
         {21, 0, 0}},
        {"participant options",
         [](QBTAppEvent& e) {
             e.onUpdateParticipantOptionsNotification(ParticipantOptionFlags{1, 0, 0, 1});
         },
         [] {
             return Store()->participantOptionFlags == ParticipantOptionFlags{1, 0, 0, 1};
         },
         {65, 0, 0}},
        {"own user id",
         [](QBTAppEvent& e) { e.onUpdateMyUserIdNotification(true, 3072); },
         [] { return Store()->ownUserId.flag && Store()->ownUserId.userId == 3072; },
         {39, 0, 0}},
        {"lock",
         [](QBTAppEvent& e) { e.onMeetingLockStatusNotification(true); },
         [] {
             // Starts as false and is combined with the return value, so a missing key cannot pass
             // as locked.
             bool locked = false;
             return Store()->GetBoolValue(K::Key_MeetingLockStatus, locked) && locked;
         },
         {58, 0, 0}},
        {"pinned user",
         [pin](QBTAppEvent& e) { e.onPinUserNotification(pin, 3); },
         [] {
             // The pin has to reach the manager of pinned users as well as the store.
             return Store()->pinLayoutState == 3 && Store()->pinnedUser.userId == 2048 &&
                    QBTPinUserManager::GetInstance()->HasPinnedUser();
         },
         {61, 1, 0}},
        {"share settings",
         [](QBTAppEvent& e) { e.onShareSettingsChangedNotification(1, 2); },
         [] { return true; },
         {45, 0, 0}},
    };
    // The list is emptied before every event and compared as a whole, so an extra notification
    // fails the row. For "share settings" the stored check is simply true, and the notification is
    // all that is tested.
    for (const Case& c : cases) {
        notifications.seen.clear();
        Deliver(c.event);
        EXPECT_TRUE(c.stored()) << c.name;
        EXPECT_EQ(notifications.seen, (std::vector<SeenNotification>{c.posted})) << c.name;
    }

    // The capability block also reaches the calendar settings (which post 19), in the panel too.
    ASSERT_TRUE(Store()->SetWorkMode(QBTAppEvent::kWorkModePanel));
    notifications.seen.clear();
    Deliver([capabilities](QBTAppEvent& e) { e.onUpdateMeetingCapabilityNotification(capabilities); });
    EXPECT_EQ(Store()->meetingCapabilities[15], 1);
    // The calendar settings are updated first, so 19 comes before 33.
    EXPECT_EQ(notifications.Ids(), (std::vector<unsigned int>{19, 33}));
}

// The invite page opens when the meeting gets unlocked while the invite key is set. An unlock
// without the key does nothing, and neither does a lock with it, which leaves the key waiting for
// the unlock.
TEST_F(MeetingEventsTest, UnlockToInviteOpensTheInvitePage)
{
    Deliver([](QBTAppEvent& e) { e.onMeetingLockStatusNotification(false); });
    EXPECT_TRUE(ui.effects.empty());
    Store()->SetBoolValue(true, K::Key_IsUnlockMeetingByInvite);
    Deliver([](QBTAppEvent& e) { e.onMeetingLockStatusNotification(true); });
    EXPECT_TRUE(ui.effects.empty());
    Deliver([](QBTAppEvent& e) { e.onMeetingLockStatusNotification(false); });
    EXPECT_EQ(ui.effects, (std::vector<std::string>{"page 8 over"}));
    bool flag = true;
    // The key is set to false, not removed, so BoolKey still finds it. The variable starts as true
    // so that the false must come from the store.
    EXPECT_TRUE(BoolKey(K::Key_IsUnlockMeetingByInvite, flag) && !flag);
}

TEST_F(MeetingEventsTest, MessageEventOneShowsTheVideoTip)
{
    // Another event value is delivered first to show that the tip belongs to 1. Neither value
    // posts a notification.
    Deliver([](QBTAppEvent& e) { e.onMessageEventNotification(2); });
    EXPECT_TRUE(ui.tips.empty());
    Deliver([](QBTAppEvent& e) { e.onMessageEventNotification(1); });
    ASSERT_EQ(ui.tips.size(), 1u);
    EXPECT_EQ(ui.tips[0], LoadStringFromRes(str::kYouCannotStartYourVideoBecause));
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMessageEvent), 1);
    EXPECT_TRUE(notifications.seen.empty());
}

// Mirroring or a laptop that starts sharing opens page 15 with its sub-page, but not in an
// ordinary meeting or while joining.
TEST_F(MeetingEventsTest, LocalSharingStatus)
{
    struct Case {
        const char* name;
        int meetingStatus; // -1: none stored
        int meetingType;   // -1: none stored
        bool airHostConnected;
        int airplayStatus;
        bool sharingPageCurrent;
        std::vector<std::string> effects;
        // GetIntValue gives -1 for a missing key, so -1 can stand for "still not stored" here and
        // in subPage.
        int typeAfter;
        int subPage; // -1: not written
    };
    // "close feedback" appears in exactly the rows where the mirroring client is connected. With
    // nothing stored, the type becomes 1 and sub-page 1 is chosen; the laptop start (airplayStatus
    // 1) chooses sub-page 0. A stored type 0 or the joining status 1 stops the change of page, and
    // airplayStatus 2 without a client has no visible effect.
    const Case cases[] = {
        {"mirroring starts outside a meeting", -1, -1, true, 0, false, {"close feedback", "page 15"}, 1, 1},
        {"again while the sharing page is up", -1, -1, true, 0, true, {"close feedback", "reshow sharing"}, 1, 1},
        {"ordinary meeting type stored", 0, 0, true, 0, false, {"close feedback"}, 0, -1},
        {"sharing meeting, laptop starts", 2, 1, false, 1, false, {"page 15"}, 1, 0},
        {"sharing meeting, mirroring only", 2, 1, false, 2, false, {}, 1, -1},
        {"joining", 1, -1, true, 2, false, {"close feedback"}, -1, -1},
    };
    for (const Case& c : cases) {
        // The stored status is reset so that the event is a change in every row, and the sub-page
        // is removed so that -1 proves this event did not write it.
        Store()->ResetSharingStatus();
        Store()->RemoveIntValue(K::Key_SharingPage_SubPage);
        if (c.meetingStatus >= 0)
            Store()->SetIntValue(c.meetingStatus, K::Key_QBTMeetingStatus);
        else
            Store()->RemoveIntValue(K::Key_QBTMeetingStatus);
        if (c.meetingType >= 0)
            Store()->SetIntValue(c.meetingType, K::Key_QBTMeetingType);
        else
            Store()->RemoveIntValue(K::Key_QBTMeetingType);
        // When page 15 is already current, it is refreshed ("reshow sharing") and not opened a
        // second time.
        ui.currentPage = c.sharingPageCurrent ? PageType{15} : PageType{3};
        ui.Clear();
        notifications.seen.clear();
        SharingStatus status;
        status.isAirHostClientConnected = c.airHostConnected;
        status.airplayStatus = c.airplayStatus;
        Deliver([status](QBTAppEvent& e) { e.myUpdateAirPlayBlackMagicStatus(status); });
        EXPECT_EQ(ui.effects, c.effects) << c.name;
        EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), c.typeAfter) << c.name;
        EXPECT_EQ(Store()->GetIntValue(K::Key_SharingPage_SubPage), c.subPage) << c.name;
        // Posted in every row, even in the one without any effect on the pages.
        EXPECT_EQ(notifications.Ids(), (std::vector<unsigned int>{23})) << c.name;
    }
}

TEST_F(MeetingEventsTest, CaptureDeviceLostClosesTheConnectingDialogEvenInAMeeting)
{
    // The connected status is put into the store directly, so the empty status delivered below is
    // the loss of the device. Meeting status 2 must not keep the connecting dialog from closing.
    SharingStatus connected;
    connected.isBlackMagicConnected = true;
    Store()->SetSharingStatus(connected);
    Store()->SetIntValue(2, K::Key_QBTMeetingStatus);
    Deliver([](QBTAppEvent& e) { e.myUpdateAirPlayBlackMagicStatus(SharingStatus{}); });
    EXPECT_EQ(ui.effects, (std::vector<std::string>{"close connecting"}));
}

} // namespace
