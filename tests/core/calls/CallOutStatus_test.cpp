/*
 * Runs the controller's handling of call-out statuses and participant events against the recording
 * room service, comparing requests, store keys, tips, current page and posted notifications. A
 * table-driven test crosses each listed status with three meeting types and two pages, and smaller
 * tests cover panel mode, the page choice on connect, and the participant check that ends a
 * connected call. Events go in through Deliver, which advances the clock by one pump period and
 * then runs what was posted, so results can be read right after it returns. Within a test, state
 * and recorders persist between rounds, so each round sets up what it reads.
 */
#include "core/calls/CallsTestEnv.h"
#include "strings/StringIds.h"

#include <set>

namespace {

class CallOutStatusTest : public CallsTestEnv {};

// The expected reaction to a status. ClearOnly empties the dialled number without a tip, while a
// failure also clears the other call-out keys. FailureKeepsNumber still has the number while it
// runs, because the hang-up request needs it, but the key is empty afterwards as with Failure.
enum class Follow {
    None,
    ClearOnly,
    Failure,
    FailureKeepsNumber,
    Connected
};

struct StatusRow {
    int status;
    Follow follow;
    UINT text; // the failure tip's string id
};

// The rows reach one step past 0 to 16 on either side, and -1 and 17 are expected to change
// nothing but the stored status. Row order matters: the loop does not reset
// K::Key_IsInPhoneCalling, so a None row placed directly after 8 could still find the mark of the
// connected call.
const StatusRow kStatusRows[] = {
    {-1, Follow::None, 0},
    {0, Follow::Failure, 2059},
    {1, Follow::None, 0},
    {2, Follow::None, 0},
    {3, Follow::None, 0},
    {4, Follow::Failure, 2059},
    {5, Follow::FailureKeepsNumber, 2054},
    {6, Follow::Failure, 2059},
    {7, Follow::Failure, 2059},
    {8, Follow::Connected, 0},
    {9, Follow::Failure, 2059},
    {10, Follow::None, 0},
    {11, Follow::ClearOnly, 0},
    {12, Follow::None, 0},
    {13, Follow::Failure, 2051},
    {14, Follow::Failure, 2052},
    {15, Follow::Failure, 2050},
    {16, Follow::Failure, 2053},
    {17, Follow::None, 0},
};

TEST_F(CallOutStatusTest, EveryStatusByMeetingTypeAndPage)
{
    // The shifted value is 5120, so the removal request is expected as RemoveUser(5120), with the
    // full id and not the IdGroup key of the phone map.
    constexpr int kPhoneUserId = 5 << 10;
    for (const StatusRow& row : kStatusRows) {
        for (int meetingType : {0, 1, 2}) {
            for (PageType page : {PageType::MainPage, PageType::InMeeting}) {
                SCOPED_TRACE("status " + std::to_string(row.status) + ", type " + std::to_string(meetingType) +
                             ", page " + std::to_string(TypeNumber(page)));
                // The page change is settled before anything is seeded, so its own notifications
                // are not counted for the status.
                ShowPage(page);
                Settle();
                QBTParticipantsUtil::GetInstance()->Reset();
                AddPhoneParticipant(kPhoneUserId, "5550100");
                Store()->SetIntValue(meetingType, K::Key_QBTMeetingType);
                Store()->SetStringValue(K::Key_CalloutPhoneNumber, L"5550100");
                Store()->SetStringValue(K::Key_InCallLastInput, L"12");
                Store()->meetingAudioStatus = MeetingAudioStatus{1, false};
                // A nonzero start time is the sign of a connected call, so the value left by an
                // earlier round has to go.
                Store()->callOutStartTime = 0;
                // The recorders are emptied last, after all the setup that might have written to
                // them.
                tips.clear();
                posted.seen.clear();
                service.Clear();

                Deliver([&row](QBTAppEvent& e) { e.PSTNCallOutNotification(row.status); });

                // Order counts in this list. Status 5 in meeting type 2 gives PhoneCallOut, then
                // EndMeeting(1); status 0 in type 1 gives RemoveUser(5120), then MuteAudio(true);
                // status 0 in type 0 gives no request at all.
                std::vector<std::string> expected;
                const bool failure = row.follow == Follow::Failure || row.follow == Follow::FailureKeepsNumber;
                if (row.follow == Follow::FailureKeepsNumber)
                    expected.push_back("PhoneCallOut(\"5550100\", \"5550100\", true, 0, 0, 0)");
                if (failure && meetingType == 2)
                    expected.push_back("EndMeeting(1)");
                if (failure && meetingType == 1) {
                    // Hanging up the kept number empties the phone participants first.
                    if (row.follow != Follow::FailureKeepsNumber)
                        expected.push_back("RemoveUser(" + std::to_string(kPhoneUserId) + ")");
                    expected.push_back("MuteAudio(true)");
                }
                EXPECT_EQ(Requests(), expected);

                // Only the None rows leave the number in place; connecting empties it too, since
                // dialling is over.
                const bool numberKept = row.follow == Follow::None;
                EXPECT_EQ(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty(), !numberKept);
                EXPECT_EQ(Store()->GetIntValue(K::Key_QBTPSTNCallOutStatus), failure ? -1 : row.status)
                    << "the failure path clears the call-out keys";
                EXPECT_EQ(Store()->GetStringValue(K::Key_InCallLastInput).IsEmpty(), failure);
                EXPECT_EQ(BoolKey(K::Key_IsInPhoneCalling), row.follow == Follow::Connected);
                EXPECT_EQ(Store()->callOutStartTime != 0, row.follow == Follow::Connected);

                // On the in-meeting page a failure is silent: the requests and key changes still
                // happen, but no tip is shown.
                if (failure && page != PageType::InMeeting) {
                    ASSERT_EQ(tips.size(), 1u);
                    EXPECT_EQ(tips[0].text, LoadStringFromRes(row.text));
                    EXPECT_EQ(tips[0].timeoutMs, 3000u);
                } else {
                    EXPECT_TRUE(tips.empty());
                }
                // The connected call of an ordinary meeting brings the in-meeting page.
                if (row.follow == Follow::Connected && meetingType == 0)
                    EXPECT_TRUE(Pages()->IsCurrentPage(PageType::InMeeting));
                else
                    EXPECT_TRUE(Pages()->IsCurrentPage(page));
                // The notification carries the delivered status even after a failure, when the
                // stored key already reads -1.
                EXPECT_EQ(posted.Of(105), (std::vector<Posted>{{105, row.status, 0}}));
            }
        }
    }
}

// Status 0 would normally clear the number and post 105, so an untouched number and an empty list
// show that the event was dropped. The -1 is what GetIntValue gives for a key that was not stored.
TEST_F(CallOutStatusTest, PanelModeStoresNothing)
{
    ASSERT_TRUE(Store()->SetWorkMode(QBTAppEvent::kWorkModePanel));
    Store()->SetStringValue(K::Key_CalloutPhoneNumber, L"5550100");
    Deliver([](QBTAppEvent& e) { e.PSTNCallOutNotification(0); });
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTPSTNCallOutStatus), -1);
    EXPECT_EQ(Store()->GetStringValue(K::Key_CalloutPhoneNumber), L"5550100");
    EXPECT_TRUE(posted.Of(105).empty());
}

