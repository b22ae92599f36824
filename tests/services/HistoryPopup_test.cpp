/*
 * Tests the history pop-up twice over: on a scripted surface without a window, and in the main
 * window with a real nested message loop. TrackPopup builds and places the list, runs a modal loop
 * and returns once that loop has ended. On the scripted surface the loop is one call of the test's
 * script, which feeds keys and clicks back to the pop-up. The result is the chosen row's index, -1
 * when closed without a choice, or -2 when the list was cleared or emptied. Checks inside a script
 * or posted task count only if the loop ran, so the tests also look at results, loop counts or
 * flags afterwards.
 */
#include "ServicesTestEnv.h"

#include "common/Util/KWNotificationCenter.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIManager.h"
#include "reslib/reslib.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "support/TestResources.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/history/QBTRecentHistoryItem.h"
#include "ui/framework/history/QBTRecentHistoryListView.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win/Window.h"
#include "win_room/RoomInclude/MonitorData.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Paired with ReslibShutdown() in the TearDown of both fixtures that call it.
void LoadResources()
{
    qbt_test::StartTestResources();
}

// A surface without a window: layout 177 in a paint manager of its own, and a modal "loop" that
// plays a script of what the user does, then reports whether the pop-up closed itself.
class ScriptedSurface : public IHistoryPopupSurface {
public:
    // Called inside RunModalLoop while TrackPopup is still on the stack, so a script may refer to
    // the test's local variables. With no script the loop ends at once.
    std::function<void(ScriptedSurface&)> script;
    DuiLib::CPaintManagerUI pm;
    RECT rect{0, 0, 0, 0};
    // Cleared when a loop starts and set by EndModal. Nothing stops the script when it turns true,
    // so scripts check it themselves.
    bool ended{false};
    int loops{0};
    // The deepest nesting seen; a value above 1 would mean that the pop-up started a loop inside
    // its own.
    int maxDepth{0};
    int depth{0};
    bool quitProgram{false};

    DuiLib::CContainerUI* Create(DuiLib::INotifyUI* notifier) override
    {
        DuiLib::CDialogBuilder builder;
        auto* root = dynamic_cast<DuiLib::CContainerUI*>(builder.Create(177, L"xml", nullptr, &pm));
        // The cast gives null both when the layout cannot be built and when its root is not a
        // container, and the caller is told with null.
        if (!root)
            return nullptr;
        pm.AttachDialog(root);
        pm.AddNotifier(notifier);
        m_root = root;
        return root;
    }
    bool Exists() const override { return m_root != nullptr; }
    void MoveAndShow(const RECT& rc) override
    {
        rect = rc;
        // The layout is placed from its own origin while rect keeps the position asked for. A rect
        // at (62, 185) of 400 by 267 gives the root (0, 0, 400, 267).
        m_root->SetPos(RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top});
    }
    RECT GetRect() const override { return rect; }
    bool RunModalLoop(const std::function<bool(const MSG&)>& f) override
    {
        // Kept so that Key and PressAt can hand messages to the pop-up as a real loop would.
        filter = f;
        ended = false;
        ++loops;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (script)
            script(*this);
        --depth;
        return !quitProgram;
    }
    void EndModal() override { ended = true; }
    bool IsPressOutside(const MSG& msg) const override
    {
        // Counts just presses to the right of the pop-up as outside. With the right edge at 462,
        // the press at x 5000 qualifies.
        return msg.message == WM_LBUTTONDOWN && GET_X_LPARAM(msg.lParam) > rect.right;
    }
    void Destroy() override
    {
        // A second call does nothing. Clearing m_root below is what makes Exists() report false.
        if (!m_root)
            return;
        pm.AttachDialog(nullptr);
        m_root = nullptr;
    }

    // What the user does.
    bool Key(UINT vk)
    {
        // The filter's return value is passed back; true means that the pop-up swallowed the
        // message.
        MSG msg{};
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        return filter(msg);
    }
    bool PressAt(int x, int y)
    {
        MSG msg{};
        msg.message = WM_LBUTTONDOWN;
        msg.lParam = MAKELPARAM(x, y);
        return filter(msg);
    }
    // Goes through the paint manager, so it reaches the notifier that Create added.
    void Notify(DuiLib::CControlUI* sender, const wchar_t* type) { pm.SendNotify(sender, type); }
    // Looked up by name on each call, because a pop-up opened again builds its layout anew.
    DuiLib::CListUI* List() { return dynamic_cast<DuiLib::CListUI*>(pm.FindControl(L"RecentHistory_List")); }
    // The index must be that of an existing row, since the cast checks nothing.
    QBTRecentHistoryItem* Row(int i) { return static_cast<QBTRecentHistoryItem*>(List()->GetItemAt(i)); }

    // Set by RunModalLoop. Before the first loop it is empty, and calling an empty std::function
    // throws, so Key and PressAt belong inside a script.
    std::function<bool(const MSG&)> filter;

