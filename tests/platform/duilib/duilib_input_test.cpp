// Input through the paint manager: capture, clicks, disabled subtrees, options, edits, lists,
// sliders, focus, timers, and handlers that destroy what sent them.

#include <gtest/gtest.h>

#include "DuiTestSupport.h"

using namespace DuiLib;
using duitest::Page;

namespace {

// Drives pages built from small markup strings with synthetic touch, mouse, key and clock input
// and checks what the controls report. All but the last test build a Page, act through its helpers
// or its paint manager, and then read page.notes, which counts notifications by type and, if
// given, by sender name. Where raw events matter, an EventLog hooked to a control's OnEvent
// records them as well. Queued work is pushed on by hand: timer tests advance page.clock and tests
// of queued notifies call RunPending before they count, so no result hangs on real time.
const char* kTwoButtons = R"(<Window size="400,300">
  <HorizontalLayout name="root">
    <Button name="A" width="100" height="50"/>
    <Button name="B" width="100" height="50"/>
    <VerticalLayout name="panel" width="150">
      <Button name="C" height="40"/>
      <Button name="D" height="40" enabled="false"/>
    </VerticalLayout>
  </HorizontalLayout>
</Window>)";

// Counts the raw events one control receives through its event source.
struct EventLog {
    // Types in order of arrival, repeats included, so an empty vector proves that no event of any
    // kind came.
    std::vector<int> types;
    // Returns true so that the control still handles the event itself. A false from an event
    // source stops the control, and the log would then change what it is meant to watch.
    bool OnEvent(TEventUI* e)
    {
        types.push_back(e->Type);
        return true;
    }
    [[nodiscard]] int Count(int type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
};

TEST(DuiInputTest, TapOnButtonSendsOneClick)
{
    Page page(kTwoButtons);
    page.Tap(L"A");
    EXPECT_EQ(page.notes.Count(L"click", L"A"), 1);
    // Counting without a sender covers the whole page, so a click from any other control would
    // show up here.
    EXPECT_EQ(page.notes.Count(L"click"), 1);
}

TEST(DuiInputTest, ReleaseGoesToThePressedControlAndGivesNoClickElsewhere)
{
    Page page(kTwoButtons);
    EventLog logA;
    EventLog logB;
    page.Find(L"A")->OnEvent += MakeDelegate(&logA, &EventLog::OnEvent);
    page.Find(L"B")->OnEvent += MakeDelegate(&logB, &EventLog::OnEvent);

    page.Down(page.CenterOf(L"A"));
    // The pointer is over B now, but A took the press and holds the capture, so A gets this move
    // and the release after it.
    page.Move(page.CenterOf(L"B"));
    page.Up(page.CenterOf(L"B"));

    EXPECT_EQ(logA.Count(UIEVENT_BUTTONDOWN), 1);
    EXPECT_EQ(logA.Count(UIEVENT_MOUSEMOVE), 1);
    EXPECT_EQ(logA.Count(UIEVENT_BUTTONUP), 1);
    // B must see nothing at all, not just no button events. A gives no click either, because the
    // release falls outside it.
    EXPECT_TRUE(logB.types.empty());
    EXPECT_EQ(page.notes.Count(L"click"), 0);
}

TEST(DuiInputTest, EachPointerKeepsItsOwnCapture)
{
    Page page(kTwoButtons);
    page.Down(page.CenterOf(L"A"), 1);
    // The last argument is the pointer id. With one capture shared by all pointers this second
    // press would take it from A, and A's click would be lost. Releasing in the opposite order
    // shows that neither release ends the other's press.
    page.Down(page.CenterOf(L"B"), 2);
    page.Up(page.CenterOf(L"B"), 2);
    page.Up(page.CenterOf(L"A"), 1);
    EXPECT_EQ(page.notes.Count(L"click", L"A"), 1);
    EXPECT_EQ(page.notes.Count(L"click", L"B"), 1);
}

TEST(DuiInputTest, MouseClickWorksLikeATap)
{
    Page page(kTwoButtons);
    // The mouse helpers stand in for the pointer ones here, and the notification must be the same.
    page.MouseDown(page.CenterOf(L"C"));
    page.MouseUp(page.CenterOf(L"C"));
    EXPECT_EQ(page.notes.Count(L"click", L"C"), 1);
}

TEST(DuiInputTest, DisabledContainerStopsItsChildrenAndKeepsTheirOwnState)
{
    Page page(kTwoButtons);
    CControlUI* panel = page.Find(L"panel");
    CControlUI* c = page.Find(L"C");
    CControlUI* d = page.Find(L"D");
    EventLog logC;
    c->OnEvent += MakeDelegate(&logC, &EventLog::OnEvent);

    panel->SetEnabled(false);
    // IsEnabled answers for the ancestors too: nothing was set on C itself, yet it reports false
    // while its panel is off.
    EXPECT_FALSE(c->IsEnabled());
    page.Tap(L"C");
    EXPECT_EQ(page.notes.Count(L"click"), 0);
    // Zero raw presses show that the input is stopped before it reaches C's event source, and not
    // merely that C declines to click.
    EXPECT_EQ(logC.Count(UIEVENT_BUTTONDOWN), 0);

    panel->SetEnabled(true);
    EXPECT_TRUE(c->IsEnabled());
    EXPECT_FALSE(d->IsEnabled()) << "a child disabled on its own stays disabled";
    page.Tap(L"D");
    // D's own flag was false from the markup on, so enabling the panel must not turn it on. The
    // count has no sender, so the panel must not click in D's place either.
    EXPECT_EQ(page.notes.Count(L"click"), 0);
    page.Tap(L"C");
    EXPECT_EQ(page.notes.Count(L"click", L"C"), 1);
}

TEST(DuiInputTest, OptionsOfAGroupExcludeEachOther)
{
    Page page(R"(<Window><HorizontalLayout>
        <Option name="o1" width="50" group="g" selected="true"/>
        <Option name="o2" width="50" group="g"/>
        <Option name="o3" width="50" group="g"/>
        <Option name="other" width="50" group="h" selected="true"/>
      </HorizontalLayout></Window>)");
    auto* o1 = page.FindAs<COptionUI>(L"o1");
    auto* o2 = page.FindAs<COptionUI>(L"o2");
    auto* o3 = page.FindAs<COptionUI>(L"o3");
    auto* other = page.FindAs<COptionUI>(L"other");
    ASSERT_TRUE(o1 && o2 && o3 && other);

    page.Tap(L"o2");
    EXPECT_FALSE(o1->IsSelected());
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_FALSE(o3->IsSelected());
    EXPECT_TRUE(other->IsSelected()) << "another group is untouched";
    EXPECT_EQ(page.notes.Count(L"selectchanged", L"o2"), 1);
    // The option that loses its selection reports too, so one tap gives two selectchanged: one
    // from o2 and one from o1.
    EXPECT_EQ(page.notes.Count(L"selectchanged", L"o1"), 1);

    // Tapping the selected option of a group keeps it selected.
    page.notes.Clear();
    page.Tap(L"o2");
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_EQ(page.notes.Count(L"selectchanged"), 0);
}

TEST(DuiInputTest, CheckBoxClickComesBeforeTheToggle)
{
    Page page(R"(<Window><VerticalLayout><CheckBox name="box" height="30"/></VerticalLayout></Window>)");
    auto* box = page.FindAs<CCheckBoxUI>(L"box");
    ASSERT_NE(box, nullptr);
    std::vector<std::pair<std::wstring, bool>> seen;
    // Stores the check state at the moment each notification arrives, which the counts in
    // page.notes cannot show. Other types are let through unrecorded so that the size of seen
    // stays exact.
    box->OnNotify += CDelegate(std::function<bool(void*)>([&seen, box](void* p) {
        const std::wstring& type = static_cast<TNotifyUI*>(p)->sType;
        if (type == L"click" || type == L"selectchanged")
            seen.emplace_back(type, box->GetCheck());
        return true;
    }));

    page.Tap(L"box");
    ASSERT_EQ(seen.size(), 2u);
    // A click handler still reads the old state, here unchecked; only selectchanged comes with the
    // new one.
    EXPECT_EQ(seen[0], std::make_pair(std::wstring(L"click"), false));
    EXPECT_EQ(seen[1], std::make_pair(std::wstring(L"selectchanged"), true));

    seen.clear();
    // Changes the state silently, while SetCheck below reports it. From code, SetCheck gives
    // selectchanged alone, with no click, hence one entry.
    box->SetCheckWithoutNotify(false);
    EXPECT_FALSE(box->GetCheck());
    EXPECT_TRUE(seen.empty());
    box->SetCheck(true);
    EXPECT_EQ(seen.size(), 1u);
}

// The order edit, pw, digits, ok is also the Tab order that TabMovesFocusAmongTabStops expects, so
// a control added or moved here changes that test.
const char* kEditPage = R"(<Window><VerticalLayout>
    <Edit name="edit" height="30" maxchar="5"/>
    <RichEdit name="pw" height="30" password="true"/>
    <Edit name="digits" height="30" numberonly="true"/>
    <Button name="ok" height="30"/>
  </VerticalLayout></Window>)";

