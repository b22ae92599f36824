#include "CallsAppFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTKeyConstants.h"
#include "platform/qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "support/TextFit.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/history/HistoryPopupSurface.h"
#include "ui/framework/history/QBTRecentHistoryListView.h"
#include "ui/pages/home/CPhoneContactElementUI.h"
#include "ui/pages/home/RingingTapGuard.h"
#include "ui/pages/home/SipInCall.h"
#include "win/MessageLoop.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"

namespace {

namespace K = QBTKeyConstants;

constexpr const char* kSipRoom =
    R"("capabilities": [6], "sipService": {"serviceType": 6, "server": "sip.example.test", "number": "1001"})";

// Replaces the first occurrence of `from` in the scenario text.
void ReplaceInScenario(std::string& json, const std::string& from, const std::string& to)
{
    const size_t at = json.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    json.replace(at, from.size(), to);
}

// ----- An incoming SIP call, silent mode ------------------------------------------------------

class IncomingSipTest : public CallsAppTest {
protected:
    IncomingSipTest()
    {
        UseCalls(kSipRoom);
        // One caller rings five seconds after the room connected; silent mode starts and ends when
        // the room plays the first two steps of its script.
        ReplaceInScenario(scenarioJson, "\"callers\": []",
                          R"("callers": [{"kind": "sip", "afterSeconds": 5, "callId": "sim-call-7",
                                          "callerId": "Reception", "peerNumber": "+14155550199"}])");
        ReplaceInScenario(
            scenarioJson, "\"script\": [",
            R"("script": [{"event": "silentMode", "flag": true}, {"event": "silentMode", "flag": false}, )");
    }

    void TearDown() override
    {
        CallsAppTest::TearDown();
        QBTParticipantsUtil::DestroyInstance();
    }

    // Signs in and answers the ringing call from the invitation page.
    void AnswerTheCall()
    {
        SignInToRoom();
        for (int i = 0; i < 60 && MostTopPage() != PageType::ReceiveRoomInvitation; ++i)
            RunPumps(2);
        ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
        SavePicture("calls_sip_incoming_ringing");
        // The line that takes the focus as it rings says what rings and who calls.
        DuiLib::CControlUI* name = Find(L"ReceiveRoomInvitation_CallUserName_Label");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetAccProxyObject()->GetAccName(),
                  std::wstring(QBTAppUtils::LoadStringFromRes(str::kIncomingCall)) + L", +14155550199, Reception");
        AdvanceMs(RingingTapGuard::kSettleMs);
        ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_AcceptIcon_Button"));
        RunPumps(10);
    }
};

// The call is answered on the invitation page; the SIP call page follows it to connected and
// counts its time; the caller hangs up and the page goes, leaving no call behind.
TEST_F(IncomingSipTest, AcceptedAndEndedByTheCaller)
{
    AnswerTheCall();
    EXPECT_NE(MostTopPage(), PageType::ReceiveRoomInvitation);
    ASSERT_EQ(CurrentPage(), PageType::SipInCall);
    auto* page = dynamic_cast<SipInCall*>(PageController::GetInstance()->GetPage(PageType::SipInCall));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsTimerStarted());
    EXPECT_EQ(Text(L"SipInCall_CallerID_Label"), L"Reception");
    // The volume is named and read as a percentage.
    DuiLib::CControlUI* volume = Find(L"SipInCall_Voice_Slider");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetAccProxyObject()->GetAccName(), std::wstring(QBTAppUtils::LoadStringFromRes(str::kVolume)));
    double value = -1, minimum = 0, maximum = 0, step = 0;
    ASSERT_TRUE(volume->GetAccProxyObject()->GetAccValue(value, minimum, maximum, step));
    EXPECT_EQ(maximum, 100.0);
    EXPECT_GE(step, 5.0);
    // The caller's number as the call carries it, on the call view and in the key pad's title.
    EXPECT_EQ(Text(L"SipInCall_PeerNumber_Label"), L"+14155550199");
    EXPECT_EQ(SipPhoneMgr::GetInstance()->GetCurrentCall().callId, "sim-call-7");
    SavePicture("calls_sip_incoming_connected");

    // The key pad's input line keeps the typed keys whole while they fit, and their tail after.
    const auto [whole, cutWhole] = page->FitKeyPadInput(L"123#");
    EXPECT_EQ(whole, L"123#");
    EXPECT_FALSE(cutWhole);
    const std::wstring many(60, L'8');
    const auto [tail, cut] = page->FitKeyPadInput(many + L"12");
    EXPECT_TRUE(cut);
    EXPECT_LT(tail.size(), many.size());
    EXPECT_EQ(tail.substr(tail.size() - 2), L"12");
    // Keys typed past the line's width: it shows "..." before their tail, and the two together
    // fit, whatever the widths of the keys last typed.
    ASSERT_TRUE(Tap(L"SipInCall_Keypad_Button"));
    EXPECT_EQ(Text(L"SipInCall_KeyPadPeerNumber_Label"), L"+14155550199");
    Settle();
    const wchar_t* const keys[] = {L"SipInCall_Nine_Button", L"SipInCall_Two_Button",   L"SipInCall_Seven_Button",
                                   L"SipInCall_JING_Button", L"SipInCall_One_Button",   L"SipInCall_Asterisk_Button",
                                   L"SipInCall_Four_Button", L"SipInCall_Eight_Button", L"JoinMeeting_Zero_Button"};
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(Tap(keys[static_cast<size_t>(i * 5 % 9)]));
        Settle();
        EXPECT_TRUE(qbt_test::FindTextOverflowsEverywhere().empty()) << "after " << (i + 1) << " keys";
    }
    EXPECT_EQ(Text(L"SipInCall_KeyPadInput_Label").rfind(L"...", 0), 0u);
    ASSERT_TRUE(Tap(L"SipInCall_HideKeyPad_Button"));
    Settle();

    Room().EndSipCallFromPeer();
    RunPumps(10);
    AdvanceMs(3000);
    EXPECT_NE(CurrentPage(), PageType::SipInCall);
    EXPECT_TRUE(SipPhoneMgr::GetInstance()->GetCurrentCall().peerNumber.empty());
    EXPECT_FALSE(Controller()->IsBusyInCall());
}

