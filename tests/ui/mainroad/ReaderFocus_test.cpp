// With a screen reader on the accessibility bus, a screen that changes with no focus move puts
// the focus where the reader then speaks: the home page after pairing by code, and again after a
// ringing invitation over it is declined. Without a reader the focus is left as it was, also
// where the accessibility bridge is on (any desktop with a session bus).

#include "MainRoadFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/DialogType.h"
#include "core/QBTAppUtils.h"
#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/home/RingingTapGuard.h"
#include "win/Window.h"

namespace {

class ReaderFocusTest : public MainRoadTest {
protected:
    // A second code of letters (a code pairs once), to pair again after a sign-out.
    ReaderFocusTest() { scenarioJson = DefaultScenarioWith(R"("code": "246810")", R"("code": "BOARDS")"); }
    void TearDown() override
    {
        MainRoadTest::TearDown();
        DuiLib::SetAccSupportEnabled(false);
    }

    [[nodiscard]] bool ReaderListens() const { return DuiLib::IsAccSupportEnabled() && IsScreenReaderRunning(); }

    [[nodiscard]] DuiLib::CControlUI* Focused() const { return Window()->GetPaintManager()->GetFocus(); }

    // What a reader does with a focus that moves from one control to another: it lines up their
    // ancestors from the top and takes the first two that differ in role, name or place as where
    // the roads part; it speaks the new control's ancestors below that. Two different objects
    // there that read alike would make it speak all of them, the window's name too. Empty when
    // they can be told apart.
    [[nodiscard]] static std::string AlikeWherePartingFrom(DuiLib::CControlUI* from, DuiLib::CControlUI* to)
    {
        const auto chain = [](DuiLib::CControlUI* c) {
            std::vector<IQAccNode*> nodes;
            for (IQAccNode* n = c->GetAccProxyObject(); n; n = n->GetAccParent())
                nodes.insert(nodes.begin(), n);
            return nodes;
        };
        const std::vector<IQAccNode*> a = chain(from);
        const std::vector<IQAccNode*> b = chain(to);
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i] == b[i])
                continue;
            QAccAtkView va;
            QAccAtkView vb;
            if (!QAccDescribeAtk(a[i], va) || !QAccDescribeAtk(b[i], vb))
                return {};
            const bool samePlace = va.extents.left == vb.extents.left && va.extents.top == vb.extents.top &&
                                   va.extents.right == vb.extents.right && va.extents.bottom == vb.extents.bottom;
            if (va.role == vb.role && va.name == vb.name && samePlace)
                return "two " + va.role + "s named \"" + va.name + "\" in one place, at depth " + std::to_string(i);
            return {};
        }
        return {};
    }

    // Whether the focus is on a control of the home page that a reader can land on, and readers
    // were told so last.
    void ExpectTheFocusOnTheHomePage(const char* when)
    {
        DuiLib::CControlUI* focus = Focused();
        ASSERT_NE(focus, nullptr) << when << ": nothing has the focus";
        DuiLib::CControlUI* home = PageController::GetInstance()->GetPage(PageType::MainPage);
        bool inside = false;
        for (DuiLib::CControlUI* c = focus; c; c = c->GetParent())
            inside = inside || c == home;
        EXPECT_TRUE(inside) << when << ": the focus is on " << Bsx::WideToUtf8(focus->GetName());
        EXPECT_TRUE(focus->IsVisible() && focus->IsEnabled()) << when;
        std::wstring told;
        std::string kinds;
        for (const QAccEvent& e : QAccGetLastEvents()) {
            if (e.kind == QAccEvent::Kind::Focus)
                told = e.name;
            kinds += std::to_string(static_cast<int>(e.kind)) + ":" + Bsx::WideToUtf8(e.name) + " ";
        }
        EXPECT_FALSE(told.empty()) << when << "; told: " << kinds;
        EXPECT_EQ(told, focus->GetAccProxyObject()->GetAccName()) << when;
    }

    void PairAndDecline()
    {
        RunPumps(20);
        ASSERT_EQ(CurrentPage(), PageType::PairingCode);
        TapKeys(L"kqzprm");
        RunPumps(60);
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
        DuiLib::CControlUI* before = nullptr;
        if (ReaderListens()) {
            ASSERT_NO_FATAL_FAILURE(ExpectTheFocusOnTheHomePage("after pairing"));
            // The reader goes to the Join tab, where the invitation finds it.
            ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
            RunPumps(3);
            before = Focused();
            ASSERT_NE(before, nullptr);
        }
        QAccClearLastEvents();
        ASSERT_TRUE(Room().RingCallerNow(0));
        RunPumps(5);
        ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
        AdvanceMs(RingingTapGuard::kSettleMs);
        ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
        RunPumps(5);
        ASSERT_EQ(MostTopPage(), PageType{0});
        if (ReaderListens()) {
            ASSERT_NO_FATAL_FAILURE(ExpectTheFocusOnTheHomePage("after the invitation was declined"));
            EXPECT_EQ(Focused(), before) << "the focus did not come back to the Join tab; it is on "
                                         << Bsx::WideToUtf8(Focused()->GetName());
        }
    }
};