TEST(DuiInputTest, EditTakesTypingEditingKeysAndLimits)
{
    Page page(kEditPage);
    auto* edit = page.FindAs<CEditUI>(L"edit");
    ASSERT_NE(edit, nullptr);
    page.Tap(L"edit");
    EXPECT_EQ(page.manager->GetFocus(), edit);
    EXPECT_EQ(page.notes.Count(L"setfocus", L"edit"), 1);

    page.Type(L"abc");
    EXPECT_EQ(edit->GetText(), L"abc");
    // One textchanged for each character typed, not one for the whole string.
    EXPECT_EQ(page.notes.Count(L"textchanged", L"edit"), 3);

    page.KeyDown(VK_BACK);
    EXPECT_EQ(edit->GetText(), L"ab");
    page.KeyDown(VK_HOME);
    page.Char(L'X');
    EXPECT_EQ(edit->GetText(), L"Xab");
    page.KeyDown(VK_END);
    // From the end of "Xab" the caret steps back to between a and b, so Delete takes the b and
    // leaves "Xa" with the caret at its end.
    page.KeyDown(VK_LEFT);
    page.KeyDown(VK_DELETE);
    EXPECT_EQ(edit->GetText(), L"Xa");

    // Two characters are there and maxchar is 5, so 1, 2 and 3 fit while 4 and 5 are dropped.
    page.Type(L"12345");
    EXPECT_EQ(edit->GetText(), L"Xa123") << "maxchar 5";

    page.notes.Clear();
    page.KeyDown(VK_RETURN);
    page.KeyUp(VK_RETURN);
    EXPECT_EQ(page.notes.Count(L"return_keyup", L"edit"), 1);
    EXPECT_EQ(edit->GetText(), L"Xa123") << "Enter adds nothing to a single-line edit";

    page.Tap(L"ok");
    EXPECT_EQ(page.notes.Count(L"killfocus", L"edit"), 1);
    // The tap on ok took the focus from the edit, so this character must not reach it.
    page.Char(L'z');
    EXPECT_EQ(edit->GetText(), L"Xa123") << "typing goes to the focused control only";
}

