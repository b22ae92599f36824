// The meeting operations against the recording room service, the call-state tests, the reconnect
// choice and the meeting and connection resets.

#include "core/meeting/MeetingTestEnv.h"

#include "services/contacts/QBTContactList.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"

namespace K = QBTKeyConstants;

namespace {

// Calls the controller's meeting operations directly and checks what they leave behind in three
// places: the calls recorded by the service, the values in the shared store and the effects
// recorded by the user interface. A test prepares the store, calls the controller, then reads
// those traces back. The controller, store, participants, contacts, chat and SIP phone objects are
// reached through shared instances, so a value set early in a test still counts in its later
// steps. The request tests look at arguments and results, the reconnect tests at the chosen
// sign-in calls, and the reset tests at values filled beforehand.
class MeetingOperationsTest : public MeetingTestEnv {
protected:
    static QBTController* Controller() { return QBTController::GetInstance(); }
    // The record is cleared after Uninit, not before, so that calls made up to and during the
    // shutdown are gone and an empty list later speaks only for the test's own requests.
    void DropService()
    {
        Controller()->Uninit();
        service.Clear();
    }
};

TEST_F(MeetingOperationsTest, RequestsReachTheSdkWithTheirArguments)
{
    Controller()->JoinMeeting(L"");
    // An empty number is stopped in the controller, before the service is asked.
    EXPECT_EQ(service.CountOf("JoinMeeting"), 0u);

    service.SetReturn("LaunchSharingMeeting", int32_t(0));
    EXPECT_EQ(Controller()->LaunchSharingMeeting(1, 2, L""), 0);
    const RecordedCall launch = service.CallsNamed("LaunchSharingMeeting").at(0);
    EXPECT_EQ(*launch.Value<int32_t>(0), 1);
    // The controller fills in and reorders arguments here: the caller's (1, 2, "") reaches the
    // service as (1, 30, "", 2). The 30 is added by the controller, and the caller's second
    // argument travels last.
    EXPECT_EQ(*launch.Value<int32_t>(1), 30);
    EXPECT_EQ(*launch.Value<std::wstring>(2), L"");
    EXPECT_EQ(*launch.Value<int32_t>(3), 2);

    Controller()->EndMeeting();
    // EndMeeting takes no argument from its caller; the 1 is supplied by the controller.
    EXPECT_EQ(*service.CallsNamed("EndMeeting").at(0).Value<int32_t>(0), 1);

    service.SetReturn("SendMeetingPassword", int32_t(0));
    EXPECT_EQ(Controller()->SendMeetingPassword(L"secret"), 0);
    EXPECT_EQ(*service.CallsNamed("SendMeetingPassword").at(0).Value<std::wstring>(0), L"secret");

    Controller()->SetCloudRecordingNotificationEmail(81234567890LL, L"rec@example.invalid", L"Weekly sync");
    const RecordedCall email = service.CallsNamed("SetCloudRecordingNotificationEmail").at(0);
    EXPECT_EQ(*email.Value<std::wstring>(0), L"rec@example.invalid");
    // The caller passes the meeting number first, but the service receives it third, after the
    // address. The number needs 64 bits: 81234567890 does not fit in an int32_t.
    EXPECT_EQ(*email.Value<int64_t>(2), 81234567890LL);

    Controller()->RefreshContactList(0, 60, 1, L"", 0);
    // The request goes out under another name, QueryContactList, with the 60 still in second
    // place.
    EXPECT_EQ(*service.CallsNamed("QueryContactList").at(0).Value<int32_t>(1), 60);
}

TEST_F(MeetingOperationsTest, WithoutAServiceNothingCountsAsAccepted)
{
    DropService();
    QBTController* c = Controller();
    // Wrapping each request as a function returning int lets one loop check them all; the name
    // identifies the failing row.
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"SendMeetingPassword", [c] { return c->SendMeetingPassword(L"pw"); }},
        {"StartPmiMeeting", [c] { return c->StartPmiMeeting(30, 0); }},
        {"inviteAttendees", [c] { return c->inviteAttendees({L"a"}); }},
        {"InviteLegacyRoomSystems", [c] { return c->InviteLegacyRoomSystems({L"a"}); }},
        {"InviteLegacyRoomSystemWithIpOrE164Number",
         [c] { return c->InviteLegacyRoomSystemWithIpOrE164Number(L"10.0.0.1", 1); }},
        {"CancelInvitingLegacyRoomSystemWithIpOrE164Number",
         [c] { return c->CancelInvitingLegacyRoomSystemWithIpOrE164Number(L"10.0.0.1", 1); }},
        {"SendDTMFImp", [c] { return c->SendDTMFImp(L"1", 5); }},
        {"LaunchSharingMeeting", [c] { return c->LaunchSharingMeeting(1, 1, L""); }},
        {"StartScheduledMeeting", [c] { return c->StartScheduledMeeting(MeetingItem{}); }},
    };
    // The results must be -1 and not 0, because 0 is what the accepted requests above return. A
    // caller that tests for 0 would otherwise take a request that was not sent for an accepted
    // one.
    for (const Case& k : cases)
        EXPECT_EQ(k.call(), -1) << k.name;
    // These two return nothing to compare, so the empty call list below is their check. It covers
    // the table's requests as well, since nothing is cleared in between.
    c->EndMeeting();
    c->JoinMeeting(L"1");
    EXPECT_TRUE(service.CallNames().empty());
}

