// The meeting list's refresh mark on the real SDL back-end under an X server of our own (Xvfb):
// the whole program on the simulated room and the test clock, the Meetings tab reached by real
// pointer input (the XTest extension) and the mark read back from the X screen. At rest the mark
// stays on its resting arrow on every visit of the tab; a tap on it turns it a frame every tick of
// the animation for the refresh's 1500 ms, during which it takes no second tap, and it rests again
// after. With a screen reader counted as running, an announcement over the home page leaves the
// X screen as it was, and the next tap reaches its button. Skipped, with the reason, when no X
// server can be started.

#include "support/app/RoomAppFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "duilib/UIGifAnim.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "support/XvfbServer.h"
#include "ui/framework/KWAccNotifyCenter.h"
#include "ui/framework/PageType.h"
#include "ui/pages/home/MainPage.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"

// SDL's headers by their full path: the test programs do not get SDL's include folder.
#include <SDL2/SDL.h>
// X's last: its macros would rename the names above.
#include "support/XLeakSuppressions.h"
#include "support/XSession.h"

namespace {

constexpr wchar_t kMark[] = L"MeetingList_MeetingListRefresh_Gif";
// The refresh the mark stands for, and the mark's frame period (its GIF's 10 cs).
constexpr int kRefreshMs = 1500;
constexpr int kFrameMs = 100;

// The shipped scenario without its scheduled callers, whose pop-ups would lie over the mark.
std::string ScenarioWithoutCallers()
{
    std::ifstream in(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
    std::stringstream text;
    text << in.rdbuf();
    return WithoutScheduledCallers(text.str());
}

// The pixels of the mark's arrow: white, with its soft grey edge (the page lies darker behind).
size_t ArrowPixels(const std::vector<uint32_t>& pixels)
{
    return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
        return ((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0;
    }));
}

class MeetingListMarkOnXvfbTest : public RoomAppTest {
protected:
    MeetingListMarkOnXvfbTest()
    {
        startSignedOut = false;
        scenarioJson = ScenarioWithoutCallers();
    }
    // A language run skips every test: it starts no X server either.
    static void SetUpTestSuite()
    {
        if (!LanguageRun())
            s_started = s_server.StartForSdl(s_why, 1920, 1080);
    }
    static bool LanguageRun() { return std::getenv("QBT_TEST_UI_TABLE") != nullptr; }
    static void TearDownTestSuite()
    {
        if (s_started)
            s_server.StopAfterSdl();
    }
    void SetUp() override
    {
        if (LanguageRun())
            GTEST_SKIP() << "the mark has no text: it is the same in every language";
        if (!s_started)
            GTEST_SKIP() << "no X server could be started (" << s_why << "): the mark on X is not tested";
        RoomAppTest::SetUp();
        m_running = true;
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        ASSERT_TRUE(m_x.Open(s_server.display)) << "no XTest on " << s_server.display;
        clock->SetTimeZone("UTC");
        clock->SetWallTimeMs(1781514010500); // Monday 15 June 2026, 09:00:10.5 UTC
        ASSERT_TRUE(SignInWithTestAccount(60));
        ASSERT_EQ(CurrentPage(), PageMainPage);
    }
    void TearDown() override
    {
        if (!m_running)
            return;
        RoomAppTest::TearDown();
        ResetProgramHelpers();
        CurrentHomeTab = HomeTabNone;
    }