TEST_F(ReaderFocusTest, TheHomePageTakesTheFocusAfterPairingAndAfterADeclinedInvitation)
{
    StartAReader();
    PairAndDecline();
}

// Back on the home page after a meeting, the focus kept there from before is told again: readers
// followed it into the meeting and its leave dialog meanwhile.
TEST_F(ReaderFocusTest, LeavingAMeetingTellsWhereTheFocusIsOnTheHomePage)
{
    StartAReader();
    RunPumps(20);
    TapKeys(L"kqzprm");
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
    Settle();
    for (const wchar_t* key :
         {L"Eight", L"One", L"Two", L"Three", L"Four", L"Five", L"Six", L"Seven", L"Eight", L"Nine", L"Zero"})
        ASSERT_TRUE(Tap(std::wstring(L"JoinMeeting_") + key + L"_Button"));
    ASSERT_TRUE(Tap(L"JoinMeeting_Join_Button"));
    RunPumps(80);
    ASSERT_EQ(CurrentPage(), PageType::InMeeting);
    // The scenario's caller rings meanwhile: declined.
    if (MostTopPage() == PageType::ReceiveRoomInvitation) {
        AdvanceMs(RingingTapGuard::kSettleMs);
        ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
    }
    RunPumps(2);
    ASSERT_TRUE(Tap(L"InMeeting_Leave_Button"));
    RunPumps(2);
    {
        // The leave choice is a dialog named by its title; its buttons say the lines under them.
        DuiLib::CControlUI* leave = Find(L"LeaveMeeting_Button");
        ASSERT_NE(leave, nullptr);
        EXPECT_EQ(Focused(), leave);
        QAccAtkView button;
        ASSERT_TRUE(QAccDescribeAtk(leave->GetAccProxyObject(), button));
        EXPECT_EQ(button.name, Bsx::WideToUtf8(leave->GetText() + L", " + Find(L"LeaveMeeting_Label")->GetText()));
        DuiLib::CControlUI* dialog = leave;
        while (dialog && dialog->GetName() != L"LeaveMeeting")
            dialog = dialog->GetParent();
        ASSERT_NE(dialog, nullptr);
        QAccAtkView choice;
        ASSERT_TRUE(QAccDescribeAtk(dialog->GetAccProxyObject(), choice));
        EXPECT_EQ(choice.role, "dialog");
        EXPECT_EQ(choice.name, Bsx::WideToUtf8(QBTAppUtils::LoadStringFromRes(str::kLeaveMeeting)));
    }
    ASSERT_TRUE(Tap(L"LeaveMeeting_Button"));
    RunPumps(40);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    // The feedback dialog's second step: its title takes the focus, and Tab goes on to its buttons.
    if (!DialogFactory::GetInstance()->GetDialog(DialogType::Feedback))
        DialogFactory::GetInstance()->ShowFeedbackDialog();
    RunPumps(5);
    DuiLib::CControlUI* thumbDown = Find(L"FeedbackMainDialog_ThumbDown_Button");
    ASSERT_NE(thumbDown, nullptr);
    Window()->GetPaintManager()->SetFocus(thumbDown);
    TypeKey(VK_RETURN);
    AdvanceMs(300);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->GetName(), L"FeedbackMainDialog_ThanksShare_Title");
    EXPECT_EQ(Focused()->GetAccProxyObject()->GetAccName(),
              DialogFactory::GetInstance()->GetDialog(DialogType::Feedback)->GetAccProxyObject()->GetAccName());
    TypeKey(VK_TAB);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->GetName(), L"FeedbackMainDialog_ThatsAll_Button");
    DialogFactory::GetInstance()->CloseDialog(DialogType::Feedback);
    RunPumps(5);
    ASSERT_NO_FATAL_FAILURE(ExpectTheFocusOnTheHomePage("after leaving the meeting"));
}