TEST_F(MeetingOperationsTest, CallStateTests)
{
    // The steps build on one another: nothing is reset between them, so moving one changes what
    // the later expectations see.
    QBTController* c = Controller();
    EXPECT_FALSE(c->IsInMeeting());
    Store()->SetIntValue(2, K::Key_QBTMeetingStatus);
    EXPECT_FALSE(c->IsInMeeting()) << "no meeting type";
    // Zero is a real meeting type. Status 2 alone was not enough, and adding type 0 makes it a
    // meeting, so a test for "no type" must not compare with 0.
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    EXPECT_TRUE(c->IsInMeeting());

    EXPECT_FALSE(c->IsBusyInCall());
    // A SIP call the room accepted, its phone no SIP phone: the calls do not run on the SIP call
    // page and the room is not busy in a call, yet the pages lead back to that call.
    Store()->SetBoolValue(true, K::Key_IsInSipPhoneCalling);
    EXPECT_FALSE(c->UsesSipCallPage());
    EXPECT_FALSE(c->IsBusyInCall());
    EXPECT_FALSE(c->IsInPhoneCall());
    EXPECT_TRUE(c->LeadsToSipCallPage());
    EXPECT_TRUE(c->HasSipCallToReturnTo());
    Store()->SetBoolValue(false, K::Key_IsInSipPhoneCalling);
    EXPECT_FALSE(c->HasSipCallToReturnTo());
    Store()->SetStringValue(K::Key_CalloutPhoneNumber, L"12");
    // A stored call-out number is enough to make the room busy, although it does not count as a
    // phone call.
    EXPECT_TRUE(c->IsBusyInCall());
    EXPECT_FALSE(c->IsInPhoneCall());

    // A SIP phone: the SIP phone call decides, except on the invite page.
    SipServiceInfo sip;
    sip.serviceType = 5;
    sip.serviceText1 = "sip:room@example.invalid";
    Store()->SetSipServiceInfo(sip);
    Store()->meetingCapabilities[6] = 1;
    EXPECT_TRUE(c->IsMeetingActive());
    // The number "12" is still stored, yet the room no longer counts as busy: with a SIP phone
    // present the call-out number stops deciding.
    EXPECT_FALSE(c->IsBusyInCall());
    Store()->SetBoolValue(true, K::Key_IsInSipPhoneCalling);
    EXPECT_TRUE(c->IsInPhoneCall());
    // Only the page changes here, and the answer flips from true to false with the SIP calling
    // flag still set. On this page Key_IsInPhoneCalling decides instead, as the next step shows.
    ui.currentPage = PageType{8};
    EXPECT_FALSE(c->IsInPhoneCall());
    Store()->SetBoolValue(true, K::Key_IsInPhoneCalling);
    EXPECT_TRUE(c->IsInPhoneCall());
}

TEST_F(MeetingOperationsTest, ReconnectChoosesItsPath)
{
    struct Case {
        const char* name;
        bool panelOnly;
        bool paired;
        bool tokenAccepted;
        std::vector<std::string> calls;
        bool result;
    };
    // The rows follow the order of precedence. The first is also paired and has an accepted token,
    // and still only prepares a reconnect; the second has the token too, but connects to the room.
    // The token is tried only when neither applies, and the password only after the token was
    // refused.
    const Case cases[] = {
        {"panel-only sign-in", true, true, true, {"PrepareReconnect"}, false},
        {"paired room", false, true, true, {"StartConnectToRoom"}, false},
        {"refresh token", false, false, true, {"LoginWithRefreshToken"}, true},
        {"password after a refused token", false, false, false, {"LoginWithRefreshToken", "LoginWithEmail"}, true},
    };
    for (const Case& k : cases) {
        // Without this, the calls of earlier rows would be counted in the next one.
        service.Clear();
        LoginInfo login;
        login.panelOnly = k.panelOnly;
        login.roomAppAddress = "127.0.0.1";
        Store()->SetLoginInfo(login);
        Store()->SetBoolValue(k.paired, K::Key_IsPairedWithRoom);
        Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
        Store()->SetStringValue(K::VexaRefreshToken, L"token");
        Store()->SetStringValue(K::Key_WorkEmail, L"admin@example.invalid");
        Store()->SetStringValue(K::Key_Password, L"typed password");
        service.SetReturn("LoginWithRefreshToken", k.tokenAccepted);
        // The SIP data is stored anew for each row, so the zero service type at the end proves
        // that every path drops it, not just the first one taken.
        SipServiceInfo sip;
        sip.serviceType = 5;
        sip.serviceText1 = "sip";
        Store()->SetSipServiceInfo(sip);

        const bool result = Controller()->Reconnect();
        // False does not mean that nothing was sent: the panel-only and paired rows return false
        // after making their request. True comes back from the two account sign-in paths.
        EXPECT_EQ(result, k.result) << k.name;
        std::vector<std::string> calls;
        // Only the calls that tell the paths apart are compared, in the order they were made.
        // Other requests made by Reconnect do not affect the result.
        for (const std::string& name : service.CallNames()) {
            if (name == "PrepareReconnect" || name == "StartConnectToRoom" || name == "LoginWithRefreshToken" ||
                name == "LoginWithEmail")
                calls.push_back(name);
        }
        EXPECT_EQ(calls, k.calls) << k.name;
        EXPECT_EQ(Store()->GetSipServiceInfo().serviceType, 0) << k.name;
    }
}

