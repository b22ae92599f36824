/*
 * Gives the history pop-up a window of its own, owned by the main window, with a paint manager
 * that belongs to that window. Create makes the window and then the layout inside it, MoveAndShow
 * sizes and raises it, and Destroy drops both together. The modal run is the same nested loop the
 * container surface uses; what differs is the test for an outside press, which works in screen
 * coordinates because presses may carry another window's handle.
 */
#include "ui/framework/history/PopupWindowHistorySurface.h"

#include "bsx/Logging.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIManager.h"
#include "duilib/UIWindowWnd.h"
#include "ui/framework/MainWindow.h"
#include "win/WindowGeometry.h"

namespace {
constexpr unsigned int kPopupWindowHistorySurfacePopupLayout = 177;
constexpr const wchar_t* kClassName = L"qbt_history_popup";
} // namespace

// The window: forwards its messages to its paint manager; the manager lives as long as it does.
class PopupWindowHistorySurface::PopupWindow : public DuiLib::CWindowWnd {
public:
    ~PopupWindow() override
    {
        // The window goes first, while this class's HandleMessage is still the active override and
        // the manager still exists to serve any message sent during destruction.
        DestroyWindow();
        m_manager.reset();
    }

    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return kClassName; }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The manager has to exist as soon as the window does: Create checks for it right after
        // the window is made and builds the controls against it.
        if (msg == WM_CREATE) {
            m_manager = std::make_unique<DuiLib::CPaintManagerUI>();
            m_manager->Init(GetHWND(), kClassName);
            BindPaintManager(m_manager.get());
            return 0;
        }
        LRESULT result = 0;
        // Messages that come before WM_CREATE find no manager and take the default handling, as do
        // those the manager does not handle.
        if (m_manager && m_manager->MessageHandler(msg, wParam, lParam, result))
            return result;
        return DefWindowProc(msg, wParam, lParam);
    }

    [[nodiscard]] DuiLib::CPaintManagerUI* Manager() const { return m_manager.get(); }

private:
    std::unique_ptr<DuiLib::CPaintManagerUI> m_manager;
};

PopupWindowHistorySurface::PopupWindowHistorySurface() = default;

PopupWindowHistorySurface::~PopupWindowHistorySurface()
{
    Destroy();
}

HWND PopupWindowHistorySurface::GetWindow() const
{
    return m_window ? m_window->GetHWND() : nullptr;
}

DuiLib::CContainerUI* PopupWindowHistorySurface::Create(DuiLib::INotifyUI* notifier)
{
    MainWindow* owner = MainWindow::GetInstance();
    if (!owner || !owner->GetHWND()) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: QBTRecentHistoryListView, Create(), no main window to own the pop-up ";
        return nullptr;
    }
    // The window stays in a local until the layout is complete, so each early return destroys it
    // and leaves m_window and m_root null, and Exists() stays false.
    auto window = std::make_unique<PopupWindow>();
    // A first size; MoveAndShow gives the real one before the pop-up is seen.
    if (!window->Create(owner->GetHWND(), L"", DuiLib::UI_WS_POPUP, DuiLib::UI_WS_EX_TOOLWINDOW, 0, 0, 1, 1) ||
        !window->Manager()) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: QBTRecentHistoryListView, Create(), the pop-up window could not be created ";
        return nullptr;
    }
    DuiLib::CPaintManagerUI* pm = window->Manager();
    DuiLib::CDialogBuilder builder;
    auto* root = dynamic_cast<DuiLib::CContainerUI*>(
        builder.Create(kPopupWindowHistorySurfacePopupLayout, L"xml", nullptr, pm, nullptr));
    if (!root) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: QBTRecentHistoryListView, Create(), layout 177 missing ";
        return nullptr;
    }
    pm->AttachDialog(root);
    pm->AddNotifier(notifier);
    m_window = std::move(window);
    m_root = root;
    return root;
}

void PopupWindowHistorySurface::MoveAndShow(const RECT& rc)
{
    if (!m_window)
        return;
    m_rect = rc;
    (void)m_window->MoveWindow(rc);
    m_window->ShowWindow(true, true);
    m_window->BringToTop();
    if (DuiLib::CPaintManagerUI* pm = m_window->Manager())
        pm->NeedUpdate();
}

bool PopupWindowHistorySurface::RunModalLoop(const std::function<bool(const MSG&)>& filter)
{
    return m_loop.Run(filter);
}

void PopupWindowHistorySurface::EndModal()
{
    m_loop.End();
}

bool PopupWindowHistorySurface::IsPressOutside(const MSG& msg) const
{
    if (!PopupModalLoop::IsPress(msg))
        return false;
    if (!m_window)
        return true;
    // A message addressed to the pop-up itself is inside whatever its coordinates are.
    if (msg.hwnd == m_window->GetHWND())
        return false;
    // Input arrives at the main window and is routed to the pop-up under the point only when it
    // is delivered, so the point says whether the press is for the pop-up.
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // A press that cannot be converted to screen pixels counts as outside and so closes the
    // pop-up. Otherwise a press at client (20, 30) in a window whose client area starts at (100,
    // 50) is tested as (120, 80).
    if (!msg.hwnd || !win::ClientToScreen(msg.hwnd, &screen))
        return true;
    const RECT rc = m_window->GetWindowRect();
    return screen.x < rc.left || screen.x >= rc.right || screen.y < rc.top || screen.y >= rc.bottom;
}

void PopupWindowHistorySurface::Destroy()
{
    if (!m_window)
        return;
    // The window and its paint manager take the controls with them.
    m_root = nullptr;
    // The notifier needs no separate removal, since the manager it was registered with is
    // destroyed here.
    m_window.reset();
}

std::unique_ptr<IHistoryPopupSurface> CreatePopupWindowHistorySurface()
{
    return std::make_unique<PopupWindowHistorySurface>();
}
