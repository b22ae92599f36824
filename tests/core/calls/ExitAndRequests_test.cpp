/*
 * Tests when the controller is ready for a meeting alert, how it schedules the feedback dialog,
 * how it returns from a meeting, and how requests reach the room service. Most tests walk a table
 * of cases: each round restores a known state, applies one change and checks the outcome. Feedback
 * timing runs on the manual clock, so delays are checked to the millisecond, and the fixture
 * counts dialogs through a hook. Request tests compare the recorded calls as text, along with the
 * store values that should follow from them.
 */
#include "core/calls/CallsTestEnv.h"

namespace {

class ExitAndRequestsTest : public CallsTestEnv {
protected:
    // Builds the state in which an alert is allowed. The two keys are removed rather than set to
    // 0, because a stored meeting type of 0 already means an ordinary meeting and blocks the
    // alert.
    void ReadyForAlert()
    {
        ShowPage(PageType::MainPage);
        Settle();
        Store()->RemoveIntValue(K::Key_QBTMeetingType);
        Store()->RemoveIntValue(K::Key_QBTMeetingStatus);
    }
    // Meets the feedback conditions that NoFeedbackWhenAConditionFails then breaks one by one.
    // CheckShowFeedback uses up the mark, so this must run again before each check that should
    // show the dialog.
    static void PrepareFeedback()
    {
        Store()->loginInfo.switch2 = true;
        Store()->SetBoolValue(true, K::Key_NeedShowFeedback);
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kNoMeeting);
    }
};

