// The meeting as the people in the room live it: join on the simulated room, then mute, stop
// the video, record and leave with taps on the screen; as host, end the meeting for all.
#include "MeetingFixture.h"

#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "msaa/QAcc.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/LeaveMeeting.h"

namespace {

namespace K = QBTKeyConstants;

class MeetingRoad : public MeetingAppTest {
protected:
    // A tap on the recording button while the room records asks first; the confirmation's
    // second button stops the recording, its first keeps it.
    void AnswerTheStopQuestion(bool stop)
    {
        ASSERT_TRUE(Tap(L"InMeeting_StartRecording_Button"));
        RunPumps(4);
        ASSERT_EQ(CurrentDialog(), DialogType::RecordingConfirm);
        CommonDialog* confirm = DialogFactory::GetInstance()->GetCommonDialog(DialogType::RecordingConfirm);
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(TapControl(stop ? confirm->m_pSecondButton : confirm->m_pFirstButton));
        RunPumps(10);
        EXPECT_EQ(CurrentDialog(), DialogType{0});
        EXPECT_EQ(Room().IsRecording(), !stop);
        EXPECT_EQ(TextOf(L"InMeeting_StartRecording_Label"),
                  LoadStringFromRes(stop ? str::kRecord : str::kStopRecording));
    }
};

TEST_F(MeetingRoad, JoinMuteStopVideoRecordAndLeave)
{
    ASSERT_TRUE(JoinMeeting());
    SavePicture("meeting_page_joined");
    EXPECT_EQ(TextOf(L"InMeeting_MeetingNumber_Label"), L"877-700-03333");

    // Microphone: muted, then unmuted again, each time as the room reports it.
    ASSERT_TRUE(Tap(L"InMeeting_MuteUnmuteMicrophone_Button"));
    RunPumps(10);
    EXPECT_TRUE(Store()->meetingAudioStatus.muted);
    EXPECT_EQ(TextOf(L"InMeeting_MuteUnmuteMicrophone_Label"), LoadStringFromRes(str::kUnmute));
    SavePicture("meeting_page_muted");
    ASSERT_TRUE(Tap(L"InMeeting_MuteUnmuteMicrophone_Button"));
    RunPumps(10);
    EXPECT_FALSE(Store()->meetingAudioStatus.muted);
    EXPECT_EQ(TextOf(L"InMeeting_MuteUnmuteMicrophone_Label"), LoadStringFromRes(str::kMute));

    // Video: stopped, then started; camera control follows the video.
    ASSERT_TRUE(Tap(L"InMeeting_StartStopVideo_Button"));
    RunPumps(10);
    EXPECT_EQ(Store()->meetingVideoStatus[2], 0);
    EXPECT_EQ(TextOf(L"InMeeting_StartStopVideo_Label"), LoadStringFromRes(str::kStartVideo));
    EXPECT_FALSE(Page()->FindSubControl(L"InMeeting_CameraControl_Button")->IsEnabled());
    ASSERT_TRUE(Tap(L"InMeeting_StartStopVideo_Button"));
    RunPumps(10);
    EXPECT_NE(Store()->meetingVideoStatus[2], 0);
    EXPECT_EQ(TextOf(L"InMeeting_StartStopVideo_Label"), LoadStringFromRes(str::kStopVideo));
    EXPECT_TRUE(Page()->FindSubControl(L"InMeeting_CameraControl_Button")->IsEnabled());

    // Recording starts without a notice address (the meeting asks for none).
    ASSERT_TRUE(Tap(L"InMeeting_StartRecording_Button"));
    RunPumps(10);
    EXPECT_TRUE(Room().IsRecording());
    EXPECT_EQ(TextOf(L"InMeeting_StartRecording_Label"), LoadStringFromRes(str::kStopRecording));
    // Stopped again: the button asks first, and the confirmation stops it.
    AnswerTheStopQuestion(true);

    // Leave: an attendee sees leave and back only, in the narrow card.
    ASSERT_TRUE(Tap(L"InMeeting_Leave_Button"));
    ASSERT_NE(Page()->GetLeaveDialog(), nullptr);
    EXPECT_TRUE(Shown(L"LeaveMeeting_Button"));
    EXPECT_FALSE(Shown(L"EndMeeting_Button"));
    EXPECT_EQ(Page()->GetLeaveDialog()->FindSubControl(L"Container_Layout")->GetFixedWidth(),
              LeaveMeeting::kAttendeeWidth);
    EXPECT_FALSE(PanelEnabled());
    SavePicture("meeting_leave_dialog_attendee");
    ASSERT_TRUE(Tap(L"LeaveMeeting_Button"));
    EXPECT_EQ(CurrentDialog(), DialogType{0}); // the waiting dialog is not a current type of its own
    RunPumps(40);
    EXPECT_NE(CurrentPage(), InMeeting::kPageType);
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(DialogType::Connecting), nullptr);
    EXPECT_EQ(Room().MeetingEnds(), std::vector<int32_t>{0}) << "the room only left";
}