// A reader that comes after the first page showed starts when the window gets the keyboard: the
// window's activation is told, then the focus, put on the page's first control.
TEST_F(ReaderFocusTest, TheWindowGettingTheKeyboardPutsTheFocusOnTheFirstPage)
{
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    ASSERT_EQ(Focused(), nullptr);
    StartAReader();
    (void)win::SendMessage(Window()->GetHWND(), WM_KILLFOCUS, 0, 0);
    QAccClearLastEvents();
    (void)win::SendMessage(Window()->GetHWND(), WM_SETFOCUS, 0, 0);
    RunPumps(3);
    DuiLib::CControlUI* focus = Focused();
    ASSERT_NE(focus, nullptr) << "the window got the keyboard and nothing has the focus";
    DuiLib::CControlUI* page = PageController::GetInstance()->GetPage(PageType::PairingCode);
    bool inside = false;
    for (DuiLib::CControlUI* c = focus; c; c = c->GetParent())
        inside = inside || c == page;
    EXPECT_TRUE(inside) << Bsx::WideToUtf8(focus->GetName());
    std::vector<std::string> told;
    for (const QAccEvent& e : QAccGetLastEvents())
        if (e.kind == QAccEvent::Kind::WindowActivated && e.on)
            told.push_back("activate");
        else if (e.kind == QAccEvent::Kind::Focus)
            told.push_back("focus " + Bsx::WideToUtf8(e.name));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), "activate");
    EXPECT_EQ(told.back(), "focus " + Bsx::WideToUtf8(focus->GetAccProxyObject()->GetAccName()));
}

// After a refused code the reader lands on the line that says why. Tab and Shift+Tab then move
// the focus on and back again, and send nothing; Enter on Retry is Retry's one press.
TEST_F(ReaderFocusTest, TabLeavesARefusedCodeAndSendsNothing)
{
    StartAReader();
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    TapKeys(L"abcdef");
    RunPumps(10);
    ASSERT_TRUE(Shown(L"ParingCode_WrongCode_Label"));
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->GetName(), L"ParingCode_WrongCode_Label");
    const auto sent = [this] {
        return std::count_if(Room().Calls().begin(), Room().Calls().end(),
                             [](const std::string& call) { return call.rfind("QueryWithPairingCode", 0) == 0; });
    };
    Room().ClearCalls();
    std::vector<std::wstring> forward;
    for (int i = 0; i < 3; ++i) {
        TypeKey(VK_TAB);
        RunPumps(10);
        ASSERT_NE(Focused(), nullptr);
        forward.push_back(Focused()->GetName());
        EXPECT_NE(forward.back(), L"ParingCode_WrongCode_Label") << "Tab " << i + 1;
    }
    EXPECT_NE(forward[0], forward[1]);
    TypeKey(VK_TAB, true);
    RunPumps(10);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->GetName(), forward[1]) << "Shift+Tab goes back to the control before";
    EXPECT_EQ(sent(), 0) << "Tab and Shift+Tab sent the refused code again";
    DuiLib::CControlUI* retry = Find(L"ParingCode_Retry_Button");
    ASSERT_NE(retry, nullptr);
    Window()->GetPaintManager()->SetFocus(retry);
    TypeKey(VK_RETURN);
    RunPumps(10);
    EXPECT_EQ(sent(), 1) << "Enter on Retry sends the code once";
}

