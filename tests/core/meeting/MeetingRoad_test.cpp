// The meeting road on the recording room service: join by number, the room's call status and
// meeting information, the meeting page, and the two-event exit in both orders.

#include "core/meeting/MeetingTestEnv.h"

#include "core/PageDialogTypes.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"

namespace K = QBTKeyConstants;

namespace {

// Plays the room's events into the controller's event sink and checks the way into a meeting and
// out again. Deliver hands over one event at a time; the handlers change the store and the call
// state, show or close pages and dialogs, and send notifications, which the fixture records in
// order. Tests about a running meeting mostly start with JoinAndRun, and some then clear the
// records so that only later events count. The exit tests reuse this fixture and run once for each
// order of the two exit events.
class MeetingRoadTest : public MeetingTestEnv {
protected:
    void SetUp() override
    {
        MeetingTestEnv::SetUp();
        // The account offers feedback after meetings.
        LoginInfo login = Store()->GetLoginInfo();
        // The login data is read, changed and written back whole, so the other fields prepared by
        // the base set-up stay as they were.
        login.switch2 = true;
        Store()->SetLoginInfo(login);
        ui.currentPage = PageType::MainPage;
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kNoMeeting);
    }

    // The events a room sends from the join request to the running meeting.
    void JoinAndRun(const MeetingInfo& meeting)
    {
        // The order matters: the meeting information arrives before status 2, so the type is
        // already stored when the meeting starts running and the page can be shown. Status 2
        // without a type shows no page.
        QBTController::GetInstance()->JoinMeeting(Bsx::Utf8ToWide(meeting.meetingNumber));
        Deliver([](QBTAppEvent& e) { e.onGoingToBeInMeetingNotification(0, false); });
        Deliver([](QBTAppEvent& e) { e.myCallStatus(1); });
        Deliver([meeting](QBTAppEvent& e) { e.myUpdateMeetingInfo(meeting); });
        Deliver([](QBTAppEvent& e) { e.myCallStatus(2); });
    }
};

TEST_F(MeetingRoadTest, JoinByNumberReachesTheInMeetingPage)
{
    Store()->pendingJoinText = L"81234567890";
    JoinAndRun(Meeting("81234567890", 0));

    const std::vector<RecordedCall> joins = service.CallsNamed("JoinMeeting");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(*joins[0].Value<std::wstring>(0), L"81234567890");

    const std::string joining = "connecting " + Bsx::WideToUtf8(LoadStringFromRes(str::kJoiningTheMeeting));
    // The second "close feedback" belongs to status 2, which does this even when no meeting type
    // is known. "page 7" is the meeting page and must come last, after the connecting box has
    // closed.
    EXPECT_EQ(ui.effects,
              (std::vector<std::string>{"close feedback", joining, "close feedback", "close connecting", "page 7"}));
    EXPECT_EQ(ui.currentPage, PageType::InMeeting);
    EXPECT_EQ(State(), QBTCallState::kInMeeting);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingStatus), 2);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 0);
    EXPECT_EQ(Store()->GetStringValue(K::Key_LastMeetingNumber), L"81234567890");
    bool feedback = false;
    EXPECT_TRUE(BoolKey(K::Key_NeedShowFeedback, feedback) && feedback);
    // The join page's text became a recent join and the notifications came in the room's order.
    EXPECT_TRUE(Store()->pendingJoinText.IsEmpty());
    const std::vector<unsigned int> ids = notifications.Ids();
    // One notification for each event of JoinAndRun: 27 for the announcement, 17 for status 1, 18
    // for the meeting information and 17 again for status 2.
    EXPECT_EQ(ids, (std::vector<unsigned int>{27, 17, 18, 17}));
}

TEST_F(MeetingRoadTest, ViewOnlyWebinarAttendeeGetsTheWebinarPage)
{
    JoinAndRun(Meeting("85550001111", 0, true, true));
    EXPECT_EQ(ui.currentPage, PageType::InWebinarMeeting);
    EXPECT_EQ(ui.Count("page 13"), 1);
    // The ordinary meeting page must not appear even briefly before the webinar page, which the
    // final page alone would not reveal.
    EXPECT_EQ(ui.Count("page 7"), 0);
}

TEST_F(MeetingRoadTest, MeetingInformationWhileRunningShowsThePageOnce)
{
    JoinAndRun(Meeting("81234567890", 0));
    // A later report of the same meeting redraws, it does not switch pages again.
    Deliver([](QBTAppEvent& e) { e.myUpdateMeetingInfo(Meeting("81234567890", 0)); });
    EXPECT_EQ(ui.Count("page 7"), 1);
    // Listeners are still told about the repeated report, although the page stays.
    EXPECT_EQ(notifications.seen.back(), (SeenNotification{18, 0, 0}));
}