// With a screen reader, each press of Mute and of Video is spoken as it is pressed, also when
// the last announcement was less than the announcer's pace ago: spoken later, it came keys late
// and seemed the answer to another key.
TEST_F(MeetingRoad, EachMuteAndVideoPressIsSpokenAtOnce)
{
    ASSERT_TRUE(JoinMeeting());
    StartAReader();
    const struct {
        const wchar_t* button;
        UINT spoken;
    } presses[] = {{L"InMeeting_MuteUnmuteMicrophone_Button", str::kMicrophoneMuted},
                   {L"InMeeting_MuteUnmuteMicrophone_Button", str::kMicrophoneUnmuted},
                   {L"InMeeting_StartStopVideo_Button", str::kVideoStopped},
                   {L"InMeeting_StartStopVideo_Button", str::kVideoStarted}};
    for (const auto& press : presses) {
        SCOPED_TRACE(Bsx::WideToUtf8(LoadStringFromRes(press.spoken)));
        DuiLib::CControlUI* button = Find(press.button);
        ASSERT_NE(button, nullptr);
        Window()->GetPaintManager()->SetFocus(button);
        QAccClearLastEvents();
        TypeKey(VK_RETURN);
        std::vector<std::wstring> alerts;
        for (const QAccEvent& e : QAccGetLastEvents())
            if (e.kind == QAccEvent::Kind::Alert)
                alerts.push_back(e.name);
        EXPECT_EQ(alerts, std::vector<std::wstring>{LoadStringFromRes(press.spoken)}) << "not spoken as pressed";
        // The room's answer comes, well inside the announcer's pace.
        RunPumps(4);
    }
    EXPECT_EQ(Store()->meetingVideoStatus[2] != 0, true);
    EXPECT_FALSE(Store()->meetingAudioStatus.muted);
}

// Recording by touch, more than once: the button follows the room's state each time, and a
// recording stopped at its confirmation's first button goes on.
TEST_F(MeetingRoad, RecordingStartsAndStopsByTouchAgainAndAgain)
{
    ASSERT_TRUE(JoinMeeting());
    EXPECT_FALSE(Room().IsRecording());
    EXPECT_EQ(TextOf(L"InMeeting_StartRecording_Label"), LoadStringFromRes(str::kRecord));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Tap(L"InMeeting_StartRecording_Button"));
        RunPumps(10);
        ASSERT_TRUE(Room().IsRecording());
        EXPECT_EQ(TextOf(L"InMeeting_StartRecording_Label"), LoadStringFromRes(str::kStopRecording));
        EXPECT_EQ(CurrentDialog(), DialogType{0});
        if (round == 0)
            SavePicture("meeting_page_recording");

        AnswerTheStopQuestion(false);
        AnswerTheStopQuestion(true);
        EXPECT_TRUE(PanelEnabled());
    }
}

// The invitation page opens over the meeting, and its Done returns to the meeting with the
// buttons working again.
TEST_F(MeetingRoad, InviteOpensTheInvitePageAndDoneReturnsToTheMeeting)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_Invite_Button"));
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InvitePage);
    EXPECT_FALSE(Page()->FindSubControl(L"InMeeting_Main_Panel")->IsEnabled());
    ASSERT_TRUE(Tap(L"InvitePage_Done_Button"));
    Settle();
    EXPECT_EQ(CurrentPage(), InMeeting::kPageType);
    EXPECT_EQ(PageController::GetInstance()->GetPage(PageType::InvitePage), nullptr);
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(Page()->FindSubControl(L"InMeeting_Main_Panel")->IsEnabled());
    // The meeting's buttons answer again.
    ASSERT_TRUE(Tap(L"InMeeting_MuteUnmuteMicrophone_Button"));
    RunPumps(10);
    EXPECT_TRUE(Store()->meetingAudioStatus.muted);
}

TEST_F(MeetingRoad, TheHostEndsTheMeetingForAll)
{
    ASSERT_TRUE(JoinMeeting());
    BecomeHost();
    ASSERT_TRUE(Tap(L"InMeeting_Leave_Button"));
    EXPECT_TRUE(Shown(L"EndMeeting_Button"));
    EXPECT_EQ(Page()->GetLeaveDialog()->FindSubControl(L"Container_Layout")->GetFixedWidth(), LeaveMeeting::kHostWidth);
    SavePicture("meeting_leave_dialog_host");
    ASSERT_TRUE(Tap(L"EndMeeting_Button"));
    RunPumps(40);
    EXPECT_NE(CurrentPage(), InMeeting::kPageType);
    EXPECT_EQ(Room().MeetingEnds(), std::vector<int32_t>{1}) << "ended for everybody, not left";
}

TEST_F(MeetingRoad, BackToTheMeetingSendsNothingAndGivesThePanelBack)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_Leave_Button"));
    EXPECT_FALSE(PanelEnabled());
    ASSERT_TRUE(Tap(L"BackToMeeting_Button"));
    RunPumps(10);
    EXPECT_TRUE(PanelEnabled());
    EXPECT_EQ(CurrentPage(), InMeeting::kPageType);
    EXPECT_FALSE(Shown(L"LeaveMeeting_Button"));
    // Shown again, the same dialog follows the room's new role.
    BecomeHost();
    ASSERT_TRUE(Tap(L"InMeeting_Leave_Button"));
    EXPECT_TRUE(Shown(L"EndMeeting_Button"));
}