    // Runs what is due on the test clock and paints every window until done holds, letting the X
    // server's events in between; the test clock stands still, real time is bounded by timeoutMs.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            Settle();
            PaintAll();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            SDL_WaitEventTimeout(nullptr, 20); // leaves the event for the loop
        }
    }
    static void PaintAll()
    {
        for (DuiLib::CPaintManagerUI* each : DuiLib::CPaintManagerUI::GetPaintManagers())
            each->Paint();
    }
    // The control's rectangle on the X screen.
    static RECT ScreenRect(DuiLib::CControlUI* control)
    {
        control->GetManager()->Paint();
        RECT r = control->GetPos();
        POINT topLeft{r.left, r.top};
        POINT bottomRight{r.right, r.bottom};
        const HWND hwnd = control->GetManager()->GetPaintWindow();
        (void)win::ClientToScreen(hwnd, &topLeft);
        (void)win::ClientToScreen(hwnd, &bottomRight);
        return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    // A real click on the centre of the shown control named `name`.
    bool ClickOn(const std::wstring& name)
    {
        DuiLib::CControlUI* control = Find(name);
        if (!control) {
            ADD_FAILURE() << "no control shown named " << Bsx::WideToUtf8(name);
            return false;
        }
        const RECT r = ScreenRect(control);
        m_x.Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return true;
    }
    // The Meetings tab, reached from another tab by real clicks on the home page's rail.
    DuiLib::CGifAnimUI* VisitMeetingsTab()
    {
        if (!ClickOn(L"MainPage_MeetNow_Button") || !PumpUntil([] { return CurrentHomeTab == HomeTabMeetNow; }) ||
            Find(kMark) != nullptr) {
            ADD_FAILURE() << "the meet-now tab did not show in place of the meeting list";
            return nullptr;
        }
        if (!ClickOn(L"MainPage_MeetList_Button") ||
            !PumpUntil([this] { return CurrentHomeTab == HomeTabMeetingList && Find(kMark) != nullptr; })) {
            ADD_FAILURE() << "the meeting list did not show";
            return nullptr;
        }
        return dynamic_cast<DuiLib::CGifAnimUI*>(Find(kMark));
    }
    // What the X screen shows of the mark, with everything due on the test clock run and painted.
    std::vector<uint32_t> MarkOnScreen(DuiLib::CGifAnimUI* mark)
    {
        (void)PumpUntil([] { return true; });
        return m_x.Pixels(ScreenRect(mark));
    }
    [[nodiscard]] size_t RefreshRequests()
    {
        const std::vector<std::string>& calls = Room().Calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("RefreshCalendar(", 0) == 0;
        }));
    }

    static inline qbt_test::XServer s_server;
    static inline bool s_started = false;
    static inline std::string s_why;
    qbt_test::XSession m_x;
    bool m_running = false;
};

// On every visit of the tab the mark rests on the refresh arrow: the X screen shows the same
// picture of it, frame period after frame period, for three seconds of the loop's clock.
TEST_F(MeetingListMarkOnXvfbTest, TheMarkRestsOnEveryVisitOfTheMeetingsTab)
{
    std::vector<uint32_t> resting;
    for (int visit = 1; visit <= 3; ++visit) {
        DuiLib::CGifAnimUI* mark = VisitMeetingsTab();
        ASSERT_NE(mark, nullptr) << "visit " << visit;
        const std::vector<uint32_t> shown = MarkOnScreen(mark);
        ASSERT_FALSE(shown.empty()) << "the X screen cannot be read";
        if (resting.empty()) {
            resting = shown;
            // The arrow shows, over the page behind it.
            EXPECT_GT(ArrowPixels(shown), shown.size() / 20);
            EXPECT_LT(ArrowPixels(shown), shown.size() / 2);
        }
        EXPECT_TRUE(shown == resting) << "visit " << visit << ": the mark shows another picture than at the first";
        for (int ms = kFrameMs; ms <= 3000; ms += kFrameMs) {
            AdvanceMs(kFrameMs);
            EXPECT_FALSE(mark->IsPlaying()) << "visit " << visit << ", " << ms << " ms";
            EXPECT_EQ(mark->GetCurrentFrame(), 0) << "visit " << visit << ", " << ms << " ms";
            EXPECT_TRUE(MarkOnScreen(mark) == resting) << "visit " << visit << ", " << ms << " ms: the mark turned";
        }
    }
    EXPECT_EQ(RefreshRequests(), 0u) << "no refresh was asked for";
}