TEST_F(MeetingRoadTest, SecondMeetingInformationInsideThePageStepStoresNoType)
{
    // Status 2 comes first this time, so it is the information report itself that shows the page
    // and triggers the hook below.
    Deliver([](QBTAppEvent& e) { e.myCallStatus(2); });
    QBTAppEvent* target = sink;
    ui.onShowPage = [target](PageType) {
        // The room reports again while the first report is still showing its page.
        target->myUpdateMeetingInfo(Meeting("81234567890", 1));
    };
    Store()->pendingJoinText = L"81234567890";
    Deliver([](QBTAppEvent& e) { e.myUpdateMeetingInfo(Meeting("81234567890", 0)); });
    ui.onShowPage = nullptr;
    // The nested report carried type 1, and the stored type is still 0, from the first report.
    // Both reports notify, hence 18 twice in the list below.
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 0);
    EXPECT_EQ(notifications.Ids(), (std::vector<unsigned int>{17, 18, 18}));
}

TEST_F(MeetingRoadTest, StatusTwoWithoutMeetingTypeShowsNoPage)
{
    Deliver([](QBTAppEvent& e) { e.myCallStatus(2); });
    EXPECT_EQ(ui.effects, (std::vector<std::string>{"close feedback"}));
    EXPECT_EQ(ui.currentPage, PageType::MainPage);
    bool feedback = false;
    EXPECT_TRUE(BoolKey(K::Key_NeedShowFeedback, feedback) && feedback);
}

struct ExitOrder {
    const char* name;
    bool statusFirst;
};

// Takes over SetUp and JoinAndRun unchanged and adds only the order as a parameter.
class MeetingExitTest : public MeetingRoadTest, public ::testing::WithParamInterface<ExitOrder> {};

TEST_P(MeetingExitTest, BothEventsLeadBackToTheMainPageOnce)
{
    JoinAndRun(Meeting("81234567890", 0));
    ui.Clear();
    notifications.seen.clear();

    auto status0 = [](QBTAppEvent& e) { e.myCallStatus(0); };
    auto exited = [](QBTAppEvent& e) { e.OnMeetingExitedNotification(0); };
    // The two lambdas have different types, so one is converted to std::function to give the
    // conditional expression a common type.
    Deliver(GetParam().statusFirst ? std::function<void(QBTAppEvent&)>(status0) : exited);
    // Halfway: the meeting page is still up.
    EXPECT_EQ(ui.currentPage, PageType::InMeeting);
    bool exitSeen = false;
    if (GetParam().statusFirst) {
        EXPECT_EQ(State(), QBTCallState::kNoMeeting);
    } else {
        // When the exit comes first, this flag remembers it until status 0 arrives; after both
        // events the key must be gone, or a later meeting would start with an old exit noted.
        EXPECT_TRUE(BoolKey(K::Key_IsMacQBExitMeeting, exitSeen) && exitSeen);
        EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), -1) << "the exit resets the meeting";
    }
    Deliver(GetParam().statusFirst ? std::function<void(QBTAppEvent&)>(exited) : status0);

    EXPECT_EQ(ui.currentPage, PageType::MainPage);
    // Both events can lead to the main page, but it must be shown exactly once.
    EXPECT_EQ(ui.Count("page 3"), 1);
    EXPECT_EQ(State(), QBTCallState::kNoMeeting);
    EXPECT_FALSE(BoolKey(K::Key_IsMacQBExitMeeting, exitSeen));
    EXPECT_FALSE(QBTController::GetInstance()->IsInMeeting());
    EXPECT_TRUE(QBTController::GetInstance()->GetEventSink() != nullptr);
    EXPECT_TRUE(notifications.Saw(38));
    EXPECT_TRUE(notifications.Saw(17));
    if (GetParam().statusFirst) {
        // "close 30" comes from the meeting reset. With the status first, the reset runs in the
        // second event, after page 3; with the exit first, it has already run before the page
        // changes.
        EXPECT_EQ(ui.effects, (std::vector<std::string>{"close connecting", "switch 7 off", "switch 13 off",
                                                        "switch 15 off", "page 3", "close 30"}));
    } else {
        EXPECT_EQ(ui.effects, (std::vector<std::string>{"close connecting", "close 30", "page 3"}));
    }
    // The feedback comes once, 300 ms after the main page.
    EXPECT_TRUE(QBTController::GetInstance()->IsFeedbackTimerArmed());
    // The timer is only armed until the clock moves; advancing by the full 300 ms and running what
    // is due brings up the feedback.
    clock.AdvanceMs(300);
    clock.RunPending();
    EXPECT_EQ(ui.feedbackShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, MeetingExitTest,
                         ::testing::Values(ExitOrder{"StatusFirst", true}, ExitOrder{"ExitedFirst", false}),
                         [](const ::testing::TestParamInfo<ExitOrder>& info) { return std::string(info.param.name); });