TEST(DuiInputTest, PasswordAndNumberOnlyEdits)
{
    Page page(kEditPage);
    auto* pw = page.FindAs<CRichEditUI>(L"pw");
    auto* digits = page.FindAs<CEditUI>(L"digits");
    ASSERT_TRUE(pw && digits);
    EXPECT_TRUE(pw->IsPasswordMode());
    page.Tap(L"pw");
    page.Type(L"s3cr");
    EXPECT_EQ(pw->GetText(), L"s3cr") << "the page reads the real text";

    page.Tap(L"digits");
    // The letters are refused one by one and the digits around them kept, so "a1b2" leaves "12".
    page.Type(L"a1b2");
    EXPECT_EQ(digits->GetText(), L"12");

    // With everything selected the next character replaces the text: "12" becomes "7" and not
    // "127".
    digits->SetSelAll();
    page.Char(L'7');
    EXPECT_EQ(digits->GetText(), L"7");
}

// Three rows of 40 take 120 of the list's 200, so each row is in view and can be tapped without
// scrolling. The first two hold a label as a child control; the third carries its text itself.
const char* kListPage = R"(<Window><VerticalLayout>
    <List name="list" height="200" itemselectedbkcolor="#FF0000FF">
      <ListContainerElement name="row0" height="40"><Label name="label0" text="zero"/></ListContainerElement>
      <ListContainerElement name="row1" height="40"><Label name="label1" text="one"/></ListContainerElement>
      <ListLabelElement name="row2" height="40" text="two"/>
    </List>
  </VerticalLayout></Window>)";