// Silent mode during a SIP call: the silent-mode page offers the way back to the call, which
// opens the SIP call page again; when silent mode ends the page goes.
TEST_F(IncomingSipTest, SilentModeAndItsSipButton)
{
    AnswerTheCall();
    ASSERT_EQ(CurrentPage(), PageType::SipInCall);
    Room().PlayServicesScript(0, 1);
    RunPumps(4);
    ASSERT_EQ(CurrentPage(), PageType::SilentMode);
    ASSERT_NE(Find(L"SilentMode_SIPCall_Button"), nullptr);
    EXPECT_TRUE(Find(L"SilentMode_SIPCall_Button")->IsEnabled());
    SavePicture("calls_silent_mode");

    ASSERT_TRUE(Tap(L"SilentMode_SIPCall_Button"));
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::SipInCall);
    auto* page = dynamic_cast<SipInCall*>(PageController::GetInstance()->GetPage(PageType::SipInCall));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsTimerStarted());

    // The call ends: the silent-mode page no longer offers it.
    Room().EndSipCallFromPeer();
    RunPumps(10);
    AdvanceMs(3000);
    PageController::GetInstance()->ShowPage(PageType::SilentMode, true, Bsx::CStringT());
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::SilentMode);
    EXPECT_EQ(Find(L"SilentMode_SIPCall_Button"), nullptr);
    SavePicture("calls_silent_mode_no_call");
    Room().PlayServicesScript(1, 1);
    RunPumps(4);
    EXPECT_NE(CurrentPage(), PageType::SilentMode);
}

// ----- The cloud PBX's contacts --------------------------------------------------------------

// ----- One SIP caller, rung after `afterSeconds`, in a room whose phone is no SIP phone

class SipCallerTest : public CallsAppTest {
protected:
    explicit SipCallerTest(int afterSeconds)
    {
        scenarioJson = WithoutScheduledCallers(BaselineScenarioText());
        ReplaceInScenario(scenarioJson, "\"callers\": []",
                          R"("callers": [{"kind": "sip", "afterSeconds": )" + std::to_string(afterSeconds) +
                              R"(, "callId": "sim-call-9", "callerId": "Reception", "peerNumber": "+14155550199",
                                          "ringSeconds": 600}])");
    }
    void TearDown() override
    {
        CallsAppTest::TearDown();
        QBTParticipantsUtil::DestroyInstance();
    }
    // The ringing call answered as a person does once it has shown a second: its page comes.
    void AcceptTheRingingCall()
    {
        ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
        AdvanceMs(RingingTapGuard::kSettleMs);
        ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_AcceptIcon_Button"));
        RunPumps(10);
        ASSERT_EQ(CurrentPage(), PageType::SipInCall);
    }
    // Hangs the call up on its page and lets the page go; no call is left behind.
    void HangUpOnTheCallPage(PageType pageUnderneath)
    {
        ASSERT_EQ(CurrentPage(), PageType::SipInCall);
        ASSERT_TRUE(Tap(L"SipInCall_HangUp_Button"));
        RunPumps(10);
        AdvanceMs(2500);
        RunPumps(10);
        EXPECT_EQ(CurrentPage(), pageUnderneath);
        EXPECT_FALSE(Controller()->IsBusyInCall());
        EXPECT_FALSE(Controller()->IsSipCallActive());
        EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
        bool calling = false;
        EXPECT_FALSE(Store()->GetBoolValue(K::Key_IsInPhoneCalling, calling) && calling);
    }
};

