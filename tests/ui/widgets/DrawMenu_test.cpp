// The owner-drawn menu on the headless main window: placement, highlight, keys, closing, the
// modal loop, measuring, and pictures of a menu with every item kind.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "duilib/UIHighContrast.h"
#include "tests/ui/widgets/WidgetsFixture.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/MainWindow.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"
#include "win/WindowHooks.h"

namespace {

// Ids are kept in the order of the calls, so a test compares the whole list, and a second or stray
// call shows up as an extra element. Menus given the same sink, such as a parent and its submenu,
// report into the same lists.
class RecordingSink final : public IDrawMenuSink {
public:
    void OnMenuAction(int id) override { actions.push_back(id); }
    void OnMenuItemEnter(int id) override { entered.push_back(id); }
    void OnMenuShown() override { ++shown; }
    void OnMenuDestroyed() override { ++destroyed; }
    std::vector<int> actions;
    std::vector<int> entered;
    int shown = 0;
    int destroyed = 0;
};

// The percentage sets both values: 100 gives 96 dpi and 200 gives 192, so the DPI and the scale
// factor agree.
class Scale final : public DuiLib::CScalable {
public:
    explicit Scale(int percent) { SetDpiAndScaleFactor(96 * percent / 100, percent); }
};

// A plain pop-up of the main window that only counts the presses it gets.
class PressTarget final : public DuiLib::CWindowWnd {
public:
    const wchar_t* GetWindowClassName() const override { return L"PressTarget"; }
    // The press is counted before default handling, and the message is then passed on unchanged,
    // so the window otherwise behaves like an ordinary one.
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_LBUTTONDOWN)
            ++presses;
        return DefWindowProc(msg, wParam, lParam);
    }
    int presses = 0;
};

class DrawMenuTest : public WidgetsTest {
protected:
    HWND Owner() const;
    // Items 1..4 of 40 units, 200 wide, no margins.
    void Fill(CDrawMenu& menu, int count = 4)
    {
        menu.InitMenu(Owner(), &sink, {}, MakeMenuImageInfo(L"menu_item_normal.png"),
                      MakeMenuImageInfo(L"menu_item_hover.png"), MakeMenuImageInfo(L"Menu_seperatorbk_default.png"), {},
                      0, 0, 0, 0, false);
        // Ids start at 1 while indexes start at 0: the item with id 2 is at index 1. The tests
        // compare chosen items by id and the highlight by index, so the two numbers for one item
        // differ by one.
        for (int id = 1; id <= count; ++id)
            menu.AddItem(id, L"Item " + std::to_wstring(id), L"", -1, -1, false, 40, 0, L"", L"");
        // The fixed width keeps the expected rectangles independent of how wide the font draws the
        // texts. Four items of 40 give the height of 160.
        menu.SetFixedWidth(200);
    }
    // With modal set, TrackPopup returns only when its loop has ended; without it, the menu is
    // still open after Settle and the test can act on it.
    void Show(CDrawMenu& menu, POINT at, bool modal = false, int autoCloseMs = 0)
    {
        menu.TrackPopup(Owner(), at, false, modal, autoCloseMs, false, false, nullptr);
        Settle();
    }
    // A point of the menu's client area (logical = pixels at 100 %) as the root window sees it.
    void SendToMenu(CDrawMenu& menu, UINT msg, POINT client)
    {
        // MAKELPARAM packs x into the low and y into the high 16 bits, as mouse messages expect.
        // Because the menus from Fill have no margins, y alone picks the item: 20 is in the first
        // (0..40), 60 in the second (40..80).
        win::SendMessage(menu.GetHWND(), msg, 0, MAKELPARAM(client.x, client.y));
        Settle();
    }

    // A member of the fixture, so it outlives the menus, which are locals of the test bodies and
    // hold its address.
    RecordingSink sink;
};

HWND DrawMenuTest::Owner() const
{
    return Window()->GetHWND();
}