TEST(DuiInputTest, ListRowTapClicksAndSelects)
{
    Page page(kListPage);
    auto* list = page.FindAs<CListUI>(L"list");
    ASSERT_NE(list, nullptr);
    EventLog listEvents;
    list->OnEvent += MakeDelegate(&listEvents, &EventLog::OnEvent);

    // The press lands on the row's label and is handled by the row.
    page.Tap(L"label1");
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(page.notes.Count(L"itemclick", L"row1"), 1);
    // The row sends itemclick but the list sends itemselect, so a handler has to look for a
    // different sender for each.
    EXPECT_EQ(page.notes.Count(L"itemselect", L"list"), 1);
    // The press and release on a row also reach the list's own event source, as one begin and one
    // end of a list move.
    EXPECT_EQ(listEvents.Count(UIEVENT_LISTMOVE_BEGIN), 1);
    EXPECT_EQ(listEvents.Count(UIEVENT_LISTMOVE_END), 1);
    auto* row1 = dynamic_cast<CListContainerElementUI*>(page.Find(L"row1"));
    ASSERT_NE(row1, nullptr);
    EXPECT_TRUE(row1->IsSelected());

    page.notes.Clear();
    // The third argument decides whether itemselect is sent: false here, true in the call for row
    // 0 below. Either way the row that was selected before is deselected.
    EXPECT_TRUE(list->SelectItem(2, false, false));
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_FALSE(row1->IsSelected());
    EXPECT_EQ(page.notes.Count(L"itemselect"), 0) << "selected without a notify";

    EXPECT_TRUE(list->SelectItem(0, false, true));
    EXPECT_EQ(page.notes.Count(L"itemselect", L"list"), 1);
    // There are rows 0 to 2 only. An index out of range returns false and leaves the selection
    // where it was, at 0.
    EXPECT_FALSE(list->SelectItem(7));
    EXPECT_EQ(list->GetCurSel(), 0);
}

TEST(DuiInputTest, ListActivatesWithEnterAndReportsUpdates)
{
    Page page(kListPage);
    auto* list = page.FindAs<CListUI>(L"list");
    ASSERT_NE(list, nullptr);
    // The second argument gives the list the focus. Nothing was tapped on this page, so without it
    // the Enter and Down keys below would have no list to go to.
    list->SelectItem(1, true, false);
    page.KeyDown(VK_RETURN);
    EXPECT_EQ(page.notes.Count(L"itemactivate", L"row1"), 1);
    page.KeyDown(VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 2);

    // The window's double click on a row activates it.
    LRESULT r = 0;
    const POINT p0 = page.CenterOf(L"label0");
    page.MouseDown(p0);
    page.MouseUp(p0);
    // Windows sends the second press of a double click as WM_LBUTTONDBLCLK in place of a
    // WM_LBUTTONDOWN, so the sequence is down, up, double click, up. The last release must not
    // count as another itemclick.
    page.manager->MessageHandler(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p0.x, p0.y), r);
    page.MouseUp(p0);
    EXPECT_EQ(page.notes.Count(L"itemactivate", L"row0"), 1);
    EXPECT_EQ(page.notes.Count(L"itemclick", L"row0"), 1) << "one click, then the activation";

    page.notes.Clear();
    auto* row = new CListLabelElementUI();
    row->SetName(L"row3");
    // The clicks above left row0 selected at index 0. A row put in front of it moves it to index
    // 1, and the selection has to move along.
    list->AddAt(row, 0);
    EXPECT_EQ(list->GetCurSel(), 1) << "the selection follows its row";
    EXPECT_EQ(row->GetIndex(), 0);
    page.manager->UpdateLayout();
    // The list's update notice is queued, so it is counted only after the layout has run and the
    // pending work is done.
    page.RunPending();
    EXPECT_EQ(page.notes.Count(L"listupdated", L"list"), 1);

    list->RemoveAt(1);
    // Index 1 is the selected row. Removing it leaves no selection, shown as -1, and does not pass
    // it to a neighbour. Three rows, one added and one removed make three again.
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetCount(), 3);
}

