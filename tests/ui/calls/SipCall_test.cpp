#include "CallsAppFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "platform/qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/home/SipInCall.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"

namespace {

namespace K = QBTKeyConstants;

// A room registered with a SIP service (number 1001) and the SIP phone capability.
constexpr const char* kSipCallSipRoom =
    R"("capabilities": [6], "sipService": {"serviceType": 6, "server": "sip.example.test", "number": "1001"})";

using AdvanceFn = std::function<void(uint64_t)>;

class SipRouteTest : public CallsAppTest {
protected:
    SipRouteTest() { UseCalls(kSipCallSipRoom); }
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
    EXPECT_EQ(CurrentPage(), PageType::SipInCall);
    EXPECT_EQ(Text(L"SipInCall_CallerID_Label"), L"5551234");
    EXPECT_EQ(Text(L"SipInCall_Status_Label"), qbt_test::TableText(str::kCalling));
    // With no name to show, the number is on the caller's line, and so is the focus the page
    // starts from (the emptied line under it says nothing).
    EXPECT_EQ(Window()->GetPaintManager()->GetFocus(), Find(L"SipInCall_CallerID_Label"));
    EXPECT_TRUE(Find(L"SipInCall_CallerID_Label")->IsTabStop()) << "Tab reaches the number";
    EXPECT_FALSE(Find(L"SipInCall_PeerNumber_Label")->IsTabStop()) << "the empty line is no Tab stop";
    SavePicture("calls_sip_setting_up");
    const std::vector<CallOutHistoryEntry> history = QBTCallOutHistory::GetInstance()->GetHistory(2);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(std::wstring(history[0].number), L"5551234");

    RunPumps(20);
    auto* page = dynamic_cast<SipInCall*>(PageController::GetInstance()->GetPage(PageType::SipInCall));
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
    EXPECT_EQ(Text(L"SipInCall_Mute_Button"), qbt_test::TableText(str::kUnmute2590));

    ASSERT_TRUE(Tap(L"SipInCall_HangUp_Button"));
    RunPumps(20);
    EXPECT_NE(CurrentPage(), PageType::SipInCall);
    EXPECT_TRUE(SipPhoneMgr::GetInstance()->GetCurrentCall().peerNumber.empty());
}

// The history keeps a dialled number with the time of the program's clock, as the recent calls
// tell it (not the machine's clock read aside).
TEST_F(SipRouteTest, HistoryKeepsTheDialsTimeOnTheProgramsClock)
{
    constexpr int64_t kDialledMs = 1797379200000; // 16 December 2026, 00:00 UTC
    clock->SetWallTimeMs(kDialledMs);
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    TapKeys(L"5551234");
    ASSERT_TRUE(Tap(L"Phone_Call_Button"));
    Settle();
    const std::vector<CallOutHistoryEntry> history = QBTCallOutHistory::GetInstance()->GetHistory(2);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_GE(history[0].callTime, kDialledMs / 1000);
    EXPECT_LE(history[0].callTime, clock->WallTimeMs() / 1000);
}

// A SIP call while the room waits for a meeting's host: the page closes the dialogs it covers
// but brings the waiting notice back, when it is built and again after hanging up.
TEST_F(SipRouteTest, WaitingForHostNoticeComesBack)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    TapKeys(L"5551234");
    ASSERT_TRUE(Tap(L"Phone_Call_Button"));
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::SipInCall);

    DialogFactory* dialogs = DialogFactory::GetInstance();
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kJoiningMeeting);
    Store()->SetBoolValue(true, K::Key_WaitingForHost);
    dialogs->ShowDialog(DialogType::WaitingForHost, {.closeCurrent = true, .force = true}, {});
    ASSERT_TRUE(dialogs->IsDialogShown(DialogType::WaitingForHost));

    // The page built anew closes every dialog, then shows the waiting one again.
    PageController::GetInstance()->HideCurrentPage();
    Settle();
    PageController::GetInstance()->ShowPage(PageType::SipInCall, false, Bsx::CStringT());
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::SipInCall);
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::WaitingForHost));

    dialogs->CloseAllDialogs(true);
    Settle();
    ASSERT_FALSE(dialogs->IsDialogShown(DialogType::WaitingForHost));
    ASSERT_TRUE(Tap(L"SipInCall_HangUp_Button"));
    Settle();
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::WaitingForHost));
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
    ASSERT_EQ(CurrentPage(), PageType::SipInCall);
    SavePicture("calls_sip_connected_de");
    EXPECT_EQ(Find(L"SipInCall_KeyPad_HorizontalLayout"), nullptr) << "connected, before the key pad";
    ASSERT_TRUE(Tap(L"SipInCall_Keypad_Button"));
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::SipInCall);
    EXPECT_NE(Find(L"SipInCall_KeyPad_HorizontalLayout"), nullptr) << "the key pad shows";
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
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
    SavePicture("calls_phone_unavailable");
    AdvanceMs(3500);

    phone->CallOut(L"5551234");
    Settle();
    EXPECT_TRUE(QBTCallOutHistory::GetInstance()->GetHistory(2).empty());
    EXPECT_NE(CurrentPage(), PageType::SipInCall);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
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
    EXPECT_EQ(Text(L"PbxPhone_ExtNumber_Label"), qbt_test::TableText(str::kExtension) + L" 2001");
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