// ----- An accepted SIP call left with Back

class SipCallUnderneathTest : public SipCallerTest {
protected:
    SipCallUnderneathTest() : SipCallerTest(30) {}
    // Waits for the call to ring, answers it and leaves its page with Back.
    void AnswerAndGoBack(PageType pageUnderneath)
    {
        for (int i = 0; i < 40 && MostTopPage() != PageType::ReceiveRoomInvitation; ++i)
            AdvanceMs(1000);
        RunPumps(4);
        ASSERT_NO_FATAL_FAILURE(AcceptTheRingingCall());
        ASSERT_TRUE(Tap(L"SipInCall_Back_BubbleButton"));
        RunPumps(10);
        ASSERT_EQ(CurrentPage(), pageUnderneath);
        EXPECT_EQ(SipPhoneMgr::GetInstance()->GetCurrentCall().callId, "sim-call-9") << "the call goes on";
    }
};

TEST_F(SipCallUnderneathTest, TheMeetingPageLeadsBackToTheCallAndItHangsUp)
{
    SignInToRoom();
    Controller()->JoinMeeting(L"87770003333");
    for (int i = 0; i < 10 && CurrentPage() != PageType::InMeeting; ++i)
        RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::InMeeting);
    ASSERT_NO_FATAL_FAILURE(AnswerAndGoBack(PageType::InMeeting));
    ASSERT_TRUE(Find(L"InMeeting_SIPCall_Button")) << "the meeting page offers the way back";
    // Beside the settings button in the corner, not over it.
    DuiLib::CControlUI* settings = Find(L"InMeeting_Setting_Button");
    ASSERT_NE(settings, nullptr);
    const RECT call = Find(L"InMeeting_SIPCall_Button")->GetPos();
    const RECT gear = settings->GetPos();
    EXPECT_FALSE(call.left < gear.right && gear.left < call.right && call.top < gear.bottom && gear.top < call.bottom)
        << "the call button (" << call.left << "," << call.top << ")-(" << call.right << "," << call.bottom
        << ") covers the settings button (" << gear.left << "," << gear.top << ")-(" << gear.right << "," << gear.bottom
        << ")";
    SavePicture("calls_sip_call_under_the_meeting");
    ASSERT_TRUE(Tap(L"InMeeting_SIPCall_Button"));
    RunPumps(10);
    ASSERT_NO_FATAL_FAILURE(HangUpOnTheCallPage(PageType::InMeeting));
    EXPECT_FALSE(Find(L"InMeeting_SIPCall_Button"));
    DuiLib::CControlUI* mic = Find(L"InMeeting_MuteUnmuteMicrophone_Button");
    ASSERT_NE(mic, nullptr);
    EXPECT_TRUE(mic->IsEnabled()) << "the meeting's microphone is the room's again";
}

