// The meeting list's refresh mark on the real SDL back-end under an X server of our own (Xvfb):
// the whole program on the simulated room and the test clock, the Meetings tab reached by real
// pointer input (the XTest extension) and the mark read back from the X screen. At rest the mark
// stays on its resting arrow on every visit of the tab; a tap on it turns it a frame every tick of
// the animation for the refresh's 1500 ms, during which it takes no second tap, and it rests again
// after. One run is on the program's own clock, the mark turned and stopped by the loop's real
// timers. With a screen reader counted as running, an announcement over the home page leaves the
// X screen as it was, and the next tap reaches its button. Skipped, with the reason, when no X
// server can be started.

#include <algorithm>
#include <string>
#include <vector>

#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "duilib/UIGifAnim.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/KWAccNotifyCenter.h"
#include "ui/pages/home/MainPage.h"
#include "win/Window.h"
// Last: it brings X's headers.
#include "support/app/RoomAppOnXvfb.h"
// Once a program: what SDL and the text engine keep for the life of the process.
#include "support/XLeakSuppressions.h"

namespace {

constexpr wchar_t kMark[] = L"MeetingList_MeetingListRefresh_Gif";
// The refresh the mark stands for, and the mark's frame period (its GIF's 10 cs).
constexpr int kRefreshMs = 1500;
constexpr int kFrameMs = 100;

// The pixels of the mark's arrow: white, with its soft grey edge (the page lies darker behind).
size_t ArrowPixels(const std::vector<uint32_t>& pixels)
{
    return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
        return ((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0;
    }));
}

class MeetingListMarkOnXvfbTest : public RoomAppOnXvfbTest {
protected:
    void SetUp() override
    {
        StartOnX("the mark has no text: it is the same in every language");
        if (IsSkipped() || HasFatalFailure())
            return;
        if (clock) {
            clock->SetTimeZone("UTC");
            clock->SetWallTimeMs(1781514010500); // Monday 15 June 2026, 09:00:10.5 UTC
            ASSERT_TRUE(SignInWithTestAccount(60));
        } else {
            ASSERT_NO_FATAL_FAILURE(SignInOnTheRealClock());
        }
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
    }
    // The test account and its boardroom signed in as SignInWithTestAccount does, waiting on the
    // loop's own timers for each answer of the room.
    void SignInOnTheRealClock()
    {
        Store()->SetStringValue(QBTKeyConstants::Key_WorkEmail, L"room-admin@example.invalid");
        Store()->SetStringValue(QBTKeyConstants::Key_Password, L"sim-test-password");
        ASSERT_TRUE(Controller()->LoginWithEmail());
        ASSERT_TRUE(PumpUntil([this] { return !Store()->GetRoomList().empty() && Room().PendingEventCount() == 0; },
                              kRealDeadlineMs))
            << "the room list did not come";
        Store()->SetStringValue(QBTKeyConstants::RoomEmail, L"boardroom@example.invalid");
        ASSERT_TRUE(Controller()->LoginWithRefreshToken(false));
        ASSERT_TRUE(PumpUntil(
            [this] {
                return CurrentPage() == PageType::MainPage && !Store()->GetUpcomingMeetingList().empty() &&
                       Room().PendingEventCount() == 0;
            },
            kRealDeadlineMs))
            << "the boardroom did not sign in";
    }
    // What a wait on the real clock allows at most: generous, for a loaded machine.
    static constexpr int kRealDeadlineMs = 20000;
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
    // The tap after the announcement goes to the tab that is not shown.
    const bool toMeetNow = CurrentHomeTab != HomeTabMeetNow;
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

    ASSERT_TRUE(ClickOn(toMeetNow ? L"MainPage_MeetNow_Button" : L"MainPage_MeetList_Button"));
    const HomeTab tab = toMeetNow ? HomeTabMeetNow : HomeTabMeetingList;
    EXPECT_TRUE(PumpUntil([tab] { return CurrentHomeTab == tab; })) << "the tap did not reach its button";
}

// The same program on its own clock: the loop's real timers turn the mark and end the refresh.
class MeetingListMarkOnRealTimersXvfbTest : public MeetingListMarkOnXvfbTest {
protected:
    MeetingListMarkOnRealTimersXvfbTest() { realClock = true; }
};

// A tap on the mark turns it on the loop's own timers: the X screen shows one picture of it after
// another until the refresh's 1500 ms have passed in real time, and then it rests on its arrow
// again, having asked the room once.
TEST_F(MeetingListMarkOnRealTimersXvfbTest, ATapTurnsTheMarkOnTheLoopsOwnTimersAndItRestsAfter)
{
    ASSERT_EQ(clock, nullptr) << "the program's own clock";
    DuiLib::CGifAnimUI* mark = VisitMeetingsTab();
    ASSERT_NE(mark, nullptr);
    const std::vector<uint32_t> resting = MarkOnScreen(mark);
    ASSERT_FALSE(resting.empty()) << "the X screen cannot be read";

    const auto tapped = std::chrono::steady_clock::now();
    ASSERT_TRUE(ClickOn(kMark));
    ASSERT_TRUE(PumpUntil([mark] { return mark->IsPlaying(); }, kRealDeadlineMs)) << "the tap did not reach the mark";
    EXPECT_EQ(RefreshRequests(), 1u);
    EXPECT_FALSE(mark->IsEnabled());
    // Every picture of the mark the screen showed while it turned, each different from the last.
    std::vector<std::vector<uint32_t>> pictures;
    const bool rested = PumpUntil(
        [&] {
            if (!mark->IsPlaying())
                return true;
            std::vector<uint32_t> shown = m_x.Pixels(ScreenRect(mark));
            if (pictures.empty() || shown != pictures.back())
                pictures.push_back(std::move(shown));
            return false;
        },
        kRealDeadlineMs);
    const auto turned = std::chrono::steady_clock::now() - tapped;
    ASSERT_TRUE(rested) << "the mark still turns " << kRealDeadlineMs << " ms after the tap";
    EXPECT_GE(turned, std::chrono::milliseconds(kRefreshMs)) << "the refresh ended before its time";
    EXPECT_GE(pictures.size(), 3u) << "the mark's frames followed each other on the screen";
    EXPECT_TRUE(mark->IsEnabled());
    EXPECT_TRUE(MarkOnScreen(mark) == resting) << "the mark rests on its arrow after the refresh";
    EXPECT_EQ(RefreshRequests(), 1u);
}

} // namespace