TEST(DuiInputTest, SliderReportsOnReleaseAndWhileMovingWhenAsked)
{
    Page page(R"(<Window><VerticalLayout>
        <Slider name="s" height="30" width="210" min="0" max="100" value="10" thumbsize="10,10"/>
        <Slider name="m" height="30" width="210" min="0" max="100" sendmove="true" thumbsize="10,10"/>
      </VerticalLayout></Window>)");
    auto* s = page.FindAs<CSliderUI>(L"s");
    auto* m = page.FindAs<CSliderUI>(L"m");
    ASSERT_TRUE(s && m);
    EXPECT_EQ(s->GetValue(), 10);
    const RECT r = s->GetPos();
    const int y = (r.top + r.bottom) / 2;
    // A thumb 10 wide in a slider 210 wide has 200 pixels of travel, and its centre is 5 pixels in
    // at the minimum. The move to 105 is thus (105 - 5) / 200 of the range, which gives 50.
    page.Down({r.left + 5, y});
    page.Move({r.left + 105, y});
    EXPECT_EQ(page.notes.Count(L"valuechanged"), 0);
    page.Up({r.left + 105, y});
    EXPECT_EQ(s->GetValue(), 50);
    EXPECT_EQ(page.notes.Count(L"valuechanged", L"s"), 1);

    const RECT rm = m->GetPos();
    const int ym = (rm.top + rm.bottom) / 2;
    page.Down({rm.left + 5, ym});
    // With sendmove each move reports: 55 stands for 25 and 205 for 100. The press adds nothing,
    // so there are two notices before the release and three after it.
    page.Move({rm.left + 55, ym});
    page.Move({rm.left + 205, ym});
    EXPECT_EQ(page.notes.Count(L"valuechanged", L"m"), 2);
    page.Up({rm.left + 205, ym});
    EXPECT_EQ(m->GetValue(), 100);
    EXPECT_EQ(page.notes.Count(L"valuechanged", L"m"), 3);

    s->SetValue(500);
    EXPECT_EQ(s->GetValue(), 100) << "clamped to the range";
}

TEST(DuiInputTest, TabMovesFocusAmongTabStops)
{
    Page page(kEditPage);
    page.Tap(L"edit");
    page.KeyDown(VK_TAB);
    EXPECT_EQ(page.manager->GetFocus(), page.Find(L"pw"));
    page.KeyDown(VK_TAB);
    // The first of these two Tabs stops at digits, the second at ok.
    page.KeyDown(VK_TAB);
    EXPECT_EQ(page.manager->GetFocus(), page.Find(L"ok"));
    // ok is the last stop, so Tab wraps round to the first one.
    page.KeyDown(VK_TAB);
    EXPECT_EQ(page.manager->GetFocus(), page.Find(L"edit"));
}

