/*
 * Drives a main window and the pop-ups it owns on the headless backend and checks which window
 * each input reaches and what the composed picture shows. Input goes in by messages sent to the
 * main window's handle, mostly through Tap; the window layer passes them on by position, capture
 * or activation, and each ColourWindow records what arrives. Colours set with Fill are read back
 * from the main window's presented pixels. The fixture makes the main window and a manual clock
 * for each test. Later tests cover session end, time zone changes and the stacking of top-level
 * windows.
 */
#include "WinTestSupport.h"

#include "win/DesktopEvents.h"
#include "win/Display.h"
#include "win/TopLevelWindow.h"
#include "win/Touch.h"
#include "win/WindowGeometry.h"
#include "win/WindowInternal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// A window that records what reaches it and paints itself one colour.
class ColourWindow : public win::TopLevelWindow {
public:
    // Messages in order of arrival. The list belongs to the object, so it can still be read after
    // the window is destroyed, as the session test does.
    std::vector<Received> received;
    // Called after the message is recorded and before the answer is chosen, so a hook already
    // finds its own message in received.
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        received.push_back({msg, wParam, lParam, 0});
        if (onMessage)
            onMessage(msg, wParam, lParam);
        // These four are reported as not handled so that the base class goes on with them: the
        // modal and session tests need WM_CLOSE to end in a destroyed window, and the touch test
        // needs pointer messages to come back as WM_TOUCH.
        handled = msg != WM_CLOSE && msg != WM_POINTERDOWN && msg != WM_POINTERUP && msg != WM_POINTERUPDATE;
        if (msg == WM_TOUCH) {
            // The touch data has to be fetched here, while the message is being handled, because
            // its handle is no longer valid afterwards.
            win::TOUCHINPUT input;
            if (win::GetTouchInputInfo(lParam, 1, &input, sizeof(input)))
                touches.push_back(input);
        }
        return msg == WM_QUERYENDSESSION ? queryAnswer : 0;
    }
    // The answer to WM_QUERYENDSESSION: 1 agrees to the end of the session, 0 objects. Other
    // messages get 0.
    LRESULT queryAnswer = 1;
    // Paints the whole surface and presents it. PixelAt reads presented pixels, so a fill without
    // Present would not be a change it can count on.
    void Fill(uint32_t argb)
    {
        win::Surface s = LockSurface();
        // Each row is found through the stride before the cast to 32-bit pixels, since a row in
        // memory may be longer than its visible width.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                reinterpret_cast<uint32_t*>(s.data + y * s.stride)[x] = argb;
        Present();
    }
    // Counts since the window object was made or received was last cleared, so the numbers a test
    // expects add up from step to step.
    [[nodiscard]] int Count(UINT msg) const
    {
        int n = 0;
        for (const Received& r : received)
            n += r.msg == msg ? 1 : 0;
        return n;
    }
    std::vector<win::TOUCHINPUT> touches;
};

// Reads one pixel of the presented picture, stored row by row at the client width: with a width of
// 1920, the point (150, 150) is at index 150 * 1920 + 150 = 288150. The point must lie inside the
// client area, as nothing checks it here.
uint32_t PixelAt(const win::TopLevelWindow& window, int x, int y)
{
    const std::vector<uint32_t> pixels = window.ReadPresentedPixels();
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(window.GetClientSize().cx) + static_cast<size_t>(x)];
}

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QBT_WINDOW_BACKEND", "headless", 1);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a main
        // window that was not made.
        ASSERT_TRUE(main.Create(L"popup_test_main", L"main", 0, true));
        main.Show(true);
        // Opaque black is the ground that the pixel checks expect wherever no pop-up covers the
        // main window.
        main.Fill(0xFF000000);
    }
    void TearDown() override
    {
        // The window goes first, then the display setup is put back, and Drain comes last so that
        // messages still queued do not run into the next test.
        main.Destroy();
        win::SetHeadlessDisplays({});
        Drain();
    }
    // Sends one pointer message straight to the main window, in its client coordinates, even when
    // a pop-up is the target: the routing is what is tested. The default is a down alone, so a
    // test that wants the finger lifted sends WM_POINTERUP itself.
    void Tap(UINT pointer, int x, int y, UINT msg = WM_POINTERDOWN)
    {
        // Pointer 1 is the primary one, and contact is set for anything but an up. Tap(2, x, y)
        // thus carries INCONTACT alone, and the up of pointer 1 carries PRIMARY alone.
        const UINT flags = (pointer == 1 ? POINTER_MESSAGE_FLAG_PRIMARY : 0) |
                           (msg == WM_POINTERUP ? 0 : POINTER_MESSAGE_FLAG_INCONTACT);
        win::SendMessage(main.GetHWND(), msg, MAKEWPARAM(pointer, flags), MAKELPARAM(x, y));
    }
    // Declared before main, so it is in place before the window is made and outlives it.
    qbt::ManualClock clock;
    ColourWindow main;
};