TEST_F(MeetingRoadTest, FailedExitOnlyReports)
{
    JoinAndRun(Meeting("81234567890", 0));
    ui.Clear();
    notifications.seen.clear();
    Deliver([](QBTAppEvent& e) { e.OnMeetingExitedNotification(5); });
    EXPECT_TRUE(ui.effects.empty());
    // A non-zero result means the room did not leave: the 5 is passed on in the notification, and
    // neither the pages nor the stored meeting change.
    EXPECT_EQ(notifications.seen, (std::vector<SeenNotification>{{38, 5, 0}}));
    EXPECT_TRUE(QBTController::GetInstance()->IsInMeeting());
}

TEST_F(MeetingRoadTest, ExitWithSipCallRunningShowsTheSipCallPageAndNoFeedback)
{
    JoinAndRun(Meeting("81234567890", 0));
    SipServiceInfo sip;
    sip.serviceType = 50;
    sip.serviceText1 = "sip:room@example.invalid";
    Store()->SetSipServiceInfo(sip);
    Deliver([](QBTAppEvent& e) { e.myCallStatus(0); });
    // Status 0 has been handled by now, so the effects compared below come from the exit event
    // alone.
    ui.Clear();
    Deliver([](QBTAppEvent& e) { e.OnMeetingExitedNotification(0); });
    // The main page is still shown first, and page 21 is then laid over it.
    EXPECT_EQ(ui.effects, (std::vector<std::string>{"close connecting", "switch 7 off", "switch 13 off",
                                                    "switch 15 off", "page 3", "page 21 over", "close 30"}));
    EXPECT_FALSE(QBTController::GetInstance()->IsFeedbackTimerArmed());
}

TEST_F(MeetingRoadTest, WaitingRoomAndPassword)
{
    Store()->pendingJoinText = L"my.room";
    Deliver([](QBTAppEvent& e) { e.onMeetingPasswordRequiredNotification(true, true); });
    Deliver([](QBTAppEvent& e) { e.onWaitingForHostNotification(true, 1); });
    bool flag = false;
    EXPECT_TRUE(BoolKey(K::Key_WaitingForHostFreeShowing, flag) && flag);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 0);
    // The other waiting form, then the wait ends.
    Deliver([](QBTAppEvent& e) { e.onWaitingForHostNotification(true, 0); });
    Deliver([](QBTAppEvent& e) { e.onWaitingForHostNotification(false, 0); });
    const std::string wrong = "dialog 7 " + Bsx::WideToUtf8(LoadStringFromRes(str::kTheMeetingPasswordIsWrongPlease));
    // In order: the password request gives dialog 7, waiting form 1 gives dialog 31 and form 0
    // gives dialog 18. The end of the wait closes both waiting dialogs, whichever form was shown
    // last.
    EXPECT_EQ(ui.effects, (std::vector<std::string>{wrong, "dialog 31", "dialog 18", "close 18", "close 31"}));
    EXPECT_EQ(notifications.Ids(), (std::vector<unsigned int>{12, 13, 13}));
    EXPECT_TRUE(BoolKey(K::Key_WaitingForHost, flag) && !flag);
    EXPECT_TRUE(Store()->pendingJoinText.IsEmpty());

    ui.Clear();
    notifications.seen.clear();
    Deliver([](QBTAppEvent& e) { e.onMeetingPasswordRequiredNotification(false, true); });
    Deliver([](QBTAppEvent& e) { e.onWaitingForHostNotification(true, 2); });
    EXPECT_TRUE(ui.effects.empty());
    // With false as its first argument the password event does nothing, and waiting form 2 opens
    // no dialog, so a single 13 remains.
    EXPECT_EQ(notifications.Ids(), (std::vector<unsigned int>{13}));
}

TEST_F(MeetingRoadTest, CallStatusZeroClosesTheFreeHostWaitingDialog)
{
    Store()->SetBoolValue(true, K::Key_WaitingForHostFreeShowing);
    Deliver([](QBTAppEvent& e) { e.myCallStatus(0); });
    EXPECT_EQ(ui.effects, (std::vector<std::string>{"close 31"}));
    // Starting from true ensures that the false checked next was really read from the store: the
    // key is kept with the value false, not removed.
    bool flag = true;
    EXPECT_TRUE(BoolKey(K::Key_WaitingForHostFreeShowing, flag) && !flag);
}

} // namespace