TEST_F(MeetingOperationsTest, ReconnectToRoomWithoutTokenAndAccountTypeAsksNothingMore)
{
    // No stored token: the token sign-in is not sent and no account sign-in type is known.
    Store()->RemoveIntValue(K::Key_LoginType);
    EXPECT_FALSE(Controller()->ReconnectToRoom());
    // The step to the password that follows a refused token in the table above is not taken here.
    EXPECT_EQ(service.CountOf("LoginWithEmail"), 0u);
}

TEST_F(MeetingOperationsTest, MeetingResetEmptiesEveryMeetingValue)
{
    QBTAppData* s = Store();
    s->SetMeetingInfo(Meeting("81234567890", 0));
    SharingStatus sharing;
    sharing.isAirHostClientConnected = true;
    s->SetSharingStatus(sharing);
    // The starting values all differ from -1, which is what each key must read after the reset.
    // The meeting type starts at 0 because that is a valid type, so a reset to 0 would leave a
    // meeting behind.
    const std::vector<std::pair<const wchar_t*, int>> ints = {{K::Key_QBTMeetingType, 0},
                                                              {K::Key_QBTMeetingStatus, 2},
                                                              {K::Key_InvitedH323RoomSystemDtmfUserId, 7},
                                                              {K::Key_KeypadPopupUserId, 8},
                                                              {K::Key_InvitedH323RoomSystemOperateType, 1},
                                                              {K::Key_QBTPSTNCallOutStatus, 8}};
    for (const auto& [key, value] : ints)
        s->SetIntValue(value, key);
    const std::vector<const wchar_t*> bools = {K::Key_NewShareContentCheckFlag,   K::Key_ChangeViewDialogShowing,
                                               K::Key_CallH323RoomSystemOnlyHide, K::Key_WaitingForHost,
                                               K::Key_WaitingForHostFreeShowing,  K::Key_IsInPhoneCalling};
    for (const wchar_t* key : bools)
        s->SetBoolValue(true, key);
    const std::vector<const wchar_t*> texts = {K::Key_RecordingNotificationEmail, K::Key_InvitedH323RoomSystemStatus,
                                               K::Key_InvitedH323RoomSystemInputText, K::Key_CalloutPhoneNumber};
    for (const wchar_t* key : texts)
        s->SetStringValue(key, L"x");
    s->SetBoolValue(true, K::Key_AudioTroubleShootingSupported);
    s->meetingAudioStatus = MeetingAudioStatus{1, true};
    s->meetingOptionFlags = MeetingOptionFlags{1, 1, 1, 1, 1, 1};
    s->sharingCounters = SharingCounters{2, 3};
    s->callOutStartTime = 55;
    QBTParticipantsUtil* participants = QBTParticipantsUtil::GetInstance();
    participants->participantMap[1] = ParticipantRecord{};
    participants->showAudioParticipantsState = 4;
    participants->extraValue1 = 9;
    // The pointer is kept to compare with the instance after the reset: code that holds the store
    // must not be left with a replaced object.
    ChatMessageManager* chat = ChatMessageManager::GetInstance();
    chat->AddMessages({ChatMessageInfo{}});
    chat->messageCount = 3;
    QBTContactList::GetInstance()->selectedContacts.push_back(ContactItem{});

    Controller()->ResetMeetingState();

    EXPECT_TRUE(s->GetMeetingInfo().meetingNumber.empty());
    EXPECT_FALSE(s->GetSharingStatus().isAirHostClientConnected);
    for (const auto& [key, value] : ints)
        EXPECT_EQ(s->GetIntValue(key), -1) << Bsx::WideToUtf8(key);
    bool flag = false;
    // GetBoolValue returns whether the key has a value and hands the value itself out through
    // flag. False here therefore means the key is gone, which is stricter than a stored false.
    for (const wchar_t* key : bools)
        EXPECT_FALSE(s->GetBoolValue(key, flag)) << Bsx::WideToUtf8(key);
    for (const wchar_t* key : texts)
        EXPECT_TRUE(s->GetStringValue(key).IsEmpty()) << Bsx::WideToUtf8(key);
    // Kept as a value, not removed.
    EXPECT_TRUE(s->GetBoolValue(K::Key_AudioTroubleShootingSupported, flag) && !flag);
    EXPECT_EQ(s->meetingAudioStatus.audioState, 0);
    EXPECT_FALSE(s->meetingAudioStatus.muted);
    EXPECT_EQ(s->meetingOptionFlags, MeetingOptionFlags{});
    EXPECT_EQ(s->sharingCounters.sharingStatus, 0);
    EXPECT_EQ(s->sharingCounters.value, 0);
    EXPECT_EQ(s->callOutStartTime, 0);
    EXPECT_TRUE(participants->participantMap.empty());
    // The cleared value of this field is -1, unlike the neighbouring counter, which goes back to
    // 0.
    EXPECT_EQ(participants->showAudioParticipantsState, -1);
    EXPECT_EQ(participants->extraValue1, 0);
    EXPECT_TRUE(QBTContactList::GetInstance()->selectedContacts.empty());
    // Comparing the whole list also shows that the reset closes dialog 30 and does not change
    // pages; leaving the meeting page is left to the caller.
    EXPECT_EQ(ui.effects, (std::vector<std::string>{"close 30"}));
    EXPECT_FALSE(Controller()->IsInMeeting());

    // The chat store a page held before the reset is still the store, now empty.
    EXPECT_EQ(ChatMessageManager::GetInstance(), chat);
    EXPECT_TRUE(chat->GetMessages().empty());
    EXPECT_EQ(chat->messageCount, 0);
}