// A finger on the window along the given screen points, one move every 100 ms, held at the last
// point for holdMs before it lifts there.
void FingerAlong(HWND hwnd, UINT pointerId, std::vector<POINT> path, AdvanceFn advance, uint64_t holdMs)
{
    for (POINT& p : path)
        (void)win::ScreenToClient(hwnd, &p);
    constexpr int kDown = POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_INCONTACT;
    const WPARAM wp = MAKEWPARAM(static_cast<int>(pointerId), kDown);
    (void)win::SendMessage(hwnd, WM_POINTERDOWN, wp, MAKELPARAM(path.front().x, path.front().y));
    for (size_t i = 1; i < path.size(); ++i) {
        advance(100);
        (void)win::SendMessage(hwnd, WM_POINTERUPDATE, wp, MAKELPARAM(path[i].x, path[i].y));
    }
    advance(holdMs);
    (void)win::SendMessage(hwnd, WM_POINTERUP, MAKEWPARAM(static_cast<int>(pointerId), POINTER_MESSAGE_FLAG_PRIMARY),
                           MAKELPARAM(path.back().x, path.back().y));
}

// The zero key's "+" wants a finger held still: one that slid off the key and came back, or
// drifted more than 3 pixels, types nothing; a still one types "+", a quick one "0".
TEST_F(PbxRouteTest, ZeroKeyLongPressWantsAStillFinger)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    DuiLib::CControlUI* zero = Find(L"Phone_Zero_Button");
    ASSERT_NE(zero, nullptr);
    const RECT rc = zero->GetPos();
    const POINT c{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    const HWND hwnd = Window()->GetHWND();
    const AdvanceFn advance = [this](uint64_t ms) { AdvanceMs(ms); };
    struct Case {
        const char* name;
        std::vector<POINT> path;
        uint64_t holdMs;
        const wchar_t* typed;
    } cases[] = {
        {"slid off the key and back", {c, {c.x, c.y + (rc.bottom - rc.top) * 2}, c}, 800, L""},
        {"drifted 4 pixels", {c, {c.x + 4, c.y}}, 800, L""},
        {"drifted 3 pixels and held", {c, {c.x + 3, c.y - 3}}, 800, L"+"},
        {"held still", {c}, 700, L"+"},
        {"a quick tap", {c}, 100, L"0"},
    };
    UINT pointerId = 900;
    for (const Case& k : cases) {
        const std::wstring before(phone->GetNumber());
        FingerAlong(hwnd, pointerId++, k.path, advance, k.holdMs);
        Settle();
        EXPECT_EQ(std::wstring(phone->GetNumber()), before + k.typed) << k.name;
    }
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