TEST_F(SipCallUnderneathTest, TheSharingPagesPhoneLeadsBackToTheCallAndItHangsUp)
{
    SignInToRoom();
    ASSERT_TRUE(Tap(L"MainPage_Presentation_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"Presentation_ShareLaptopButton"));
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::SharingPage);
    ASSERT_NO_FATAL_FAILURE(AnswerAndGoBack(PageType::SharingPage));
    ASSERT_TRUE(Tap(L"SharingPage_Phone_Button"));
    RunPumps(20);
    EXPECT_EQ(CurrentPage(), PageType::SipInCall) << "the call's page opens and stays";
    EXPECT_EQ(SipPhoneMgr::GetInstance()->GetCurrentCall().callId, "sim-call-9");
    SavePicture("calls_sip_call_back_from_sharing");
    ASSERT_NO_FATAL_FAILURE(HangUpOnTheCallPage(PageType::SharingPage));
}

// ----- A SIP call answered and ended by a screen reader's user, by keys alone

class SipCallByKeysTest : public SipCallerTest {
protected:
    SipCallByKeysTest() : SipCallerTest(30) {}
    // Whether readers were told the toggle's pressed state turned `on`.
    static bool ToldPressed(bool on)
    {
        for (const QAccEvent& e : QAccGetLastEvents())
            if (e.kind == QAccEvent::Kind::StateChanged && (e.state & kQAccStateChecked) && e.on == on &&
                e.role == kQAccRoleToggleButton)
                return true;
        return false;
    }
};

// The call rings while the reader is on the second of the home page's controls; it is answered,
// muted, unmuted and hung up by keys. Mute is a toggle named "Mute" whose pressed state is told as
// it flips (the label says what a press does next); once the call is over, the focus is back where
// the reader was before the call rang.
TEST_F(SipCallByKeysTest, AReaderAnswersMutesAndHangsUp)
{
    StartAReader();
    SignInToRoom();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_NE(Focused(), nullptr);
    DuiLib::CControlUI* first = Focused();
    TypeKey(VK_TAB);
    Settle();
    DuiLib::CControlUI* before = Focused();
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before, first);
    const std::wstring beforeName = before->GetName();

    for (int i = 0; i < 40 && MostTopPage() != PageType::ReceiveRoomInvitation; ++i)
        AdvanceMs(1000);
    RunPumps(4);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    AdvanceMs(RingingTapGuard::kSettleMs);
    ASSERT_TRUE(TabTo(L"ReceiveRoomInvitation_AcceptIcon_Button"));
    TypeKey(VK_RETURN);
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType::SipInCall);

    ASSERT_TRUE(TabTo(L"SipInCall_Mute_Button"));
    IQAccNode* mute = Focused()->GetAccProxyObject();
    const std::wstring muteName = std::wstring(QBTAppUtils::LoadStringFromRes(str::kMute2330));
    EXPECT_EQ(mute->GetAccRole(), kQAccRoleToggleButton);
    EXPECT_EQ(mute->GetAccName(), muteName);
    EXPECT_EQ(mute->GetAccState() & kQAccStateChecked, 0u);
    QAccClearLastEvents();
    TypeKey(VK_SPACE);
    RunPumps(4);
    EXPECT_TRUE(SipPhoneMgr::GetInstance()->muted);
    EXPECT_EQ(Text(L"SipInCall_Mute_Button"), std::wstring(QBTAppUtils::LoadStringFromRes(str::kUnmute2590)));
    EXPECT_EQ(mute->GetAccName(), muteName);
    EXPECT_NE(mute->GetAccState() & kQAccStateChecked, 0u);
    EXPECT_TRUE(ToldPressed(true)) << "the pressed state was not told";
    QAccClearLastEvents();
    TypeKey(VK_SPACE);
    RunPumps(4);
    EXPECT_FALSE(SipPhoneMgr::GetInstance()->muted);
    EXPECT_EQ(Text(L"SipInCall_Mute_Button"), muteName);
    EXPECT_EQ(mute->GetAccState() & kQAccStateChecked, 0u);
    EXPECT_TRUE(ToldPressed(false)) << "the state no longer pressed was not told";

    ASSERT_TRUE(TabTo(L"SipInCall_HangUp_Button"));
    const std::vector<std::wstring> told = HangUpByKeys();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    EXPECT_FALSE(Controller()->IsSipCallActive());
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->GetName(), beforeName) << "the focus did not come back where it was before the call rang";
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), Focused()->GetAccProxyObject()->GetAccName());
}

// ----- A SIP call that rings while the meeting asks for its password

// ----- A room's invitation while an accepted SIP call goes on outside a meeting

class SipCallThenInvitationTest : public SipCallerTest {
protected:
    // Both ring only when the test rings them: the SIP caller, then a room.
    SipCallThenInvitationTest() : SipCallerTest(36000)
    {
        ReplaceInScenario(scenarioJson, R"("ringSeconds": 600}])",
                          R"("ringSeconds": 600}, {"kind": "room", "afterSeconds": 36000,
                              "callerJID": "huddle@example.invalid", "callerName": "Huddle Space",
                              "callerAvatar": "", "meetingNumber": 84561237890, "remainingSeconds": 40}])");
    }
};

// The room's phone is no SIP phone, so the room counts as busy in no call: the invitation offers
// a plain accept, while the pages still lead back to the SIP call.
TEST_F(SipCallThenInvitationTest, TheInvitationOffersAPlainAccept)
{
    SignInToRoom();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(Room().RingCallerNow(0));
    RunPumps(4);
    ASSERT_NO_FATAL_FAILURE(AcceptTheRingingCall());
    EXPECT_TRUE(Controller()->HasSipCallToReturnTo());

    ASSERT_TRUE(Room().RingCallerNow(1));
    RunPumps(4);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    EXPECT_EQ(Text(L"ReceiveRoomInvitation_AcceptText_Label"), std::wstring(LoadStringFromRes(str::kAccept)));
    AdvanceMs(RingingTapGuard::kSettleMs);
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
    RunPumps(10);
    EXPECT_EQ(SipPhoneMgr::GetInstance()->GetCurrentCall().callId, "sim-call-9") << "the call goes on";
}