private:
    DuiLib::CContainerUI* m_root{nullptr};
};

class HistoryPopupTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        LoadResources();
        QBTCallOutHistory::DestroyInstance();
        QBTRecentJoin::DestroyInstance();
        // The three calls share one time, so the order of adding decides: 5550003, added last, is
        // the first row.
        for (const wchar_t* n : {L"5550001", L"5550002", L"5550003"})
            QBTCallOutHistory::GetInstance()->AddHistory(n, 1, 1'700'000'000);
    }
    void TearDown() override
    {
        QBTCallOutHistory::DestroyInstance();
        QBTRecentJoin::DestroyInstance();
        ReslibShutdown();
        ServicesTest::TearDown();
    }

    // A pop-up over the scripted surface, sized as the phone page sizes it.
    std::unique_ptr<QBTRecentHistoryListView> Popup(int kind, ScriptedSurface*& surface)
    {
        auto owned = std::make_unique<ScriptedSurface>();
        // The view takes ownership of the surface, so this raw pointer is good only while the view
        // lives.
        surface = owned.get();
        auto view = std::make_unique<QBTRecentHistoryListView>(kind, std::move(owned));
        view->SetWidth(400);
        view->SetHeightLimit(600);
        view->SetClearButtonHeight(40);
        view->SetRowHeight(50);
        return view;
    }
};

