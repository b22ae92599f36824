#include "explorer/XScreenCheck.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "browser/BrcPageWindow.h"
#include "explorer/ExplorerApp.h"
#include "support/WholeRepaint.h"
#include "support/XvfbServer.h"
#include "ui/framework/MainWindow.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"

// SDL's headers by their full path: the test programs do not get SDL's include folder.
#include <SDL2/SDL.h>
// X's last: its macros would rename the names above.
#include "support/XLeakSuppressions.h"
#include "support/XSession.h"

namespace explorer {

namespace {

constexpr int kXWidth = 1920;
constexpr int kXHeight = 1080;

struct XScreen {
    qbt_test::XServer server;
    // The check's own connection, closed before the server goes.
    std::unique_ptr<qbt_test::XSession> session;
};

std::unique_ptr<XScreen>& Screen()
{
    static std::unique_ptr<XScreen> screen;
    return screen;
}

// The web view is another program's X window over the page window: the screen shows the page
// there, a whole-window paint the page window's white. That area is left out of the comparison.
void LeaveOutTheWebPage(std::vector<uint32_t>& shown, DuiLib::CPaintManagerUI& manager,
                        const win::TopLevelWindow& target, const RECT& window)
{
    HWND page = win::FindWindow(BrcPageWindow::kClassName);
    auto* pageWindow = dynamic_cast<win::TopLevelWindow*>(win::FromHandle(page));
    RECT area{};
    if (pageWindow == nullptr || !pageWindow->IsVisible() || !win::GetWindowRect(page, &area))
        return;
    // Painted only while a page shows: most steps have none.
    const std::vector<uint32_t> whole = qbt_test::WholeWindowPicture(manager, target);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    if (whole.size() != shown.size() || shown.size() != static_cast<size_t>(width) * height)
        return;
    for (int y = std::max(area.top, window.top); y < std::min(area.bottom, window.bottom); ++y)
        for (int x = std::max(area.left, window.left); x < std::min(area.right, window.right); ++x) {
            const size_t at = static_cast<size_t>(y - window.top) * width + (x - window.left);
            shown[at] = whole[at];
        }
}

} // namespace

bool StartXScreen(std::string& why)
{
    auto screen = std::make_unique<XScreen>();
    if (!screen->server.StartForSdl(why, kXWidth, kXHeight))
        return false;
    Screen() = std::move(screen);
    return true;
}

bool OnXScreen()
{
    return Screen() != nullptr;
}

void StopXScreen()
{
    if (!Screen())
        return;
    Screen()->session.reset();
    Screen()->server.StopAfterSdl();
    Screen().reset();
}

std::string CheckXScreen(ExplorerApp& app, int step)
{
    XScreen* screen = Screen().get();
    MainWindow* window = MainWindow::GetInstance();
    if (screen == nullptr || window == nullptr || window->GetTopLevelWindow() == nullptr)
        return {};
    if (!screen->session) {
        auto session = std::make_unique<qbt_test::XSession>();
        if (!session->Open(screen->server.display))
            return "the X screen " + screen->server.display + " cannot be read";
        screen->session = std::move(session);
    }
    // What is dirty is painted and the server's answers (its exposures too) are let in first, the
    // test clock standing still.
    for (int turn = 0; turn < 2; ++turn) {
        app.Settle();
        for (DuiLib::CPaintManagerUI* each : DuiLib::CPaintManagerUI::GetPaintManagers())
            each->Paint();
        SDL_PumpEvents();
    }
    const win::TopLevelWindow& target = *window->GetTopLevelWindow();
    if (!target.IsVisible())
        return {};
    std::vector<uint32_t> shown = screen->session->Pixels(window->GetWindowRect());
    LeaveOutTheWebPage(shown, *window->GetPaintManager(), target, window->GetWindowRect());
    const std::string stem = std::string(QBT_TEST_BINARY_DIR) + "/explorer_x_" +
                             std::to_string(ExplorerApp::Options().seed) + "_step" + std::to_string(step);
    const std::string difference =
        qbt_test::DifferenceFromWholePicture(shown, *window->GetPaintManager(), target, stem);
    if (difference.empty())
        return {};
    return "the X screen is not what a whole-window paint draws: " + difference;
}

} // namespace explorer
