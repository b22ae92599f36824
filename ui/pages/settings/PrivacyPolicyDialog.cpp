/*
 * Runs a pop-up window whose lower part is a browser container, driven by its window messages.
 * WM_CREATE builds the layout and finds the controls, and each WM_SHOWWINDOW that shows the window
 * creates the container if needed and navigates it. Hiding the window hides the container too, and
 * WM_DESTROY drops the container's window and the control pointers. Closing is left to the dialog
 * factory.
 */
#include "ui/pages/settings/PrivacyPolicyDialog.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/IEBrowserContainerWnd.h"

namespace {

// Set by the constructor and cleared by the destructor; it does not own the dialog.
PrivacyPolicyDialog* g_current = nullptr;

} // namespace

PrivacyPolicyDialog::PrivacyPolicyDialog() : m_browser(std::make_unique<CIEBrowserContainerWnd>())
{
    g_current = this;
}

PrivacyPolicyDialog* PrivacyPolicyDialog::Current()
{
    return g_current;
}

PrivacyPolicyDialog::~PrivacyPolicyDialog()
{
    // Cleared only if it still points here, so destroying an older dialog does not wipe out a
    // newer one.
    if (g_current == this)
        g_current = nullptr;
    // The browser's window is a child of ours: it goes first.
    if (m_browser && m_browser->GetHWND())
        m_browser->DestroyWindow();
    m_browser.reset();
    if (GetHWND())
        DestroyWindow();
}

LRESULT PrivacyPolicyDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        SetWindowIcon();
        if (CreatePaintManagerAndLayout(kLayoutId, L"xml")) {
            InitWindowFont();
            InitWindow();
        }
        return 0;
    // Destroying the window in the destructor also leads here, after m_browser was reset, hence
    // the null test. The control pointers are cleared because the controls go with the window's
    // layout.
    case WM_DESTROY:
        if (m_browser && m_browser->GetHWND())
            m_browser->DestroyWindow();
        m_title = nullptr;
        m_done = nullptr;
        m_browserArea = nullptr;
        break;
    case kMsgNotifyClick:
        // Without this test a null sender would equal a null m_done and close the dialog.
        if (!wParam)
            return 0;
        if (reinterpret_cast<DuiLib::CControlUI*>(wParam) == m_done)
            OnCancel();
        break;
    case WM_SHOWWINDOW:
        if (wParam) {
            ShowBrowser();
        } else if (m_browser && m_browser->GetHWND()) {
            m_browser->Show(false);
        }
        break;
    default:
        break;
    }
    return QBTWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void PrivacyPolicyDialog::InitWindow()
{
    if (!m_paintManager)
        return;
    m_title = dynamic_cast<DuiLib::CLabelUI*>(m_paintManager->FindControl(L"PrivacyPolicyDialog_Title_Label"));
    m_done = dynamic_cast<DuiLib::CButtonUI*>(m_paintManager->FindControl(L"PrivacyPolicyDialog_Done_Button"));
    m_browserArea = m_paintManager->FindControl(L"PrivacyPolicyDialog_Browser_Container");
    if (m_title)
        m_title->SetText(QBTAppUtils::LoadStringFromRes(str::kPrivacyPolicy2406));
    if (m_done)
        m_done->SetText(QBTAppUtils::LoadStringFromRes(str::kDone));
}

// Both the done button and OnDialogCancel end here. The factory does the closing, since it keeps
// the object.
void PrivacyPolicyDialog::OnCancel()
{
    DialogFactory::GetInstance()->ClosePrivacyPolicyDialog();
}

void PrivacyPolicyDialog::ShowBrowser()
{
    if (!m_browser)
        m_browser = std::make_unique<CIEBrowserContainerWnd>();
    if (!m_browser->GetHWND()) {
        // The container fills the client area below the title band: a client area of 800 by 600
        // gives the rectangle 0,36 to 800,600.
        const SIZE size = GetClientSize();
        const RECT area{0, kTitleBandHeight, size.cx, size.cy};
        if (!m_browser->Create(GetHWND(), area)) {
            QBT_LOG(3) << "[WinQBT]"
                       << "Class: PrivacyPolicyDialog, ShowBrowser(), no browser window ";
            return;
        }
    }
    // Each showing hands the page to the browser again; a start that failed before is retried.
    m_browser->NavigateUrl(QBTAppData::GetInstance()->GetPrivacyPolicyUrl());
    // Counts the pages handed to the container, whether or not the browser started; a showing that
    // failed to create the container is not counted.
    ++m_navigations;
    m_browser->Show(true);
}
