#include "ui/framework/IEBrowserContainerWnd.h"

#include <algorithm>

#include "browser/BrcPageWindow.h"
#include "bsx/BsxString.h"
#include "bsx/FileName.h"
#include "bsx/Logging.h"
#include "core/QBTKeyConstants.h"
#include "duilib/UIHighDpi.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

namespace {

// The class's background brush: the window text colour (black) shows until the container's window
// covers the client area.
constexpr uint32_t kBackgroundPixel = 0xFF000000;

win::TopLevelWindow* WindowOf(HWND hwnd)
{
    return dynamic_cast<win::TopLevelWindow*>(win::FromHandle(hwnd));
}

} // namespace

CIEBrowserContainerWnd::~CIEBrowserContainerWnd()
{
    // A container still there is destroyed without its slot 21, as the window did not go first.
    if (m_container)
        BrcDestroyContainer(m_container);
    m_container = nullptr;
    DestroyWindow();
}

HWND CIEBrowserContainerWnd::Create(HWND parent, const RECT& logicalRect)
{
    win::TopLevelWindow* parentWindow = WindowOf(parent);
    if (!parentWindow) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "CIEBrowserContainerWnd::Create() no parent window ";
        return nullptr;
    }
    // Layout units of the parent's client area to screen pixels (the window layer places owned
    // windows on the screen).
    const int scale = DuiLib::CHighDpi::GetWindowScaleFactor(parent);
    RECT pixels = logicalRect;
    if (scale != 100) {
        pixels = {logicalRect.left * scale / 100, logicalRect.top * scale / 100, logicalRect.right * scale / 100,
                  logicalRect.bottom * scale / 100};
    }
    const RECT origin = parentWindow->GetWindowRect();
    const int width = std::max(1, static_cast<int>(pixels.right - pixels.left));
    const int height = std::max(1, static_cast<int>(pixels.bottom - pixels.top));
    return DuiLib::CWindowWnd::Create(parent, L"", kStyle, kExStyle, origin.left + pixels.left, origin.top + pixels.top,
                                      width, height);
}

void CIEBrowserContainerWnd::Show(bool show)
{
    ShowWindow(show, false);
    if (win::TopLevelWindow* browser = WindowOf(GetBrowserWindow())) {
        browser->Show(show, false);
        if (show)
            KeepBrowserAbove(browser);
    }
}

void CIEBrowserContainerWnd::KeepBrowserAbove(win::TopLevelWindow* browser)
{
    // A child lies above its parent: the owned window shares this window's band and comes after it.
    if (GetExStyle() & DuiLib::UI_WS_EX_TOPMOST)
        browser->SetTopMost(true);
    else
        browser->BringToTop();
}

HWND CIEBrowserContainerWnd::GetBrowserWindow() const
{
    if (!m_container)
        return nullptr;
    const HWND browser = m_container->GetWindow();
    return win::IsWindow(browser) ? browser : nullptr;
}

LRESULT CIEBrowserContainerWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        InitIEContainer();
        break;
    case WM_DESTROY:
        if (m_container)
            (void)m_container->Close();
        TermIEContainer();
        break;
    case WM_CLOSE:
        // Default processing destroys the window.
        break;
    case WM_SIZE:
        PaintBackground();
        if (m_container && GetHWND()) {
            if (const HWND browser = GetBrowserWindow())
                FitBrowserWindow(browser);
        }
        break;
    default:
        break;
    }
    return DefWindowProc(msg, wParam, lParam);
}

void CIEBrowserContainerWnd::InitIEContainer()
{
    QBT_LOG(logging::LOG_INFO) << "[CIEBrowserContainerWnd::InitIEContainer()] enter";
    if (!m_container) {
        // The web view's private folder lies in the program's data folder.
        const Bsx::CStringT appData = Bsx::GetRoamingAppDataFolder();
        if (!appData.IsEmpty()) {
            BrcSetDataFolder(Bsx::WideToUtf8(Bsx::CFileName::Join(
                Bsx::CFileName::Join(appData, QBTKeyConstants::kAppFolderName), QBTKeyConstants::kDataFolderName)));
        }
        m_container = BrcCreateContainer(this);
    }
    if (GetHWND() && m_container) {
        // The container's window is only ever made owned by this window, so an existing one needs
        // no new parent.
        if (!GetBrowserWindow())
            (void)m_container->Create(GetHWND(), 1, 1);
        if (const HWND browser = GetBrowserWindow()) {
            FitBrowserWindow(browser);
            KeepBrowserAbove(WindowOf(browser));
            if (IsWindowVisible())
                WindowOf(browser)->Show(true, false);
        }
        PaintBackground();
    }
    QBT_LOG(logging::LOG_INFO) << "[CIEBrowserContainerWnd::InitIEContainer()] leave";
}

void CIEBrowserContainerWnd::TermIEContainer()
{
    QBT_LOG(logging::LOG_INFO) << "[CIEBrowserContainerWnd::TermIEContainer()]";
    m_lastUrl.clear();
    if (!m_container)
        return;
    (void)m_container->Release();
    BrcDestroyContainer(m_container);
    m_container = nullptr;
}

void CIEBrowserContainerWnd::NavigateUrl(std::string url)
{
    InitIEContainer();
    if (!m_container)
        return;
    (void)m_container->Navigate(url.c_str(), 1);
    m_lastUrl = url;
    QBT_LOG(logging::LOG_INFO) << "CIEBrowserContainerWnd::NavigateUrl() url:" << m_lastUrl;
}

void CIEBrowserContainerWnd::BringBrowserWindowToTop(int)
{
    win::TopLevelWindow* browser = WindowOf(GetBrowserWindow());
    if (!browser)
        return;
    browser->SetTopMost(true);
    // A child shows with its parent: while this window is hidden the browser's stays hidden too.
    if (IsWindowVisible())
        browser->Show(true, false);
}

void CIEBrowserContainerWnd::NotifyNavigateError(const char* url, int error, int nativeCode)
{
    if (!url)
        return;
    ++m_errors;
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "[CIEBrowserContainerWnd::NotifyNavigateError] URL:" << url << " error:" << error
                               << " Original error code:" << nativeCode;
}

void* CIEBrowserContainerWnd::GetMessageLoop()
{
    return win::MessageLoop::Current();
}

void CIEBrowserContainerWnd::FitBrowserWindow(HWND browser)
{
    win::TopLevelWindow* window = WindowOf(browser);
    if (!window || !GetHWND())
        return;
    // (0, 0) and the client size of this window, on the screen.
    (void)window->SetWindowRect(GetWindowRect());
}

void CIEBrowserContainerWnd::PaintBackground()
{
    if (GetHWND())
        BrcFillWindow(GetTopLevelWindow(), kBackgroundPixel);
}
