/*
 * Exercises the call state machine together with the controller that moves it. The test
 * environment records service calls by name and argument and counts ultrasound checks and stops. A
 * test puts the QBTAppData values that a decision depends on in place, triggers a state change or
 * a controller action, and compares the recorded calls, pages or tips. Where a service request is
 * expected, the controller's Init has to run first; page and tip hooks are set before the action
 * that uses them.
 */
#include "core/controller/ControllerTestEnv.h"

#include "core/PageDialogTypes.h"
#include "core/QBTKeyConstants.h"

#include <vector>

namespace {

class QBTStateMachineTest : public ControllerTestEnv {
protected:
    // Reads the whole sign-in record, changes one switch and writes it back, so the other sign-in
    // fields keep their values.
    void SetPanelOnly(bool on)
    {
        LoginInfo info = QBTAppData::GetInstance()->GetLoginInfo();
        info.panelOnly = on;
        QBTAppData::GetInstance()->SetLoginInfo(info);
    }
};

TEST_F(QBTStateMachineTest, EachStateDrivesTheUltrasound)
{
    struct Case {
        int state;
        int checks;
        int stops;
    };
    // Each row is state, checks, stops. States 5, 6 and 7 start a check, state 1 leaves the
    // ultrasound alone, and the other listed states stop it.
    const Case cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 1, 0},
                          {6, 1, 0}, {7, 1, 0}, {8, 0, 1}, {9, 0, 1}, {12, 0, 1}};
    QBTStateMachine* machine = QBTStateMachine::GetInstance();
    for (const Case& c : cases) {
        // Cleared for each row, so the counts belong to a single SetState.
        ultrasound = {};
        machine->SetState(c.state);
        EXPECT_EQ(machine->GetState(), c.state);
        EXPECT_EQ(ultrasound.check, c.checks) << c.state;
        EXPECT_EQ(ultrasound.stop, c.stops) << c.state;
    }
}

TEST_F(QBTStateMachineTest, SignedOutStateClosesAPanelOnlyRoomLink)
{
    QBTController::GetInstance()->Init();
    QBTStateMachine* machine = QBTStateMachine::GetInstance();

    // Without the panel-only switch nothing else happens, not even to the ultrasound.
    SetPanelOnly(false);
    // Drops whatever was recorded up to here, so the counts below come from SetState alone.
    service.Clear();
    ultrasound = {};
    machine->SetState(QBTCallState::kSignedOut);
    EXPECT_EQ(service.CountOf("CloseQBConnection"), 0u);
    EXPECT_EQ(service.CountOf("StopPushNotification"), 0u);
    EXPECT_EQ(ultrasound.check + ultrasound.stop, 0);

    SetPanelOnly(true);
    service.Clear();
    // The machine is already in this state from the first half. The actions must still run, so
    // SetState may not return early when the state is unchanged.
    machine->SetState(QBTCallState::kSignedOut);
    const std::vector<std::string> names = service.CallNames();
    // Compares the full list, so the connection must close before push notification stops, and an
    // extra call fails too.
    ASSERT_EQ(names, (std::vector<std::string>{"CloseQBConnection", "StopPushNotification"}));
    const std::vector<RecordedCall> stops = service.CallsNamed("StopPushNotification");
    ASSERT_NE(stops[0].Value<int32_t>(0), nullptr);
    EXPECT_EQ(*stops[0].Value<int32_t>(0), 3001);
}

// The same panel-only sign-out as above but without Init: the state change has to cope with there
// being no service to call.
TEST_F(QBTStateMachineTest, SignedOutWithoutServiceCallsNothing)
{
    SetPanelOnly(true);
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kSignedOut);
    EXPECT_TRUE(service.Calls().empty());
}

TEST_F(QBTStateMachineTest, NavigateToInMeetingShowsThePageOnce)
{
    std::vector<PageType> pages;
    QBTController::Hooks hooks;
    hooks.showPage = [&pages](PageType type, bool hideCurrent, const Bsx::CStringT&) {
        EXPECT_TRUE(hideCurrent);
        pages.push_back(type);
    };
    QBTController* controller = QBTController::GetInstance();
    controller->SetHooks(hooks);

    // No meeting number: nothing.
    controller->NavigateToInMeeting(false, false);
    EXPECT_TRUE(pages.empty());

    MeetingInfo meeting;
    meeting.meetingNumber = "123456789";
    QBTAppData::GetInstance()->SetMeetingInfo(meeting);
    // Navigation moves the state on to kInMeeting, which is why the second call below shows no
    // page.
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kJoiningMeeting);
    controller->NavigateToInMeeting(false, false);
    controller->NavigateToInMeeting(false, false);
    EXPECT_EQ(pages, (std::vector<PageType>{PageType::InMeeting}));
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kInMeeting);

    struct Case {
        bool webinar;
        bool viewOnly;
        PageType page;
    };
    // Only a webinar joined as view-only gets the webinar page; either flag alone leads to the
    // normal one.
    const Case cases[] = {{true, true, PageType::InWebinarMeeting},
                          {true, false, PageType::InMeeting},
                          {false, true, PageType::InMeeting}};
    for (const Case& c : cases) {
        pages.clear();
        // Set back for each row; left in kInMeeting, the next navigation would show nothing.
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kJoiningMeeting);
        controller->NavigateToInMeeting(c.webinar, c.viewOnly);
        EXPECT_EQ(pages, (std::vector<PageType>{c.page}));
    }
}

