// The shipped room scenario carries what the sharing and inviting pages need: a meeting with
// call-in numbers in four countries (eight in one), telephony-provider items and room systems
// allowed and content cameras offered; a view-only webinar that lets the room raise its hand.
#include "SharingFixture.h"

#include <map>

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/PageController.h"
#include "ui/pages/sharing/MeetingInformation.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace {

class DefaultScenarioSharingTest : public SharingAppTest {
protected:
    DefaultScenarioSharingTest() { scenarioPath = QBT_TEST_SOURCE_DIR "/../resources/sim/default.json"; }
};

TEST_F(DefaultScenarioSharingTest, MeetingsCarryCallInNumbersAndTakeRoomSystems)
{
    ASSERT_TRUE(JoinMeeting());
    DismissInvitation();
    const MeetingInfo meeting = Store()->GetMeetingInfo();
    std::map<std::string, int> perCountry;
    int tollFree = 0;
    for (const MeetingCallInNumber& number : meeting.meetingCallInNumbers) {
        ++perCountry[number.text0];
        tollFree += number.text3.find("(toll-free)") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(perCountry.size(), 4u);
    EXPECT_EQ(perCountry["US"], 8);
    EXPECT_GE(tollFree, 3);
    EXPECT_EQ(sharing::TelephonyItems(meeting).size(), 2u);
    EXPECT_TRUE(Store()->TestMeetingCapabilityFlags()) << "room systems may be invited";
    EXPECT_NE(Store()->meetingCapabilities[17], 0) << "a content camera may be shared";

    // The road by touch: meeting information with its eight numbers and the more button.
    ASSERT_TRUE(Tap(L"InMeeting_MeetingInfo_Button"));
    Settle();
    auto* info = dynamic_cast<MeetingInformation*>(Find(L"MeetingInformation"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetSelectedCountry().text0, "US");
    EXPECT_EQ(info->GetMoreNumbers().size(), 1u);
    EXPECT_TRUE(Shown(L"MeetingInfo_JoinByPhone_More_Button"));
    ASSERT_TRUE(Tap(L"MeetingInfo_Done_Button"));
    Settle();
}

TEST_F(DefaultScenarioSharingTest, ViewOnlyWebinarLetsTheRoomRaiseItsHand)
{
    Controller()->JoinMeeting(L"85550001111");
    for (int i = 0; i < 10 && CurrentPage() != PageInWebinarMeeting; ++i)
        RunPumps(20);
    RunPumps(20);
    DismissInvitation();
    ASSERT_EQ(CurrentPage(), PageInWebinarMeeting);
    ASSERT_TRUE(Shown(L"InWebinarMeeting_Hand_Button"));
    ASSERT_TRUE(Tap(L"InWebinarMeeting_Hand_Button"));
    RunPumps(2);
    EXPECT_TRUE(Room().IsHandRaised());
}

} // namespace
