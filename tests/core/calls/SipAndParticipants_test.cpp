/*
 * Feeds SIP, participant, host, room-system and start or join notifications to the event sink and
 * checks what they leave behind. A test wraps one sink call in a lambda for Deliver, then reads
 * the result from the shared store, from singletons such as SipPhoneMgr and QBTParticipantsUtil,
 * from the page or dialog that is showing, and from the messages collected in posted. All of these
 * keep their content between deliveries within a test, so a later expectation often rests on
 * earlier steps; where a count must belong to one delivery alone, posted.seen is cleared first.
 */
#include "core/calls/CallsTestEnv.h"
#include "strings/StringIds.h"

namespace {

// Adds builders for calls and participant pages to the shared environment. The builders are
// static, so the captureless lambdas given to Deliver can use them without holding the fixture.
class SipAndParticipantsTest : public CallsTestEnv {
protected:
    static SipCallInfo Call(const std::string& id)
    {
        SipCallInfo call;
        call.callId = id;
        call.peerNumber = "200";
        return call;
    }
    // Builds a page whose ids follow from its start index: the participant at index n gets the id
    // (n + 1) << 10. Page(50, 50) therefore covers 51 << 10 to 100 << 10, and adjoining pages
    // share no id.
    static std::vector<ParticipantRecord> Page(int32_t first, int32_t count)
    {
        std::vector<ParticipantRecord> page;
        for (int32_t i = 0; i < count; ++i)
            page.push_back(Participant((first + i + 1) << 10, "user" + std::to_string(first + i)));
        return page;
    }
    // Renders the recorded page requests as text, so one comparison covers their number, order and
    // arguments.
    [[nodiscard]] std::vector<std::string> ParticipantRequests() const
    {
        std::vector<std::string> out;
        for (const RecordedCall& call : service.CallsNamed("RequestParticipants"))
            out.push_back(call.ToString());
        return out;
    }
};

TEST_F(SipAndParticipantsTest, SipStatusGroups)
{
    // The rows run in order against one store, so a row starts from the state the previous one
    // left. Status 7 expects state 26 and a kept call because 26 came just before it. Statuses 5,
    // 21 and 25 clear both keys, the state and the call; 15 and 20 set the page key without the
    // calling key.
    const struct {
        int status;
        bool callPage;
        bool calling;
        int state;
        bool kept;
    } cases[] = {
        {15, true, false, 15, true}, {20, true, false, 20, true},  {28, true, true, 28, true},
        {26, true, true, 26, true},  {7, true, true, 26, true}, // status 7 changes nothing
        {5, false, false, 0, false}, {21, false, false, 0, false}, {25, false, false, 0, false},
    };
    ShowPage(PageType::MainPage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Without this the count of message 107 below would add up over the rows.
        posted.seen.clear();
        Deliver([&c](QBTAppEvent& e) { e.onSIPCallStatusNotification(Call("c1"), c.status); });
        EXPECT_EQ(HasBoolKey(K::Key_IsInSipPhoneCallPage), c.callPage);
        EXPECT_EQ(HasBoolKey(K::Key_IsInSipPhoneCalling), c.calling);
        EXPECT_EQ(Store()->sipCallState, c.state);
        EXPECT_EQ(Store()->sipCallInfo.callId.empty(), !c.kept);
        EXPECT_EQ(SipPhoneMgr::GetInstance()->GetCurrentCall().callId.empty(), !c.kept);
        // The manager records the raw status even for 7, which leaves the store's sipCallState at
        // 26.
        EXPECT_EQ(SipPhoneMgr::GetInstance()->lastSipCallStatus, c.status);
        EXPECT_EQ(posted.Of(107).size(), 1u);
        if (c.status == 26) {
            EXPECT_TRUE(Pages()->IsCurrentPage(PageType::SipInCall)) << "status 26 brings the SIP call page";
        }
        // Status 26 brought up the SIP call page, so the main page is put back before the last two
        // rows, 21 and 25.
        if (c.status == 5) {
            ShowPage(PageType::MainPage);
            Settle();
        }
    }
}

// The page change of status 26 must not cover an invitation that is already on top, yet the call
// itself is still recorded in the store.
TEST_F(SipAndParticipantsTest, SipCallPageStaysUnderTheInvitationLayer)
{
    ShowPage(PageType::MainPage);
    Pages()->ShowMostTopPage(PageType::ReceiveRoomInvitation);
    Deliver([](QBTAppEvent& e) { e.onSIPCallStatusNotification(Call("c1"), 26); });
    EXPECT_FALSE(Pages()->IsCurrentPage(PageType::SipInCall));
    EXPECT_EQ(Store()->sipCallInfo.callId, "c1");
}

TEST_F(SipAndParticipantsTest, SipEndReasons)
{
    // The tip depends on the state held before the end as well as on the reason. Reason 2 gives
    // text 2367 from state 28 but none from state 20, while reason 4 gives 2242 from both 20 and
    // 0. Reasons 1 and 3 stay silent even from 28. A tip of 0 stands for no tip.
    const struct {
        int stateBefore;
        int reason;
        UINT tip;
    } cases[] = {{28, 2, 2367}, {20, 2, 0}, {20, 4, 2242}, {0, 4, 2242}, {28, 1, 0}, {28, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stateBefore) + "/" + std::to_string(c.reason));
        Store()->sipCallState = c.stateBefore;
        // Call data, mute flag, start time and both keys are filled again for each row: the
        // previous row's end cleared them, and the checks below would otherwise pass without any
        // work by the sink.
        Store()->sipCallInfo = Call("c1");
        Store()->sipMicrophoneMuted = true;
        Store()->phoneCallStartTime = 1234;
        Store()->SetBoolValue(true, K::Key_IsInSipPhoneCalling);
        Store()->SetBoolValue(true, K::Key_IsInSipPhoneCallPage);
        tips.clear();
        posted.seen.clear();
        Deliver([&c](QBTAppEvent& e) { e.mySIPCallTerminatedNotification(Call("c1"), c.reason); });
        if (c.tip != 0) {
            ASSERT_EQ(tips.size(), 1u);
            EXPECT_EQ(tips[0].text, LoadStringFromRes(c.tip));
            EXPECT_EQ(tips[0].timeoutMs, 3000u);
        } else {
            EXPECT_TRUE(tips.empty());
        }
        // From here the expectations hold for all rows: the clean-up and the single message 108
        // depend on neither the reason nor the earlier state.
        EXPECT_EQ(Store()->sipCallState, 0);
        EXPECT_FALSE(Store()->sipMicrophoneMuted);
        EXPECT_TRUE(Store()->sipCallInfo.callId.empty());
        EXPECT_EQ(Store()->phoneCallStartTime, 0);
        EXPECT_FALSE(HasBoolKey(K::Key_IsInSipPhoneCalling));
        EXPECT_FALSE(HasBoolKey(K::Key_IsInSipPhoneCallPage));
        EXPECT_EQ(posted.Of(108).size(), 1u);
    }
}

