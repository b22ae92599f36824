/*
 * Shows the history pop-up as a floating child of the main window's top-most container and blocks
 * the caller in a nested message loop until a choice ends it. Create builds the controls,
 * MoveAndShow places them, RunModalLoop waits, and Destroy takes them out and puts the container's
 * visibility back. The loop itself is a separate helper that tells its own end from a quit of the
 * program by a flag and a private exit code.
 */
#include "ui/framework/history/HistoryPopupSurface.h"

#include "bsx/Logging.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIManager.h"
#include "ui/framework/MainWindow.h"
#include "win/MessageLoop.h"

namespace {
constexpr unsigned int kPopupLayout = 177;
// The modal loop's own quit code, so that a quit of the program can be told from ours.
constexpr int kPopupLoopExit = 0x48495354;
} // namespace

// Hands every message of the nested run to the pop-up's filter first.
class PopupModalLoop::LoopFilter : public win::IMessageFilter {
public:
    // The filter is kept by reference, so it must outlive this object; both live only as long as
    // the Run call that uses them.
    explicit LoopFilter(const std::function<bool(const MSG&)>& filter) : m_filter(filter) {}
    bool PreTranslateMessage(MSG* msg) override { return msg && m_filter(*msg); }

private:
    const std::function<bool(const MSG&)>& m_filter;
};

SIZE HistoryPopupScreenSize()
{
    MainWindow* window = MainWindow::GetInstance();
    DuiLib::CPaintManagerUI* pm = window ? window->GetPaintManager() : nullptr;
    return pm ? pm->GetClientSize() : SIZE{0, 0};
}

TopMostContainerSurface::~TopMostContainerSurface()
{
    Destroy();
}

DuiLib::CContainerUI* TopMostContainerSurface::Create(DuiLib::INotifyUI* notifier)
{
    MainWindow* window = MainWindow::GetInstance();
    DuiLib::CPaintManagerUI* pm = window ? window->GetPaintManager() : nullptr;
    m_host = window ? window->GetMostTopContainer() : nullptr;
    if (!pm || !m_host) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: QBTRecentHistoryListView, Create(), no main window to show in ";
        return nullptr;
    }
    DuiLib::CDialogBuilder builder;
    auto* root = dynamic_cast<DuiLib::CContainerUI*>(builder.Create(kPopupLayout, L"xml", nullptr, pm, nullptr));
    if (!root) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: QBTRecentHistoryListView, Create(), layout 177 missing ";
        return nullptr;
    }
    root->SetFloat(true);
    // Read before the root is added and shown, because Destroy uses it to decide whether the
    // container may be hidden again.
    m_hostWasVisible = m_host->IsVisible();
    m_host->Add(root);
    m_root = root;
    m_notifier = notifier;
    pm->AddNotifier(notifier);
    return root;
}

void TopMostContainerSurface::MoveAndShow(const RECT& rc)
{
    if (!m_root)
        return;
    // The main window covers its display from the origin, so its screen and client pixels agree.
    m_rect = rc;
    m_root->SetFixedXY(SIZE{rc.left, rc.top});
    m_root->SetFixedWidth(rc.right - rc.left);
    m_root->SetFixedHeight(rc.bottom - rc.top);
    m_root->SetVisible(true);
    m_host->SetVisible(true);
    m_root->NeedParentUpdate();
}

bool PopupModalLoop::Run(const std::function<bool(const MSG&)>& filter)
{
    win::MessageLoop* loop = win::MessageLoop::Current();
    if (!loop)
        return true;
    m_endRequested = false;
    LoopFilter loopFilter(filter);
    loop->AddMessageFilter(&loopFilter);
    const int code = loop->Run();
    loop->RemoveMessageFilter(&loopFilter);
    // Both conditions count: a quit with another code is the program's, even if End was called
    // during the same run.
    const bool ours = m_endRequested && code == kPopupLoopExit;
    m_endRequested = false;
    if (!ours) {
        // The program is quitting: end its own loop as well.
        win::MessageLoop::PostQuit(code);
        return false;
    }
    return true;
}

void PopupModalLoop::End()
{
    // ClearAll and the Enter key can both ask for the end during one message; the flag makes sure
    // one run posts a single quit.
    if (m_endRequested)
        return;
    m_endRequested = true;
    win::MessageLoop::PostQuit(kPopupLoopExit);
}

bool PopupModalLoop::IsPress(const MSG& msg)
{
    return msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_POINTERDOWN;
}

bool TopMostContainerSurface::RunModalLoop(const std::function<bool(const MSG&)>& filter)
{
    return m_loop.Run(filter);
}

void TopMostContainerSurface::EndModal()
{
    m_loop.End();
}

bool TopMostContainerSurface::IsPressOutside(const MSG& msg) const
{
    if (!PopupModalLoop::IsPress(msg))
        return false;
    const POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // The right and bottom edges are exclusive: with left 100 and right 500, x = 499 is inside and
    // x = 500 is outside.
    return pt.x < m_rect.left || pt.x >= m_rect.right || pt.y < m_rect.top || pt.y >= m_rect.bottom;
}

void TopMostContainerSurface::Destroy()
{
    // A second call does nothing, so the destructor can follow an explicit Destroy.
    if (!m_root)
        return;
    if (MainWindow* window = MainWindow::GetInstance(); window && window->GetPaintManager() && m_notifier)
        window->GetPaintManager()->RemoveNotifier(m_notifier);
    if (m_host) {
        m_host->Remove(m_root); // freed after the current dispatch
        // The container is hidden only if it was hidden before Create and holds nothing else now;
        // otherwise other content in it would vanish together with the pop-up.
        if (!m_hostWasVisible && m_host->GetCount() == 0)
            m_host->SetVisible(false);
    }
    m_root = nullptr;
    m_notifier = nullptr;
}

std::unique_ptr<IHistoryPopupSurface> CreateDefaultHistoryPopupSurface()
{
    return std::make_unique<TopMostContainerSurface>();
}
