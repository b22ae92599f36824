/*
 * Checks what the call controller asks of the service, and what it leaves in the store, when a
 * phone call is placed, refused or ended, and how SIP calls are sent and recognised. A test sets
 * store values, participants and the call state, rigs the service's answers, calls the controller
 * and compares the recorded requests as text. An answer of 0 counts as accepted, other numbers as
 * refused. Several results depend on the meeting type under Key_QBTMeetingType, which reads as -1
 * when nothing is stored.
 */
#include "core/calls/CallsTestEnv.h"

#include "core/QBTStateMachine.h"
#include "strings/StringIds.h"

namespace {

class CallOperationsTest : public CallsTestEnv {
protected:
    // The defaults give a meeting that can be called: country and number are joined to "+15550100"
    // in the request, and the meeting id is kept in joinText. With both country and number empty
    // there is no dial-in entry at all, rather than an empty one.
    static MeetingItem OtherServiceMeeting(std::string country = "+1", std::string number = "5550100",
                                           std::string meetingId = "987654321")
    {
        MeetingItem meeting;
        meeting.topic = "Partner sync";
        meeting.thirdParty.provider = 3;
        meeting.thirdParty.joinText = std::move(meetingId);
        if (!country.empty() || !number.empty())
            meeting.thirdParty.dialIns.push_back(DialInNumber{std::move(country), std::move(number)});
        return meeting;
    }
    static void SetCallState(int state) { QBTStateMachine::GetInstance()->SetState(state); }
};

// Outside a meeting CallOut first launches a call-out meeting, which sets the type to 2, and then
// dials; inside one it only dials. A refused launch stops before dialling and restores the type,
// while a refused dial leaves no number, name or call info behind and shows a tip.
TEST_F(CallOperationsTest, CallOutByCallStateAndAnswers)
{
    const struct {
        const char* name;
        int callState;
        // A negative value means the key is removed before the call, so -1 afterwards shows that
        // it is absent again.
        int meetingTypeBefore;
        int launchAnswer;
        int callOutAnswer;
        // Beginnings of the expected requests, in order; the launch is given only up to its first
        // argument.
        std::vector<std::string> requests;
        int meetingTypeAfter;
        bool inCallPage;
        bool tip;
    } cases[] = {
        {"no meeting: a call-out meeting is launched",
         QBTCallState::kNoMeeting,
         -1,
         0,
         0,
         {"LaunchCallOutMeeting(30, ", "PhoneCallOut(\"+15550100\", \"+15550100\", false, 0, 0, 0)"},
         2,
         true,
         false},
        {"no meeting, launch refused: type put back",
         QBTCallState::kNoMeeting,
         -1,
         5,
         0,
         {"LaunchCallOutMeeting(30, "},
         -1,
         false,
         false},
        {"no meeting, launch refused: earlier type put back",
         QBTCallState::kNoMeeting,
         1,
         5,
         0,
         {"LaunchCallOutMeeting(30, "},
         1,
         false,
         false},
        {"in a meeting: the call is placed from it",
         QBTCallState::kInMeeting,
         0,
         0,
         0,
         {"PhoneCallOut(\"+15550100\", \"+15550100\", false, 0, 0, 0)"},
         0,
         true,
         false},
        {"call-out refused: tip, nothing kept",
         QBTCallState::kInMeeting,
         0,
         0,
         3,
         {"PhoneCallOut(\"+15550100\", \"+15550100\", false, 0, 0, 0)"},
         0,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the main page with the call texts, requests and tips cleared,
        // because the row before may have left the call page open and its number stored.
        ShowPage(PageType::MainPage);
        Settle();
        SetCallState(c.callState);
        if (c.meetingTypeBefore < 0)
            Store()->RemoveIntValue(K::Key_QBTMeetingType);
        else
            Store()->SetIntValue(c.meetingTypeBefore, K::Key_QBTMeetingType);
        Store()->RemoveStringValue(K::Key_CalloutPhoneNumber);
        Store()->RemoveStringValue(K::Key_CalloutUserName);
        Store()->inCallInfo = StringTriple{};
        service.Clear();
        service.SetReturn("LaunchCallOutMeeting", int32_t(c.launchAnswer));
        service.SetReturn("PhoneCallOut", int32_t(c.callOutAnswer));
        tips.clear();

        Controller()->CallOut(OtherServiceMeeting());
        Settle();

        const std::vector<std::string> requests = Requests();
        // Asserted, since the loop below indexes both lists together.
        ASSERT_EQ(requests.size(), c.requests.size());
        for (size_t i = 0; i < requests.size(); ++i)
            EXPECT_EQ(requests[i].rfind(c.requests[i], 0), 0u) << requests[i];
        EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), c.meetingTypeAfter);
        EXPECT_EQ(Pages()->IsCurrentPage(PageType::InCall), c.inCallPage);
        EXPECT_EQ(tips.size(), c.tip ? 1u : 0u);
        if (c.inCallPage) {
            EXPECT_EQ(Store()->GetStringValue(K::Key_CalloutPhoneNumber), L"+15550100");
            EXPECT_EQ(Store()->inCallInfo.first, L"987654321");
            EXPECT_EQ(Store()->inCallInfo.second, LoadStringFromRes(str::kJoinGoToMeeting));
        } else {
            EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
            EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutUserName).IsEmpty());
            EXPECT_TRUE(Store()->inCallInfo.first.IsEmpty());
        }
        // Drops the rigged answers so that they hold for this row only.
        service.ClearReturns();
    }
}