TEST_F(HistoryPopupTest, ChoicesMinusOneMinusTwoAndAnIndex)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedSurface&)> user;
        int result;
        size_t left; // entries left in the store
    } cases[] = {
        {"Escape", [](ScriptedSurface& s) { EXPECT_TRUE(s.Key(VK_ESCAPE)); }, -1, 3},
        {"press outside is swallowed", [](ScriptedSurface& s) { EXPECT_TRUE(s.PressAt(5000, 10)); }, -1, 3},
        {"tap on the second row",
         [](ScriptedSurface& s) {
             // A tap both selects the row and sends the click, so the script does the two in that
             // order.
             s.List()->SelectItem(1, false, false);
             s.Notify(s.Row(1), L"itemclick");
         },
         1, 3},
        {"Enter on the list chooses the selection",
         [](ScriptedSurface& s) {
             // Enter acts on whatever has the focus. On the list it chooses the selected row; in
             // the clear button case below, Tab moves the focus first and Enter then clears.
             s.pm.SetFocus(s.List());
             s.List()->SelectItem(2, false, false);
             EXPECT_TRUE(s.Key(VK_RETURN));
         },
         2, 3},
        {"clear all", [](ScriptedSurface& s) { s.Notify(s.pm.FindControl(L"ClearAll_Button"), L"click"); }, -2, 0},
        {"Enter on the clear button clears",
         [](ScriptedSurface& s) {
             s.pm.SetFocus(s.List());
             EXPECT_TRUE(s.Key(VK_TAB));
             EXPECT_EQ(s.pm.GetFocus(), s.pm.FindControl(L"ClearAll_Button"));
             EXPECT_TRUE(s.Key(VK_RETURN));
         },
         -2, 0},
        {"deleting every row",
         [](ScriptedSurface& s) {
             // Row 0 each time, because the remaining rows move up after a deletion. The third
             // deletion empties the list and closes the pop-up with -2.
             for (int i = 0; i < 3; ++i)
                 s.Notify(s.Row(0)->FindSubControl(L"Delete_Button"), L"click");
         },
         -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some rows of the table empty the store, so the three calls are put back before each one.
        QBTCallOutHistory::GetInstance()->ClearHistory(1);
        for (const wchar_t* n : {L"5550001", L"5550002", L"5550003"})
            QBTCallOutHistory::GetInstance()->AddHistory(n, 1, 1'700'000'000);
        ScriptedSurface* surface = nullptr;
        auto view = Popup(1, surface);
        // A failed ASSERT in here leaves just the script, not the test; TrackPopup then returns
        // and the checks below still run.
        surface->script = [&](ScriptedSurface& s) {
            ASSERT_EQ(s.List()->GetCount(), 3);
            EXPECT_EQ(s.List()->GetCurSel(), 0); // the first row is selected on opening
            c.user(s);
            EXPECT_TRUE(s.ended);
        };
        EXPECT_EQ(view->TrackPopup(POINT{100, 200}), c.result);
        EXPECT_EQ(QBTCallOutHistory::GetInstance()->GetHistory(1).size(), c.left);
        EXPECT_FALSE(surface->Exists()); // closed after every loop
    }
}

TEST_F(HistoryPopupTest, PlacementHeightAndDeleteShrinks)
{
    ScriptedSurface* surface = nullptr;
    auto view = Popup(1, surface);
    surface->script = [&](ScriptedSurface& s) {
        // Three rows of 50 with a 40 px clear button: 267 px, at the anchor less (38, 15).
        EXPECT_EQ(s.rect.left, 62);
        EXPECT_EQ(s.rect.top, 185);
        EXPECT_EQ(s.rect.right - s.rect.left, 400);
        // Three rows take 150 and the clear button 40, which leaves 77 for the rest of the layout.
        EXPECT_EQ(s.rect.bottom - s.rect.top, 267);
        // The newest call comes first.
        auto* first =
            static_cast<QBTRecentCallHistoryItem*>(s.Row(0)->GetInterface(QBTRecentCallHistoryItem::kInterface));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetNumber(), L"5550003");
        s.Notify(s.Row(0)->FindSubControl(L"Delete_Button"), L"click");
        EXPECT_FALSE(s.ended);
        // One row of 50 less: 267 becomes 217. The pop-up is resized while it stays open.
        EXPECT_EQ(s.rect.bottom - s.rect.top, 217);
        EXPECT_TRUE(s.Key(VK_ESCAPE));
    };
    EXPECT_EQ(view->TrackPopup(POINT{100, 200}), -1);
    EXPECT_EQ(QBTCallOutHistory::GetInstance()->GetHistory(1).front().number, L"5550002");

    // The height limit caps the pop-up.
    const int loopsBefore = surface->loops;
    // Two rows would need 217, so a limit of 150 has to take effect.
    view->SetHeightLimit(150);
    surface->script = [](ScriptedSurface& s) {
        EXPECT_EQ(s.rect.bottom - s.rect.top, 150);
        s.Key(VK_ESCAPE);
    };
    EXPECT_EQ(view->TrackPopup(POINT{100, 200}), -1);
    EXPECT_EQ(surface->loops, loopsBefore + 1) << "the capped pop-up ran its loop (and the script's checks)";
}