// A dialog that closes gives the focus back to the control that opened it: the pairing page's
// question opens its answer, whose Close brings the reader back to the question.
TEST_F(ReaderFocusTest, AClosingDialogGivesTheFocusBackToItsOpener)
{
    StartAReader();
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    DuiLib::CControlUI* info = Find(L"ParingCode_Info_Button");
    ASSERT_NE(info, nullptr);
    Window()->GetPaintManager()->SetFocus(info);
    TypeKey(VK_RETURN);
    RunPumps(3);
    ASSERT_EQ(CurrentDialog(), DialogType::PairingCodeInfo);
    DuiLib::CControlUI* inside = Focused();
    ASSERT_NE(inside, nullptr) << "the dialog took no focus";
    ASSERT_NE(inside, info);
    // Going into the dialog, a reader speaks the dialog, not the window's name again.
    EXPECT_EQ(AlikeWherePartingFrom(info, inside), "");
    // Its one control is Close: Tab and Shift+Tab stay there and never land on the dimmed
    // backdrop, a button a reader hears without a name.
    for (const bool shift : {false, true}) {
        QAccClearLastEvents();
        TypeKey(VK_TAB, shift);
        RunPumps(3);
        ASSERT_EQ(Focused(), inside) << (shift ? "Shift+Tab" : "Tab") << " went to "
                                     << (Focused() ? Bsx::WideToUtf8(Focused()->GetName()) : std::string("nothing"));
        for (const QAccEvent& e : QAccGetLastEvents()) {
            EXPECT_FALSE(e.kind == QAccEvent::Kind::Focus && e.name.empty())
                << (shift ? "Shift+Tab" : "Tab") << " told a focus on a nameless control";
        }
    }
    // However many places the dialog's focus went to (more than the helper keeps of each page
    // and dialog), the opener is still known.
    auto* holder = dynamic_cast<DuiLib::CContainerUI*>(inside->GetParent());
    ASSERT_NE(holder, nullptr);
    for (int i = 0; i < 40; ++i) {
        auto* button = new DuiLib::CButtonUI;
        button->SetName(L"Planted_" + std::to_wstring(i));
        button->SetAccessibleName(L"Planted");
        holder->Add(button);
        Window()->GetPaintManager()->SetFocus(button);
        RunPumps(1);
    }
    Window()->GetPaintManager()->SetFocus(inside);
    RunPumps(1);
    TypeKey(VK_RETURN); // its first control closes it
    RunPumps(3);
    ASSERT_EQ(CurrentDialog(), DialogType{0}) << "Enter on " << Bsx::WideToUtf8(inside->GetName());
    EXPECT_EQ(Focused(), info) << "the focus is on "
                               << (Focused() ? Bsx::WideToUtf8(Focused()->GetName()) : std::string("nothing"));
}

// A user who asked to sign out of a room that cannot be reached is in the passcode dialog when the
// page's own retry fails once more and closes it: the focus goes back to Sign Out, which opened it.
TEST_F(ReaderFocusTest, TheCannotConnectPagesRetryGivesTheFocusBackToSignOut)
{
    StartAReader();
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    TapKeys(L"kqzprm");
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    Room().LoseRoomDuringMeeting(5);
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::ConnectZeradFailed);
    LoginInfo info = Store()->GetLoginInfo();
    info.roomLockPasscode = "482913";
    Store()->SetLoginInfo(info);
    DuiLib::CControlUI* signOut = Find(L"ConnectRoomFailed_SignOut_Button");
    ASSERT_NE(signOut, nullptr);
    Window()->GetPaintManager()->SetFocus(signOut);
    TypeKey(VK_RETURN);
    RunPumps(3);
    ASSERT_EQ(CurrentDialog(), DialogType::ConfirmPasscode);
    AdvanceMs(61000);
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::ConnectZeradFailed);
    ASSERT_EQ(CurrentDialog(), DialogType{0});
    EXPECT_EQ(Focused(), Find(L"ConnectRoomFailed_SignOut_Button"))
        << "the focus is on " << (Focused() ? Bsx::WideToUtf8(Focused()->GetName()) : std::string("nothing"));
}

