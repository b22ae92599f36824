/*
 * Puts a layout into the main window's topmost container and holds the caller in a nested message
 * loop until the pop-up ends. Create has to succeed before Run, which returns at once without a
 * root. End only stops the loop: the controls stay in the container until Destroy takes them out.
 * Run and End share the looping, end-requested and testing flags, and Run uses them to tell a
 * requested end from a quit of the whole program.
 */
#include "ui/pages/home/TopLayerPopup.h"

#include "bsx/Logging.h"
#include "ui/framework/MainWindow.h"
#include "win/MessageLoop.h"

namespace {

// The code that ends a pop-up's own loop; any other code is the program quitting.
constexpr int kTopLayerPopupLoopExit = 0x504F5055;

class TopLayerPopupFilter : public win::IMessageFilter {
public:
    explicit TopLayerPopupFilter(const std::function<bool(const MSG&)>& filter) : m_filter(filter) {}
    bool PreTranslateMessage(MSG* msg) override { return msg && m_filter && m_filter(*msg); }

private:
    // Held by reference: it binds to Run's argument, which outlives the filter object on Run's
    // stack.
    const std::function<bool(const MSG&)>& m_filter;
};

} // namespace

bool TopLayerPopup::Create(DuiLib::INotifyUI* notifier)
{
    MainWindow* window = MainWindow::GetInstance();
    m_paintManager = window ? window->GetPaintManager() : nullptr;
    m_host = window ? window->GetMostTopContainer() : nullptr;
    if (!m_paintManager || !m_host) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: " << m_owner << ", Popup(), no main window to show in ";
        return false;
    }
    DuiLib::CDialogBuilder builder;
    // The cast gives null both for a failed build and for a layout whose root is not a container.
    m_root = dynamic_cast<DuiLib::CContainerUI*>(builder.Create(m_layoutId, L"XML", nullptr, m_paintManager, nullptr));
    if (!m_root) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: " << m_owner << ", Popup(), layout " << m_layoutId << " is missing ";
        return false;
    }
    m_root->SetFloat(true);
    m_host->Add(m_root);
    m_host->SetVisible(true);
    m_list = dynamic_cast<DuiLib::CListUI*>(m_root->FindSubControl(m_listName));
    m_notifier = notifier;
    if (m_notifier)
        m_paintManager->AddNotifier(m_notifier);
    return true;
}

void TopLayerPopup::Destroy()
{
    // The root marks whether anything is built, so the destructor can follow an explicit Destroy
    // and do nothing.
    if (!m_root)
        return;
    // Unhooked before the list is emptied, so the notifier hears nothing from the removal of the
    // rows.
    if (m_paintManager && m_notifier)
        m_paintManager->RemoveNotifier(m_notifier);
    if (m_list)
        m_list->RemoveAll();
    if (m_host) {
        m_host->Remove(m_root);
        // The container is shared with other pop-ups, so it is hidden only once the last one has
        // left.
        if (m_host->GetCount() == 0)
            m_host->SetVisible(false);
    }
    m_root = nullptr;
    m_list = nullptr;
    m_notifier = nullptr;
}

void TopLayerPopup::Run(const RECT& rect, const std::function<bool(const MSG&)>& filter,
                        const std::function<void()>& testLoop)
{
    if (!m_root)
        return;
    m_rect = rect;
    m_root->SetFixedXY(SIZE{rect.left, rect.top});
    m_root->SetFixedWidth(rect.right - rect.left);
    m_root->SetFixedHeight(rect.bottom - rect.top);
    m_root->SetVisible(true);
    m_root->NeedParentUpdate();
    m_looping = true;
    m_endRequested = false;
    m_testing = static_cast<bool>(testLoop);
    if (m_testing) {
        testLoop();
    } else if (win::MessageLoop* loop = win::MessageLoop::Current()) {
        TopLayerPopupFilter loopFilter(filter);
        loop->AddMessageFilter(&loopFilter);
        const int code = loop->Run();
        loop->RemoveMessageFilter(&loopFilter);
        if (!(m_endRequested && code == kTopLayerPopupLoopExit))
            win::MessageLoop::PostQuit(code); // the program is quitting: its own loop ends too
    }
    m_looping = false;
    m_testing = false;
}

void TopLayerPopup::End()
{
    // One quit per run: a second one would stay queued after the nested loop returned and end the
    // loop outside it.
    if (!m_looping || m_endRequested)
        return;
    m_endRequested = true;
    // With a test hook no nested loop is there to take the quit, so only the flag is set.
    if (!m_testing)
        win::MessageLoop::PostQuit(kTopLayerPopupLoopExit);
}

bool TopLayerPopup::IsPressOutside(const MSG& msg) const
{
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_RBUTTONDOWN && msg.message != WM_POINTERDOWN)
        return false;
    const POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // Right and bottom edges count as outside: with left 100 and right 300, x = 299 is inside and
    // x = 300 is not.
    return pt.x < m_rect.left || pt.x >= m_rect.right || pt.y < m_rect.top || pt.y >= m_rect.bottom;
}
