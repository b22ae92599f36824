// End to end on the simulated room with the whole program: the room goes away in the middle of a
// meeting, the cannot-connect page takes over, and once the room answers again the controller is
// back on its main page with nothing left over from the meeting.

#include "support/app/RoomAppFixture.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "core/sink/QBTAppEvent.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/DialogFactory.h"

#include <vector>

namespace K = QBTKeyConstants;

namespace {

// A meeting of the default scenario that needs no password.
constexpr const wchar_t* kMeetingNumber = L"87770003333";
// The cannot-connect page tries again by itself after a minute.
constexpr uint64_t kRetryMs = 60000;

class MeetingLinkLossTest : public RoomAppTest {
protected:
    MeetingLinkLossTest() { startSignedOut = false; }

    void SetUp() override
    {
        RoomAppTest::SetUp();
        // The event sink lives as long as the controller: a sign-out or a take-over that an
        // earlier suite of this program reported is consumed by one closed link each.
        QBTAppEvent* sink = Controller()->GetEventSink();
        for (int i = 0; i < 2 && (sink->IsRoomSignedOut() || sink->IsOtherDeviceConnected()); ++i)
            sink->onCloseWithReason(0);
    }

    void TearDown() override
    {
        RoomAppTest::TearDown();
        ResetProgramHelpers();
    }

    [[nodiscard]] static std::vector<DialogType> ShownDialogs()
    {
        std::vector<DialogType> shown;
        const DialogFactory* dialogs = DialogFactory::GetInstance();
        for (DialogType type : kDialogTypes) {
            if (dialogs->IsDialogShown(type))
                shown.push_back(type);
        }
        return shown;
    }

    [[nodiscard]] static int CallState() { return QBTStateMachine::GetInstance()->GetState(); }
};

TEST_F(MeetingLinkLossTest, TheRoomLostInAMeetingComesBackToTheMainPage)
{
    ASSERT_TRUE(SignInWithTestAccount());
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    Controller()->JoinMeeting(kMeetingNumber);
    for (int i = 0; i < 10 && CurrentPage() != PageType::InMeeting; ++i)
        RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::InMeeting);
    ASSERT_TRUE(Controller()->IsInMeeting());

    // The room goes away; the controller's own reconnection fails once.
    Room().LoseRoomDuringMeeting(1);
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::ConnectZeradFailed);
    EXPECT_FALSE(Controller()->IsInMeeting()) << "the link went, and the meeting with it";
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingStatus), -1);

    // The page tries again by itself a minute later, and now the room answers.
    AdvanceMs(kRetryMs);
    RunPumps(60);
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
    EXPECT_NE(MostTopPage(), PageType::ConnectZeradFailed);
    EXPECT_EQ(CallState(), QBTCallState::kNoMeeting);
    EXPECT_EQ(ShownDialogs(), std::vector<DialogType>{});
    EXPECT_EQ(CurrentDialog(), DialogType{0});

    // Nothing is left trying: later minutes change nothing.
    AdvanceMs(2 * kRetryMs);
    RunPumps(60);
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
    EXPECT_EQ(ShownDialogs(), std::vector<DialogType>{});
}

} // namespace