TEST_F(DrawMenuTest, PlacementKeepsTheMenuInsideTheWorkArea)
{
    // The expected edges come from the point, the alignment and then a shift back into the screen.
    // At x 1800 the menu would end at 2000, so it moves left by 80 to 1720; aligned right at x 100
    // it would begin at -100, so it begins at 0 instead.
    struct Case {
        const char* what;
        POINT at;
        bool alignRight;
        bool alignBottom;
        RECT expected;
    };
    // 200 x 160 menu on a 1920 x 1080 screen.
    const Case cases[] = {
        {"plain", {100, 100}, false, false, {100, 100, 300, 260}},
        {"right edge pushes left", {1800, 100}, false, false, {1720, 100, 1920, 260}},
        {"bottom edge pushes up", {100, 1000}, false, false, {100, 920, 300, 1080}},
        {"left of the screen", {-50, 100}, false, false, {0, 100, 200, 260}},
        {"align right", {500, 100}, true, false, {300, 100, 500, 260}},
        {"align right at the left edge", {100, 100}, true, false, {0, 100, 200, 260}},
        {"align bottom", {100, 500}, false, true, {100, 340, 300, 500}},
        {"align bottom at the top edge", {100, 50}, false, true, {100, 0, 300, 160}},
    };
    CDrawMenu menu;
    Fill(menu);
    for (const Case& c : cases) {
        // The same menu is tracked again without being closed in between, so each round also
        // checks that a menu already on screen moves to its new place.
        menu.TrackPopup(Owner(), c.at, c.alignRight, false, 0, c.alignBottom, false, nullptr);
        const RECT r = menu.GetWindowRect();
        // RECT has neither a comparison nor a printer for the test library; as vectors, a failure
        // prints all four edges.
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.what;
        EXPECT_TRUE(menu.IsMenuVisible()) << c.what;
    }
    menu.DestroyMenu();
}

TEST_F(DrawMenuTest, ASubmenuThatDoesNotFitOpensOnTheOtherSide)
{
    CDrawMenu parent;
    Fill(parent);
    CDrawMenu sub;
    Fill(sub, 2);
    // The link to the parent, the parent's window as owner and the true passed to TrackPopup set
    // this case apart from two unrelated menus, where showing the second closes the first.
    sub.SetParentMenu(&parent);
    parent.TrackPopup(Owner(), POINT{1600, 100}, false, false, 0, false, false, nullptr);
    // The point lies 9 inside the parent's right edge (1600 + 200 = 1800). Opening to the right
    // would need 1791 + 200 = 1991, which is past the screen's 1920.
    sub.TrackPopup(parent.GetHWND(), POINT{1791, 90}, false, false, 0, false, true, nullptr);
    const RECT r = sub.GetWindowRect();
    // The result is 1427: the submenu's own 200 and the parent's 200 are taken off and 36 is added
    // back. Its right edge is then at 1627, which overlaps the parent's left edge at 1600 by 27.
    EXPECT_EQ(r.left, 1791 - 200 - 200 + 36);
    EXPECT_TRUE(parent.IsMenuVisible()) << "a submenu leaves its parent open";
    // The submenu goes first because it was given a pointer to its parent.
    sub.DestroyMenu();
    parent.DestroyMenu();
}

TEST_F(DrawMenuTest, ShowingASecondTopLevelMenuClosesTheFirst)
{
    CDrawMenu first;
    CDrawMenu second;
    Fill(first);
    Fill(second);
    Show(first, {100, 100});
    Show(second, {500, 100});
    EXPECT_FALSE(first.IsMenuVisible());
    EXPECT_TRUE(second.IsMenuVisible());
    // Exactly one end is announced, the first menu's; the second is still open here.
    EXPECT_EQ(CountAcc(DuiLib::EVENT_SYSTEM_MENUPOPUPEND), 1);
    first.DestroyMenu();
    second.DestroyMenu();
}