TEST_F(SipAndParticipantsTest, SipAudioAndCallOutNumbers)
{
    Deliver([](QBTAppEvent& e) { e.onSipCallAudioStatusNotification(true); });
    EXPECT_TRUE(Store()->sipMicrophoneMuted);
    EXPECT_TRUE(SipPhoneMgr::GetInstance()->muted);
    EXPECT_EQ(posted.Of(106).size(), 1u);

    ShowPage(PageType::InMeeting);
    Store()->SetIntValue(2, K::Key_QBTMeetingType);
    // Of the two numbers the second is stored. With meeting type 2 set, the notification also
    // moves on from the in-meeting page to the in-call page.
    Deliver([](QBTAppEvent& e) { e.onCallOutNumberNotification(CallOutNumberInfo{{L"111", L"222"}}); });
    EXPECT_EQ(Store()->GetStringValue(K::Key_CalloutPhoneNumber), L"222");
    EXPECT_TRUE(Pages()->IsCurrentPage(PageType::InCall));
    // An empty list clears the stored number instead of keeping 222.
    Deliver([](QBTAppEvent& e) { e.onCallOutNumberNotification(CallOutNumberInfo{}); });
    EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
    // posted has not been cleared in this test, so the count of two spans both number
    // notifications.
    EXPECT_EQ(posted.Of(109).size(), 2u);
}