// Both checks come before the launch: without a number or a meeting id no request goes out and the
// meeting type stays untouched.
TEST_F(CallOperationsTest, CallOutWithoutNumberOrMeetingIdDoesNothing)
{
    SetCallState(QBTCallState::kNoMeeting);
    Controller()->CallOut(OtherServiceMeeting("", ""));
    Controller()->CallOut(OtherServiceMeeting("+1", "5550100", ""));
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), -1);
}

// With the service gone, the call-out ends like a refused one, with a tip and no stored number.
// The methods checked for -1 use it so that callers do not mistake the missing service for the
// accepted answer, 0.
TEST_F(CallOperationsTest, WithoutServiceNothingCountsAsAccepted)
{
    DropService();
    SetCallState(QBTCallState::kInMeeting);
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    Controller()->CallOut(OtherServiceMeeting());
    Settle();
    EXPECT_EQ(tips.size(), 1u) << "the refused call-out is shown";
    EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
    EXPECT_EQ(Controller()->LaunchCallOutMeeting(MeetingItem{}), -1);
    EXPECT_EQ(Controller()->SwitchCallToMeeting(), -1);
    EXPECT_EQ(Controller()->StartPhoneCallOut(L"5550100", false, true), -1);
    EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
    EXPECT_EQ(Controller()->SetClosedCaptionSettings(true, 1), -1);
    EXPECT_EQ(Controller()->AnswerCombinedMicConfirm(1, L"a", L"b", L"c"), -1);
    EXPECT_EQ(Controller()->ReserveMeeting(MeetingItem{}), 0);
    EXPECT_EQ(Controller()->MuteSipCallAudio(true), 0);
}

// A new call-out clears what the last one left: status, calling flag, start time and participants.
// Name and number are stored, and the number enters the history. Capability 3 together with the
// last argument true gives the final 1 in the request.
TEST_F(CallOperationsTest, StartPhoneCallOutStoresAndAsks)
{
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    Store()->SetIntValue(3, K::Key_QBTPSTNCallOutStatus);
    Store()->SetBoolValue(true, K::Key_IsInPhoneCalling);
    Store()->meetingCapabilities[3] = 1;
    Store()->callOutStartTime = 99;
    // This participant already uses the number as its name, so the call gets 5550100_0. The suffix
    // also shows that the name is chosen before the participants are cleared.
    AddPhoneParticipant(3 << 10, "5550100");

    EXPECT_EQ(Controller()->StartPhoneCallOut(L"5550100", false, true), 0);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"PhoneCallOut(\"5550100\", \"5550100_0\", false, 0, 0, 1)"}));
    EXPECT_EQ(Store()->GetStringValue(K::Key_CalloutPhoneNumber), L"5550100");
    EXPECT_EQ(Store()->GetStringValue(K::Key_CalloutUserName), L"5550100_0");
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTPSTNCallOutStatus), -1);
    EXPECT_FALSE(HasBoolKey(K::Key_IsInPhoneCalling));
    EXPECT_EQ(Store()->callOutStartTime, 0);
    EXPECT_TRUE(QBTParticipantsUtil::GetInstance()->userMap.empty());
    const auto history = QBTCallOutHistory::GetInstance()->GetHistory(1);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].number, L"5550100");
}