TEST_F(DrawMenuTest, HighlightSkipsWhatCannotBeChosenAndWraps)
{
    CDrawMenu menu;
    Fill(menu, 5);
    // By index the five items now are: 0 title, 1 normal, 2 separator, 3 disabled, 4 normal. Only
    // 1 and 4 can take the highlight, so each step below has just one right answer.
    menu.SetItemTitle(1, true);
    menu.FindItem(3)->m_separator = true;
    menu.EnableItem(4, false);
    Show(menu, {100, 100});
    // Reads the index, not the id, so the expected 1 and 4 are the items with ids 2 and 5.
    const auto hot = [&menu] { return menu.GetHotItemIndex(); };
    menu.MoveHotItem(true);
    EXPECT_EQ(hot(), 1) << "the title is passed over";
    menu.MoveHotItem(true);
    EXPECT_EQ(hot(), 4) << "separator and disabled item passed over";
    menu.MoveHotItem(true);
    EXPECT_EQ(hot(), 1) << "past the end, round to the start";
    menu.MoveHotItem(false);
    EXPECT_EQ(hot(), 4) << "before the start, round to the end";
    EXPECT_EQ(accEvents.back().event, DuiLib::EVENT_OBJECT_FOCUS);
    EXPECT_EQ(accEvents.back().child, 5) << "child = index + 1";
    EXPECT_TRUE(menu.IsItemEnabled(99)) << "an unknown id counts as enabled";
    EXPECT_EQ(menu.GetItemData(99), 0);
    EXPECT_TRUE(menu.GetItemDataString(99).empty());
    // Nothing is checked afterwards: an unknown id with a null submenu just has to be survived.
    menu.SetSubMenu(99, nullptr, 1);
    menu.DestroyMenu();
}

// Keys typed while the owner has the focus reach the menu through its hook on the owner: the
// menu's own keys stop there, the rest go on to the owner.
TEST_F(DrawMenuTest, KeysReachTheMenuThroughTheOwner)
{
    // A hook older than the menu's stands for the owner's own window procedure.
    int ownerKeys = 0;
    // It must be added before the menu is shown, so that it counts just the keys the menu lets
    // through. Leaving handled false passes every message on, so counting does not change what the
    // owner does.
    const UINT_PTR owner = win::AddMessageHook(Owner(), [&ownerKeys](HWND, UINT msg, WPARAM, LPARAM, bool& handled) {
        ownerKeys += msg == WM_KEYDOWN ? 1 : 0;
        handled = false;
        return LRESULT{0};
    });
    CDrawMenu menu;
    Fill(menu);
    Show(menu, {100, 100});
    // The first Down highlights index 0 and the second index 1; the letter then leaves the
    // highlight where it is.
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey('A');
    EXPECT_EQ(menu.GetHotItemIndex(), 1);
    EXPECT_EQ(ownerKeys, 1) << "the arrows stop at the menu, other keys go on";
    PressKey(VK_RETURN);
    // Enter chooses the highlighted index 1, which is id 2. The owner's count stays at 1 below, so
    // Enter too was kept by the menu.
    EXPECT_EQ(sink.actions, std::vector<int>{2});
    EXPECT_FALSE(menu.IsMenuVisible());
    EXPECT_EQ(ownerKeys, 1);
    // The hook's lambda holds a reference to the local ownerKeys, so it has to go before the test
    // returns.
    win::RemoveMessageHook(owner);
    menu.DestroyMenu();
}