TEST_F(MeetingOperationsTest, ConnectionResetForgetsTheLinkAndGoesIdle)
{
    QBTAppData* s = Store();
    LoginInfo login;
    login.panelOnly = true;
    s->SetLoginInfo(login);
    s->meetingList.push_back(MeetingItem{});
    SipServiceInfo sip;
    sip.serviceType = 5;
    sip.serviceText1 = "sip";
    sip.callOutEnabled = true;
    s->SetSipServiceInfo(sip);
    s->sipCallState = 28;
    s->sipMicrophoneMuted = true;
    SipCallInfo call;
    call.callId = "c1";
    call.peerNumber = "100";
    s->SetSipCallInfo(call);
    // The current call is held twice, in the store and in the phone manager. Both copies are
    // filled so that the checks below notice if only one is emptied.
    SipPhoneMgr::GetInstance()->UpdateSipCall(call);
    for (const wchar_t* key :
         {K::Key_PhoneLastInput, K::Key_MeetingNumberLastInput, K::Key_SharingPageCountryId, K::Key_MainPageCountryId})
        s->SetStringValue(key, L"49");
    // A meeting value is set as well, because a connection reset must also end the meeting; it
    // reads -1 afterwards.
    s->SetIntValue(0, K::Key_QBTMeetingType);
    // Clearing comes after the preparation, so the exact call list below contains only what the
    // reset sends.
    service.Clear();

    Controller()->ResetConnectionState();

    EXPECT_TRUE(s->meetingList.empty());
    EXPECT_EQ(s->GetIntValue(K::Key_QBTMeetingType), -1);
    EXPECT_EQ(s->GetSipServiceInfo().serviceType, 0);
    EXPECT_FALSE(s->GetSipServiceInfo().callOutEnabled);
    EXPECT_EQ(s->sipCallState, 0);
    EXPECT_FALSE(s->sipMicrophoneMuted);
    EXPECT_TRUE(s->GetSipCallInfo().callId.empty());
    EXPECT_TRUE(SipPhoneMgr::GetInstance()->GetCurrentCall().callId.empty());
    for (const wchar_t* key :
         {K::Key_PhoneLastInput, K::Key_MeetingNumberLastInput, K::Key_SharingPageCountryId, K::Key_MainPageCountryId})
        EXPECT_TRUE(s->GetStringValue(key).IsEmpty()) << Bsx::WideToUtf8(key);
    EXPECT_EQ(State(), QBTCallState::kSignedOut);
    // The idle state of a panel-only sign-in closes the room link and the push channel, in that order.
    EXPECT_EQ(service.CallNames(), (std::vector<std::string>{"CloseQBConnection", "StopPushNotification"}));
    EXPECT_EQ(*service.CallsNamed("StopPushNotification").at(0).Value<int32_t>(0), 3001);
}

} // namespace