// Digits typed on a keyboard are read back: on the Join tab the number line takes the focus,
// named by the number as it grows (the phone tab's: tests/ui/calls).
TEST_F(ReaderFocusTest, TypedDigitsAreReadBackByTheNumberLine)
{
    StartAReader();
    RunPumps(20);
    TapKeys(L"kqzprm");
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    struct Tab {
        const wchar_t* tab;
        const wchar_t* line;
        std::wstring empty;
    };
    const Tab tabs[] = {{L"MainPage_JoinMeeting_Button", L"JoinMeeting_MeetingNumber_Label",
                         std::wstring(QBTAppUtils::LoadStringFromRes(str::kMeetingID))}};
    for (const Tab& t : tabs) {
        SCOPED_TRACE(Bsx::WideToUtf8(t.tab));
        ASSERT_TRUE(Tap(t.tab));
        RunPumps(3);
        DuiLib::CControlUI* line = Find(t.line);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetAccProxyObject()->GetAccName(), t.empty) << "the empty line has no name";
        QAccClearLastEvents();
        TypeText(L"12");
        RunPumps(2);
        EXPECT_EQ(Focused(), line) << "the focus is on "
                                   << (Focused() ? Bsx::WideToUtf8(Focused()->GetName()) : std::string("nothing"));
        EXPECT_EQ(line->GetAccProxyObject()->GetAccName(), line->GetText());
        EXPECT_FALSE(line->GetText().empty()) << "the digits were not taken";
        std::vector<std::wstring> named;
        for (const QAccEvent& e : QAccGetLastEvents())
            if (e.kind == QAccEvent::Kind::NameChanged && e.name == line->GetAccProxyObject()->GetAccName())
                named.push_back(e.name);
        EXPECT_FALSE(named.empty()) << "the line's new text was not told";
        TypeKey(VK_BACK);
        TypeKey(VK_BACK);
    }
}

// The focus never stays nowhere while a reader runs: a key pressed at once after a dialog came
// starts in the dialog; a focused control hidden leaves it on what still shows.
TEST_F(ReaderFocusTest, TheFocusIsNeverLeftNowhere)
{
    StartAReader();
    RunPumps(20);
    TapKeys(L"kqzprm");
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    RunPumps(5);
    ASSERT_NE(Focused(), nullptr);

    // A dialog comes and the key comes before the screen settled.
    DialogFactory::GetInstance()->ShowDialog(DialogType::ConfirmPasscode, {.force = true}, {});
    TypeKey(VK_DOWN);
    DuiLib::CControlUI* focus = Focused();
    ASSERT_NE(focus, nullptr) << "the key found nothing focused";
    bool inDialog = false;
    for (DuiLib::CControlUI* c = focus; c; c = c->GetParent())
        inDialog = inDialog || c == DialogFactory::GetInstance()->GetDialog(DialogType::ConfirmPasscode);
    EXPECT_TRUE(inDialog) << Bsx::WideToUtf8(focus->GetName());
    DialogFactory::GetInstance()->CloseDialog(DialogType::ConfirmPasscode);
    AdvanceMs(300);

    // The focused control hidden by its page's own doing.
    focus = Focused();
    ASSERT_NE(focus, nullptr);
    focus->SetVisible(false);
    EXPECT_EQ(Focused(), nullptr);
    AdvanceMs(300);
    ASSERT_NE(Focused(), nullptr) << "the focus went nowhere after " << Bsx::WideToUtf8(focus->GetName()) << " hid";
    EXPECT_TRUE(Focused()->IsVisible());
    focus->SetVisible(true);
}