TEST_F(MeetingRoad, TheHostsRequestsComeUpAsDialogs)
{
    ASSERT_TRUE(JoinMeeting());
    BecomeHost();
    ASSERT_TRUE(Tap(L"InMeeting_MuteUnmuteMicrophone_Button"));
    RunPumps(10);
    Room().HostAsksToUnmute(0, true);
    RunPumps(10);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::HostAskUnmute));
    // Unmuting answers the request: its dialog goes.
    Controller()->ToggleAudioMute();
    RunPumps(10);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::HostAskUnmute));

    // The room's own record is the host's: its request to start the video is shown.
    ASSERT_TRUE(Tap(L"InMeeting_StartStopVideo_Button"));
    RunPumps(10);
    Room().HostAsksToStartVideo(2048);
    RunPumps(10);
    EXPECT_EQ(CurrentDialog(), DialogType::HostAskStartVideo);
}

// A meeting that wants a recording notice address: the recording button asks for one, typed on
// the screen's keyboard. An address the service refuses is forgotten and asked for again at the
// next touch; one it takes starts the recording, and the service's notice says where its mail goes.
class RecordingAddressRoad : public MeetingRoad {
protected:
    // No call rings over the dialogs.
    RecordingAddressRoad() { scenarioJson = WithoutScheduledCallers(BaselineScenarioText()); }
};

TEST_F(RecordingAddressRoad, RecordingAsksForANoticeAddressUntilTheServiceTakesOne)
{
    ASSERT_TRUE(SignInWithTestAccount());
    ASSERT_TRUE(JoinOnTheKeyPad(L"86660002222"));
    RunPumps(10);
    ASSERT_EQ(CurrentDialog(), DialogType::MeetingPassword);
    ASSERT_TRUE(EnterPasscodeInDialog(DialogType::MeetingPassword, L"sim-meeting-pw"));
    for (int i = 0; i < 10 && CurrentPage() != InMeeting::kPageType; ++i)
        RunPumps(20);
    ASSERT_EQ(CurrentPage(), InMeeting::kPageType);
    RunPumps(20);
    ASSERT_NE(Store()->GetMeetingInfo().meetingFlags[0], 0);

    DialogFactory* factory = DialogFactory::GetInstance();
    const auto typeAndSend = [&](const wchar_t* address, const char* picture) {
        ASSERT_TRUE(Tap(L"InMeeting_StartRecording_Button"));
        RunPumps(4);
        ASSERT_EQ(CurrentDialog(), DialogType::RecordingEmailInput);
        CommonDialog* asked = factory->GetCommonDialog(DialogType::RecordingEmailInput);
        ASSERT_NE(asked, nullptr);
        EXPECT_FALSE(asked->m_pSecondButton->IsEnabled()) << "nothing typed yet";
        ASSERT_TRUE(TapControl(asked->m_pInputBox));
        TypeText(address);
        RunPumps(2);
        EXPECT_TRUE(asked->m_pSecondButton->IsEnabled());
        if (picture)
            SavePicture(picture);
        ASSERT_TRUE(TapControl(asked->m_pSecondButton));
        RunPumps(10);
        EXPECT_FALSE(factory->IsDialogShown(DialogType::RecordingEmailInput)) << "sent and closed";
    };

    // The service cannot mail this one: no recording, the address forgotten.
    typeAndSend(L"rec@boardroom.invalid", "meeting_recording_address_asked");
    EXPECT_FALSE(Room().IsRecording());
    EXPECT_TRUE(Store()->GetStringValue(K::Key_RecordingNotificationEmail).empty());
    EXPECT_EQ(CurrentDialog(), DialogType{0});

    // Asked again; this one it takes.
    typeAndSend(L"rec@boardroom.example.com", nullptr);
    EXPECT_TRUE(Room().IsRecording());
    EXPECT_EQ(TextOf(L"InMeeting_StartRecording_Label"), LoadStringFromRes(str::kStopRecording));
    ASSERT_EQ(CurrentDialog(), DialogType::RecordingEmailNotice);
    CommonDialog* notice = factory->GetCommonDialog(DialogType::RecordingEmailNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_pMessage->GetText(), LoadStringFromRes(str::kTheRecordingNoticeGoesToThis));
    EXPECT_EQ(notice->m_pTitle->GetText(), LoadStringFromRes(str::kRecordingNotice));
    SavePicture("meeting_recording_address_notice");
    ASSERT_TRUE(TapControl(notice->m_pSingleButton));
    RunPumps(4);
    EXPECT_EQ(CurrentDialog(), DialogType{0});

    // The address is kept for the meeting: stopped and started again, nothing more is asked.
    AnswerTheStopQuestion(true);
    ASSERT_TRUE(Tap(L"InMeeting_StartRecording_Button"));
    RunPumps(10);
    EXPECT_TRUE(Room().IsRecording());
    EXPECT_EQ(CurrentDialog(), DialogType{0});
}

} // namespace