// The service's own code, 7, goes back to the caller, and the number and name are empty again, so
// later code does not take the refused call for one in progress.
TEST_F(CallOperationsTest, RefusedCallOutTakesBackWhatItStored)
{
    service.SetReturn("PhoneCallOut", int32_t(7));
    EXPECT_EQ(Controller()->StartPhoneCallOut(L"5550100", false, false), 7);
    EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
    EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutUserName).IsEmpty());
}

// An empty number is still sent to the service, but it is not treated as a new call: the stored
// name and the participant list stay as they were.
TEST_F(CallOperationsTest, EmptyNumberAsksWithEmptyTextsAndKeepsEverything)
{
    AddPhoneParticipant(3 << 10, "5550100");
    Store()->SetStringValue(K::Key_CalloutUserName, L"kept");
    EXPECT_EQ(Controller()->StartPhoneCallOut(L"", false, true), 0);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"PhoneCallOut(\"\", \"\", false, 0, 0, 0)"}));
    EXPECT_EQ(Store()->GetStringValue(K::Key_CalloutUserName), L"kept");
    EXPECT_EQ(QBTParticipantsUtil::GetInstance()->userMap.size(), 1u);
}

// With type -1 or 0 a taken name gets the first free suffix: 555 and 555_0 are both in use, so the
// result is 555_1. With types 1 and 2 the name is returned unchanged even though it is taken.
TEST_F(CallOperationsTest, UniqueCallOutNameByMeetingType)
{
    AddPhoneParticipant(1 << 10, "555");
    AddPhoneParticipant(2 << 10, "555_0");
    const struct {
        int type;
        const wchar_t* name;
    } cases[] = {{-1, L"555_1"}, {0, L"555_1"}, {1, L"555"}, {2, L"555"}};
    for (const auto& c : cases) {
        Store()->SetIntValue(c.type, K::Key_QBTMeetingType);
        EXPECT_EQ(Controller()->MakeUniqueCallOutName(L"555"), c.name) << c.type;
    }
    EXPECT_EQ(Controller()->MakeUniqueCallOutName(L"777"), L"777");
}