// Signing in by e-mail by keys: the page's title first, Tab to the address, Tab past its Clear to
// the password, Enter signs in; the focus never jumps off the box being typed into. The room is
// then chosen by keys, and the home page that follows starts from its current tab, not from the
// Settings tab that led to the sign-out before; the same after pairing by code.
TEST_F(ReaderFocusTest, AReaderSignsInByEMailByKeys)
{
    StartAReader();
    RunPumps(20);
    const auto focusName = [this] {
        return Focused() ? Bsx::WideToUtf8(Focused()->GetName()) : std::string("nothing");
    };
    const auto press = [&](const wchar_t* name) {
        DuiLib::CControlUI* control = Find(name);
        if (!control)
            return false;
        Window()->GetPaintManager()->SetFocus(control);
        TypeKey(VK_RETURN);
        AdvanceMs(300);
        return true;
    };
    const auto tabTo = [&](const wchar_t* name) {
        for (int i = 0; i < 6 && (!Focused() || Focused()->GetName() != name); ++i) {
            TypeKey(VK_TAB);
            AdvanceMs(300);
        }
        return Focused() && Focused()->GetName() == name;
    };
    // The home page's tabs and the settings' Sign Out, by keys: the Settings tab is where the
    // focus was last on the home page.
    const auto signOutBySettings = [&] {
        ASSERT_TRUE(press(L"MainPage_Settings_Button"));
        ASSERT_TRUE(press(L"SettingsRoomInfo_SignOut_Button"));
        RunPumps(20);
        AdvanceMs(300);
        ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    };
    const auto expectTheCurrentTab = [&](const char* when) {
        ASSERT_NO_FATAL_FAILURE(ExpectTheFocusOnTheHomePage(when));
        EXPECT_EQ(Focused()->GetAccProxyObject()->GetAccRole(), kQAccRolePageTab) << when << ": " << focusName();
        EXPECT_TRUE(Focused()->GetAccProxyObject()->GetAccState() & kQAccStateSelected)
            << when << ": the focus is on " << focusName() << ", not the tab of the page that shows";
    };
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    // Paired, signed out from the settings, paired again (a code pairs once).
    for (int round = 0; round < 2; ++round) {
        TypeText(round == 0 ? L"kqzprm" : L"boards");
        RunPumps(60);
        AdvanceMs(300);
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
        if (round == 1) {
            ASSERT_NO_FATAL_FAILURE(expectTheCurrentTab("after pairing by code again"));
        }
        ASSERT_NO_FATAL_FAILURE(signOutBySettings());
    }
    ASSERT_TRUE(press(L"ParingCode_SignIn_Button"));
    ASSERT_TRUE(tabTo(L"Login_UserName_Edit")) << focusName();
    TypeText(L"room-admin@example.invalid");
    AdvanceMs(300);
    EXPECT_EQ(focusName(), "Login_UserName_Edit");
    // Its Clear empties it and gives the focus back to it, to type again.
    ASSERT_TRUE(tabTo(L"Login_UserName_Clear_Button")) << focusName();
    TypeKey(VK_RETURN);
    AdvanceMs(300);
    EXPECT_TRUE(TextOf(L"Login_UserName_Edit").empty());
    EXPECT_EQ(focusName(), "Login_UserName_Edit");
    TypeText(L"room-admin@example.invalid");
    AdvanceMs(300);
    ASSERT_TRUE(tabTo(L"Login_Password_Edit")) << focusName();
    TypeText(L"sim-test-password");
    AdvanceMs(300);
    EXPECT_EQ(focusName(), "Login_Password_Edit");
    TypeKey(VK_RETURN);
    RunPumps(60);
    AdvanceMs(300);
    ASSERT_EQ(CurrentPage(), PageType::SelectRoom) << "the focus is on " << focusName();
    // Tab to the list of rooms, Down to the first, Enter chooses it.
    ASSERT_TRUE(tabTo(L"SelectRoom_Zerad_List")) << focusName();
    TypeKey(VK_DOWN);
    AdvanceMs(300);
    TypeKey(VK_RETURN);
    RunPumps(80);
    AdvanceMs(300);
    ASSERT_EQ(CurrentPage(), PageType::MainPage) << "the focus is on " << focusName();
    ASSERT_NO_FATAL_FAILURE(expectTheCurrentTab("after signing in by e-mail"));
}

TEST_F(ReaderFocusTest, WithoutAReaderTheFocusIsLeftAlone)
{
    // The bridge on, as on any desktop with a session bus, but no reader runs.
    DuiLib::SetAccSupportEnabled(true);
    PairAndDecline();
    EXPECT_EQ(Focused(), nullptr) << "a declined invitation leaves the focus to nobody, as before";
}

// A notice with one button closes on Escape as that button does.
TEST_F(ReaderFocusTest, EscapeClosesANoticeAsItsOneButtonDoes)
{
    StartAReader();
    RunPumps(20);
    DialogFactory::GetInstance()->ShowDialog(DialogType::InfoNotice, {.force = true}, {});
    Settle();
    ASSERT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::InfoNotice));
    PressKey(VK_ESCAPE);
    RunPumps(5);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::InfoNotice));
    EXPECT_NE(Focused(), nullptr) << "the focus goes back to the page";
}

// A call ringing over a dialog takes the keys: Escape there leaves the dialog beneath, which the
// user cannot see, as it was.
TEST_F(ReaderFocusTest, EscapeOnARingingCallLeavesTheDialogBeneathIt)
{
    StartAReader();
    RunPumps(20);
    TapKeys(L"kqzprm");
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    DialogFactory::GetInstance()->ShowDialog(DialogType::InfoNotice, {.force = true}, {});
    Settle();
    ASSERT_TRUE(Room().RingCallerNow(0));
    RunPumps(5);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    PressKey(VK_ESCAPE);
    RunPumps(5);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::InfoNotice));
    EXPECT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
}

} // namespace
