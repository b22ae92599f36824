// The touch helpers, the announcer, the usage-report texts, the view-move animation and the
// browser container, on the test clock.

#include <cstdlib>
#include <memory>

#include "DialogsFixture.h"
#include "duilib/UIAccessibility.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/IPageScrollable.h"
#include "ui/framework/KWAccNotifyCenter.h"
#include "ui/framework/LongPressEventHelper.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/MaxCharHelper.h"
#include "ui/framework/QBAnimation.h"
#include "ui/framework/UIEventReport.h"
#include "win/Touch.h"
#include "win/Window.h"

namespace {

// ----- Long press ---------------------------------------------------------------------------

struct PressLog : ILongPressEventSink {
    int shortPresses = 0;
    int longPresses = 0;
    int enters = 0;
    void OnShortPress(DuiLib::CControlUI*) override { ++shortPresses; }
    void OnLongPress(DuiLib::CControlUI*) override { ++longPresses; }
    void OnEnterKey(DuiLib::CControlUI*) override { ++enters; }
};

// Events are built by hand and passed straight to the helper under test, so those cases need no
// real window messages. Whatever Event doesn't set keeps the default of TEventUI.
class HelpersTest : public DialogsFixture {
protected:
    static DuiLib::TEventUI Event(int type, DuiLib::CControlUI* sender, POINT point, wchar_t key = 0)
    {
        DuiLib::TEventUI event;
        event.Type = type;
        event.pSender = sender;
        event.ptMouse = point;
        event.chKey = key;
        return event;
    }
};

// The hold time is the clock advance between button down and button up, so 599 ms must count as a
// short press and 600 ms already as a long one: the limit itself belongs to the long press.
TEST_F(HelpersTest, LongPressAt599And600Ms)
{
    DuiLib::CButtonUI button;
    button.SetPos({100, 100, 200, 160}, false);
    // The third case moves from x 120 to 124 and is released at 120 again after only 100 ms. By
    // time alone that would be a short press, but the move has cancelled it, and coming back to
    // the starting point doesn't revive it.
    struct Case {
        const char* name;
        int holdMs;
        POINT moveTo;
        int shortPresses, longPresses;
    } cases[] = {
        {"599 ms", 599, {120, 120}, 1, 0},
        {"600 ms", 600, {120, 120}, 0, 1},
        {"moved 4 px and back", 100, {124, 120}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sink and helper for each case, so the counts start at zero and no press state
        // carries over.
        PressLog sink;
        LongPressEventHelper helper;
        helper.Attach(&button, &sink);
        DuiLib::TEventUI down = Event(DuiLib::UIEVENT_BUTTONDOWN, &button, {120, 120});
        helper.OnControlEvent(&down);
        DuiLib::TEventUI move = Event(DuiLib::UIEVENT_MOUSEMOVE, &button, c.moveTo);
        helper.OnControlEvent(&move);
        m_clock->AdvanceMs(c.holdMs);
        DuiLib::TEventUI up = Event(DuiLib::UIEVENT_BUTTONUP, &button, {120, 120});
        helper.OnControlEvent(&up);
        // The counts are read only after the release, so the test fixes which press is reported,
        // not the moment at which a long press fires.
        EXPECT_EQ(sink.shortPresses, c.shortPresses);
        EXPECT_EQ(sink.longPresses, c.longPresses);
        // Key 13 is Enter. It must be reported once in every case, also after a cancelled press,
        // so the key path doesn't depend on how the mouse press ended.
        DuiLib::TEventUI enter = Event(DuiLib::UIEVENT_KEYUP, &button, {0, 0}, 13);
        helper.OnControlEvent(&enter);
        EXPECT_EQ(sink.enters, 1);
        EXPECT_FALSE(helper.OnControlEvent(nullptr));
    }
}

TEST_F(HelpersTest, TheThirtyThirdCharacterIsCut)
{
    DuiLib::CRichEditUI box;
    MaxCharHelper helper;
    helper.Attach(&box);
    // Attaching null must neither crash nor release the first box: the cut checked below is still
    // expected to work on it.
    helper.Attach(nullptr);
    Type(&box, std::wstring(32, L'a'));
    // Exactly 32 characters is within the limit and stays whole; the next text, one longer, loses
    // only its last character.
    EXPECT_EQ(box.GetText().size(), 32u);
    Type(&box, std::wstring(32, L'a') + L"b");
    EXPECT_EQ(std::wstring(box.GetText()), std::wstring(32, L'a'));
    // The rename dialog limits its box the same way.
    CommonDialog* rename = Open(DialogType{4}, L"Camera");
    Type(rename->m_pInputBox, std::wstring(40, L'x'));
    EXPECT_EQ(rename->GetInputText().size(), 32u);
}

// A name longer than the limit keeps its first 32 characters, wherever they end: inside a word
// or on a blank.
TEST_F(HelpersTest, ALongNameKeepsItsFirstThirtyTwoCharacters)
{
    // The cut counts characters and nothing else. The second text happens to end on a whole word,
    // because "Document camera over the lectern" is exactly 32 long. The third has 27 characters
    // up to "main" and keeps all five blanks after it, so trailing blanks aren't trimmed. The
    // fourth is 33 long without a blank and loses just its last letter.
    struct Case {
        const wchar_t* text;
        const wchar_t* kept;
    } const cases[] = {
        {L"Front camera above the main screen", L"Front camera above the main scre"},
        {L"Document camera over the lectern north", L"Document camera over the lectern"},
        {L"Front camera above the main     screen", L"Front camera above the main     "},
        {L"Ceilingcameraforthewholeboardroom", L"Ceilingcameraforthewholeboardroo"},
        {L"Short name", L"Short name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaxCharHelper::CutToLimit(c.text, 32), c.kept) << Bsx::WideToUtf8(c.text);
    // The same cut seen through the dialog, so the box and the static function can't drift apart.
    CommonDialog* rename = Open(DialogType{4}, L"Camera");
    Type(rename->m_pInputBox, L"Front camera above the main screen");
    EXPECT_EQ(rename->GetInputText(), L"Front camera above the main scre");
}

// ----- Touch scrolling ----------------------------------------------------------------------

class ScrollPage : public IPageScrollable {
public:
    explicit ScrollPage(DuiLib::CContainerUI* container) : m_container(container) {}
    // Switched off here, while the overrides of this class still answer: once the base destructor
    // runs, virtual calls no longer reach them.
    ~ScrollPage() override { EnableTouchScroll(false); }
    DuiLib::CContainerUI* GetScrollContainer() override { return m_container; }
    int GetTouchId() override { return 2; }

private:
    DuiLib::CContainerUI* m_container;
};

TEST_F(HelpersTest, DragScrollsTheContainerFromClientPoints)
{
    auto* container = new DuiLib::CVerticalLayoutUI();
    // 40 rows of 100 pixels make 4000 pixels of content for a view 600 high, so there is ample
    // room to scroll.
    for (int i = 0; i < 40; ++i) {
        auto* row = new DuiLib::CControlUI();
        row->SetFixedHeight(100);
        container->Add(row);
    }
    MainWindow* window = MainWindow::GetInstance();
    // Placed by hand (outside the window's layout): rows 100..700 of the client area.
    std::unique_ptr<DuiLib::CVerticalLayoutUI> owner(container);
    container->EnableScrollBar(true, false);
    container->SetPos({0, 100, 800, 700}, false);

    // Declared after the owner of the container, so it is destroyed first and its destructor still
    // finds the container alive.
    ScrollPage page(container);
    page.EnableTouchScroll(true);
    // Enabling a second time must not make touches count double: the 20 pixel drag below is
    // expected to scroll 20, not 40.
    page.EnableTouchScroll(true);
    // Fingers as the window layer delivers them: pointer messages, then WM_TOUCH to listeners.
    const auto touch = [window](DWORD flags, int x, int y) {
        const UINT msg = flags == win::TOUCHEVENTF_DOWN ? WM_POINTERDOWN
                         : flags == win::TOUCHEVENTF_UP ? WM_POINTERUP
                                                        : WM_POINTERUPDATE;
        // A finger that lifts is no longer in contact, so the up message goes without the
        // INCONTACT flag, while down and update carry it.
        const UINT pointerFlags =
            POINTER_MESSAGE_FLAG_PRIMARY | (msg == WM_POINTERUP ? 0 : POINTER_MESSAGE_FLAG_INCONTACT);
        win::SendMessage(window->GetHWND(), msg, MAKEWPARAM(1, pointerFlags), MAKELPARAM(x, y));
    };
    EXPECT_EQ(page.OnMainWindowTouch(0, 0), -1);
    // Outside the container: no drag, even into it.
    touch(win::TOUCHEVENTF_DOWN, 400, 50);
    touch(win::TOUCHEVENTF_MOVE, 400, 30);
    // The same 20 pixels of travel as the drag below, but begun at y 50, above the container's top
    // edge at 100, so the position stays 0.
    EXPECT_EQ(container->GetScrollPos().cy, 0) << container->GetPos().top << " " << container->GetPos().bottom;
    touch(win::TOUCHEVENTF_UP, 400, 30);
    // Inside: the finger 20 pixels up scrolls 20 further down.
    touch(win::TOUCHEVENTF_DOWN, 400, 400);
    EXPECT_TRUE(page.IsDragging()) << container->GetPos().top << " " << container->GetPos().bottom;
    touch(win::TOUCHEVENTF_MOVE, 400, 380);
    EXPECT_EQ(container->GetScrollPos().cy, 20);
    touch(win::TOUCHEVENTF_UP, 400, 380);
    // A dialog on top: no drag.
    Open(DialogType{46});
    // The same point that started a drag a moment ago; only the open dialog makes the difference.
    touch(win::TOUCHEVENTF_DOWN, 400, 400);
    EXPECT_FALSE(page.IsDragging());
    page.EnableTouchScroll(false);
}

// ----- Announcements and names --------------------------------------------------------------

TEST_F(HelpersTest, FiveAnnouncementsOneNowAndTheLastThreeFiveSecondsApart)
{
    // Makes the framework see a running screen reader whatever the test machine has.
    FrameworkServices::GetHooks().isScreenReaderRunning = [] { return true; };
    DuiLib::SetAccSupportEnabled(true);
    CKWAccNotifyCenter* center = CKWAccNotifyCenter::GetInstance();
    // The center is shared by the whole program, so texts or a running pace left from elsewhere
    // would upset the counts below.
    center->ResetForTesting();
    center->Notify(L"");
    EXPECT_EQ(center->GetWaitingCount(), 0u);
    // "one" is announced at once and the other four have to wait. Only three places are kept and
    // the oldest waiting text gives way, so "two" is dropped and never announced.
    for (const wchar_t* text : {L"one", L"two", L"three", L"four", L"five"})
        center->Notify(text);
    CAccNotifyWnd* window = center->GetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetAlertLabel(), nullptr);
    EXPECT_EQ(TextOf(window->GetAlertLabel()), L"one");
    EXPECT_EQ(window->GetLastEvent(), CAccNotifyWnd::kEventSystemAlert);
    EXPECT_EQ(center->GetWaitingCount(), 3u);
    // Each round checks the pace from both sides: at 4900 ms the next text must not be there yet,
    // at 5000 ms it must.
    for (const wchar_t* expected : {L"three", L"four", L"five"}) {
        m_clock->AdvanceMs(4900);
        EXPECT_NE(TextOf(window->GetAlertLabel()), expected);
        m_clock->AdvanceMs(100);
        EXPECT_EQ(TextOf(window->GetAlertLabel()), expected);
    }
    EXPECT_EQ(window->GetAlertCount(), 4);
    // With nothing left waiting, another full pace adds no alert; the count stays at "one" plus
    // the last three.
    m_clock->AdvanceMs(5000);
    EXPECT_EQ(window->GetAlertCount(), 4);
    EXPECT_EQ(window->GetAlertLabel()->GetAccProxyObject()->GetLabelProxyType(), 1);

    // A state the user just changed goes at once, before a text that waits, which comes a pace
    // after it.
    center->Notify(L"six");
    center->Notify(L"seven");
    m_clock->AdvanceMs(2000);
    // "muted" restarts the pace. Without that "seven" would follow 3000 ms later, 5000 after
    // "six"; instead it comes 5000 after "muted".
    center->NotifyNow(L"muted");
    EXPECT_EQ(TextOf(window->GetAlertLabel()), L"muted");
    m_clock->AdvanceMs(4900);
    EXPECT_EQ(TextOf(window->GetAlertLabel()), L"muted");
    m_clock->AdvanceMs(100);
    EXPECT_EQ(TextOf(window->GetAlertLabel()), L"seven");
    // The four from before, then "six", "muted" and "seven".
    EXPECT_EQ(window->GetAlertCount(), 7);
    center->ResetForTesting();
}

TEST_F(HelpersTest, AccessibleNames)
{
    DuiLib::CButtonUI button;
    // The button has a text of its own, so the empty result after clearing shows that the getter
    // doesn't fall back on it.
    button.SetText(L"shown text");
    SetAccessibleNameOfControl(&button, L"Mute microphone");
    EXPECT_EQ(GetAccessibleNameOfControl(&button), L"Mute microphone");
    SetAccessibleNameOfControl(&button, L"");
    EXPECT_TRUE(GetAccessibleNameOfControl(&button).empty()) << "an empty name clears it";
    SetAccessibleNameOfControl(nullptr, L"x");
    EXPECT_TRUE(GetAccessibleNameOfControl(nullptr).empty());
}

// ----- Usage reports ------------------------------------------------------------------------

TEST_F(HelpersTest, UIEventParameterTexts)
{
    // Pairs are written as id:value and joined by commas. A lone number goes under 96, and a
    // UIEventCount with a text under 96 and 11. A plain int before a text is the id instead, which
    // is why the count needs its own type. With two pairs both ids come first, then both texts.
    // Colons and commas inside a text aren't escaped.
    struct Case {
        Bsx::CStringT built;
        const wchar_t* expected;
    } cases[] = {
        {BuildUIEventParams(5), L"{{96:5}}"},
        {BuildUIEventParams(-2), L"{{96:-2}}"},
        {BuildUIEventParams(UIEventCount{3}, L"abc"), L"{{96:3,11:abc}}"},
        {BuildUIEventParams(11, L"a:b,c"), L"{{11:a:b,c}}"},
        {BuildUIEventParams(91, 92, L"true", L"false"), L"{{91:true,92:false}}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected);
    ReportUIEvent(6, 1, 144, L"");
    const auto reports = service.CallsNamed("ReportUIEvent");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ToString().find("{{"), std::string::npos) << "an empty text stays empty";
}

// ----- Animation ----------------------------------------------------------------------------

struct AnimationLog : IQBAnimationSink {
    int started = 0;
    int finished = 0;
    bool reachedEnd = false;
    void OnAnimationStarted(CQBAnimation*) override { ++started; }
    // The flag tells the two ways of finishing apart: true when the animation ran to its end,
    // false when it was stopped before.
    void OnAnimationFinished(CQBAnimation*, bool end) override
    {
        ++finished;
        reachedEnd = end;
    }
};

TEST_F(HelpersTest, ViewMoveStepsAndALateTick)
{
    DuiLib::CControlUI control;
    CQBViewMoveAnimation move;
    move.m_control = &control;
    move.m_from = {0, 0, 100, 50};
    move.m_to = {300, 100, 500, 150};
    EXPECT_FALSE(move.Start()) << "duration 0";
    move.m_duration = 300;
    AnimationLog sink;
    ASSERT_TRUE(move.Start());
    move.SetSink(&sink);
    EXPECT_EQ(sink.started, 0) << "the sink came after the start";
    // 120 of 300 ms is 0.4 of the way, and each edge moves linearly: left 0.4 * 300 = 120, top 0.4
    // * 100 = 40, right 100 + 0.4 * 400 = 260, which gives the width of 140.
    m_clock->AdvanceMs(120); // three ticks
    EXPECT_EQ(control.GetPos().left, 120);
    EXPECT_EQ(control.GetPos().top, 40);
    EXPECT_EQ(control.GetPos().right - control.GetPos().left, 140);
    // A tick long after the end lands exactly on the end and finishes.
    m_clock->SetNowMs(m_clock->NowMs() + 1000);
    // By now 1160 ms have passed of 300. Progress has to be capped at the end, or left would
    // overshoot to 1160.
    m_clock->AdvanceMs(40);
    EXPECT_EQ(control.GetPos().left, 300);
    EXPECT_EQ(control.GetPos().bottom, 150);
    EXPECT_EQ(sink.finished, 1);
    EXPECT_TRUE(sink.reachedEnd);
    move.Stop();
    EXPECT_EQ(sink.finished, 1) << "stopping an idle animation reports nothing";

    CQBViewMoveAnimation same;
    same.m_control = &control;
    same.m_duration = 300;
    // Equal rectangles leave nothing to move, so Start refuses although the duration is valid.
    same.m_from = same.m_to = {1, 2, 3, 4};
    EXPECT_FALSE(same.Start());

    // No duration is set on the plain animation, and unlike the view move it starts all the same
    // and runs until Stop, which reports a finish without the end reached.
    CQBAnimation endless;
    AnimationLog endlessSink;
    endless.SetSink(&endlessSink);
    ASSERT_TRUE(endless.Start());
    m_clock->AdvanceMs(10000);
    EXPECT_TRUE(endless.IsRunning());
    endless.Stop();
    EXPECT_EQ(endlessSink.finished, 1);
    EXPECT_FALSE(endlessSink.reachedEnd);
}

} // namespace