// A pointer belongs to the window it went down on until it goes up; only a new down is routed by
// position.
TEST_F(PopupTest, TouchesInsideGoToThePopupAndOutsideToTheOwner)
{
    ColourWindow popup;
    ASSERT_TRUE(popup.CreatePopup(L"popup", L"", main.GetHWND(), RECT{100, 100, 300, 200}));
    popup.Show(true, false);
    popup.Fill(0xFFFF0000);

    Tap(1, 150, 150);
    Tap(1, 400, 150, WM_POINTERUPDATE); // the finger went down on the pop-up: it stays with it
    Tap(1, 400, 150, WM_POINTERUP);
    Tap(2, 50, 50);
    Tap(2, 50, 50, WM_POINTERUP);

    EXPECT_EQ(popup.Count(WM_POINTERDOWN), 1);
    EXPECT_EQ(popup.Count(WM_POINTERUPDATE), 1);
    EXPECT_EQ(popup.Count(WM_POINTERUP), 1);
    EXPECT_EQ(main.Count(WM_POINTERDOWN), 1);
    // In the pop-up's client coordinates.
    for (const Received& r : popup.received) {
        // The tap at (150, 150) less the pop-up's corner at (100, 100) gives (50, 50).
        if (r.msg == WM_POINTERDOWN) {
            EXPECT_EQ(r.lParam, MAKELPARAM(50, 50));
        }
    }
    // Composited over the owner's picture; the owner's own buffer is untouched.
    EXPECT_EQ(PixelAt(main, 150, 150), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(main, 50, 50), 0xFF000000u);
    // Hiding brings the owner's black back without a new Fill, and the next tap at the same place
    // reaches the owner: its second down, after that of pointer 2.
    popup.Show(false);
    EXPECT_EQ(PixelAt(main, 150, 150), 0xFF000000u);
    Tap(3, 150, 150);
    EXPECT_EQ(popup.Count(WM_POINTERDOWN), 1);
    EXPECT_EQ(main.Count(WM_POINTERDOWN), 2);
}