// The arguments of a page notification are the page, the total and the index at which the page
// starts. A filled page is taken in when that index equals the number of participants already
// held, and the next page is requested while the total is not reached.
TEST_F(SipAndParticipantsTest, ParticipantPaging)
{
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    // 120 participants arrive in pages of 50.
    Deliver([](QBTAppEvent& e) { e.onUpdateInitMeetingParticipants(Page(0, 50), 120, 0); });
    Deliver([](QBTAppEvent& e) { e.onUpdateInitMeetingParticipants(Page(50, 50), 120, 50); });
    // After 50 of 120 the next request starts at 50, after 100 it starts at 100. The size asked
    // for stays 50 although just 20 remain.
    EXPECT_EQ(ParticipantRequests(),
              (std::vector<std::string>{"RequestParticipants(50, 50)", "RequestParticipants(100, 50)"}));
    // A page that does not follow on is dropped without a notification.
    posted.seen.clear();
    Deliver([](QBTAppEvent& e) { e.onUpdateInitMeetingParticipants(Page(0, 20), 120, 30); });
    EXPECT_EQ(store->participantMap.size(), 100u);
    EXPECT_TRUE(posted.Of(59).empty());
    Deliver([](QBTAppEvent& e) { e.onUpdateInitMeetingParticipants(Page(100, 20), 120, 100); });
    EXPECT_EQ(store->participantMap.size(), 120u);
    // The message carries the start index 100 and the figure 120, which is here both the total and
    // the new size of the list.
    EXPECT_EQ(posted.Of(59), (std::vector<Posted>{{59, 100, 120}}));
    EXPECT_EQ(service.CountOf("RequestParticipants"), 2u) << "the list is complete";

    // The count changes: the room asks for the first page again; with the list whole that page
    // does not follow on and the list stays as the join and leave events keep it.
    service.Clear();
    posted.seen.clear();
    Deliver([](QBTAppEvent& e) { e.onParticipantCountChangedNotification(7); });
    EXPECT_EQ(ParticipantRequests(), (std::vector<std::string>{"RequestParticipants(0, 7)"}));
    // The ids 201 << 10 to 207 << 10 are new to the list, so HasParticipant below tells whether
    // this page was taken in or dropped.
    Deliver([](QBTAppEvent& e) { e.onUpdateInitMeetingParticipants(Page(200, 7), 7, 0); });
    EXPECT_EQ(store->participantMap.size(), 120u);
    EXPECT_FALSE(store->HasParticipant(201 << 10));
    EXPECT_TRUE(store->HasParticipant(1 << 10));
    EXPECT_TRUE(posted.Of(59).empty());

    // An empty first page empties the list; a total of 0 is complete at once.
    service.Clear();
    // Start index 0 is accepted here although 120 participants are held, unlike the filled page
    // before it.
    Deliver([](QBTAppEvent& e) { e.onUpdateInitMeetingParticipants({}, 0, 0); });
    EXPECT_TRUE(store->participantMap.empty());
    EXPECT_EQ(service.CountOf("RequestParticipants"), 0u);
}

TEST_F(SipAndParticipantsTest, ParticipantCountRequestsAtMostOnePage)
{
    // 120 is cut to the page size of 50, and 0 still produces a request, RequestParticipants(0,
    // 0). Comparing the whole vector also rules out a second request; further pages are asked for
    // when a page arrives.
    for (int count : {120, 50, 7, 0}) {
        service.Clear();
        Deliver([count](QBTAppEvent& e) { e.onParticipantCountChangedNotification(count); });
        EXPECT_EQ(ParticipantRequests(),
                  (std::vector<std::string>{"RequestParticipants(0, " + std::to_string(std::min(count, 50)) + ")"}));
    }
}

TEST_F(SipAndParticipantsTest, HostRequestsAndRoleEvents)
{
    QBTParticipantsUtil::GetInstance()->InitParticipants({Participant(3 << 10, "host")});
    // The map is keyed by the id shifted right by 10, so the participant added as 3 << 10 is
    // reached with 3.
    QBTParticipantsUtil::GetInstance()->participantMap[3].isHost = true;
    // The value 1 must survive the unknown asker 99 << 10 and turn to -1 for the known one.
    Store()->SetIntValue(1, K::Key_QBTMessageEvent);
    Deliver([](QBTAppEvent& e) { e.myVideoRequestUnmuteByhostNotification(99 << 10); });
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMessageEvent), 1) << "an unknown asker changes nothing";
    Deliver([](QBTAppEvent& e) { e.myVideoRequestUnmuteByhostNotification(3 << 10); });
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMessageEvent), -1);
    // This count spans both requests, the unknown asker's included.
    EXPECT_EQ(posted.Of(87).size(), 2u);

    Deliver([](QBTAppEvent& e) { e.onMuteOnEntryNotification(true); });
    Deliver([](QBTAppEvent& e) { e.onCanRaiseHandNotification(true); });
    Deliver([](QBTAppEvent& e) { e.onCloudRecordingEmailNotification(4); });
    Deliver([](QBTAppEvent& e) { e.onParticipantsStateNotification(true); });
    Deliver([](QBTAppEvent& e) { e.onParticipantsSecondStateNotification(false); });
    Deliver([](QBTAppEvent& e) { e.onParticipantsOptionNotification(true); });
    EXPECT_TRUE(BoolKey(K::Key_isOnEntryMuted));
    EXPECT_TRUE(BoolKey(K::Key_CanRaiseHand));
    EXPECT_EQ(Store()->GetIntValue(K::Key_SetCloudRecordingNotificationEmailResult), 4);
    // These two fields hold the booleans as integers: true became 1 and false became 0.
    EXPECT_EQ(QBTParticipantsUtil::GetInstance()->showAudioParticipantsState, 1);
    EXPECT_EQ(QBTParticipantsUtil::GetInstance()->showAudioParticipantsValue, 0);
    EXPECT_TRUE(QBTParticipantsUtil::GetInstance()->participantsOption);
}