TEST_F(ExitAndRequestsTest, MeetingAlertReadiness)
{
    // Each change is applied to the ready state, so a false result is down to that change alone.
    // Note the difference between the keys: meeting status 0 still allows the alert, while meeting
    // type 0 does not.
    const struct {
        const char* name;
        std::function<void()> change;
        bool ready;
    } cases[] = {
        {"main page, no meeting type", [] {}, true},
        {"meeting alert page", [this] { ShowPage(PageType::MeetingAlert); }, true},
        {"in a meeting", [] { Store()->SetIntValue(2, K::Key_QBTMeetingStatus); }, false},
        {"joining", [] { Store()->SetIntValue(1, K::Key_QBTMeetingStatus); }, false},
        {"after a meeting", [] { Store()->SetIntValue(0, K::Key_QBTMeetingStatus); }, true},
        {"ordinary meeting type", [] { Store()->SetIntValue(0, K::Key_QBTMeetingType); }, false},
        {"sharing meeting type", [] { Store()->SetIntValue(1, K::Key_QBTMeetingType); }, false},
        {"call-out meeting type", [] { Store()->SetIntValue(2, K::Key_QBTMeetingType); }, false},
        {"settings page", [this] { ShowPage(PageType::SettingsMainPage); }, false},
        {"unlock-settings dialog",
         [] { DialogFactory::GetInstance()->ShowDialog(DialogType::UnlockSettings, {.force = true}, L""); }, false},
        {"room-system dialog",
         [] { DialogFactory::GetInstance()->ShowDialog(DialogType::CallRoomSystem, {.force = true}, L""); }, false},
        {"passcode dialog",
         [] { DialogFactory::GetInstance()->ShowDialog(DialogType::ConfirmPasscode, {.force = true}, L""); }, false},
        {"feedback dialog", [] { DialogFactory::GetInstance()->ShowFeedbackDialog(); }, false},
        {"panel mode", [] { (void)Store()->SetWorkMode(QBTAppEvent::kWorkModePanel); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog cases leave their dialog open, which would block the alert in the following
        // cases too.
        DialogFactory::GetInstance()->CloseAllDialogs(true);
        (void)Store()->SetWorkMode(1);
        ReadyForAlert();
        c.change();
        Settle();
        EXPECT_EQ(Controller()->IsReadyForMeetingAlert(), c.ready);
    }
}

TEST_F(ExitAndRequestsTest, FeedbackDelayOnTheManualClock)
{
    // The stored waiting time is not used as the delay itself: with 3000 stored the dialog is due
    // after 400 ms, and without the key after 300 ms.
    const struct {
        const char* name;
        int waitingTime; // -1: absent
        UINT delayMs;
    } cases[] = {{"after an ordinary end", -1, 300}, {"after a meeting error", 3000, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feedbackShown = 0;
        PrepareFeedback();
        if (c.waitingTime >= 0)
            Store()->SetIntValue(c.waitingTime, K::Key_WaitingTimeBeforeShowFeedback);
        Controller()->CheckShowFeedback();
        // Both keys are gone as soon as the timer is armed, not when it fires, so a later end
        // starts from a clean slate.
        EXPECT_FALSE(HasBoolKey(K::Key_NeedShowFeedback));
        EXPECT_EQ(Store()->GetIntValue(K::Key_WaitingTimeBeforeShowFeedback), -1);
        // Stops one millisecond short, at 299 or 399, to prove that the dialog is not early; the
        // next millisecond must bring it.
        clock.AdvanceMs(c.delayMs - 1);
        EXPECT_EQ(feedbackShown, 0);
        clock.AdvanceMs(1);
        EXPECT_EQ(feedbackShown, 1);
        clock.AdvanceMs(1000);
        EXPECT_EQ(feedbackShown, 1) << "one-shot";
    }
}

TEST_F(ExitAndRequestsTest, SecondEndReArmsTheFeedbackTimer)
{
    PrepareFeedback();
    Controller()->CheckShowFeedback();
    clock.AdvanceMs(200);
    // The first check removed the mark, so the second end has to set it again.
    PrepareFeedback();
    Controller()->CheckShowFeedback();
    clock.AdvanceMs(200);
    // By now 400 ms have passed since the first check, so a surviving first timer would have fired
    // at 300. Only 200 ms have passed since the second one, and the next 100 complete its delay.
    EXPECT_EQ(feedbackShown, 0);
    clock.AdvanceMs(100);
    EXPECT_EQ(feedbackShown, 1);
}

TEST_F(ExitAndRequestsTest, NoFeedbackWhenAConditionFails)
{
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"join-only mode", [] { Store()->SetBoolValue(true, K::Key_IsJoinOnlyMode); }},
        {"web switch 2 clear", [] { Store()->loginInfo.switch2 = false; }},
        {"call state not 5", [] { QBTStateMachine::GetInstance()->SetState(QBTCallState::kInMeeting); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feedbackShown = 0;
        PrepareFeedback();
        c.change();
        Controller()->CheckShowFeedback();
        EXPECT_FALSE(HasBoolKey(K::Key_NeedShowFeedback)) << "the mark goes in every case";
        clock.AdvanceMs(1000);
        EXPECT_EQ(feedbackShown, 0);
        // PrepareFeedback restores the switch and the call state but not join-only mode, which
        // would otherwise suppress the dialog in the later cases for the wrong reason.
        Store()->RemoveBoolValue(K::Key_IsJoinOnlyMode);
    }
}

TEST_F(ExitAndRequestsTest, MeetingExitReturnsToTheMainPageOnce)
{
    ShowPage(PageType::InMeeting);
    PrepareFeedback();
    Controller()->OnMeetingExited();
    EXPECT_TRUE(Pages()->IsCurrentPage(PageType::InMeeting)) << "without the exit mark nothing happens";
    EXPECT_TRUE(HasBoolKey(K::Key_NeedShowFeedback));

    // This mark is what lets OnMeetingExited act; the same call without it left both the page and
    // the feedback mark alone.
    Store()->SetBoolValue(true, K::Key_IsMacQBExitMeeting);
    Controller()->OnMeetingExited();
    EXPECT_TRUE(Pages()->IsCurrentPage(PageType::MainPage));
    EXPECT_FALSE(HasBoolKey(K::Key_NeedShowFeedback));
    clock.AdvanceMs(300);
    EXPECT_EQ(feedbackShown, 1);

    // Already on the main page: no feedback check, the mark stays.
    Store()->SetBoolValue(true, K::Key_NeedShowFeedback);
    Controller()->OnMeetingExited();
    EXPECT_TRUE(HasBoolKey(K::Key_NeedShowFeedback));
}

TEST_F(ExitAndRequestsTest, CameraSpeedStoresOnlyAcceptedSpeeds)
{
    DeviceItem camera;
    camera.id = "cam-1";
    camera.selected = true;
    // An empty camera name addresses the selected camera, any other name the camera so called. The
    // speed is cut to a whole number and capped, so 37.9 is sent as 37 and 101 as 100. The last
    // two columns are the stored speeds afterwards, where 50 means unchanged; both change when the
    // selected camera is also the content camera, as with cam-1 at 60.
    const struct {
        const char* name;
        const wchar_t* cameraName;
        const char* contentCamera;
        double speed;
        int answer;
        const char* request;
        int selectedSpeed;
        int contentSpeed;
    } cases[] = {
        {"slider at 0", L"", "other", 1.0, 0, "SetCameraMoveSpeed(1)", 1, 50},
        {"slider at 255", L"", "other", 101.0, 0, "SetCameraMoveSpeed(100)", 100, 50},
        {"fraction cut", L"", "other", 37.9, 0, "SetCameraMoveSpeed(37)", 37, 50},
        {"selected is the content camera", L"", "cam-1", 60.0, 0, "SetCameraMoveSpeed(60)", 60, 60},
        {"refused for both cameras", L"", "cam-1", 60.0, -1, "SetCameraMoveSpeed(60)", 50, 50},
        {"content camera by name", L"cam-2", "cam-2", 70.0, 0, "SetNamedCameraMoveSpeed(70, \"cam-2\")", 50, 70},
        {"named selected camera", L"cam-1", "cam-1", 80.0, 0, "SetNamedCameraMoveSpeed(80, \"cam-1\")", 80, 80},
        {"named request refused", L"cam-1", "cam-1", 80.0, -2, "SetNamedCameraMoveSpeed(80, \"cam-1\")", 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both speeds go back to 50, a value that no case requests, so that a store which should
        // not have happened is visible.
        Store()->audioDeviceInfo.cameras = {camera};
        Store()->audioDeviceInfo.cameraMoveSpeed = 50;
        Store()->contentCamera.name = c.contentCamera;
        Store()->contentCamera.moveSpeed = 50;
        service.Clear();
        service.ClearReturns();
        // The answer is set for the request this case will cause, as named and unnamed moves are
        // separate calls. A negative answer stands for a refusal: the request is still recorded,
        // but neither speed may change.
        service.SetReturn(std::wstring(c.cameraName).empty() ? "SetCameraMoveSpeed" : "SetNamedCameraMoveSpeed",
                          int32_t(c.answer));
        Controller()->SetCameraMoveSpeed(c.cameraName, c.speed);
        EXPECT_EQ(Requests(), (std::vector<std::string>{c.request}));
        EXPECT_EQ(Store()->audioDeviceInfo.cameraMoveSpeed, c.selectedSpeed);
        EXPECT_EQ(Store()->contentCamera.moveSpeed, c.contentSpeed);
    }
    service.Clear();
    // Cutting -0.5 to a whole number gives 0, so the sign has to be tested before the cut.
    Controller()->SetCameraMoveSpeed(L"", -0.5);
    EXPECT_TRUE(Requests().empty()) << "a negative speed is ignored";
}

TEST_F(ExitAndRequestsTest, RequestsPassTheirArguments)
{
    // Font sizes outside the range are pulled to its ends, 5 to 2 and -1 to 0, and the store and
    // the request must both carry the corrected value.
    EXPECT_EQ(Controller()->SetClosedCaptionSettings(true, 5), 0);
    EXPECT_EQ(Store()->closedCaption.fontSize, 2);
    EXPECT_EQ(Controller()->SetClosedCaptionSettings(false, -1), 0);
    EXPECT_EQ(Store()->closedCaption.fontSize, 0);
    CertificateInfo certificate;
    certificate.siteName = "rooms.example.invalid";
    // The certificate is stored first because the answer takes no certificate argument, only the
    // decision.
    Store()->SetCertificateInfo(certificate);
    Controller()->AnswerCertificateTrust(true);
    Controller()->SendFeedback(L"5", L"good", L"room");
    EXPECT_EQ(Controller()->NotifyMeetingAlert(1, L"Stand-up", L"10:00", L""), 0);
    EXPECT_EQ(Controller()->SetScreenOrder(0, 0, 0, 0), 0);
    EXPECT_EQ(Controller()->AdmitFromWaitingRoom({3 << 10}, false), 0);
    EXPECT_EQ(Controller()->SelectDisplaySource(1, 2, true), 0);
    Controller()->ChangeLockPasscode(L"1234", L"5678");
    const std::vector<std::string> requests = Requests();
    // Nine calls were made above, and each must give exactly one request. The assertion stops the
    // test before the indexed checks could read past the end.
    ASSERT_EQ(requests.size(), 9u);
    EXPECT_EQ(requests[0], "SetClosedCaptionSettings(true, 2)");
    EXPECT_EQ(requests[1], "SetClosedCaptionSettings(false, 0)");
    EXPECT_EQ(service.CallsNamed("AnswerCertificateTrust").size(), 1u);
    EXPECT_NE(requests[2].find("true, true"), std::string::npos) << requests[2];
    EXPECT_EQ(requests[3], "SendFeedback(\"5\", \"good\", \"room\")");
    EXPECT_EQ(requests[4], "NotifyMeetingAlert(1, \"Stand-up\", \"10:00\", \"\")");
    // Compared by name only, so the passcode arguments are not checked here.
    EXPECT_EQ(RequestNames().back(), "ChangeLockPasscode");
}

} // namespace
