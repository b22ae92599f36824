/*
 * Gives a top-level window its paint manager and routes window messages and control notifications
 * through it. CreatePaintManagerAndLayout creates the manager and attaches the built layout; from
 * then on HandleMessage offers each message to the manager first, and control events come back
 * through Notify to the virtual hooks. The manager is absent before that call and after
 * OnFinalMessage, so code that can run at those times checks it for null.
 */
#include "ui/framework/QBTWindowBase.h"

#include <cwctype>

#include "bsx/Logging.h"
#include "win/Display.h"

namespace {

bool WindowBaseEqualsNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    // The equal lengths checked above let one index serve both strings.
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    }
    return true;
}

constexpr int kMaxFontIndex = 256;
const wchar_t* const kPreferredFace = L"Segoe UI";

} // namespace

QBTWindowBase::QBTWindowBase() = default;

QBTWindowBase::~QBTWindowBase()
{
    m_paintManager.reset();
}

LRESULT QBTWindowBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (m_paintManager) {
        LRESULT result = 0;
        if (m_paintManager->MessageHandler(uMsg, wParam, lParam, result))
            return result;
    }
    return DefWindowProc(uMsg, wParam, lParam);
}

void QBTWindowBase::OnFinalMessage(HWND hwnd)
{
    m_paintManager.reset();
}

void QBTWindowBase::Notify(DuiLib::TNotifyUI& msg)
{
    // OK and cancel end in their own hooks: they reach neither OnNotify nor the posted messages
    // below.
    if (msg.sType == DuiLib::DUI_MSGTYPE_DIALOGIDOK) {
        OnDialogOk();
        return;
    }
    if (msg.sType == DuiLib::DUI_MSGTYPE_DIALOGIDCANCEL) {
        OnDialogCancel();
        return;
    }
    OnNotify(msg);
    // Click and link are posted, so their handling runs from the message queue after OnNotify and
    // this call have returned.
    const auto sender = reinterpret_cast<WPARAM>(msg.pSender);
    if (msg.sType == DuiLib::DUI_MSGTYPE_LINK)
        PostMessage(kMsgNotifyLink, sender, 0);
    else if (msg.sType == DuiLib::DUI_MSGTYPE_CLICK)
        PostMessage(kMsgNotifyClick, sender, 0);
}

void QBTWindowBase::SetWindowIcon()
{
    // The windowing layer has no window icons; the handles stay empty.
    m_smallIcon = nullptr;
    m_bigIcon = nullptr;
}

void QBTWindowBase::InitWindowFont()
{
    if (!m_paintManager)
        return;
    const std::wstring fallback = DuiLib::CRenderEngine::GetDefaultFontFamily();
    if (fallback.empty() || WindowBaseEqualsNoCase(fallback, kPreferredFace))
        return;
    // Font indexes may have gaps, so an unused one is skipped rather than ending the scan. Adding
    // the fallback under the same index, with the old size and style, keeps the layouts' font
    // numbers valid.
    for (int index = 0; index < kMaxFontIndex; ++index) {
        if (!m_paintManager->HasFont(index))
            continue;
        const DuiLib::TFontInfo font = m_paintManager->GetFont(index);
        if (!WindowBaseEqualsNoCase(font.family, kPreferredFace))
            continue;
        m_paintManager->AddFont(index, fallback, font.size, font.bold, font.underline, font.italic);
    }
}

void QBTWindowBase::MoveWindowScaled(const RECT& rc)
{
    const int cx = (rc.left + rc.right) / 2;
    const int cy = (rc.top + rc.bottom) / 2;
    for (const win::DisplayInfo& display : win::EnumDisplays()) {
        const RECT& b = display.bounds;
        // Right and bottom are exclusive, so a centre on the edge shared by two side-by-side
        // displays matches just one. A rectangle from 1920 to 3840 has centre 2880. If no display
        // holds the centre, the window stays where it is.
        if (cx >= b.left && cx < b.right && cy >= b.top && cy < b.bottom) {
            MoveToDisplay(display.index);
            return;
        }
    }
}

bool QBTWindowBase::CreatePaintManagerAndLayout(UINT layoutId, const wchar_t* type)
{
    m_paintManager = std::make_unique<DuiLib::CPaintManagerUI>();
    // The manager is tied to this window before the builder receives it.
    m_paintManager->Init(GetHWND(), GetWindowClassName());
    BindPaintManager(m_paintManager.get());
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(layoutId, type, this, m_paintManager.get(), nullptr);
    if (!root) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                    << "QBTWindowBase: layout " << layoutId << " could not be built ";
        return false;
    }
    m_paintManager->AttachDialog(root);
    // Registered only once a layout is attached; a failed build returns before this.
    m_paintManager->AddNotifier(this);
    return true;
}