// A list and the buttons of its rows (a booking's Check In) are met in the tree's order both ways:
// Shift+Tab retraces each Tab.
TEST(DuiInputTest, ShiftTabRetracesTabThroughAListAndItsRowsButtons)
{
    Page page(R"(<Window><VerticalLayout>
        <Button name="before" height="30"/>
        <List name="list" height="120">
          <ListContainerElement name="row0" height="40">
            <Label name="title0" text="zero"/><Button name="checkin" width="80"/>
          </ListContainerElement>
          <ListContainerElement name="row1" height="40"><Label name="title1" text="one"/></ListContainerElement>
        </List>
        <Button name="after" height="30"/>
      </VerticalLayout></Window>)");
    // The rows and their labels are no stops themselves; only the list and the button inside row0
    // are.
    const std::vector<std::wstring> order{L"before", L"list", L"checkin", L"after"};
    // With no focus this gives an empty name, so a lost focus fails the comparison instead of
    // being dereferenced.
    const auto focused = [&page] { return page.manager->GetFocus() ? page.manager->GetFocus()->GetName() : L""; };
    page.Find(order.front())->SetFocus();
    for (size_t i = 1; i < order.size(); ++i) {
        page.manager->SetNextTabControl(true);
        EXPECT_EQ(focused(), order[i]) << "Tab " << i;
    }
    // The index is unsigned, so it is tested before it is lowered: the body runs for 2, 1 and 0
    // and ends there.
    for (size_t i = order.size() - 1; i-- > 0;) {
        page.manager->SetNextTabControl(false);
        EXPECT_EQ(focused(), order[i]) << "Shift+Tab back to stop " << i;
    }

    // A list whose rows all go while it has the focus (a search that matches no one) is still
    // where Tab and Shift+Tab go on from.
    for (const bool forward : {false, true}) {
        // The focus is set first and the rows are hidden after it, so the list empties while
        // focused. Both rows are shown again at the end of each pass, as the second pass needs the
        // same start.
        page.Find(L"list")->SetFocus();
        page.Find(L"row0")->SetVisible(false);
        page.Find(L"row1")->SetVisible(false);
        page.manager->SetNextTabControl(forward);
        EXPECT_EQ(focused(), forward ? L"after" : L"before") << "from the emptied list, forward " << forward;
        page.Find(L"row0")->SetVisible(true);
        page.Find(L"row1")->SetVisible(true);
    }
}

TEST(DuiInputTest, ControlTimersRunOnTheLoopClock)
{
    Page page(kTwoButtons);
    CControlUI* a = page.Find(L"A");
    EventLog log;
    a->OnEvent += MakeDelegate(&log, &EventLog::OnEvent);
    ASSERT_TRUE(page.manager->SetTimer(a, 1, 100));
    // A period of 100 fires at 100, 200 and 300 within these 350 ms.
    page.clock.AdvanceMs(350);
    EXPECT_EQ(log.Count(UIEVENT_TIMER), 3);
    page.manager->KillTimer(a, 1);
    page.clock.AdvanceMs(500);
    EXPECT_EQ(log.Count(UIEVENT_TIMER), 3);

    // A destroyed control's timers die with it.
    ASSERT_TRUE(page.manager->SetTimer(a, 2, 50));
    auto* root = dynamic_cast<CContainerUI*>(page.Find(L"root"));
    ASSERT_NE(root, nullptr);
    root->Remove(a);
    // Ten periods of 50 ms pass after the control is gone, so a timer that outlived it would fire
    // on a deleted object here.
    page.clock.AdvanceMs(500);
}

// A page whose click handler removes controls while their notify is being dispatched.
struct Remover {
    CContainerUI* container = nullptr;
    CControlUI* victim = nullptr;
    // Stays -1 if the handler never ran, which tells that case from a run that saw 0 deletions.
    int destroyedDuringHandler = -1;
    // Points to the test's counter, which the victim's OnDestroy raises.
    int* destroyed = nullptr;
    bool OnClick(TNotifyUI* msg)
    {
        // OnNotify carries every type of notification, so without this check another one could
        // remove the victim a second time.
        if (msg->sType != L"click")
            return true;
        // The victim is the sender itself in one test and the sender's ancestor in the other.
        // Reading the counter straight after this call shows whether the deletion was put off.
        container->Remove(victim);
        destroyedDuringHandler = *destroyed;
        return true;
    }
};

TEST(DuiInputTest, HandlerRemovingItsOwnButtonIsSafe)
{
    Page page(kTwoButtons);
    auto* panel = dynamic_cast<CContainerUI*>(page.Find(L"panel"));
    CControlUI* c = page.Find(L"C");
    ASSERT_TRUE(panel && c);
    int destroyed = 0;
    c->OnDestroy += CDelegate(std::function<bool(void*)>([&destroyed](void*) {
        ++destroyed;
        return true;
    }));
    Remover remover{panel, c, -1, &destroyed};
    c->OnNotify += MakeDelegate(&remover, &Remover::OnClick);

    page.Tap(L"C");
    EXPECT_EQ(remover.destroyedDuringHandler, 0) << "deleted only after the dispatch";
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(page.Find(L"C"), nullptr);
    EXPECT_EQ(page.notes.Count(L"click", L"C"), 1) << "the window still hears the click";
    // A tap elsewhere shows that no capture is left on the removed button.
    page.Tap(L"A");
    EXPECT_EQ(page.notes.Count(L"click", L"A"), 1);
}

