#pragma once

// The whole program on the simulated room and the test clock, on the real SDL back-end under an X
// server of the suite's own (Xvfb, 1920x1080), driven by real pointer input (the XTest extension)
// and read back from the X screen. A language run (QBT_TEST_UI_TABLE) starts no server and skips.
// Include it last: it brings X's headers, whose macros would rename names declared after it.

#include "support/app/RoomAppFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/XvfbServer.h"
#include "ui/pages/home/MainPage.h"
#include "win/WindowGeometry.h"

// SDL's headers by their full path: the test programs do not get SDL's include folder.
#include <SDL2/SDL.h>
// X's last: its macros would rename the names above.
#include "support/XSession.h"

class RoomAppOnXvfbTest : public RoomAppTest {
protected:
    RoomAppOnXvfbTest()
    {
        startSignedOut = false;
        scenarioJson = BaselineWithoutCallers();
    }
    // The shipped scenario without its scheduled callers, whose invitations would come and go by
    // the clock, over what a test looks at.
    static std::string BaselineWithoutCallers()
    {
        std::ifstream in(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
        std::stringstream text;
        text << in.rdbuf();
        return WithoutScheduledCallers(text.str());
    }
    // One server serves every suite of the program (SDL's video starts once a process); it stops
    // once the program's tests have run.
    static void SetUpTestSuite()
    {
        if (LanguageRun() || s_started || !s_why.empty())
            return;
        s_started = s_server.StartForSdl(s_why, 1920, 1080);
        if (s_started)
            ::testing::AddGlobalTestEnvironment(new ServerStop);
    }
    static bool LanguageRun() { return std::getenv("QBT_TEST_UI_TABLE") != nullptr; }
    // Starts the program on X with a connection of the test's own; skips (with why) in a language
    // run or without a server.
    void StartOnX(const char* sameInEveryLanguage)
    {
        if (LanguageRun())
            GTEST_SKIP() << sameInEveryLanguage;
        if (!s_started)
            GTEST_SKIP() << "no X server could be started (" << s_why << "): the X screen is not tested";
        RoomAppTest::SetUp();
        m_running = true;
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        ASSERT_TRUE(m_x.Open(s_server.display)) << "no XTest on " << s_server.display;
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
    // The centre of the shown control `name` on the X screen; false (and a failure) without one.
    bool CentreOf(const std::wstring& name, POINT& at)
    {
        DuiLib::CControlUI* control = Find(name);
        if (!control) {
            ADD_FAILURE() << "no control shown named " << Bsx::WideToUtf8(name);
            return false;
        }
        const RECT r = ScreenRect(control);
        at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        return true;
    }
    // A real click on the centre of the shown control named `name`.
    bool ClickOn(const std::wstring& name)
    {
        POINT at{};
        if (!CentreOf(name, at))
            return false;
        m_x.Click(at);
        return true;
    }

    class ServerStop : public ::testing::Environment {
    public:
        void TearDown() override
        {
            if (s_started)
                s_server.StopAfterSdl();
            s_started = false;
        }
    };

    static inline qbt_test::XServer s_server;
    static inline bool s_started = false;
    static inline std::string s_why;
    qbt_test::XSession m_x;
    bool m_running = false;
};