TEST_F(SipAndParticipantsTest, ClaimHostPromptAndEndedRequests)
{
    // The loop uses text as a switch: zero expects no dialog and no message 89, any other value
    // expects the dialog and one message.
    const struct {
        int code;
        UINT text;
    } cases[] = {{0, 0}, {2, 2339}, {1, 2247}, {3, 2247}, {-1, 2247}};
    DialogFactory* dialogs = DialogFactory::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A dialog left by the row before would satisfy IsDialogShown, so all are closed before
        // the next code is delivered.
        dialogs->CloseAllDialogs(true);
        Settle();
        posted.seen.clear();
        Deliver([&c](QBTAppEvent& e) { e.onClaimHostPromptNotification(c.code); });
        EXPECT_EQ(dialogs->IsDialogShown(DialogType::ClaimHost), c.text != 0);
        EXPECT_EQ(posted.Of(89).size(), c.text != 0 ? 1u : 0u);
        if (c.text != 0) {
            EXPECT_EQ(dialogs->GetCurrentDialogType(), DialogType::ClaimHost);
        }
    }

    ASSERT_TRUE(Store()->SetWorkMode(QBTAppEvent::kWorkModePanel));
    // All three prompts are open together, which lets the checks show that ending the video
    // request leaves the unmute prompt alone.
    for (DialogType type : {DialogType::HostAskStartVideo, DialogType::HostAskUnmute, DialogType::HostAskUnmuteSecond})
        dialogs->ShowDialog(type, {.force = true}, L"");
    Deliver([](QBTAppEvent& e) { e.onVideoUnmuteRequestEndedNotification(0); });
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::HostAskStartVideo));
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::HostAskUnmute));
    // One audio notification closes both unmute prompts.
    Deliver([](QBTAppEvent& e) { e.onAudioUnmuteRequestEndedNotification(0); });
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::HostAskUnmute));
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::HostAskUnmuteSecond));
}