TEST(DuiInputTest, HandlerRemovingTheWholePageIsSafe)
{
    Page page(R"(<Window><VerticalLayout name="host">
        <VerticalLayout name="page"><Button name="close" height="40"/><Edit name="e" height="30"/></VerticalLayout>
        <Button name="other" height="40"/>
      </VerticalLayout></Window>)");
    auto* host = dynamic_cast<CContainerUI*>(page.Find(L"host"));
    CControlUI* pageControl = page.Find(L"page");
    CControlUI* close = page.Find(L"close");
    ASSERT_TRUE(host && pageControl && close);
    int destroyed = 0;
    // Here the victim is the parent of the button that sends the click, so sender, siblings and
    // container all go at once.
    Remover remover{host, pageControl, -1, &destroyed};
    pageControl->OnDestroy += CDelegate(std::function<bool(void*)>([&destroyed](void*) {
        ++destroyed;
        return true;
    }));
    close->OnNotify += MakeDelegate(&remover, &Remover::OnClick);
    // The edit holds the focus and a timer when its page goes.
    page.Find(L"e")->SetFocus();
    page.manager->SetTimer(page.Find(L"e"), 3, 10);

    page.Tap(L"close");
    EXPECT_EQ(remover.destroyedDuringHandler, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(page.Find(L"close"), nullptr);
    // Both the edit and the tapped button lie in the removed page, so whichever of them had the
    // focus, none may be left.
    EXPECT_EQ(page.manager->GetFocus(), nullptr) << "focus on a destroyed control was dropped";
    // The edit's 10 ms timer would come due ten times in this span if it had outlived the edit.
    page.clock.AdvanceMs(100);
    page.Tap(L"other");
    EXPECT_EQ(page.notes.Count(L"click", L"other"), 1);
}

TEST(DuiInputTest, AsyncNotifyOfADestroyedSenderIsDropped)
{
    Page page(kTwoButtons);
    CControlUI* c = page.Find(L"C");
    // The last argument queues the notify instead of sending it now, which leaves time to remove C
    // before delivery.
    page.manager->SendNotify(c, L"custom", 0, 0, true);
    page.manager->SendNotify(page.Find(L"A"), L"custom", 0, 0, true);
    dynamic_cast<CContainerUI*>(page.Find(L"panel"))->Remove(c);
    page.RunPending();
    // Only A's notify arrives. C's was queued first, and dropping it must not hold back the one
    // behind it.
    EXPECT_EQ(page.notes.Count(L"custom"), 1);
    EXPECT_EQ(page.notes.Count(L"custom", L"A"), 1);
}

TEST(DuiInputTest, EventSourceReturningFalseStopsTheControl)
{
    Page page(kTwoButtons);
    // Lets the press through and refuses only the release. The click is made on release, so none
    // is sent.
    page.Find(L"A")->OnEvent += CDelegate(
        std::function<bool(void*)>([](void* p) { return static_cast<TEventUI*>(p)->Type != UIEVENT_BUTTONUP; }));
    page.Tap(L"A");
    EXPECT_EQ(page.notes.Count(L"click"), 0);
}

TEST(DuiInputTest, DelegatesAreRemovedByObjectAndMember)
{
    struct Handler {
        int calls = 0;
        bool On(TNotifyUI*)
        {
            ++calls;
            return true;
        }
    } h;
    CEventSource source;
    source += MakeDelegate(&h, &Handler::On);
    TNotifyUI msg;
    source(&msg);
    // This is a new delegate object, so the removal must match by target object and member
    // function and not by identity. The second call of source then finds no handler, and calls
    // stays at 1.
    source -= MakeDelegate(&h, &Handler::On);
    source(&msg);
    EXPECT_EQ(h.calls, 1);
    EXPECT_TRUE(source.IsEmpty());
}

} // namespace