// The three pop-ups all cover (50, 50), so the pixel, WindowFromPoint and a tap there each tell
// which one is on top.
TEST_F(PopupTest, ZOrderTopMostBandAndBringToTop)
{
    ColourWindow low, high, topMost;
    ASSERT_TRUE(topMost.CreatePopup(L"top", L"", main.GetHWND(), RECT{0, 0, 200, 200}, true));
    ASSERT_TRUE(low.CreatePopup(L"low", L"", main.GetHWND(), RECT{0, 0, 200, 200}));
    ASSERT_TRUE(high.CreatePopup(L"high", L"", main.GetHWND(), RECT{0, 0, 100, 100}));
    for (ColourWindow* w : {&low, &high, &topMost})
        w->Show(true, false);
    low.Fill(0xFF0000FF);
    high.Fill(0xFF00FF00);
    topMost.Fill(0xFFFFFFFF);
    // Made later, a plain pop-up still stays under the top-most one.
    EXPECT_EQ(PixelAt(main, 50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(win::WindowFromPoint(POINT{50, 50}), topMost.GetHWND());
    topMost.Show(false);
    EXPECT_EQ(PixelAt(main, 50, 50), 0xFF00FF00u);
    // Nothing is painted again here: the new order alone must change the picture, and the tap that
    // follows must obey the same order.
    low.BringToTop();
    EXPECT_EQ(PixelAt(main, 50, 50), 0xFF0000FFu);
    Tap(1, 50, 50);
    EXPECT_EQ(low.Count(WM_POINTERDOWN), 1);
    EXPECT_EQ(high.Count(WM_POINTERDOWN), 0);
}

// Raise acts on shown windows only: the top-level window is raised on the desktop (counted
// headless), a pop-up comes to the top of its band.
TEST_F(PopupTest, RaiseActsOnShownWindowsAndRaisesAPopupInItsBand)
{
    // Compared with a starting value, since SetUp has already shown the window.
    const int before = main.RaiseCount();
    main.Raise();
    EXPECT_EQ(main.RaiseCount(), before + 1);
    ColourWindow low, high;
    ASSERT_TRUE(low.CreatePopup(L"low", L"", main.GetHWND(), RECT{0, 0, 200, 200}));
    ASSERT_TRUE(high.CreatePopup(L"high", L"", main.GetHWND(), RECT{0, 0, 100, 100}));
    low.Raise();
    EXPECT_EQ(low.RaiseCount(), 0) << "a hidden window is not raised";
    // Shown in this order, high ends above low, so the later Raise has something to change.
    for (ColourWindow* w : {&low, &high})
        w->Show(true, false);
    low.Fill(0xFF0000FF);
    high.Fill(0xFF00FF00);
    EXPECT_EQ(PixelAt(main, 50, 50), 0xFF00FF00u);
    low.Raise();
    EXPECT_EQ(low.RaiseCount(), 1);
    EXPECT_EQ(PixelAt(main, 50, 50), 0xFF0000FFu);
}

// Characters are sent to the main window throughout; the active pop-up takes them in its place,
// and hiding it gives them back. The owner therefore counts two, 'a' and 'c'.
TEST_F(PopupTest, KeysGoToAPopupShownWithActivationOnly)
{
    ColourWindow quiet, active;
    ASSERT_TRUE(quiet.CreatePopup(L"quiet", L"", main.GetHWND(), RECT{0, 0, 10, 10}));
    quiet.Show(true, false);
    win::SendMessage(main.GetHWND(), WM_CHAR, 'a', 0);
    EXPECT_EQ(main.Count(WM_CHAR), 1);
    ASSERT_TRUE(active.CreatePopup(L"active", L"", main.GetHWND(), RECT{0, 0, 10, 10}));
    active.Show(true, true);
    win::SendMessage(main.GetHWND(), WM_CHAR, 'b', 0);
    EXPECT_EQ(active.Count(WM_CHAR), 1);
    EXPECT_EQ(quiet.Count(WM_CHAR), 0);
    active.Show(false);
    win::SendMessage(main.GetHWND(), WM_CHAR, 'c', 0);
    EXPECT_EQ(main.Count(WM_CHAR), 2);
}

// Time moves only when the queue is empty, by one timer period a round, so the three ticks take
// 300 ms of test time and no real waiting.
TEST_F(PopupTest, ModalLoopRunsTimersAndEndsWhenThePopupCloses)
{
    ColourWindow popup;
    ASSERT_TRUE(popup.CreatePopup(L"modal", L"", main.GetHWND(), RECT{10, 10, 50, 50}));
    popup.Show(true);
    int ticks = 0;
    RecordingWindow timerTarget;
    ASSERT_TRUE(timerTarget.CreateMessageOnly(L"modal_timer"));
    timerTarget.onMessage = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        // The tick is counted only for WM_TIMER, and the comparison with 3 holds just once, so a
        // single WM_CLOSE is posted.
        if (msg == WM_TIMER && ++ticks == 3)
            win::PostMessage(popup.GetHWND(), WM_CLOSE, 0, 0);
        return 0;
    };
    win::SetTimer(timerTarget.GetHWND(), 7, 100);
    // A hand-written modal loop as the pickers run it: until the pop-up is gone.
    MSG msg;
    bool quit = false;
    while (win::IsWindow(popup.GetHWND())) {
        if (!win::PeekMessage(&msg, true)) {
            // Without this step no timer would come due and the loop would never end.
            clock.AdvanceMs(100);
            continue;
        }
        // A quit message leaves the loop at once and fails the test below: closing a pop-up must
        // not end the application.
        if (msg.message == WM_QUIT) {
            quit = true;
            break;
        }
        win::DispatchMessage(&msg);
    }
    EXPECT_FALSE(quit);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(win::IsWindow(popup.GetHWND()));
    EXPECT_TRUE(win::IsWindow(main.GetHWND()));
}

// The pop-up is never destroyed directly; its handle must become invalid with the owner's. A
// pop-up without an owner cannot be made at all.
TEST_F(PopupTest, OwnedPopupsGoWithTheirOwner)
{
    auto owner = std::make_unique<ColourWindow>();
    ASSERT_TRUE(owner->Create(L"owner", L"", 0, true));
    ColourWindow popup;
    ASSERT_TRUE(popup.CreatePopup(L"owned", L"", owner->GetHWND(), RECT{0, 0, 10, 10}));
    owner->Destroy();
    EXPECT_FALSE(win::IsWindow(popup.GetHWND()));
    EXPECT_FALSE(popup.CreatePopup(L"orphan", L"", nullptr, RECT{0, 0, 10, 10}));
}

TEST_F(PopupTest, GeometryAndKeepingInsideTheScreen)
{
    ColourWindow popup;
    ASSERT_TRUE(popup.CreatePopup(L"geo", L"", main.GetHWND(), RECT{100, 100, 300, 200}));
    RECT rect;
    ASSERT_TRUE(win::GetWindowRect(popup.GetHWND(), &rect));
    EXPECT_EQ(rect.right, 300);
    ASSERT_TRUE(win::GetClientRect(popup.GetHWND(), &rect));
    // Client rectangles start at 0, so the right edge is the width, 300 - 100 = 200, while the
    // window rectangle above is in screen coordinates.
    EXPECT_EQ(rect.right, 200);
    POINT p{5, 5};
    ASSERT_TRUE(win::ClientToScreen(popup.GetHWND(), &p));
    EXPECT_EQ(p.x, 105);
    // The last two arguments are a size, not a corner: one call changes both place and size and
    // gives one message for each.
    ASSERT_TRUE(win::MoveWindow(popup.GetHWND(), 10, 20, 50, 60));
    EXPECT_EQ(popup.Count(WM_MOVE), 1);
    EXPECT_EQ(popup.Count(WM_SIZE), 1);
    EXPECT_EQ(popup.GetClientSize().cy, 60);

    // On a screen of 1920 x 1080 a rectangle that sticks out is shifted and keeps its size:
    // 1800..2000 goes 80 past the right edge and becomes 1720..1920. Only one larger than the
    // screen is cut, as -10..3000 becomes 0..1920.
    const struct {
        RECT asked;
        RECT kept;
    } cases[] = {
        {{1800, 1000, 2000, 1100}, {1720, 980, 1920, 1080}},
        {{-50, -20, 150, 80}, {0, 0, 200, 100}},
        {{100, 100, 300, 200}, {100, 100, 300, 200}},
        {{-10, 0, 3000, 50}, {0, 0, 1920, 50}},
    };
    for (const auto& c : cases) {
        const RECT kept = win::KeepRectOnDisplay(c.asked);
        EXPECT_EQ(kept.left, c.kept.left);
        EXPECT_EQ(kept.top, c.kept.top);
        EXPECT_EQ(kept.right, c.kept.right);
        EXPECT_EQ(kept.bottom, c.kept.bottom);
    }
    // A pop-up is drawn into its owner's picture: asked for past its edge, it is moved inside whole,
    // when created and when moved.
    for (const auto& c : cases) {
        ColourWindow edge;
        // The owner here is itself a pop-up, at first only 50 x 60, yet the expected rectangles
        // are those of the whole screen: the immediate owner's size is no limit.
        ASSERT_TRUE(edge.CreatePopup(L"edge", L"", popup.GetHWND(), c.asked));
        const RECT placed = edge.GetWindowRect();
        EXPECT_EQ(placed.left, c.kept.left);
        EXPECT_EQ(placed.top, c.kept.top);
        EXPECT_EQ(placed.right, c.kept.right);
        EXPECT_EQ(placed.bottom, c.kept.bottom);
        ASSERT_TRUE(win::MoveWindow(popup.GetHWND(), c.asked.left, c.asked.top, c.asked.right - c.asked.left,
                                    c.asked.bottom - c.asked.top));
        ASSERT_TRUE(win::GetWindowRect(popup.GetHWND(), &rect));
        EXPECT_EQ(rect.left, c.kept.left);
        EXPECT_EQ(rect.bottom, c.kept.bottom);
        EXPECT_EQ(popup.GetClientSize().cx, c.kept.right - c.kept.left);
    }
    // The cursor follows the last pointer, in screen coordinates.
    Tap(1, 7, 9);
    POINT cursor;
    ASSERT_TRUE(win::GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 7);
    EXPECT_EQ(cursor.y, 9);
}

// Touch messages arrive only between registering and unregistering. The four taps in between give
// four entries: down 1, down 2, move 2, up 1.
TEST_F(PopupTest, TwoFingersAsTouchMessagesOfARegisteredWindow)
{
    Tap(1, 10, 10);
    EXPECT_TRUE(main.touches.empty());
    ASSERT_TRUE(win::RegisterTouchWindow(main.GetHWND()));
    Tap(1, 10, 20);
    Tap(2, 500, 600);
    Tap(2, 510, 600, WM_POINTERUPDATE);
    Tap(1, 10, 20, WM_POINTERUP);
    ASSERT_EQ(main.touches.size(), 4u);
    EXPECT_EQ(main.touches[0].dwID, 1u);
    EXPECT_TRUE(main.touches[0].dwFlags & win::TOUCHEVENTF_DOWN);
    EXPECT_EQ(main.touches[1].dwID, 2u);
    // Touch coordinates are in hundredths of a pixel: 500 becomes 50000 and 600 becomes 60000.
    EXPECT_EQ(main.touches[1].x, 50000);
    EXPECT_EQ(main.touches[1].y, 60000);
    EXPECT_TRUE(main.touches[2].dwFlags & win::TOUCHEVENTF_MOVE);
    EXPECT_TRUE(main.touches[3].dwFlags & win::TOUCHEVENTF_UP);
    // The handle is closed once the message was handled.
    win::TOUCHINPUT stale;
    EXPECT_FALSE(win::GetTouchInputInfo(main.received.back().lParam, 1, &stale, sizeof(stale)));
    ASSERT_TRUE(win::UnregisterTouchWindow(main.GetHWND()));
    Tap(1, 10, 20);
    EXPECT_EQ(main.touches.size(), 4u);
}

// Waits for another thread's work to be handed to the UI thread (not a timing test).
template <class Pred>
bool PumpUntil(Pred done)
{
    // Gives up after 500 rounds of 10 ms, about 5 s of sleep. The condition is asked once more at
    // the end, so work done in the last round still counts.
    for (int i = 0; i < 500 && !done(); ++i) {
        win::MessageLoop::Current()->RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST_F(PopupTest, SessionEndAsQueryThenEndSession)
{
    ColourWindow popup;
    ASSERT_TRUE(popup.CreatePopup(L"p", L"", main.GetHWND(), RECT{0, 0, 10, 10}));
    // The close is posted, not sent, so the window is not destroyed while it is still handling
    // WM_ENDSESSION.
    main.onMessage = [this](UINT msg, WPARAM wParam, LPARAM) {
        if (msg == WM_ENDSESSION && wParam)
            win::PostMessage(main.GetHWND(), WM_CLOSE, 0, 0);
    };
    // Must come before the signal, whose default action would end the test process. The folder
    // does not exist, and Start has to succeed all the same.
    ASSERT_TRUE(win::DesktopEvents::Start("/nonexistent-zone-folder/localtime"));
    raise(SIGTERM);
    EXPECT_TRUE(PumpUntil([this] { return !win::IsWindow(main.GetHWND()); }));
    win::DesktopEvents::Stop();
    ASSERT_GE(main.received.size(), 2u);
    // Owned pop-ups are not asked; the query comes first.
    EXPECT_EQ(popup.Count(WM_QUERYENDSESSION), 0);
    std::vector<UINT> order;
    for (const Received& r : main.received)
        if (r.msg == WM_QUERYENDSESSION || r.msg == WM_ENDSESSION)
            order.push_back(r.msg);
    EXPECT_EQ(order, (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}));
}

// A second top-level window that answers the query with 0 (as one that leaves it to the default
// does) does not keep the session going: every window is told that it ends.
TEST_F(PopupTest, SessionEndsWhateverASecondWindowAnswers)
{
    ColourWindow other;
    other.queryAnswer = 0;
    ASSERT_TRUE(other.Create(L"popup_test_other", L"other", 0, false, SIZE{0, 0}));
    other.Show(true, false);
    // Nothing is pumped afterwards, so both messages must have been delivered to both windows when
    // this returns.
    win::DesktopEvents::EndSession();
    for (const ColourWindow* window : {&main, &other}) {
        // The query's wParam is recorded as 0 whatever it was; that of WM_ENDSESSION is kept,
        // because 1 there says that the session really ends.
        std::vector<std::pair<UINT, WPARAM>> got;
        for (const Received& r : window->received)
            if (r.msg == WM_QUERYENDSESSION || r.msg == WM_ENDSESSION)
                got.emplace_back(r.msg, r.msg == WM_ENDSESSION ? r.wParam : 0);
        EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_QUERYENDSESSION, 0}, {WM_ENDSESSION, 1}}));
    }
}