class SipCallOverPasswordTest : public SipCallerTest {
protected:
    // The caller rings only when the test rings it.
    SipCallOverPasswordTest() : SipCallerTest(36000) {}
};

// The call rings over the password dialog, is answered and hung up; Join again asks for the
// password again instead of leaving the room on "Joining the meeting" for good.
TEST_F(SipCallOverPasswordTest, JoinAfterTheCallAsksForThePasswordAgain)
{
    SignInToRoom();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(JoinOnTheKeyPad(L"86660002222"));
    RunPumps(10);
    ASSERT_EQ(CurrentDialog(), DialogType::MeetingPassword);

    ASSERT_TRUE(Room().RingCallerNow(0));
    RunPumps(4);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    SavePicture("calls_sip_call_over_the_meeting_password");
    AdvanceMs(RingingTapGuard::kSettleMs);
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_AcceptIcon_Button"));
    RunPumps(10);
    ASSERT_NO_FATAL_FAILURE(HangUpOnTheCallPage(PageType::MainPage));

    ASSERT_TRUE(JoinOnTheKeyPad(L"86660002222"));
    RunPumps(10);
    AdvanceMs(10000);
    RunPumps(10);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting)) << "still joining";
    EXPECT_EQ(CurrentDialog(), DialogType::MeetingPassword);
    SavePicture("calls_join_again_after_the_sip_call");
    ASSERT_TRUE(EnterPasscodeInDialog(DialogType::MeetingPassword, L"sim-meeting-pw"));
    for (int i = 0; i < 10 && CurrentPage() != PageType::InMeeting; ++i)
        RunPumps(20);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
}

class ContactsTabTest : public CallsAppTest {
protected:
    ContactsTabTest()
    {
        UseCalls(R"("capabilities": [26], "sipService": {"serviceType": 6, "server": "pbx.example.test",
                    "callOutEnabled": true, "callOutText": "2001", "callOutNumbers": ["+44 20 7946 0000"]})");
        // The directory sits at the top level of the scenario.
        scenarioJson.insert(
            scenarioJson.find('{') + 1,
            R"("directory": [{"id": "c1", "name": "Alex Morgan", "presence": 1, "numbers": ["2101", "+44 20 7946 0101"]},
                                             {"id": "c2", "name": "Blair Quinn", "presence": 2, "numbers": ["2102"]},
                                             {"id": "c3", "name": "Casey Reed", "numbers": ["2103"]}],)");
    }

    Phone* OpenContacts()
    {
        Phone* phone = OpenPhonePage();
        EXPECT_NE(phone, nullptr);
        if (!phone)
            return nullptr;
        EXPECT_TRUE(Tap(L"Phone_Contact_Option"));
        RunPumps(10);
        return phone;
    }
};

// The contacts tab lists each contact's extension and further numbers; a tap on a row dials its
// number over the PBX and records it in the PBX's history.
TEST_F(ContactsTabTest, RowsAndDiallingFromARow)
{
    Phone* phone = OpenContacts();
    ASSERT_NE(phone, nullptr);
    const std::vector<PhoneContactEntry>& rows = phone->GetContactRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, L"Alex Morgan");
    EXPECT_TRUE(rows[0].firstRow);
    EXPECT_EQ(rows[0].number, L"2101");
    EXPECT_FALSE(rows[1].firstRow);
    EXPECT_EQ(rows[1].number, L"+44 20 7946 0101");
    EXPECT_EQ(rows[3].name, L"Casey Reed");
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"Phone_Contact_List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 4);
    SavePicture("calls_phone_contacts");

    ASSERT_TRUE(TapControl(list->GetItemAt(2)));
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::SipInCall);
    EXPECT_EQ(SipPhoneMgr::GetInstance()->GetCurrentCall().peerNumber, "2102");
    const std::vector<CallOutHistoryEntry> history = QBTCallOutHistory::GetInstance()->GetHistory(3);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(std::wstring(history[0].number), L"2102");
}

// A row the list draws past the end of the contacts (a row left over while the list shrinks)
// shows nothing and dials nothing, though it showed a number before.
TEST_F(ContactsTabTest, ARowPastTheEndDialsNothing)
{
    Phone* phone = OpenContacts();
    ASSERT_NE(phone, nullptr);
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"Phone_Contact_List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 4);
    // One more row, stamped as the page stamps its rows, still carrying an old number.
    DuiLib::CDialogBuilder builder;
    auto* extra = dynamic_cast<CPhoneContactElementUI*>(
        builder.Create(Phone::kRowLayoutId, L"XML", phone, list->GetManager(), list));
    ASSERT_NE(extra, nullptr);
    extra->SetUserData(L"2101");
    Settle();
    ASSERT_EQ(list->GetCount(), 5);
    extra->Refresh();
    EXPECT_TRUE(extra->GetUserData().empty());

    extra->SetUserData(L"2101");
    ASSERT_TRUE(TapControl(extra));
    Settle();
    EXPECT_NE(CurrentPage(), PageType::SipInCall);
    EXPECT_TRUE(SipPhoneMgr::GetInstance()->GetCurrentCall().peerNumber.empty());
    EXPECT_TRUE(QBTCallOutHistory::GetInstance()->GetHistory(3).empty());
}