// Type 2 ends the whole meeting, cancelling a running dial first. Type 1 removes phone users and
// mutes the room unless it is muted, but only in a running meeting. Type 0 cancels the dial if
// there is one and otherwise removes the phone users.
TEST_F(CallOperationsTest, EndPhoneCallByMeetingTypeAndCallState)
{
    constexpr int kPhoneId = 9 << 10;
    // The true marks a cancel; placing a call sends false in the same position.
    const std::string cancel = "PhoneCallOut(\"5550100\", \"5550100\", true, 0, 0, 0)";
    const std::string remove = "RemoveUser(" + std::to_string(kPhoneId) + ")";
    const struct {
        const char* name;
        int type;
        int callState;
        bool dialling;
        bool muted;
        std::vector<std::string> requests;
    } cases[] = {
        {"call-out meeting ends for everybody", 2, QBTCallState::kInMeeting, true, false, {cancel, "EndMeeting(1)"}},
        {"call-out meeting, nothing dialled", 2, QBTCallState::kInMeeting, false, false, {"EndMeeting(1)"}},
        {"sharing meeting: phone users leave, room muted",
         1,
         QBTCallState::kInMeeting,
         false,
         false,
         {remove, "MuteAudio(true)"}},
        {"sharing meeting already muted", 1, QBTCallState::kInMeeting, false, true, {remove}},
        {"sharing meeting not running", 1, QBTCallState::kJoiningMeeting, false, false, {}},
        {"ordinary meeting: phone users leave", 0, QBTCallState::kInMeeting, false, false, {remove}},
        {"ordinary meeting, dialling", 0, QBTCallState::kInMeeting, true, false, {cancel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBTParticipantsUtil::GetInstance()->Reset();
        // Every row has a phone user, so a row that lists no RemoveUser shows that the user was
        // left alone.
        AddPhoneParticipant(kPhoneId, "5550199");
        SetCallState(c.callState);
        Store()->SetIntValue(c.type, K::Key_QBTMeetingType);
        // A stored number is what counts as dialling. Other rows need not remove it, because
        // EndPhoneCall empties it each time, as checked below.
        if (c.dialling)
            Store()->SetStringValue(K::Key_CalloutPhoneNumber, L"5550100");
        Store()->SetBoolValue(true, K::Key_IsInPhoneCalling);
        Store()->SetIntValue(8, K::Key_QBTPSTNCallOutStatus);
        Store()->SetStringValue(K::Key_InCallLastInput, L"1");
        Store()->meetingAudioStatus = MeetingAudioStatus{1, c.muted};
        service.Clear();

        Controller()->EndPhoneCall();

        EXPECT_EQ(Requests(), c.requests);
        // The local call state is cleared in every row, even where no request is sent.
        EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
        EXPECT_FALSE(HasBoolKey(K::Key_IsInPhoneCalling));
        EXPECT_EQ(Store()->GetIntValue(K::Key_QBTPSTNCallOutStatus), -1);
        EXPECT_TRUE(Store()->GetStringValue(K::Key_InCallLastInput).IsEmpty());
    }
}

// Switching a call to a meeting is a PhoneCallOut with empty texts and a 1 as its fifth argument.
// The 4 rigged for HangupSipCall must come back unchanged.
TEST_F(CallOperationsTest, SwitchCallToMeetingAndSipRequestsPassTheirArguments)
{
    Store()->meetingCapabilities[3] = 1;
    EXPECT_EQ(Controller()->SwitchCallToMeeting(), 0);
    SipCallInfo call;
    call.callId = "c1";
    Controller()->SendSipDTMF(call, L"5");
    service.SetReturn("HangupSipCall", int32_t(4));
    EXPECT_EQ(Controller()->HangupSipCall(call), 4);
    EXPECT_EQ(Controller()->DialSipCall(CallOutInfo{"sip", "Room"}, L"200"), 0);
    EXPECT_EQ(Controller()->MuteSipCallAudio(true), 0);
    EXPECT_EQ(RequestNames(), (std::vector<std::string>{"PhoneCallOut", "SendSipDTMF", "HangupSipCall", "DialSipCall",
                                                        "MuteSipCallAudio"}));
    EXPECT_EQ(Requests()[0], "PhoneCallOut(\"\", \"\", false, 0, 1, 1)");
}

// State 28 alone makes a call active. In state 20 it takes a held record with a peer number, and
// that record must not be an incoming call. The receive page is told by its own flag, not by the
// record.
TEST_F(CallOperationsTest, SipCallActiveByStateOrHeldRecord)
{
    EXPECT_FALSE(Controller()->IsSipCallActive());
    Store()->sipCallState = 28;
    EXPECT_TRUE(Controller()->IsSipCallActive()) << "state 28 without a record";
    Store()->sipCallState = 20;
    Store()->sipCallInfo.peerNumber = "200";
    EXPECT_TRUE(Controller()->IsSipCallActive());
    Store()->sipCallInfo.isIncoming = true;
    EXPECT_FALSE(Controller()->IsSipCallActive());
    EXPECT_FALSE(Controller()->IsInReceiveSipCallPage());
    Store()->SetBoolValue(true, K::Key_IsInRecieveSipCallPage);
    EXPECT_TRUE(Controller()->IsInReceiveSipCallPage());
}

} // namespace