// Every way a menu ends goes through CloseMenu once: the pop-up end is announced, highlights and
// the open submenu are reset, the hooks are gone.
TEST_F(DrawMenuTest, EveryCloseRunsCloseMenuOnce)
{
    enum class Way {
        Escape,
        EnterOnNothing,
        PressOutside,
        CloseChain,
        PressOnOwner,
        CloseMenu
    };
    const std::pair<Way, const char*> ways[] = {
        {Way::Escape, "Escape"},
        {Way::EnterOnNothing, "Enter on nothing"},
        {Way::PressOutside, "press outside"},
        {Way::CloseChain, "close-chain message"},
        {Way::PressOnOwner, "press on the owner"},
        {Way::CloseMenu, "CloseMenu itself"},
    };
    for (const auto& [way, what] : ways) {
        CDrawMenu menu;
        Fill(menu);
        Show(menu, {100, 100});
        // A highlight is set first so that the later check for -1 proves it was reset. Enter needs
        // the opposite start: with item 0 highlighted it would choose that item instead of just
        // closing.
        menu.SetHotItem(way == Way::EnterOnNothing ? -1 : 0);
        // Cleared after the menu is shown, so that the count below covers this round's close alone
        // and not the showing or earlier rounds.
        accEvents.clear();
        switch (way) {
        case Way::Escape:
            PressKey(VK_ESCAPE);
            break;
        case Way::EnterOnNothing:
            PressKey(VK_RETURN);
            break;
        case Way::PressOutside:
            // The return value tells whether the press hit the menu. It covers 100..300 by
            // 100..260, so (1500, 900) is outside and (150, 150) inside. Settle then lets the
            // close finish before the checks.
            EXPECT_FALSE(menu.HandleMouseDownOutside(WM_LBUTTONDOWN, POINT{1500, 900}));
            EXPECT_TRUE(menu.HandleMouseDownOutside(WM_LBUTTONDOWN, POINT{150, 150})) << "a press on the menu";
            Settle();
            break;
        case Way::CloseChain:
            // Posted, not sent, so the message is handled only once Settle runs the queue.
            win::PostMessage(menu.GetHWND(), kMenuMsgCloseChain, 0, 0);
            Settle();
            break;
        case Way::PressOnOwner:
            // Unlike the direct call for a press outside, this goes in as real input on the main
            // window and has to find its way to the menu.
            TapAt(POINT{1500, 300});
            break;
        case Way::CloseMenu:
            menu.CloseMenu();
            break;
        }
        EXPECT_FALSE(menu.IsMenuVisible()) << what;
        EXPECT_EQ(CountAcc(DuiLib::EVENT_SYSTEM_MENUPOPUPEND), 1) << what;
        EXPECT_EQ(menu.GetHotItemIndex(), -1) << what;
        // A hook left attached would keep a closed menu listening to the window's messages.
        EXPECT_FALSE(menu.GetTopLevelHook()->IsAttached()) << what;
        EXPECT_EQ(menu.GetItemCount(), 4) << what << ": closing keeps the items";
        menu.DestroyMenu();
    }
    // The sink is shared by all six rounds, so one check after the loop covers every way of
    // closing.
    EXPECT_TRUE(sink.actions.empty()) << "no close chose an item";
}

TEST_F(DrawMenuTest, ClosingAParentClosesItsOpenSubmenu)
{
    CDrawMenu parent;
    Fill(parent);
    CDrawMenu sub;
    Fill(sub, 2);
    // Id 2 is the second item, at 40..80 in the menu. The moves to y 60 below hit it, and those to
    // y 20 hit the item above it.
    parent.SetSubMenu(2, &sub, 1);
    Show(parent, {100, 100});
    SendToMenu(parent, WM_MOUSEMOVE, POINT{50, 60});
    ASSERT_TRUE(sub.IsMenuVisible()) << "hovering an item with a submenu opens it (below the item)";
    const RECT r = sub.GetWindowRect();
    // The menu's top at 100 plus two items of 40 gives 180, the lower edge of the item that owns
    // the submenu.
    EXPECT_EQ(r.top, 100 + 80);
    // Keys go to the innermost menu first: Escape closes the submenu, Left as well.
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(sub.IsMenuVisible());
    EXPECT_TRUE(parent.IsMenuVisible());
    // Escape closed the submenu while the pointer was still on its item. Going to the first item
    // and back makes a new hover, which opens it again.
    SendToMenu(parent, WM_MOUSEMOVE, POINT{50, 20});
    SendToMenu(parent, WM_MOUSEMOVE, POINT{50, 60});
    ASSERT_TRUE(sub.IsMenuVisible());
    PressKey(VK_LEFT);
    EXPECT_FALSE(sub.IsMenuVisible());
    EXPECT_TRUE(parent.IsMenuVisible());
    SendToMenu(parent, WM_MOUSEMOVE, POINT{50, 20});
    SendToMenu(parent, WM_MOUSEMOVE, POINT{50, 60});
    ASSERT_TRUE(sub.IsMenuVisible());
    // The submenu is open at this point and is never told to close itself, so its end below can
    // come only from the parent.
    parent.CloseMenu();
    EXPECT_FALSE(parent.IsMenuVisible());
    EXPECT_FALSE(sub.IsMenuVisible()) << "closing a menu closes its submenus";
    sub.DestroyMenu();
    parent.DestroyMenu();
}