// A directory longer than the screen: a finger dragging the rows scrolls the list and dials
// nobody.
class LongDirectoryTest : public ContactsTabTest {
protected:
    LongDirectoryTest()
    {
        std::string contacts;
        for (int i = 0; i < 24; ++i)
            contacts += R"({"id": "d)" + std::to_string(i) + R"(", "name": "Person )" + std::to_string(i + 10) +
                        R"(", "numbers": ["3)" + std::to_string(100 + i) + R"("]},)";
        const std::string key = R"("directory": [)";
        scenarioJson.insert(scenarioJson.find(key) + key.size(), contacts);
    }
};

TEST_F(LongDirectoryTest, DraggingTheRowsScrollsTheList)
{
    ASSERT_NE(OpenContacts(), nullptr);
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"Phone_Contact_List"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetScrollRange().cy, 0) << "the directory must not fit on the screen";
    const RECT r = list->GetItemAt(4)->GetPos();
    Drag({r.left + 100, r.top + 48}, {r.left + 100, r.top - 250});
    AdvanceMs(2000);
    Settle();
    EXPECT_GT(list->GetScrollPos().cy, 0);
    EXPECT_NE(CurrentPage(), PageType::SipInCall);
    EXPECT_TRUE(QBTCallOutHistory::GetInstance()->GetHistory(3).empty());
}

// A new search and a return to the contacts tab start the list from its top, wherever the
// finger had left it.
TEST_F(LongDirectoryTest, NewSearchAndTabSwitchScrollToTheTop)
{
    ASSERT_NE(OpenContacts(), nullptr);
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"Phone_Contact_List"));
    auto* search = dynamic_cast<DuiLib::CEditUI*>(Find(L"Phone_Search_Edit"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(search, nullptr);
    const auto scrollDown = [&] {
        list->SetScrollPos({0, list->GetScrollRange().cy});
        Settle();
        ASSERT_GT(list->GetScrollPos().cy, 0);
    };

    scrollDown();
    search->ReplaceSel(L"Person"); // every contact but three: still longer than the screen
    RunPumps(10);
    ASSERT_GT(list->GetScrollRange().cy, 0);
    EXPECT_EQ(list->GetScrollPos().cy, 0) << "after a new search";

    scrollDown();
    ASSERT_TRUE(Tap(L"Phone_Keypad_Option"));
    RunPumps(4);
    ASSERT_TRUE(Tap(L"Phone_Contact_Option"));
    RunPumps(10);
    ASSERT_GT(list->GetScrollRange().cy, 0);
    EXPECT_EQ(list->GetScrollPos().cy, 0) << "after the switch to the contacts tab";
}

// ----- The join history ----------------------------------------------------------------------

class JoinHistoryTest : public CallsAppTest {
protected:
    JoinHistoryTest() { UseCalls(R"("failedJoins": [])"); }
    void TearDown() override
    {
        CallsAppTest::TearDown();
        QBTRecentJoin::DestroyInstance();
    }

    // A finger on the glass at a point of the main window, through the loop as the screen hands
    // it over: a pop-up's own loop sees the press before the window layer routes it.
    void PostTapAt(POINT screenPoint)
    {
        const HWND hwnd = Window()->GetHWND();
        (void)win::ScreenToClient(hwnd, &screenPoint);
        const LPARAM at = MAKELPARAM(screenPoint.x, screenPoint.y);
        const WPARAM id = ++m_postedPointer;
        (void)win::PostMessage(
            hwnd, WM_POINTERDOWN,
            MAKEWPARAM(static_cast<int>(id), POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_INCONTACT), at);
        (void)win::PostMessage(hwnd, WM_POINTERUP, MAKEWPARAM(static_cast<int>(id), POINTER_MESSAGE_FLAG_PRIMARY), at);
    }
    static POINT Centre(DuiLib::CControlUI* control)
    {
        const RECT r = control->GetPos();
        POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        (void)win::ClientToScreen(control->GetManager()->GetPaintWindow(), &pt);
        return pt;
    }

    UINT m_postedPointer = 5000;
};

// After a join, the Join tab's history opens just below its button, shows the meeting's topic and
// number whole, and a tap on the row puts the number on the pad and joins the meeting again.
TEST_F(JoinHistoryTest, ATapOnTheRowJoinsTheMeetingAgain)
{
    // The room joined the board meeting before.
    QBTRecentJoin::GetInstance()->UpdateRecentJoin(std::string("86660002222"));
    MeetingInfo info;
    info.meetingNumber = "86660002222";
    info.text0 = "Board meeting";
    QBTRecentJoin::GetInstance()->UpdateMeetingTopic(info);
    SignInToRoom();
    ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
    DuiLib::CControlUI* button = Find(L"JoinMeeting_JoinHistory_Button");
    ASSERT_NE(button, nullptr);
    Window()->GetPaintManager()->Paint();
    const RECT buttonPos = button->GetPos();

    bool looked = false;
    PostTapAt(Centre(button));
    win::MessageLoop::Current()->PostTask([&] {
        auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"RecentHistory_List"));
        ASSERT_NE(list, nullptr) << "the pop-up is open";
        ASSERT_EQ(list->GetCount(), 1);
        list->GetManager()->Paint();
        RECT popup{};
        ASSERT_TRUE(win::GetWindowRect(list->GetManager()->GetPaintWindow(), &popup));
        EXPECT_GE(popup.top, buttonPos.bottom - QBTRecentHistoryListView::kAnchorOffsetY) << "not over the title";
        EXPECT_LE(popup.top, buttonPos.bottom) << "just below the button";
        auto* row = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(0));
        ASSERT_NE(row, nullptr);
        for (const auto& [name, text] :
             {std::pair{L"First_Label", L"Board meeting"}, std::pair{L"Second_Label", L"866-600-02222"}}) {
            auto* label = dynamic_cast<DuiLib::CLabelUI*>(row->FindSubControl(name));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetText(), text);
            const RECT padding = label->GetTextPadding();
            EXPECT_LE(label->MeasureText(9999).cx, label->GetWidth() - padding.left - padding.right)
                << Bsx::WideToUtf8(text) << " whole";
        }
        SavePicture("calls_join_history_popup");
        looked = true;
        PostTapAt(Centre(row));
    });
    Settle();
    ASSERT_TRUE(looked);
    EXPECT_EQ(Find(L"RecentHistory_List"), nullptr) << "the pop-up closed";
    RunPumps(10);
    EXPECT_EQ(CurrentDialog(), DialogType::MeetingPassword) << "the meeting chosen is being joined";
}