// A tap on the mark asks the room for the calendar once and turns the mark, a new picture every
// frame period, for the refresh's 1500 ms, though the room's list lands long before; a second tap
// meanwhile asks for nothing. Then the mark rests on its arrow again and stays there.
TEST_F(MeetingListMarkOnXvfbTest, ATapTurnsTheMarkForTheRefreshAndItRestsAfter)
{
    DuiLib::CGifAnimUI* mark = VisitMeetingsTab();
    ASSERT_NE(mark, nullptr);
    const std::vector<uint32_t> resting = MarkOnScreen(mark);
    ASSERT_FALSE(resting.empty()) << "the X screen cannot be read";

    ASSERT_TRUE(ClickOn(kMark));
    ASSERT_TRUE(PumpUntil([mark] { return mark->IsPlaying(); })) << "the tap did not reach the mark";
    EXPECT_EQ(RefreshRequests(), 1u);
    EXPECT_FALSE(mark->IsEnabled());

    std::vector<uint32_t> previous = MarkOnScreen(mark);
    int elapsed = 0;
    for (; elapsed + kFrameMs < kRefreshMs; elapsed += kFrameMs) {
        AdvanceMs(kFrameMs);
        const std::vector<uint32_t> shown = MarkOnScreen(mark);
        EXPECT_TRUE(mark->IsPlaying()) << elapsed + kFrameMs << " ms";
        EXPECT_FALSE(mark->IsEnabled()) << elapsed + kFrameMs << " ms";
        EXPECT_TRUE(shown != previous) << elapsed + kFrameMs << " ms: the mark did not turn";
        previous = shown;
        if (elapsed == 5 * kFrameMs) {
            EXPECT_EQ(Room().PendingEventCount(), 0u) << "the room's list has landed by now";
            ASSERT_TRUE(ClickOn(kMark));
            (void)PumpUntil([] { return false; }, 200);
            EXPECT_EQ(RefreshRequests(), 1u) << "a second tap while the mark turns asks for nothing";
        }
    }
    AdvanceMs(static_cast<uint64_t>(kRefreshMs - elapsed));
    EXPECT_FALSE(mark->IsPlaying());
    EXPECT_TRUE(mark->IsEnabled());
    EXPECT_TRUE(MarkOnScreen(mark) == resting) << "the mark rests on its arrow after the refresh";
    for (int ms = kFrameMs; ms <= 3000; ms += kFrameMs) {
        AdvanceMs(kFrameMs);
        EXPECT_FALSE(mark->IsPlaying()) << ms << " ms after the refresh";
        EXPECT_TRUE(MarkOnScreen(mark) == resting) << ms << " ms after the refresh: the mark turned";
    }
    EXPECT_EQ(RefreshRequests(), 1u);
}

// The announcer's window is there for assistive technology only: it covers no pixel of the
// screen and takes no tap.
TEST_F(MeetingListMarkOnXvfbTest, AnAnnouncementLeavesTheScreenAsItWasAndTheNextTapReachesItsButton)
{
    ASSERT_NE(CurrentHomeTab, HomeTabMeetNow);
    const RECT screen{0, 0, 1920, 1080};
    (void)PumpUntil([] { return true; });
    const std::vector<uint32_t> before = m_x.Pixels(screen);
    ASSERT_FALSE(before.empty()) << "the X screen cannot be read";

    SetScreenReaderRunning(true);
    CKWAccNotifyCenter::GetInstance()->Notify(L"Microphone muted");
    const CAccNotifyWnd* announcer = CKWAccNotifyCenter::GetInstance()->GetWindow();
    ASSERT_TRUE(announcer != nullptr && win::IsWindow(announcer->GetHWND()));
    EXPECT_TRUE(announcer->IsWindowVisible());
    const RECT place = announcer->GetWindowRect();
    EXPECT_EQ(place.right - place.left, 0);
    EXPECT_EQ(place.bottom - place.top, 0);

    (void)PumpUntil([] { return true; });
    const std::vector<uint32_t> after = m_x.Pixels(screen);
    ASSERT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); ++i)
        changed += after[i] != before[i] ? 1 : 0;
    EXPECT_EQ(changed, 0u) << "the announcement changed " << changed << " pixels of the screen";

    ASSERT_TRUE(ClickOn(L"MainPage_MeetNow_Button"));
    EXPECT_TRUE(PumpUntil([] { return CurrentHomeTab == HomeTabMeetNow; })) << "the tap did not reach its button";
}

} // namespace
