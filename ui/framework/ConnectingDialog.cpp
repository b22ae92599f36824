/*
 * Shows a wait animation, with or without a line of text, and closes itself when its time-out runs
 * out. The setters only store values; UpdateLayout carries text, mode and transparency to the
 * controls and SetVisible arms the timer, so all of them are to be set before the show. Mode 0
 * sizes the card to its text, while other modes hide the label and use a fixed card. A timer id of
 * 0 means that no time-out is running.
 */
#include "ui/framework/ConnectingDialog.h"

#include <algorithm>
#include <cstdlib>

#include "bsx/Logging.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"

namespace {

constexpr int kShortBoxWidth = 200;
constexpr int kNearBoxWidth = 220;
constexpr int kBoxHeight = 120;
constexpr int kTextMargin = 40;
constexpr DWORD kBackdropColor = 0x0F2337;
constexpr DWORD kBackdropColor2 = 0x2D73AA;

} // namespace

ConnectingDialog::BoxSize ConnectingDialog::BoxSizeFor(int textWidth, int windowWidth)
{
    // A text of 150 units gets a box of 200, one of 185 a box of 220. From 200 units on the box
    // follows the text: 300 gives 340, cut to the window's width if that is smaller.
    if (textWidth < kShortBoxWidth) {
        // A text just under the short width would touch the box's edges: that box is widened.
        const int width = std::abs(kShortBoxWidth - textWidth) < 20 ? kNearBoxWidth : kShortBoxWidth;
        return {width, true};
    }
    return {std::min(textWidth + kTextMargin, windowWidth), false};
}

ConnectingDialog::ConnectingDialog(DuiLib::IDialogBuilderCallback* callback, DuiLib::CPaintManagerUI* paintManager)
    : m_paintManager(paintManager)
{
    SetName(L"ConnectingDialog");
    // A failed build is only logged; the code that uses the controls later checks its pointers for
    // null.
    if (!page_kit::BuildLayout(this, kLayoutId, callback, paintManager)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                    << "Class: ConnectingDialog, ConnectingDialog(), layout 113 is missing ";
    }
}

ConnectingDialog::~ConnectingDialog()
{
    // The time-out must not fire for a dialog that is gone.
    if (m_timerId)
        KillTimer(m_timerId);
}

void ConnectingDialog::DoInit()
{
    m_root = FindSubControl(L"ConnectingPage_Root_Container");
    m_box = FindSubControl(L"ConnectingPage_WaitingBK_HLayout");
    m_content = FindSubControl(L"ConnectingPage_Content_VLayout");
    m_gifRow = FindSubControl(L"ConnectingPage_Gif_Layout");
    m_gif = dynamic_cast<DuiLib::CGifAnimUI*>(FindSubControl(L"ConnectingPage_Waiting_Gif"));
    // A wait without words takes a reader's focus on its animation: it says what it shows.
    if (m_gif)
        m_gif->SetAccessibleName(dialog_catalogue::Text(str::kPleaseWait));
    m_label = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"ConnectingPage_Connecting_Label"));
    UpdateLayout();
}

void ConnectingDialog::UpdateLayout()
{
    // SetVisible can run before DoInit has looked the controls up. Nothing is laid out then, and
    // DoInit makes up for it with its own call.
    if (!m_root || !m_box || !m_label || !m_gif || !m_gifRow || !m_content)
        return;
    RECT window{};
    const HWND hwnd = m_paintManager ? m_paintManager->GetPaintWindow() : nullptr;
    DuiLib::CHighDpi::GetWindowRectHdpi(hwnd, &window);
    const int windowWidth = window.right - window.left;
    if (m_mode == 0) {
        m_gifRow->SetPadding(RECT{0, 20, 0, 0});
        m_label->SetVisible(true);
        m_label->SetText(m_text);
        DuiLib::TFontInfo font;
        if (m_paintManager)
            font = m_paintManager->GetFont(m_label->GetFont());
        // Measured with the label's own font and style, so that the box fits what the label will
        // draw.
        const SIZE measured =
            DuiLib::CRenderEngine::MeasureText(m_text, font, m_label->GetTextStyle() | DT_CALCRECT, 0, 1.0);
        const BoxSize size = BoxSizeFor(measured.cx, windowWidth);
        m_content->SetFixedWidth(size.width);
        m_box->SetFixedWidth(size.width);
        // For a longer text the box height is left as it stands; only the width is set.
        if (size.fixedHeight)
            m_box->SetFixedHeight(kBoxHeight);
    } else {
        m_gifRow->SetPadding(RECT{0, 0, 0, 0});
        m_label->SetVisible(false);
        m_content->SetFixedWidth(kShortBoxWidth);
        m_box->SetFixedWidth(kShortBoxWidth);
        m_box->SetFixedHeight(kBoxHeight);
    }
    // A transparent backdrop keeps its colours but paints nothing (alpha 0).
    const DWORD alpha = m_transparent ? 0x00000000 : 0xFF000000;
    m_root->SetBkColor(alpha | kBackdropColor);
    m_root->SetBkColor2(alpha | kBackdropColor2);
}

void ConnectingDialog::SetVisible(bool visible)
{
    UpdateLayout();
    // A running time-out is dropped on a show as well as on a hide, so showing again starts the
    // full time anew.
    if (m_timerId) {
        KillTimer(m_timerId);
        m_timerId = 0;
    }
    if (visible) {
        if (m_mode == 0 && m_label)
            m_label->SetFocus();
        else if (m_mode == 1 && m_gif)
            m_gif->SetFocus();
        if (m_gif) {
            m_gif->SetVisible(true);
            m_gif->PlayGif();
        }
        // A time-out of 0 arms no timer, and the dialog then stays until something else closes it.
        if (m_timeoutMs > 0)
            m_timerId = SetTimer(0, m_timeoutMs);
        DuiLib::CContainerUI::SetVisible(true);
        return;
    }
    if (m_gif) {
        m_gif->SetVisible(false);
        m_gif->StopGif();
    }
    DuiLib::CContainerUI::SetVisible(false);
}

void ConnectingDialog::OnTimer(uintptr_t id)
{
    if (id != m_timerId)
        return;
    // The timer is stopped and its id cleared before the close, so that the destructor finds
    // nothing left to kill.
    KillTimer(m_timerId);
    m_timerId = 0;
    // Last statement: closing removes the dialog from its container, which destroys it.
    DialogFactory::GetInstance()->CloseConnectingDialog();
}