TEST_F(CallOutStatusTest, ConnectedCallStaysOnPageWhenTheMeetingHasItsOwnCallPage)
{
    ShowPage(PageType::InCall);
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    // Without this capability, status 8 in meeting type 0 would switch to the in-meeting page, as
    // the table test expects.
    Store()->meetingCapabilities[1] = 1;
    Deliver([](QBTAppEvent& e) { e.PSTNCallOutNotification(8); });
    EXPECT_TRUE(Pages()->IsCurrentPage(PageType::InCall));
    EXPECT_TRUE(BoolKey(K::Key_IsInPhoneCalling));
}

// After the call connected only the participant check can end it: when the last phone
// participant has left and no number is being dialled.
TEST_F(CallOutStatusTest, ParticipantCheckEndsTheCallWhenTheCalleeHangsUp)
{
    ShowPage(PageType::InCall);
    Store()->SetIntValue(2, K::Key_QBTMeetingType);
    const ParticipantRecord phone = Participant(7 << 10, "5550100", 2);

    // The callee joins: the call counts as in progress.
    Deliver([&phone](QBTAppEvent& e) { e.onParticipantEventNotification({ParticipantEvent{0, 0, "", phone}}); });
    // The phone map is filled by hand here, and the empty event list that follows is enough to run
    // the participant check against it.
    QBTParticipantsUtil::GetInstance()->RebuildUserMap();
    Deliver([](QBTAppEvent& e) { e.onParticipantEventNotification({}); });
    EXPECT_TRUE(BoolKey(K::Key_IsInPhoneCalling));
    EXPECT_TRUE(Requests().empty());

    // The callee leaves: the call-out meeting ends for everybody, with the hung-up tip.
    QBTParticipantsUtil::GetInstance()->ClearUserMap();
    // Drops earlier requests so that EndMeeting(1) must come from the callee leaving.
    service.Clear();
    Deliver([&phone](QBTAppEvent& e) { e.onParticipantEventNotification({ParticipantEvent{1, 0, "", phone}}); });
    EXPECT_EQ(Requests(), (std::vector<std::string>{"EndMeeting(1)"}));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].text, LoadStringFromRes(str::kTheCallHasEnded));
    EXPECT_FALSE(HasBoolKey(K::Key_IsInPhoneCalling));
}

TEST_F(CallOutStatusTest, ParticipantCheckWaitsWhileANumberIsDialled)
{
    ShowPage(PageType::InCall);
    Store()->SetIntValue(2, K::Key_QBTMeetingType);
    Store()->SetStringValue(K::Key_CalloutPhoneNumber, L"5550100");
    // With the call marked as in progress and no phone participant present, the dialled number is
    // the only thing holding the check back.
    Store()->SetBoolValue(true, K::Key_IsInPhoneCalling);
    Deliver([](QBTAppEvent& e) { e.onParticipantEventNotification({}); });
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Store()->GetStringValue(K::Key_CalloutPhoneNumber), L"5550100");
}

TEST_F(CallOutStatusTest, ParticipantCheckLeavesAMeetingOnTheSipPhoneAlone)
{
    // A meeting on the room's SIP phone keeps its own call state, unless the invite page is up.
    Store()->sipServiceInfo.serviceText1 = "sip.example.invalid";
    Store()->meetingCapabilities[6] = 1;
    // Set once for both passes, so the in-meeting pass, which must leave the call alone, has to
    // run before the invite page pass that ends it.
    Store()->SetBoolValue(true, K::Key_IsInPhoneCalling);
    for (PageType page : {PageType::InMeeting, PageType::InvitePage}) {
        SCOPED_TRACE(page);
        ShowPage(page);
        Store()->SetBoolValue(true, K::Key_IsInSipPhoneCalling);
        Store()->SetIntValue(0, K::Key_QBTMeetingType);
        tips.clear();
        Deliver([](QBTAppEvent& e) { e.onParticipantEventNotification({}); });
        EXPECT_EQ(tips.size(), page == PageType::InvitePage ? 1u : 0u);
    }
}

} // namespace
