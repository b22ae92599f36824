// The meeting as the people in the room live it: join on the simulated room, then mute, stop
// the video, record and leave with taps on the screen; as host, end the meeting for all.
#include "MeetingFixture.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/LeaveMeeting.h"

namespace {

using MeetingRoad = MeetingAppTest;

TEST_F(MeetingRoad, JoinMuteStopVideoRecordAndLeave)
{
    ASSERT_TRUE(JoinMeeting());
    SavePicture("meeting_page_joined");
    EXPECT_EQ(TextOf(L"InMeeting_MeetingNumber_Label"), L"877-700-03333");

    // Microphone: muted, then unmuted again, each time as the room reports it.
    ASSERT_TRUE(Tap(L"InMeeting_MuteUnmuteMicrophone_Button"));
    RunPumps(10);
    EXPECT_TRUE(Store()->meetingAudioStatus.muted);
    EXPECT_EQ(TextOf(L"InMeeting_MuteUnmuteMicrophone_Label"), LoadStringFromRes(2588));
    SavePicture("meeting_page_muted");
    ASSERT_TRUE(Tap(L"InMeeting_MuteUnmuteMicrophone_Button"));
    RunPumps(10);
    EXPECT_FALSE(Store()->meetingAudioStatus.muted);
    EXPECT_EQ(TextOf(L"InMeeting_MuteUnmuteMicrophone_Label"), LoadStringFromRes(2328));

    // Video: stopped, then started; camera control follows the video.
    ASSERT_TRUE(Tap(L"InMeeting_StartStopVideo_Button"));
    RunPumps(10);
    EXPECT_EQ(Store()->meetingVideoStatus[2], 0);
    EXPECT_EQ(TextOf(L"InMeeting_StartStopVideo_Label"), LoadStringFromRes(2547));
    EXPECT_FALSE(Page()->FindSubControl(L"InMeeting_CameraControl_Button")->IsEnabled());
    ASSERT_TRUE(Tap(L"InMeeting_StartStopVideo_Button"));
    RunPumps(10);
    EXPECT_NE(Store()->meetingVideoStatus[2], 0);
    EXPECT_EQ(TextOf(L"InMeeting_StartStopVideo_Label"), LoadStringFromRes(2559));
    EXPECT_TRUE(Page()->FindSubControl(L"InMeeting_CameraControl_Button")->IsEnabled());

    // Recording starts without a notice address (the meeting asks for none).
    ASSERT_TRUE(Tap(L"InMeeting_StartRecording_Button"));
    RunPumps(10);
    EXPECT_TRUE(Room().IsRecording());
    EXPECT_EQ(TextOf(L"InMeeting_StartRecording_Label"), LoadStringFromRes(2552));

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
    EXPECT_EQ(CurrentDialog(), 0); // the waiting dialog is not a current type of its own
    RunPumps(40);
    EXPECT_NE(CurrentPage(), InMeeting::kPageType);
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(DialogConnecting), nullptr);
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
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogHostAskUnmute));
    // Unmuting answers the request: its dialog goes.
    Controller()->ToggleAudioMute();
    RunPumps(10);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogHostAskUnmute));

    // The room's own record is the host's: its request to start the video is shown.
    ASSERT_TRUE(Tap(L"InMeeting_StartStopVideo_Button"));
    RunPumps(10);
    Room().HostAsksToStartVideo(2048);
    RunPumps(10);
    EXPECT_EQ(CurrentDialog(), DialogHostAskStartVideo);
}

} // namespace