TEST_F(SipAndParticipantsTest, RoomSystemStatusTexts)
{
    // The removed flag decides what is expected: 9999 must leave an empty string, so its text of 0
    // is not looked up. Statuses 114 and 5 share text 2796.
    const struct {
        int status;
        UINT text; // 0 keeps the earlier text, -1 removes it
        bool removed;
    } cases[] = {{0, 2056, false},   {1, 2453, false}, {2, 2454, false},    {3, 2452, false},
                 {114, 2796, false}, {5, 2796, false}, {9998, 2451, false}, {9999, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        posted.seen.clear();
        Deliver([&c](QBTAppEvent& e) { e.onRoomSystemCallingStatus(c.status); });
        const Bsx::CStringT stored = Store()->GetStringValue(K::Key_InvitedH323RoomSystemStatus);
        EXPECT_EQ(stored, c.removed ? Bsx::CStringT() : LoadStringFromRes(c.text));
        // The message id 114 and the status 114 in the table are separate numbers; that row posts
        // {114, 114, 0}.
        EXPECT_EQ(posted.Of(114), (std::vector<Posted>{{114, c.status, 0}}));
    }
    // Status 1 stores a text again after 9999 removed it, so the next notification has something
    // to clear.
    Deliver([](QBTAppEvent& e) { e.onRoomSystemCallingStatus(1); });
    Deliver([](QBTAppEvent& e) { e.onRoomSystemCallingUserInfo(77, L""); });
    EXPECT_TRUE(Store()->GetStringValue(K::Key_InvitedH323RoomSystemStatus).IsEmpty());
    EXPECT_EQ(Store()->GetIntValue(K::Key_InvitedH323RoomSystemDtmfUserId), 77);
    EXPECT_EQ(posted.Of(116), (std::vector<Posted>{{116, 77, 0}}));
}

TEST_F(SipAndParticipantsTest, ListsAndInvitationsReachTheirServices)
{
    ASSERT_TRUE(Store()->SetWorkMode(QBTAppEvent::kWorkModePanel));
    MeetingItem meeting;
    meeting.topic = "Stand-up";
    Deliver([meeting](QBTAppEvent& e) { e.onUpdateMeetingListNotification({meeting}); });
    EXPECT_EQ(Store()->GetMeetingList().size(), 1u) << "the meeting list acts in panel mode too";
    EXPECT_EQ(MeetingAlertMgr::GetInstance()->GetMeetings().size(), 1u);
    EXPECT_EQ(posted.Of(19).size(), 1u);
    Deliver([](QBTAppEvent& e) { e.onIncomingCallNotification(RoomInvitationInfo{}); });
    EXPECT_TRUE(ReceiveRoomAndSIPMgr::GetInstance()->GetRoomInvitations().empty()) << "gated in panel mode";

    // Under work mode 1 an invitation is accepted. The list size of 1 also confirms that the gated
    // one was not kept for later.
    ASSERT_TRUE(Store()->SetWorkMode(1));
    RoomInvitationInfo invitation;
    invitation.callerName = "Huddle";
    invitation.callerJID = "huddle@rooms.example.invalid";
    Deliver([invitation](QBTAppEvent& e) { e.onIncomingCallNotification(invitation); });
    EXPECT_EQ(ReceiveRoomAndSIPMgr::GetInstance()->GetRoomInvitations().size(), 1u);
    FarEndCameraRequest request;
    request.requestType = 3;
    Deliver([request](QBTAppEvent& e) { e.onCameraControlRequestNotification(request); });
    EXPECT_EQ(RemoteCameraControlManager::GetInstance()->GetLastRequest().requestType, 3);
    EXPECT_EQ(posted.Of(83).size(), 1u);
}

TEST_F(SipAndParticipantsTest, StartAndJoinResults)
{
    // Starts away from the main page; otherwise the page check after the failed start would pass
    // without a page change.
    ShowPage(PageType::MeetingAlert);
    Deliver([](QBTAppEvent& e) { e.myStartMeetingResult(false); });
    EXPECT_TRUE(Pages()->IsCurrentPage(PageType::MainPage));
    EXPECT_EQ(Store()->GetStringValue(K::Key_StartMeetingResultMessage),
              LoadStringFromRes(str::kUnableToStartTheMeetingPlease));
    EXPECT_EQ(posted.Of(25), (std::vector<Posted>{{25, 0, 0}}));

    // Sets up a join in progress, in the state machine and on screen, so the failed result has
    // both to undo.
    DialogFactory::GetInstance()->ShowConnectingDialog(L"Joining", {}, 0);
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kJoiningMeeting);
    Deliver([](QBTAppEvent& e) { e.onJoinMeetingResult(false); });
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kNoMeeting);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
    // tips has not been cleared since the failed start above, so exactly one tip also shows that
    // the start failure stores its text without showing a tip.
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].text, LoadStringFromRes(str::kUnableToJoinTheMeetingPlease));
    EXPECT_EQ(tips[0].timeoutMs, 2000u);

    Deliver([](QBTAppEvent& e) { e.onMirrorOwnVideoResult(false); });
    EXPECT_FALSE(Store()->ownVideoMirrored);
    Deliver([](QBTAppEvent& e) { e.onMirrorOwnVideoResult(true); });
    EXPECT_TRUE(Store()->ownVideoMirrored);
    Deliver([](QBTAppEvent& e) { e.onUpdateScreenCountNotification(3, 1); });
    EXPECT_EQ(Store()->GetIntValue(K::Key_QuantityOfScreens), 3);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QuantityOfCecAdapterAttachedScreens), 1);
    Deliver([](QBTAppEvent& e) { e.onUpdateProxyNotification(L"proxy.example.invalid", 8080, 0); });
    EXPECT_EQ(Store()->GetStringValue(K::Key_ProxyHost), L"proxy.example.invalid");
    EXPECT_EQ(Store()->GetIntValue(K::Key_ProxyPort), 8080);
}

} // namespace
