/*
 * Paints the pop-up plain white and turns its move, size and show messages into one callback.
 * CreateFor paints the first picture, each WM_SIZE repaints before the callback runs, and the
 * destructor drops the callback before it destroys the window.
 */
#include "browser/BrcPageWindow.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "win/TopLevelWindow.h"

namespace {

constexpr UINT kClassStyle = DuiLib::UI_CS_HREDRAW | DuiLib::UI_CS_VREDRAW | DuiLib::UI_CS_DBLCLKS;

} // namespace

void BrcFillWindow(win::TopLevelWindow* window, uint32_t pixel)
{
    if (!window)
        return;
    win::Surface surface = window->LockSurface();
    if (!surface.IsValid())
        return;
    for (int y = 0; y < surface.height; ++y) {
        // Rows are stepped by stride, which may differ from the width; y is widened first so the
        // product is not computed in int.
        auto* row = reinterpret_cast<uint32_t*>(surface.data + static_cast<intptr_t>(y) * surface.stride);
        std::fill(row, row + surface.width, pixel);
    }
    window->Present();
}

BrcPageWindow::BrcPageWindow(std::function<void()> changed) : m_changed(std::move(changed)) {}

BrcPageWindow::~BrcPageWindow()
{
    m_changed = nullptr; // its going is no change to follow
    DestroyWindow();
}

UINT BrcPageWindow::GetClassStyle() const
{
    return kClassStyle;
}

bool BrcPageWindow::CreateFor(HWND parent)
{
    // A second call keeps the existing window, even when parent differs.
    if (GetHWND())
        return true;
    if (!Create(parent, L"", DuiLib::UI_WS_POPUP, DuiLib::UI_WS_EX_TOOLWINDOW, 0, 0, 1, 1)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "BrcPageWindow: CreateFor, the window could not be created ";
        return false;
    }
    BrcFillWindow(GetTopLevelWindow(), kBlankPixel);
    return true;
}

LRESULT BrcPageWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        // Only a new size needs new pixels; a move or a showing enters below and just reports.
        BrcFillWindow(GetTopLevelWindow(), kBlankPixel);
        [[fallthrough]];
    case WM_MOVE:
    case WM_SHOWWINDOW:
        if (m_changed)
            m_changed();
        break;
    default:
        break;
    }
    // The messages reported above still get their default handling, after the callback.
    return DefWindowProc(msg, wParam, lParam);
}