// ----- The recall pop-up ---------------------------------------------------------------------

class RecallTest : public CallsAppTest {
protected:
    RecallTest() { UseCalls(kSipRoom); }
};

// The recall button lists the SIP numbers called before, newest first; picking one dials it.
TEST_F(RecallTest, PickingANumberDialsIt)
{
    SignInToRoom();
    QBTCallOutHistory* history = QBTCallOutHistory::GetInstance();
    ASSERT_TRUE(history->AddHistory("5550101", 2, 1700000000));
    ASSERT_TRUE(history->AddHistory("5550102", 2, 1700000100));
    PageController::GetInstance()->ShowPage(PageType::Phone, false, Bsx::CStringT());
    Settle();
    ASSERT_NE(Find(L"Phone_Recall_Button"), nullptr);

    int rowsShown = -1;
    Phone::SetHistorySurfaceFactoryForTesting([this, &rowsShown] {
        return std::make_unique<ScriptedPopupSurface>([this, &rowsShown] {
            Settle();
            auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"RecentHistory_List"));
            ASSERT_NE(list, nullptr);
            rowsShown = list->GetCount();
            SavePicture("calls_recall_popup");
            ASSERT_GE(list->GetCount(), 2);
            TapControl(list->GetItemAt(1));
        });
    });
    ASSERT_TRUE(Tap(L"Phone_Recall_Button"));
    Settle();
    EXPECT_EQ(rowsShown, 2);
    EXPECT_EQ(CurrentPage(), PageType::SipInCall);
    // Newest first: the second row is the older number.
    EXPECT_EQ(SipPhoneMgr::GetInstance()->GetCurrentCall().peerNumber, "5550101");
}

// ----- Call-out failures, history at sign-in, tables -----------------------------------------

class RefusedMeetingTest : public CallsAppTest {
protected:
    RefusedMeetingTest() { UseCalls(std::string(kFourCountries) + R"(, "refuseCallOutMeeting": true)"); }
};