// A press in another window while a modal menu runs ends the loop and the whole chain, and the
// press still reaches that window.
TEST_F(DrawMenuTest, APressElsewhereEndsTheModalChainAndReachesItsWindow)
{
    PressTarget other;
    // At 1500..1700 by 800..1000 this window is well clear of the menu at 100..300, so the press
    // posted to it is outside the menu.
    ASSERT_NE(other.Create(Owner(), L"other", DuiLib::UI_WS_POPUP, 0, 1500, 800, 200, 200), nullptr);
    other.ShowWindow(true, false);
    CDrawMenu menu;
    Fill(menu);
    // Posted before the menu opens because the modal TrackPopup does not return until its loop
    // ends. The press waits in the queue and is what ends the loop; without it the test would
    // hang.
    win::PostMessage(other.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    menu.TrackPopup(Owner(), POINT{100, 100}, false, true, 0, false, false, nullptr);
    EXPECT_FALSE(menu.IsModalRunning()) << "the loop ended";
    EXPECT_EQ(other.presses, 1);
    // The loop has ended by now, but the chain closes only after the press was delivered, so the
    // queue has to run once more before visibility is checked.
    Settle();
    EXPECT_FALSE(menu.IsMenuVisible()) << "the chain closed after the press";
    EXPECT_EQ(CountAcc(DuiLib::EVENT_SYSTEM_MENUPOPUPEND), 1);
    menu.DestroyMenu();
}

TEST_F(DrawMenuTest, AModalMenuTakesTheKeysAndChoosesAnItem)
{
    CDrawMenu menu;
    Fill(menu);
    // The keys are queued before the modal call, which blocks, and go to the owner rather than to
    // the menu. Two Downs reach index 1 and Space chooses it, giving id 2; choosing also ends the
    // loop, so TrackPopup returns.
    win::PostMessage(Owner(), WM_KEYDOWN, VK_DOWN, 0);
    win::PostMessage(Owner(), WM_KEYDOWN, VK_DOWN, 0);
    win::PostMessage(Owner(), WM_KEYDOWN, VK_SPACE, 0);
    menu.TrackPopup(Owner(), POINT{100, 100}, false, true, 0, false, false, nullptr);
    EXPECT_EQ(sink.actions, std::vector<int>{2});
    EXPECT_FALSE(menu.IsMenuVisible());
    menu.DestroyMenu();
}

TEST_F(DrawMenuTest, AutoCloseWaitsWhileThePointerIsOverTheMenu)
{
    CDrawMenu menu;
    Fill(menu);
    Show(menu, {100, 100}, false, 3000);
    // This uses up 2000 of the 3000 ms. Were the timer not stopped by the pointer, it would run
    // out 1000 ms into the next wait.
    AdvanceMs(2000);
    SendToMenu(menu, WM_MOUSEMOVE, POINT{50, 20});
    EXPECT_EQ(sink.entered, std::vector<int>{1});
    AdvanceMs(10000);
    EXPECT_TRUE(menu.IsMenuVisible()) << "the pointer entering stopped the timer";
    SendToMenu(menu, WM_MOUSELEAVE, POINT{});
    EXPECT_EQ(menu.GetHotItemIndex(), -1);
    // 2999 ms is just inside a full new period and the 2 ms after it just past the end. A timer
    // that resumed with the 1000 ms left over would have closed the menu already.
    AdvanceMs(2999);
    EXPECT_TRUE(menu.IsMenuVisible()) << "leaving starts the full period again";
    AdvanceMs(2);
    EXPECT_FALSE(menu.IsMenuVisible());
    EXPECT_EQ(CountAcc(DuiLib::EVENT_SYSTEM_MENUPOPUPEND), 1);
    menu.DestroyMenu();
}

TEST_F(DrawMenuTest, ATapChoosesTheItemUnderTheFinger)
{
    CDrawMenu menu;
    Fill(menu);
    Show(menu, {100, 100});
    // In screen coordinates: 100 below the menu's top, so inside the third item (80..120), which
    // has id 3.
    TapAt(POINT{150, 100 + 100});
    EXPECT_EQ(sink.actions, std::vector<int>{3});
    EXPECT_FALSE(menu.IsMenuVisible());
    menu.DestroyMenu();
}

TEST_F(DrawMenuTest, MeasuringCapsAtTheMaximumAndCountsImagesInLayoutUnits)
{
    CDrawMenu menu;
    menu.InitMenu(Owner(), &sink, {}, {}, {}, {}, MenuImageInfo{L"menu_tick.png", 2}, 0, 0, 0, 0, false);
    menu.AddItem(1, L"A rather long item text that measures far more than two hundred units", L"", -1, -1, false, 40, 0,
                 L"", L"");
    menu.SetMaxWidth(200);
    // The cap is not applied to a single item, which still measures its full text; it limits only
    // the content width of the whole menu, checked next.
    EXPECT_GT(menu.MeasureItemWidth(menu.FindItem(1)), 250);
    EXPECT_EQ(menu.UpdateContentWidth(), 200);

    CDrawMenu pictured;
    pictured.InitMenu(Owner(), &sink, {}, {}, {}, {}, MenuImageInfo{L"menu_tick.png", 2}, 0, 0, 0, 0, false);
    pictured.SetLeftPadding(8);
    pictured.SetLeftImageGap(6);
    pictured.AddItem(1, L"Tick", L"menu_tick.png", 0, 1, false, 40, 0, L"", L"");
    // Same text as the first item but no picture, so any difference in width or text position
    // between the two comes from the picture and its gap alone.
    pictured.AddItem(2, L"Tick", L"", -1, -1, false, 40, 0, L"", L"");
    pictured.ShowItemImage(1, false);
    // The expected numbers are the same at both scales because layout and measuring work in
    // unscaled units. If one of them counted pixels, the picture would come out as 48 at 200 % and
    // the comparison would fail.
    for (int percent : {100, 200}) {
        Scale scale(percent);
        pictured.TrackPopup(Owner(), POINT{100, 100}, false, false, 0, false, false, &scale);
        const DrawMenuItemLayout one = pictured.LayoutItem(1);
        EXPECT_EQ(one.leftImage.right - one.leftImage.left, 24) << percent;
        EXPECT_EQ(one.text.left, one.leftImage.right + 6) << "a hidden image still shifts the text, " << percent;
        const DrawMenuItemLayout two = pictured.LayoutItem(2);
        EXPECT_EQ(two.text.left, two.item.left + 8) << "no image, no space for one";
        // Measured and drawn in the same unit: the picture and its gap add as much width as they
        // push the text along.
        const int withPicture = pictured.MeasureItemWidth(pictured.FindItem(1));
        const int without = pictured.MeasureItemWidth(pictured.FindItem(2));
        EXPECT_EQ(withPicture - without, 24 + 6) << percent;
        EXPECT_EQ(one.text.left - two.text.left, 24 + 6) << percent;
    }
    menu.DestroyMenu();
    pictured.DestroyMenu();
}

TEST_F(DrawMenuTest, AMenuAsksForItsAccessibleObjectOnce)
{
    CDrawMenu menu;
    Fill(menu);
    Show(menu, {100, 100});
    menu.FindItem(2)->SetName(L"Second item");
    const LRESULT first = win::SendMessage(menu.GetHWND(), DuiLib::WM_GETOBJECT, 0, DuiLib::OBJID_CLIENT);
    const LRESULT again = win::SendMessage(menu.GetHWND(), DuiLib::WM_GETOBJECT, 0, DuiLib::OBJID_CLIENT);
    ASSERT_NE(first, 0);
    EXPECT_EQ(first, again);
    // The message result carries the address of the accessible object. The test only reads through
    // it and does not delete it.
    auto* proxy = reinterpret_cast<QAccProxyObject*>(first);
    EXPECT_EQ(proxy->GetChildCount(), 4);
    // A name that was set wins over the item's text. Children count from 0 here, so child 1 is the
    // item with id 2; child 0 has no name of its own and gives its text.
    EXPECT_EQ(proxy->GetChildName(1), L"Second item");
    EXPECT_EQ(proxy->GetChildName(0), L"Item 1");
    EXPECT_EQ(win::SendMessage(menu.GetHWND(), DuiLib::WM_GETOBJECT, 0, -1), 0);
    RECT r;
    menu.GetItemScreenRect(r, 1);
    // Index 1 begins one item height below the menu's top: 100 + 40 = 140, and ends at 180.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{100, 140, 300, 180}));
    menu.GetItemScreenRect(r, 9);
    // The rectangle still held 300 as its right edge from the call before, so the 0 shows that an
    // index past the end clears it rather than leaving it untouched.
    EXPECT_EQ(r.right, 0);
    menu.DestroyMenu();
}

// ----- Pictures ---------------------------------------------------------------------------------------

class EveryKindSink final : public IDrawMenuSink {
public:
    // Choosing items is not tested with this sink, so the action is ignored; the other calls keep
    // the interface's own defaults.
    void OnMenuAction(int) override {}
};

// Sets up the menu's look, then adds the items and changes them by id, which needs the item to
// exist already. The submenu is the caller's because the menu is given its address, so it has to
// live as long as the menu uses it.
void FillEveryKind(CDrawMenu& menu, HWND owner, IDrawMenuSink* sink, CDrawMenu& sub)
{
    menu.InitMenu(owner, sink, MenuImageInfo{L"menu_bk.png", 1, 16, 16, 16, 16},
                  MakeMenuImageInfo(L"menu_item_normal.png"), MakeMenuImageInfo(L"menu_item_hover.png"),
                  MakeMenuImageInfo(L"Menu_seperatorbk_default.png"), MenuImageInfo{L"menu_tick.png", 2}, 8, 12, 8, 12,
                  true);
    menu.AddImage(L"menu_arrow_right.png", 1);
    menu.SetFontSize(22);
    menu.SetTitleFontSize(18);
    menu.SetLeftPadding(16);
    menu.SetLeftImageGap(12);
    menu.SetRightPadding(16);
    menu.SetRightImageGap(12);
    menu.SetTextColors(0x2B2017, 0x2B2017);
    menu.SetDisabledTextColor(0xB3AAA3);
    menu.SetSecondTextColors(0x73665C, 0x73665C, 0xB3AAA3);
    menu.SetTitleTextColor(0x73665C);
    menu.SetCenterTitles(false);
    menu.SetTitleIndent(16);
    menu.SetSeparatorLine(0xEAE4E1, 1);
    // An item is added as a plain one and turned into a title by the next call; checked, disabled
    // and bold are set the same way.
    menu.AddItem(1, L"Camera", L"", -1, -1, false, 40, 0, L"", L"");
    menu.SetItemTitle(1, true);
    menu.AddItem(2, L"Front camera", L"menu_tick.png", 0, 1, false, 56, 0, L"", L"");
    menu.SetItemChecked(2, true);
    menu.AddItem(3, L"Room camera", L"menu_tick.png", 0, 1, false, 56, 0, L"", L"HD");
    // The picture is hidden but its space stays, so the texts of the checked and unchecked cameras
    // line up.
    menu.ShowItemImage(3, false);
    menu.AddItem(4, L"Content camera", L"menu_tick.png", 0, 1, false, 56, 0, L"", L"");
    menu.ShowItemImage(4, false);
    menu.EnableItem(4, false);
    menu.AddItem(5, L"", L"", -1, -1, true, 1, 0, L"", L"");
    menu.AddItem(6, L"Presets", L"", -1, -1, false, 56, 0, L"", L"");
    menu.SetItemRightImage(6, L"menu_arrow_right.png", 0);
    menu.SetSubMenu(6, &sub, 0);
    menu.AddItem(7, L"Reset the camera to its home position", L"", -1, -1, false, 56, 0, L"", L"");
    menu.SetItemBold(7, true);
    // Narrower than the long last item may want, so the picture also shows how a text meets the
    // limit.
    menu.SetMaxWidth(360);
}

TEST_F(DrawMenuTest, PictureOfAMenuWithEveryItemKind)
{
    EveryKindSink everySink;
    CDrawMenu sub;
    CDrawMenu menu;
    FillEveryKind(menu, Owner(), &everySink, sub);
    Show(menu, {760, 300});
    // The y is built from the layout: 12 top margin, 40 title, 56 first camera and 28, half of the
    // next item. That is 136, the middle of the item with index 2.
    SendToMenu(menu, WM_MOUSEMOVE, POINT{100, 12 + 40 + 56 + 28});
    EXPECT_EQ(menu.GetHotItemIndex(), 2);
    SavePicture("widgets_menu_every_kind");
    // What share of the menu's picture is drawn in one colour: the screen's pixels, as shown.
    const auto share = [this, &menu](uint32_t colour) {
        RECT rect{};
        menu.GetMenuRect(rect);
        const std::vector<uint32_t> pixels = Window()->GetTopLevelWindow()->ReadPresentedPixels();
        const SIZE size = Window()->GetTopLevelWindow()->GetClientSize();
        // The pixels are those of the whole top-level window, so the menu's origin is converted to
        // screen and then to main-window coordinates before it is used to index them.
        POINT origin{0, 0};
        (void)win::ClientToScreen(menu.GetHWND(), &origin);
        (void)win::ScreenToClient(Window()->GetHWND(), &origin);
        int same = 0;
        int all = 0;
        // The loops stop at the window's edge as well as at the menu's, so a menu reaching past
        // the window is not read out of bounds. The alpha bits are forced on before comparing, so
        // only red, green and blue decide.
        for (int y = origin.y + rect.top; y < origin.y + rect.bottom && y < size.cy; ++y)
            for (int x = origin.x + rect.left; x < origin.x + rect.right && x < size.cx; ++x, ++all)
                same += (pixels[static_cast<size_t>(y) * static_cast<size_t>(size.cx) + static_cast<size_t>(x)] |
                         0xFF000000u) == colour;
        // An empty rectangle gives 0 instead of a division by zero.
        return all ? static_cast<double>(same) / all : 0.0;
    };
    const uint32_t black = DuiLib::HighContrastGetColor(2);
    EXPECT_LT(share(black), 0.2) << "the menu's own look is not the high-contrast black";
    // The mode is global, not the menu's own, so it is switched off again below to keep it from
    // reaching later tests. The menu is repainted by hand before its pixels are read.
    DuiLib::HighContrastSetMode(true);
    menu.PaintWindow();
    SavePicture("widgets_menu_high_contrast");
    EXPECT_GT(share(black), 0.5) << "high contrast: the menu on black";
    // The limit is low because text and a thin frame cover only a small part of the menu.
    EXPECT_GT(share(DuiLib::HighContrastGetColor(0)), 0.005) << "with white text and frame";
    DuiLib::HighContrastSetMode(false);
    menu.DestroyMenu();
    sub.DestroyMenu();
}

} // namespace