TEST_F(HistoryPopupTest, ReopenedFromItsOwnLoopRefillsAndKeepsOneLoop)
{
    ScriptedSurface* surface = nullptr;
    auto view = Popup(1, surface);
    surface->script = [&](ScriptedSurface& s) {
        // A notification handled inside the loop opens the pop-up again.
        QBTCallOutHistory::GetInstance()->AddHistory(L"5550004", 1, 1'700'000'001);
        // Opening it again from its own loop returns -1 at once, without a second loop; the outer
        // call still delivers the choice.
        EXPECT_EQ(view->TrackPopup(POINT{100, 200}), -1);
        EXPECT_EQ(s.List()->GetCount(), 4); // refilled, never appended twice
        EXPECT_EQ(view->TrackPopup(POINT{100, 200}), -1);
        EXPECT_EQ(s.List()->GetCount(), 4);
        // Row 3 exists only after the refill with the fourth call, so the outer result of 3 also
        // shows that the new rows can be chosen.
        s.List()->SelectItem(3, false, false);
        s.Notify(s.Row(3), L"itemclick");
    };
    EXPECT_EQ(view->TrackPopup(POINT{100, 200}), 3);
    EXPECT_EQ(surface->loops, 1);
    EXPECT_EQ(surface->maxDepth, 1);
    // Opened again after it closed: the rows come from the store afresh.
    surface->script = [](ScriptedSurface& s) {
        EXPECT_EQ(s.List()->GetCount(), 4);
        s.Key(VK_ESCAPE);
    };
    EXPECT_EQ(view->TrackPopup(POINT{100, 200}), -1);
    EXPECT_EQ(surface->loops, 2) << "the second opening ran a loop of its own";
}

TEST_F(HistoryPopupTest, SwipeRevealsDeleteAndTapHidesIt)
{
    ScriptedSurface* surface = nullptr;
    auto view = Popup(1, surface);
    surface->script = [&](ScriptedSurface& s) {
        QBTRecentHistoryItem* row = s.Row(1);
        // Sends mouse events straight to the row, past the surface's message filter, so the row's
        // own drag handling is what is tested.
        auto event = [&](int type, int x, int y) {
            DuiLib::TEventUI e;
            e.Type = type;
            e.pSender = row;
            e.ptMouse = POINT{x, y};
            row->DoEvent(e);
        };
        // 30 px left and back: slides, then returns; nothing chosen.
        event(DuiLib::UIEVENT_BUTTONDOWN, 300, 80);
        // 30 px to the left is not enough to reveal the delete part, while the 45 px further down
        // are.
        event(DuiLib::UIEVENT_MOUSEMOVE, 270, 80);
        event(DuiLib::UIEVENT_BUTTONUP, 270, 80);
        EXPECT_FALSE(row->IsDeletePartShown());
        EXPECT_FALSE(s.ended);
        // A vertical drag never reveals.
        event(DuiLib::UIEVENT_BUTTONDOWN, 300, 80);
        // 50 px to the left would be enough on a level drag, but the 20 px downwards rule it out.
        event(DuiLib::UIEVENT_MOUSEMOVE, 250, 100);
        event(DuiLib::UIEVENT_BUTTONUP, 250, 100);
        EXPECT_FALSE(row->IsDeletePartShown());
        // 45 px left: the delete part shows.
        event(DuiLib::UIEVENT_BUTTONDOWN, 300, 80);
        event(DuiLib::UIEVENT_MOUSEMOVE, 255, 80);
        // The part shows during the move, before the button is released.
        EXPECT_TRUE(row->IsDeletePartShown());
        EXPECT_TRUE(row->FindSubControl(L"DeleteButton_Layout")->IsVisible());
        event(DuiLib::UIEVENT_BUTTONUP, 255, 80);
        // A tap on a row whose delete part shows hides it and chooses nothing.
        event(DuiLib::UIEVENT_BUTTONDOWN, 200, 80);
        event(DuiLib::UIEVENT_BUTTONUP, 200, 80);
        EXPECT_FALSE(row->IsDeletePartShown());
        EXPECT_FALSE(s.ended);
        // A plain tap chooses the row.
        event(DuiLib::UIEVENT_BUTTONDOWN, 200, 80);
        // The release is 2 px across and 4 px down from the press, and such a small shift still
        // counts as a tap.
        event(DuiLib::UIEVENT_BUTTONUP, 202, 84);
        EXPECT_TRUE(s.ended);
    };
    EXPECT_EQ(view->TrackPopup(POINT{100, 200}), 1);
}

TEST_F(HistoryPopupTest, JoinRowsShowTopicOrNumber)
{
    QBTRecentJoin::GetInstance()->UpdateRecentJoin(L"81234567890");
    MeetingInfo info;
    info.meetingNumber = "81234567890";
    info.text0 = "Design review";
    QBTRecentJoin::GetInstance()->UpdateMeetingTopic(info);
    // Joined later and given no topic, so it becomes row 0, above the meeting that has one.
    QBTRecentJoin::GetInstance()->UpdateRecentJoin(L"84561237890");
    ScriptedSurface* surface = nullptr;
    auto view = Popup(QBTRecentHistoryListView::kJoinHistory, surface);
    surface->script = [&](ScriptedSurface& s) {
        ASSERT_EQ(s.List()->GetCount(), 2);
        // Without a topic the number moves up to the first label and the second is hidden. The
        // eleven digits are grouped 3-3-5.
        EXPECT_EQ(s.Row(0)->FindSubControl(L"First_Label")->GetText(), L"845-612-37890");
        EXPECT_FALSE(s.Row(0)->FindSubControl(L"Second_Label")->IsVisible());
        EXPECT_EQ(s.Row(1)->FindSubControl(L"First_Label")->GetText(), L"Design review");
        EXPECT_EQ(s.Row(1)->FindSubControl(L"Second_Label")->GetText(), L"812-345-67890");
        // One row remains after the deletion, so the pop-up stays open until Escape and the result
        // is -1 rather than -2.
        s.Notify(s.Row(0)->FindSubControl(L"Delete_Button"), L"click");
        s.Key(VK_ESCAPE);
    };
    EXPECT_EQ(view->TrackPopup(POINT{100, 200}), -1);
    EXPECT_FALSE(QBTRecentJoin::GetInstance()->ContainsMeeting(L"84561237890"));
}

// ---------------------------------------------------------------------------------------------
// Today's surface: a container in the main window's top-most container with a nested loop.

class TopMostSurfaceTest : public ::testing::Test {
protected:
    // An exit code of the tests' own, by which DrainQuits recognises the quit it posted itself. No
    // other quit may use it, or draining would stop early.
    static constexpr int kDrained = 0x5eed;

    // A destroyed main window leaves its quit queued for the next run (and a queued quit stops
    // every later RunPending): take every such quit out, so each run ends at the quit it expects.
    static void DrainQuits()
    {
        // The marker goes in behind any quit already queued, and the loop runs until it comes out.
        // With an old quit 0 waiting, the first run returns 0 and the second returns the marker.
        win::MessageLoop::PostQuit(kDrained);
        while (win::MessageLoop::Current()->Run() != kDrained) {}
    }
    void SetUp() override
    {
        DrainQuits();
        m_clock = std::make_unique<qbt::ManualClock>();
        m_clock->SetTimeZone("UTC");
        m_home = std::make_unique<TempHome>();
        LoadResources();
        CNotificationCenter::GetInstance()->CreateNotificationWindow();
        // One display of 1920 by 1080 at the origin with scale 1, so the coordinates used in the
        // tests need no scaling.
        m_displays = {win::DisplayInfo{}};
        m_displays[0].bounds = RECT{0, 0, 1920, 1080};
        m_displays[0].workArea = m_displays[0].bounds;
        m_displays[0].primary = true;
        m_displays[0].scale = 1.0f;
        m_displays[0].name = L"DISPLAY-0";
        win::SetHeadlessDisplays(m_displays);
        // The first source captures this fixture, so TearDown must replace the sources before the
        // fixture goes away.
        MonitorData::GetInstance()->SetSources([this] { return m_displays; }, [] { return Bsx::CStringT(); },
                                               [] { return Bsx::CStringT(); });
        MonitorData::GetInstance()->RefreshMonitors();
        MainWindow::GetInstance()->CreateAndShow();
        QBTCallOutHistory::DestroyInstance();
        // Calls of type 2, matching the pop-up made by NewPopup, dated one hour before the manual
        // clock's time.
        for (const wchar_t* n : {L"+1 415 555 0101", L"sip:lobby@example.invalid", L"8001"})
            QBTCallOutHistory::GetInstance()->AddHistory(n, 2, m_clock->WallTimeMs() / 1000 - 3600);
    }
    void TearDown() override
    {
        QBTCallOutHistory::DestroyInstance();
        MainWindow::DestroyInstance();
        PageController::DestroyInstance();
        DialogFactory::DestroyInstance();
        // Runs what destroying the window and its helpers has queued, then drains the quit the
        // window left behind.
        win::MessageLoop::Current()->RunPending();
        DrainQuits();
        CNotificationCenter::GetInstance()->Destroy();
        MonitorData::GetInstance()->SetSources({}, {}, {});
        win::SetHeadlessDisplays({});
        QBTAppData::DestroyInstance();
        QBTLocalDataUtils::DestroyInstance();
        ReslibShutdown();
        m_home.reset();
        m_clock.reset();
    }

    QBTRecentHistoryListView* NewPopup()
    {
        // No surface is passed, so the pop-up uses its own in the main window. The fixture keeps
        // the view because posted tasks refer to it by raw pointer.
        m_view = std::make_unique<QBTRecentHistoryListView>(2);
        m_view->SetWidth(480);
        m_view->SetHeightLimit(600);
        m_view->SetClearButtonHeight(40);
        m_view->SetRowHeight(50);
        return m_view.get();
    }

    std::unique_ptr<qbt::ManualClock> m_clock;
    std::unique_ptr<TempHome> m_home;
    std::vector<win::DisplayInfo> m_displays;
    std::unique_ptr<QBTRecentHistoryListView> m_view;
};

TEST_F(TopMostSurfaceTest, RunsItsOwnLoopInTheMainWindow)
{
    MainWindow* window = MainWindow::GetInstance();
    DuiLib::CPaintManagerUI* pm = window->GetPaintManager();
    ASSERT_NE(pm, nullptr);
    QBTRecentHistoryListView* view = NewPopup();
    win::MessageLoop* loop = win::MessageLoop::Current();
    const HWND hwnd = window->GetHWND();
    bool pictured = false;

    // Inside the pop-up's loop: draw it, keep a picture, then choose the second row by a tap.
    loop->PostTask([&] {
        // The task was posted before TrackPopup but runs inside it, because no loop turns until
        // the pop-up starts its own.
        EXPECT_TRUE(view->IsTracking());
        pm->SetPaintTarget({}, {});
        pm->SetClientSize(1920, 1080); // the headless window reports its own default size
        pm->NeedUpdate();
        ASSERT_TRUE(pm->Paint());
        const std::string path = std::string(QBT_TEST_BINARY_DIR) + "/history_popup.png";
        pictured = pm->SavePng(path);
        std::printf("history pop-up picture: %s\n", path.c_str());
        // The same with the first row swiped open.
        auto* swiped = static_cast<QBTRecentHistoryItem*>(view->GetList()->GetItemAt(0));
        swiped->ShowDeleteButton(true);
        pm->NeedUpdate();
        ASSERT_TRUE(pm->Paint());
        EXPECT_TRUE(pm->SavePng(std::string(QBT_TEST_BINARY_DIR) + "/history_popup_delete.png"));
        // The swiped row is closed again, so the tap below meets a list in its normal state.
        swiped->ShowDeleteButton(false);
        pm->NeedUpdate();
        ASSERT_TRUE(pm->Paint());
        DuiLib::CControlUI* row = view->GetList()->GetItemAt(1);
        const RECT rc = row->GetPos();
        // Halfway down the second row and 60 px left of its middle. The low word of the parameter
        // is x and the high word y.
        const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2 - 60, (rc.top + rc.bottom) / 2);
        // Posted rather than called, so the nested loop handles the press after this task returns,
        // as it would real input.
        win::PostMessage(hwnd, WM_LBUTTONDOWN, 1, at);
        win::PostMessage(hwnd, WM_LBUTTONUP, 0, at);
    });
    EXPECT_EQ(view->TrackPopup(POINT{600, 300}), 1);
    EXPECT_TRUE(pictured);
    // The container must be empty and hidden again after closing, or it would stay on top of the
    // main window.
    EXPECT_EQ(window->GetMostTopContainer()->GetCount(), 0);
    EXPECT_FALSE(window->GetMostTopContainer()->IsVisible());

    // A press outside closes it with -1 and reaches nothing else; Escape likewise.
    loop->PostTask([&] { win::PostMessage(hwnd, WM_LBUTTONDOWN, 1, MAKELPARAM(1800, 1000)); });
    // Even measured from the anchor, 480 px of width and 600 px of height reach only (1080, 900),
    // so the press at (1800, 1000) lies outside.
    EXPECT_EQ(view->TrackPopup(POINT{600, 300}), -1);
    loop->PostTask([&] { win::PostMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 0); });
    EXPECT_EQ(view->TrackPopup(POINT{600, 300}), -1);
    // Neither way of closing, nor the earlier choice, changed the stored calls.
    EXPECT_EQ(QBTCallOutHistory::GetInstance()->GetHistory(2).size(), 3u);
}

TEST_F(TopMostSurfaceTest, AQuitOfTheProgramEndsBothLoops)
{
    QBTRecentHistoryListView* view = NewPopup();
    win::MessageLoop* loop = win::MessageLoop::Current();
    int outerExit = -1;
    loop->PostTask([&] {
        // Posted from within the outer loop's task, so the nested loop is the one that picks it up
        // and meets the quit.
        loop->PostTask([] { win::MessageLoop::PostQuit(7); }); // the program quits while the pop-up is open
        EXPECT_EQ(view->TrackPopup(POINT{600, 300}), -1);
    });
    // The quit ends the nested loop first and must still reach this one with its code 7. If the
    // pop-up kept it to itself, this run would not return.
    outerExit = loop->Run();
    EXPECT_EQ(outerExit, 7);
}

} // namespace
