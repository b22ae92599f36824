#include "CallsAppFixture.h"

#include <string>
#include <vector>

#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "platform/qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DialogType.h"
#include "ui/framework/PageType.h"
#include "ui/pages/home/SipInCall.h"

namespace {

namespace K = QBTKeyConstants;

// A room registered with a SIP service (number 1001) and the SIP phone capability.
constexpr const char* kSipRoom =
    R"("capabilities": [6], "sipService": {"serviceType": 6, "server": "sip.example.test", "number": "1001"})";

class SipRouteTest : public CallsAppTest {
protected:
    SipRouteTest() { UseCalls(kSipRoom); }
};

// On the SIP route: the status panel shows the room's number, the number is dialled as typed, the
// SIP call page follows the call through setting up and connected, key tones reach the room one
// by one, mute is answered, and hanging up ends the call and leaves the page.
TEST_F(SipRouteTest, DialKeyPadMuteAndHangUp)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->GetRoute(), Phone::Route::Sip);
    EXPECT_EQ(Text(L"Phone_Room_Number_Label"), L"1001");
    EXPECT_EQ(Find(L"Phone_Country_Button"), nullptr); // the country belongs to the phone call-out
    TapKeys(L"5551234");
    EXPECT_EQ(Text(L"Phone_PhoneNumber_Label"), L"5551234");
    SavePicture("calls_phone_sip_route");

    ASSERT_TRUE(Tap(L"Phone_Call_Button"));
    Settle();
    EXPECT_EQ(CurrentPage(), PageSipInCall);
    EXPECT_EQ(Text(L"SipInCall_CallerID_Label"), L"5551234");
    EXPECT_EQ(Text(L"SipInCall_Status_Label"), Bsx::CStringT(L"Calling..."));
    SavePicture("calls_sip_setting_up");
    const std::vector<CallOutHistoryEntry> history = QBTCallOutHistory::GetInstance()->GetHistory(2);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(std::wstring(history[0].number), L"5551234");

    RunPumps(20);
    auto* page = dynamic_cast<SipInCall*>(PageController::GetInstance()->GetPage(PageSipInCall));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsTimerStarted());
    // The call time counts on the test clock from the moment the call connected.
    EXPECT_EQ(Text(L"SipInCall_Status_Label"), L"00:02");
    AdvanceMs(65000);
    EXPECT_EQ(Text(L"SipInCall_Status_Label"), L"01:07");
    SavePicture("calls_sip_connected");

    ASSERT_NE(Find(L"SipInCall_Keypad_Button"), nullptr);
    EXPECT_TRUE(Find(L"SipInCall_Keypad_Button")->IsEnabled());
    ASSERT_TRUE(Tap(L"SipInCall_Keypad_Button"));
    Settle();
    EXPECT_EQ(Find(L"SipInCall_InCallView_VerticalLayout"), nullptr);
    ASSERT_NE(Find(L"SipInCall_KeyPadInput_Label"), nullptr);
    for (const wchar_t* key : {L"SipInCall_One_Button", L"SipInCall_Two_Button", L"SipInCall_JING_Button"})
        ASSERT_TRUE(Tap(key));
    Settle();
    EXPECT_EQ(Room().SentTones(), (std::vector<std::string>{"1", "2", "#"}));
    EXPECT_EQ(Text(L"SipInCall_KeyPadInput_Label"), L"12#");
    SavePicture("calls_sip_keypad");
    ASSERT_TRUE(Tap(L"SipInCall_HideKeyPad_Button"));
    Settle();
    EXPECT_EQ(Find(L"SipInCall_KeyPadInput_Label"), nullptr);

    ASSERT_TRUE(Tap(L"SipInCall_Mute_Button"));
    RunPumps(10);
    EXPECT_TRUE(SipPhoneMgr::GetInstance()->muted);
    EXPECT_EQ(Text(L"SipInCall_Mute_Button"), L"Unmute");

    ASSERT_TRUE(Tap(L"SipInCall_HangUp_Button"));
    RunPumps(20);
    EXPECT_NE(CurrentPage(), PageSipInCall);
    EXPECT_TRUE(SipPhoneMgr::GetInstance()->GetCurrentCall().peerNumber.empty());
}

// The same page in German, connected, for a look at the longer words.
TEST_F(SipRouteTest, SecondLanguagePictures)
{
    ASSERT_TRUE(LoadResXml(510));
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    TapKeys(L"5551234");
    SavePicture("calls_phone_sip_route_de");
    ASSERT_TRUE(Tap(L"Phone_Call_Button"));
    RunPumps(20);
    SavePicture("calls_sip_connected_de");
    ASSERT_TRUE(Tap(L"SipInCall_Keypad_Button"));
    Settle();
    SavePicture("calls_sip_keypad_de");
    LoadResXml(507);
}