TEST_F(QBTStateMachineTest, NavigateToInCallOnlyForAPhoneCall)
{
    std::vector<std::pair<PageType, bool>> pages;
    QBTController::Hooks hooks;
    hooks.showPage = [&pages](PageType type, bool hideCurrent, const Bsx::CStringT&) {
        pages.emplace_back(type, hideCurrent);
    };
    QBTController* controller = QBTController::GetInstance();
    controller->SetHooks(hooks);

    // Called first with no meeting type stored and then with type 0; neither shows a page.
    controller->NavigateToInCall();
    QBTAppData::GetInstance()->SetIntValue(0, QBTKeyConstants::Key_QBTMeetingType);
    controller->NavigateToInCall();
    EXPECT_TRUE(pages.empty());
    QBTAppData::GetInstance()->SetIntValue(2, QBTKeyConstants::Key_QBTMeetingType);
    controller->NavigateToInCall();
    // The current page is not hidden here, unlike on the way into a meeting, where hideCurrent is
    // true.
    EXPECT_EQ(pages, (std::vector<std::pair<PageType, bool>>{{PageType::InCall, false}}));
}

TEST_F(QBTStateMachineTest, AudioToggleAsksTheSdkAndLeavesTheStore)
{
    QBTController* controller = QBTController::GetInstance();
    controller->Init();
    QBTAppData* store = QBTAppData::GetInstance();

    // With an audio state of 0 there is nothing to mute, so the toggle sends no request.
    store->meetingAudioStatus = MeetingAudioStatus{0, false};
    service.Clear();
    controller->ToggleAudioMute();
    EXPECT_EQ(service.CountOf("MuteAudio"), 0u);

    struct Case {
        bool muted;
        bool request;
    };
    // The request is the opposite of the stored flag: unmuted asks for true, muted asks for false.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        store->meetingAudioStatus = MeetingAudioStatus{1, c.muted};
        service.Clear();
        controller->ToggleAudioMute();
        const std::vector<RecordedCall> calls = service.CallsNamed("MuteAudio");
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_NE(calls[0].Value<bool>(0), nullptr);
        EXPECT_EQ(*calls[0].Value<bool>(0), c.request);
        // The toggle only asks. The stored flag keeps its value until something like SetAudioMuted
        // below writes it.
        EXPECT_EQ(store->meetingAudioStatus.muted, c.muted);
    }

    store->meetingAudioStatus = MeetingAudioStatus{1, false};
    controller->SetAudioMuted(true);
    EXPECT_TRUE(store->meetingAudioStatus.muted);
    // SetAudioMuted changes the flag and leaves the audio state beside it.
    EXPECT_EQ(store->meetingAudioStatus.audioState, 1);
}

TEST_F(QBTStateMachineTest, VideoToggle)
{
    std::vector<Bsx::CStringT> tips;
    QBTController::Hooks hooks;
    hooks.showNormalTipDialog = [&tips](int seconds, bool, const Bsx::CStringT& text) {
        EXPECT_EQ(seconds, 3);
        tips.push_back(text);
    };
    QBTController* controller = QBTController::GetInstance();
    controller->SetHooks(hooks);
    controller->Init();
    QBTAppData* store = QBTAppData::GetInstance();

    // Video off and blocked by the host: a tip, no request.
    store->meetingVideoStatus = MeetingVideoStatus{1, 0, 0};
    store->SetIntValue(1, QBTKeyConstants::Key_QBTMessageEvent);
    service.Clear();
    controller->ToggleVideoMute();
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_EQ(service.CountOf("MuteVideo"), 0u);

    struct Case {
        uint8_t sending;
        bool request;
    };
    store->SetIntValue(0, QBTKeyConstants::Key_QBTMessageEvent);
    // Here the request equals the sending byte, not its opposite: 1 asks to mute, 0 asks to
    // unmute.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        store->meetingVideoStatus = MeetingVideoStatus{1, 0, c.sending};
        service.Clear();
        controller->ToggleVideoMute();
        const std::vector<RecordedCall> calls = service.CallsNamed("MuteVideo");
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_NE(calls[0].Value<bool>(0), nullptr);
        EXPECT_EQ(*calls[0].Value<bool>(0), c.request);
    }
    // Still the one tip from the blocked attempt, so the two allowed toggles showed none.
    EXPECT_EQ(tips.size(), 1u);
}

} // namespace