// A window asked for with no size is a window (messages, shown) that covers nothing: no point of
// the screen finds it, its picture is empty, and the window under it keeps the taps.
TEST_F(PopupTest, AWindowOfNoSizeCoversNothing)
{
    ColourWindow sizeless;
    ASSERT_TRUE(sizeless.Create(L"popup_test_sizeless", L"", 0, false, SIZE{0, 0}));
    sizeless.Show(true, false);
    EXPECT_TRUE(sizeless.IsVisible());
    EXPECT_FALSE(sizeless.IsPopup());
    const RECT r = sizeless.GetWindowRect();
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
    EXPECT_TRUE(sizeless.ReadPresentedPixels().empty());
    // The corner, a point beside it and the middle of the screen, where a window of no size might
    // wrongly be found.
    for (const POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{960, 540}})
        EXPECT_EQ(win::WindowFromPoint(p), main.GetHWND()) << p.x << "," << p.y;
    // Moving to a display must neither give the window a size nor make it a second time.
    EXPECT_TRUE(sizeless.MoveToDisplay(0));
    EXPECT_EQ(sizeless.GetClientSize().cx, 0);
    EXPECT_EQ(sizeless.Count(WM_CREATE), 1);
}

// Top-level windows lie as the window system stacks them: the one shown or raised last on top.
TEST_F(PopupTest, TheTopLevelWindowShownLastLiesOnTop)
{
    ColourWindow second;
    ASSERT_TRUE(second.Create(L"popup_test_second", L"second", 0, false, SIZE{200, 100}));
    const RECT r = second.GetWindowRect();
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Not shown yet, the second window is not found even at its own centre.
    EXPECT_EQ(win::WindowFromPoint(centre), main.GetHWND());
    second.Show(true);
    EXPECT_EQ(win::WindowFromPoint(centre), second.GetHWND());
    EXPECT_EQ(win::WindowFromPoint(POINT{5, 5}), main.GetHWND());
    main.Raise();
    EXPECT_EQ(win::WindowFromPoint(centre), main.GetHWND());
}