// The room refuses the meeting that would carry the call: the call-out tip says so, nothing is
// dialled and no call is left behind.
TEST_F(RefusedMeetingTest, ShowsTheCallOutFailedTip)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    TapKeys(L"2025550123");
    ASSERT_TRUE(Tap(L"Phone_Call_Button"));
    Settle();
    EXPECT_NE(CurrentPage(), PageType::InCall);
    ASSERT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
    ASSERT_NE(Find(L"NormalTipsPage_Tips_Label"), nullptr);
    EXPECT_EQ(Text(L"NormalTipsPage_Tips_Label"),
              std::wstring(QBTAppUtils::LoadStringFromRes(str::kTheCallCouldNotBeMade)));
    EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
    RunPumps(10);
    EXPECT_TRUE(Room().EndedCallOuts().empty());
}

class FailedMeetingTest : public CallsAppTest {
protected:
    FailedMeetingTest() { UseCalls(std::string(kFourCountries) + R"(, "failCallOutMeetingStart": true)"); }
    void TearDown() override
    {
        CallsAppTest::TearDown();
        QBTParticipantsUtil::DestroyInstance();
    }
};

// The meeting that would carry the call starts and then fails: the call page gives way to the
// main page with the call-out tip, and the call-out is forgotten so the next one may go.
TEST_F(FailedMeetingTest, TheCallPageEndsWithTheTip)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    TapKeys(L"2025550123");
    ASSERT_TRUE(Tap(L"Phone_Call_Button"));
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::InCall);
    RunPumps(10);
    EXPECT_NE(CurrentPage(), PageType::InCall);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
    EXPECT_EQ(Text(L"NormalTipsPage_Tips_Label"),
              std::wstring(QBTAppUtils::LoadStringFromRes(str::kTheCallCouldNotBeMade)));
    EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
    EXPECT_FALSE(Controller()->IsBusyInCall());
    // The request that went before the failure is called off.
    EXPECT_EQ(Room().EndedCallOuts().size(), 1u);
}

class NoHistoryAccountTest : public CallsAppTest {
protected:
    NoHistoryAccountTest() { UseCalls(R"("disableCallHistory": true)"); }
};

// An account that keeps no call history: its sign-in forgets the phone and SIP numbers; the
// cloud PBX's numbers (kind 3) stay.
TEST_F(NoHistoryAccountTest, SignInClearsThePhoneAndSipHistories)
{
    QBTCallOutHistory* history = QBTCallOutHistory::GetInstance();
    for (int type : {1, 2, 3})
        ASSERT_TRUE(history->AddHistory(std::string("555020") + char('0' + type), type, 1700000000));
    SignInToRoom();
    for (int type : {1, 2})
        EXPECT_TRUE(history->GetHistory(type).empty()) << "type " << type;
    ASSERT_EQ(history->GetHistory(3).size(), 1u);
    EXPECT_EQ(std::wstring(history->GetHistory(3).front().number), L"5550203");
}

class CountryTablesTest : public CallsAppTest {
protected:
    CountryTablesTest() { UseCalls(kFourCountries); }
};

// The call-out country is looked for in this order: the main page's last choice, the sharing
// page's, the meeting's call-in country, the system's, the United States, then the first of the
// list; a stored id the list lacks is no candidate. The number font steps down as digits come.
TEST_F(CountryTablesTest, CandidatesAndNumberFontSteps)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    const struct {
        const wchar_t* mainPage;
        const wchar_t* sharingPage;
        const wchar_t* slot0;
        const wchar_t* slot1;
    } cases[] = {
        {L"", L"", L"", L""},         {L"DE", L"", L"DE", L""}, {L"JP", L"FR", L"", L"FR"},
        {L"GB", L"GB", L"GB", L"GB"}, {L"de", L"", L"", L""}, // ids are compared exactly
    };
    for (const auto& c : cases) {
        Store()->SetStringValue(K::Key_MainPageCountryId, c.mainPage);
        Store()->SetStringValue(K::Key_SharingPageCountryId, c.sharingPage);
        const std::vector<Bsx::CStringT> candidates = phone->BuildCountryCandidates();
        ASSERT_EQ(candidates.size(), 6u);
        EXPECT_EQ(std::wstring(candidates[0]), c.slot0) << c.mainPage;
        EXPECT_EQ(std::wstring(candidates[1]), c.slot1) << c.sharingPage;
        EXPECT_EQ(std::wstring(candidates[4]), L"US");
        EXPECT_EQ(std::wstring(candidates[5]), L"GB");
    }

    std::vector<int> fonts;
    Bsx::CStringT text;
    for (int i = 0; i < 40; ++i) {
        text += L"8";
        const int font = phone->PickNumberFont(text);
        if (fonts.empty() || fonts.back() != font)
            fonts.push_back(font);
    }
    EXPECT_EQ(fonts, (std::vector<int>{39, 35, 31, 27}));
}

} // namespace