// Holding the backspace key waits half a second, then deletes a character every 100 ms; the
// release deletes one more.
TEST_F(SipRouteTest, HeldBackspaceRepeatsOnTheClock)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    TapKeys(L"12345678");
    DuiLib::CControlUI* backspace = Find(L"Phone_Backspace_Button");
    ASSERT_NE(backspace, nullptr);
    const RECT rc = backspace->GetPos();
    const POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // 1000 ms held: the repeat ticks at 600, 700, 800, 900 and 1000 ms each delete one.
    Drag(centre, centre, 50, 20);
    Settle();
    EXPECT_EQ(std::wstring(phone->GetNumber()), L"12");
}

// A SIP service whose registration failed: keys show why instead of typing, and a number dialled
// from elsewhere (a history pick, a contact row) is neither dialled nor recorded.
class SipUnavailableTest : public CallsAppTest {
protected:
    SipUnavailableTest()
    {
        UseCalls(R"("capabilities": [6], "sipService": {"serviceType": 5, "server": "sip.example.test",
                    "number": "1001", "failureText": "Registration failed"})");
    }
};

TEST_F(SipUnavailableTest, KeysShowTheTipAndNothingIsRecorded)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->GetRoute(), Phone::Route::Sip);
    EXPECT_FALSE(phone->CanUseKeypad());
    TapKeys(L"5");
    EXPECT_TRUE(phone->GetNumber().IsEmpty());
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogNormalTip));
    SavePicture("calls_phone_unavailable");
    AdvanceMs(3500);

    phone->CallOut(L"5551234");
    Settle();
    EXPECT_TRUE(QBTCallOutHistory::GetInstance()->GetHistory(2).empty());
    EXPECT_NE(CurrentPage(), PageSipInCall);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogNormalTip));
}

// A cloud PBX: the status panel shows the room's extension and direct number, the zero key's long
// press types "+", and the contacts tab is offered.
class PbxRouteTest : public CallsAppTest {
protected:
    PbxRouteTest()
    {
        UseCalls(R"("capabilities": [26], "sipService": {"serviceType": 6, "server": "pbx.example.test",
                    "callOutEnabled": true, "callOutText": "2001", "callOutNumbers": ["+44 20 7946 0000"]})");
    }
};

TEST_F(PbxRouteTest, PanelLongPressAndTabs)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->GetRoute(), Phone::Route::Pbx);
    EXPECT_EQ(Text(L"PbxPhone_ExtNumber_Label"), L"Extension 2001");
    EXPECT_EQ(Text(L"PbxPhone_DirectNumber_Label"), L"+44 20 7946 0000");
    EXPECT_NE(Find(L"Phone_Contact_Option"), nullptr);

    DuiLib::CControlUI* zero = Find(L"Phone_Zero_Button");
    ASSERT_NE(zero, nullptr);
    const RECT rc = zero->GetPos();
    const POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    Drag(centre, centre, 40, 20);
    Settle();
    EXPECT_EQ(std::wstring(phone->GetNumber()), L"+");
    TapKeys(L"0");
    EXPECT_EQ(std::wstring(phone->GetNumber()), L"+0");
    SavePicture("calls_phone_pbx");
}

} // namespace

namespace {

// A call with a peer is hung up whatever route placed it (here a room without the SIP route, as
// after accepting an incoming call), so the room's line is not left open.
TEST_F(CallsAppTest, HangUpReachesTheRoomOnAnyRoute)
{
    SignInToRoom();
    SipCallInfo call;
    call.callId = "incoming-1";
    call.peerNumber = "5550123";
    call.isIncoming = true;
    SipPhoneMgr::GetInstance()->UpdateSipCall(call);
    const size_t before = Room().PendingEventCount();
    SipPhoneMgr::GetInstance()->HangupSipPhone();
    EXPECT_EQ(Room().PendingEventCount(), before + 1); // the room's end of the call
    EXPECT_TRUE(SipPhoneMgr::GetInstance()->GetCurrentCall().peerNumber.empty());
    RunPumps(10);
}

} // namespace

namespace {

// Signing out forgets the phone and SIP numbers the account called, so the next account sees
// none of them; the cloud PBX's numbers (kind 3) are the room's and stay.
TEST_F(CallsAppTest, SignOutClearsThePhoneAndSipHistories)
{
    SignInToRoom();
    QBTCallOutHistory* history = QBTCallOutHistory::GetInstance();
    for (int type : {1, 2, 3})
        ASSERT_TRUE(history->AddHistory(std::string("555010") + char('0' + type), type, 1700000000));
    Controller()->Logout();
    Settle();
    for (int type : {1, 2})
        EXPECT_TRUE(history->GetHistory(type).empty()) << "type " << type;
    ASSERT_EQ(history->GetHistory(3).size(), 1u);
    EXPECT_EQ(std::wstring(history->GetHistory(3).front().number), L"5550103");
}

} // namespace
