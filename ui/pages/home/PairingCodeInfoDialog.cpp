/*
 * Fills a help card with a title and a text that names the web server twice, then grows the card
 * if the text needs more room. Closing takes two handlers: OnPointerEvent notes on each button
 * release whether it landed off the card, and OnNotifyClose reads that note when the click
 * arrives. The backdrop therefore depends on the release being seen before its click.
 */
#include "ui/pages/home/PairingCodeInfoDialog.h"

#include <cmath>

#include "core/QBTController.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/MainRoadUi.h"

namespace {

constexpr int kTitleMargin = 10;

// The explanation names the address twice; the text is ours, so it holds exactly two "%s".
std::wstring FormatTwice(std::wstring pattern, const std::wstring& value)
{
    // Each pass searches from the start, because the first placeholder has been replaced by then;
    // this needs a value that holds no "%s" itself. A pattern with fewer placeholders ends the
    // loop early.
    for (int i = 0; i < 2; ++i) {
        const size_t at = pattern.find(L"%s");
        if (at == std::wstring::npos)
            break;
        pattern.replace(at, 2, value);
    }
    return pattern;
}

} // namespace

PairingCodeInfoDialog::PairingCodeInfoDialog(DuiLib::CPaintManagerUI* paintManager,
                                             DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
}

void PairingCodeInfoDialog::DoInit()
{
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"PaireCodeInfoDialog_Title_Label");
    m_content = mainroad::FindAs<DuiLib::CControlUI>(this, L"PaireCodeInfoDialog_Content_Text");
    m_close = mainroad::FindAs<DuiLib::CControlUI>(this, L"PaireCodeInfoDialog_Close_Button");
    m_background = mainroad::FindAs<DuiLib::CControlUI>(this, L"ParingCodeInfoDialog_Background_ButtonLayout");
    m_contentBox = mainroad::FindAs<DuiLib::CControlUI>(this, L"ParingCodeInfoDialog_Content_Layout");
    // The close button shows only a cross: it is spoken by what it does.
    mainroad::SetAccessibleText(m_close, mainroad::Text(str::kClose));
    // A tap beside the card closes it too; the keyboard's way out is Close.
    if (m_background)
        m_background->SetKeyboardEnabled(false);

    // The card itself is bound too, so that a release on it reaches OnPointerEvent and disarms the
    // backdrop.
    for (DuiLib::CControlUI* control : {m_close, m_background, m_contentBox}) {
        if (!control)
            continue;
        control->OnNotify += DuiLib::MakeDelegate(this, &PairingCodeInfoDialog::OnNotifyClose);
        control->OnEvent += DuiLib::MakeDelegate(this, &PairingCodeInfoDialog::OnPointerEvent);
    }

    const std::wstring title = mainroad::Text(str::kWhereDoIFindThePairing);
    if (m_title) {
        const SIZE size = mainroad::MeasureInControl(m_title, title);
        // A measured width of 540 gives 550 and stays on one line; 541 gives 551 and gets two
        // lines, which at a line height of 30 is 62.
        if (size.cx + kTitleMargin > kOneLineTitleWidth)
            m_title->SetFixedHeight(2 * static_cast<int>(size.cy) + 2);
        m_title->SetText(title);
        mainroad::SetAccessibleText(m_title, title);
    }
    const std::wstring address = std::wstring(QBTController::GetInstance()->GetWebServer());
    if (m_content) {
        const std::wstring text = FormatTwice(mainroad::Text(str::kOpenOnAComputerGoTo), address);
        m_content->SetText(text);
        mainroad::SetAccessibleText(m_content, text);
        FitCardToContent(text);
    }
}

void PairingCodeInfoDialog::FitCardToContent(const std::wstring& text)
{
    auto* card = dynamic_cast<DuiLib::CContainerUI*>(m_contentBox);
    if (!card || !m_content || !m_content->GetManager())
        return;
    const RECT inset = card->GetInset();
    const RECT padding = m_content->GetPadding();
    // Width left for the text: a card of 600 with insets of 20 and paddings of 10 on both sides
    // leaves 540.
    const int width = card->GetFixedWidth() - inset.left - inset.right - padding.left - padding.right;
    int others = inset.top + inset.bottom + padding.top + padding.bottom;
    for (int i = 0; i < card->GetCount(); ++i) {
        DuiLib::CControlUI* part = card->GetItemAt(i);
        // Hidden parts take no height, and the text's own height is measured below.
        if (part == m_content || !part->IsVisible())
            continue;
        const RECT around = part->GetPadding();
        others += part->GetFixedHeight() + around.top + around.bottom;
    }
    // Layout sizes are unscaled while measuring is done in scaled pixels. At scale 1.5 a width of
    // 540 is measured as 810, and a height of 301 comes back as 201, rounded up so the last line
    // is not cut.
    const double scale = m_content->GetScale() > 0 ? m_content->GetScale() : 1.0;
    const SIZE measured = mainroad::MeasureInControl(m_content, text, static_cast<int>(width * scale));
    const int needed = others + static_cast<int>(std::ceil(measured.cy / scale));
    if (needed > card->GetFixedHeight())
        card->SetFixedHeight(needed);
}

bool PairingCodeInfoDialog::OnPointerEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP)
        m_closeArmed = event->pSender != m_contentBox;
    return true;
}

bool PairingCodeInfoDialog::OnNotifyClose(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    // Close closes however it is pressed (a finger, Enter, a reader's action); the backdrop only
    // for a tap that did not end on the card.
    if (msg->pSender == m_close || (msg->pSender == m_background && m_closeArmed)) {
        // The factory is asked for the current type, so no dialog number is repeated here.
        DialogFactory* factory = DialogFactory::GetInstance();
        factory->CloseDialog(factory->GetCurrentDialogType());
    }
    return true;
}