TEST_F(PopupTest, TimeZoneLinkChangeReachesTheWindow)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qbt_zone_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(win::DesktopEvents::Start((folder / "localtime").string()));
    // The zone link replaced, as timedatectl does: a new link renamed over the old one.
    std::filesystem::create_symlink("/usr/share/zoneinfo/UTC", folder / "localtime.new");
    std::filesystem::rename(folder / "localtime.new", folder / "localtime");
    EXPECT_TRUE(PumpUntil([this] { return main.Count(WM_TIMECHANGE) > 0; }));
    // Stopped before the folder is removed, so that the removal is not taken for another change.
    win::DesktopEvents::Stop();
    std::filesystem::remove_all(folder);
    // The pumping ended with WM_TIMECHANGE, so the setting change must have arrived by then too.
    // If several name a section, the last one decides.
    bool intl = false;
    for (const Received& r : main.received)
        if (r.msg == WM_SETTINGCHANGE && r.wParam == 0 && r.lParam != 0)
            intl = std::wstring(reinterpret_cast<const wchar_t*>(r.lParam)) == L"intl";
    EXPECT_TRUE(intl);
}

} // namespace

// Which window hears that a pointer left it, lost its capture, or lost the activation.
TEST_F(PopupTest, LeaveCaptureChangedAndCancelModeReachTheWindowThatLostIt)
{
    // Used as an index into the windows array in the loop below, so the order here and there must
    // match.
    enum Who {
        Main,
        Popup,
        Other
    };
    // An exact count over the whole case; 0 states that the window must not hear the message.
    struct Expect {
        Who who;
        UINT msg;
        int count;
    };
    struct Case {
        const char* name;
        std::function<void(ColourWindow& popup, ColourWindow& other)> steps;
        std::vector<Expect> expected;
    };
    const UINT kLeave = WM_POINTERLEAVE;
    const UINT kCapture = WM_POINTERCAPTURECHANGED;
    const UINT kCancel = WM_CANCELMODE;
    const std::vector<Case> cases = {
        {"a hovering finger leaves the pop-up into its owner",
         [&](ColourWindow&, ColourWindow&) {
             // No down comes first, so no window holds the pointer: it leaves the pop-up by moving
             // and the owner by going up, and no capture is lost.
             Tap(2, 150, 150, WM_POINTERUPDATE);
             Tap(2, 400, 150, WM_POINTERUPDATE);
             Tap(2, 400, 150, WM_POINTERUP);
         },
         {{Popup, kLeave, 1}, {Main, kLeave, 1}, {Popup, kCapture, 0}, {Main, kCancel, 0}}},
        {"a finger goes up on the owner",
         [&](ColourWindow&, ColourWindow&) {
             Tap(1, 50, 50);
             Tap(1, 50, 50, WM_POINTERUP);
         },
         {{Main, kLeave, 1}, {Popup, kLeave, 0}}},
        {"a finger goes up on the pop-up",
         [&](ColourWindow&, ColourWindow&) {
             Tap(3, 150, 150);
             Tap(3, 150, 150, WM_POINTERUP);
         },
         {{Popup, kLeave, 1}, {Main, kLeave, 0}}},
        {"the capture moves from the pop-up to the owner",
         [&](ColourWindow&, ColourWindow&) {
             Tap(1, 150, 150);
             // The new down takes pointer 1 from the pop-up, which hears both the lost capture and
             // the leave. The owner then lets go by an ordinary up, which is a leave but not a
             // lost capture.
             Tap(1, 50, 50); // down again without its up
             Tap(1, 50, 50, WM_POINTERUP);
         },
         {{Popup, kCapture, 1}, {Main, kCapture, 0}, {Popup, kLeave, 1}, {Main, kLeave, 1}}},
        {"the window layer releases the capture of a pop-up that is hidden",
         [&](ColourWindow& popup, ColourWindow&) {
             Tap(2, 150, 150);
             // Hiding takes the capture and sends the leave at once, so the up that follows finds
             // the owner, which gets a leave of its own.
             popup.Show(false);
             Tap(2, 150, 150, WM_POINTERUP);
         },
         {{Popup, kCapture, 1}, {Popup, kLeave, 1}, {Main, kLeave, 1}}},
        {"the activation moves to a pop-up and then to another",
         [&](ColourWindow& popup, ColourWindow& other) {
             // The pop-up is already shown without activation, so it is hidden first and shown
             // again to take the activation from the owner.
             popup.Show(false);
             popup.Show(true, true);
             other.Show(true, true);
         },
         {{Main, kCancel, 1}, {Popup, kCancel, 1}, {Other, kCancel, 0}}},
        {"a pop-up shown without activation takes nothing from the owner",
         [&](ColourWindow&, ColourWindow& other) { other.Show(true, false); },
         {{Main, kCancel, 0}, {Popup, kCancel, 0}}},
        {"a finger that went down on the owner stays with it across a pop-up",
         [&](ColourWindow&, ColourWindow&) {
             Tap(2, 50, 150);
             // Over the pop-up, but still the owner's pointer, so the owner's only leave comes
             // with the up.
             Tap(2, 150, 150, WM_POINTERUPDATE);
             Tap(2, 160, 150, WM_POINTERUP);
         },
         {{Main, WM_POINTERUPDATE, 1},
          {Main, WM_POINTERUP, 1},
          {Popup, WM_POINTERUPDATE, 0},
          {Popup, WM_POINTERUP, 0},
          {Popup, kLeave, 0},
          {Main, kLeave, 1}}},
        {"the mouse moving into a pop-up and out again leaves each window it was over",
         [&](ColourWindow&, ColourWindow&) {
             // The owner is left on the way to the second point and the pop-up on the way to the
             // fourth. The third stays inside the pop-up, and the mouse ends over the owner, so
             // neither counts a second leave.
             for (POINT p : {POINT{50, 50}, POINT{150, 150}, POINT{160, 150}, POINT{400, 400}})
                 win::SendMessage(main.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
         },
         {{Main, WM_MOUSELEAVE, 1}, {Popup, WM_MOUSELEAVE, 1}}},
        {"the mouse leaving the window system's window leaves the pop-up it was over",
         [&](ColourWindow&, ColourWindow&) {
             win::SendMessage(main.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
             win::SendMessage(main.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(150, 150)); // the owner is left
             // The owner records this message itself and the pop-up under the mouse is told as
             // well. With the leave on entering the pop-up and the repeated message below, the
             // owner comes to 3.
             win::SendMessage(main.GetHWND(), WM_MOUSELEAVE, 0, 0);
             win::SendMessage(main.GetHWND(), WM_MOUSELEAVE, 0, 0); // nothing left to leave below it
         },
         {{Main, WM_MOUSELEAVE, 3}, {Popup, WM_MOUSELEAVE, 1}}},
        {"losing the focus to another application cancels the window, its active pop-up and pressed ones",
         [&](ColourWindow& popup, ColourWindow& other) {
             other.Show(true, false);
             Tap(3, 550, 550); // held by the pop-up shown without activation
             popup.Show(false);
             popup.Show(true, true); // the owner loses the activation to it once
             // The owner gets its second cancel here, the active pop-up its first, and the other
             // one its own because pointer 3 is still down on it. The message is posted, so the
             // queue must be drained before counting.
             win::PostCancelMode(main.GetHWND());
             Drain();
         },
         {{Main, kCancel, 2}, {Popup, kCancel, 1}, {Other, kCancel, 1}}},
        {"losing the focus with nothing pressed cancels the window alone",
         [&](ColourWindow&, ColourWindow&) {
             win::PostCancelMode(main.GetHWND());
             Drain();
         },
         {{Main, kCancel, 1}, {Popup, kCancel, 0}, {Other, kCancel, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The main window serves all cases and would carry its counts over; the two pop-ups are
        // new in each round.
        main.received.clear();
        ColourWindow popup;
        ColourWindow other;
        ASSERT_TRUE(popup.CreatePopup(L"popup", L"", main.GetHWND(), RECT{100, 100, 300, 200}));
        ASSERT_TRUE(other.CreatePopup(L"other", L"", main.GetHWND(), RECT{500, 500, 600, 600}));
        // Each case starts with this pop-up shown but not active, and with the other one hidden.
        popup.Show(true, false);
        c.steps(popup, other);
        ColourWindow* windows[] = {&main, &popup, &other};
        for (const Expect& e : c.expected)
            EXPECT_EQ(windows[e.who]->Count(e.msg), e.count) << "window " << e.who << " message " << e.msg;
        // Each leave carries its pointer's id, in the pointer messages' form.
        for (ColourWindow* w : windows)
            for (const Received& r : w->received)
                if (r.msg == kLeave || r.msg == kCapture) {
                    // The tests number their pointers from 1, so 0 would mean that the id was not
                    // passed on.
                    EXPECT_NE(GET_POINTERID_WPARAM(r.wParam), 0u);
                }
    }
}
