/*
 * Shows a line of text on a band sized to fit it and starts the timer that ends it. Text, period
 * and animation flag are stored first; DoInit() finds the controls and fits the band, and
 * SetVisible(true) fits it again and starts the period. When the timer fires, OnTimer() posts a
 * close request, which acts only if this tip still exists and is still the factory's current one.
 */
#include "ui/pages/meeting/NormalTipDialog.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "duilib/UILoopBridge.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"

namespace {} // namespace

NormalTipDialog::NormalTipDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* builderCallback)
    : m_paintManager(paintManager)
{
    SetName(L"NormalTipDialog");
    if (!page_kit::BuildLayout(this, kLayoutId, builderCallback, paintManager)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: NormalTipDialog, NormalTipDialog(), layout 125 is missing ";
    }
}

NormalTipDialog::~NormalTipDialog()
{
    *m_alive = false;
}

void NormalTipDialog::DoInit()
{
    m_root = page_kit::Find<DuiLib::CContainerUI>(this, L"NormalTipsPage_Root_Container");
    m_band = page_kit::Find<DuiLib::CContainerUI>(this, L"NormalTipsPage_TipsBK_HLayout");
    m_label = page_kit::Find<DuiLib::CLabelUI>(this, L"NormalTipsPage_Tips_Label");
    m_gifLayout = FindSubControl(L"NormalTipsPage_Gif_Layout");
    if (m_gifLayout)
        m_gifLayout->SetVisible(false);
    FitText();
}

void NormalTipDialog::SetTipText(const std::wstring& text)
{
    m_tipText = text;
}

void NormalTipDialog::FitText()
{
    // The pointers are null until DoInit() has found the controls, so an earlier call changes
    // nothing.
    if (!m_root || !m_band || !m_label)
        return;
    m_label->SetText(m_tipText);
    // A text wider than the screen leaves room at both sides and wraps onto more lines.
    const SIZE client = m_paintManager ? m_paintManager->GetClientSize() : SIZE{0, 0};
    // The window's width in layout units, as the band's width is.
    const int clientWidth = m_label->Unscaled(static_cast<int>(client.cx));
    // A client width of 1000 leaves 1000 - 2 * 96 = 808. At 192 or less the result is 0, which
    // turns the wrapping branch off.
    const int widest = clientWidth > 2 * kScreenMargin ? clientWidth - 2 * kScreenMargin : 0;
    const int gif = m_showGif && m_gifLayout ? m_gifLayout->GetFixedWidth() : 0;
    SIZE measured = m_label->MeasureText();
    // With 808 available and no animation, a text 768 wide just fits (768 + 40); at 769 it wraps.
    // An animation 60 wide lowers that limit to 708.
    if (widest > 0 && measured.cx + kBandMargin + gif > widest) {
        m_label->SetTextStyle((m_label->GetTextStyle() & ~DT_SINGLELINE) | DT_WORDBREAK);
        measured = m_label->MeasureText(widest - kBandMargin - gif);
        m_band->SetFixedWidth(widest);
        // The band grows for extra lines but never drops below the height it already has.
        m_band->SetFixedHeight(std::max(m_band->GetFixedHeight(), static_cast<int>(measured.cy) + kBandMargin));
        m_label->SetFixedWidth(widest - kBandMargin - gif);
    } else if (measured.cx > 0) {
        m_band->SetFixedWidth(measured.cx + kBandMargin + gif);
    }
    m_root->SetBkColor(kFirstBackground);
    m_root->SetBkColor2(kSecondBackground);
}

void NormalTipDialog::SetVisible(bool visible)
{
    // Hiding stops the timer and clears the animation flag, so a later show has the animation only
    // if SetShowGif(true) is called again.
    if (!visible) {
        if (m_timer) {
            KillTimer(m_timer);
            m_timer = 0;
        }
        m_showGif = false;
        DuiLib::CContainerUI::SetVisible(false);
        return;
    }
    // Showing a tip that is already up starts its period afresh instead of leaving two timers
    // running.
    if (m_timer)
        KillTimer(m_timer);
    m_timer = SetTimer(0, static_cast<uint32_t>(m_periodMs > 0 ? m_periodMs : kDefaultPeriodMs));
    FitText();
    if (m_showGif && m_gifLayout) {
        m_gifLayout->SetVisible(true);
        // The named control may be the animation itself or a container with the animation among
        // its direct children; the first one found is played.
        auto* gif = dynamic_cast<DuiLib::CGifAnimUI*>(m_gifLayout);
        if (!gif) {
            if (auto* layout = dynamic_cast<DuiLib::CContainerUI*>(m_gifLayout))
                for (int i = 0; i < layout->GetCount() && !gif; ++i)
                    gif = dynamic_cast<DuiLib::CGifAnimUI*>(layout->GetItemAt(i));
        }
        if (gif)
            gif->PlayGif();
    }
    DuiLib::CContainerUI::SetVisible(true);
    if (m_label) {
        if (m_band)
            m_band->SetFocus();
        m_label->SetFocus();
    }
}

void NormalTipDialog::OnTimer(uintptr_t id)
{
    if (id != m_timer)
        return;
    // Stopped and zeroed before the close is posted, so the period ends once and IsTimerRunning()
    // is already false.
    KillTimer(m_timer);
    m_timer = 0;
    // Taking the tip away destroys it; that must not happen while this call is still running.
    std::weak_ptr<bool> alive = m_alive;
    NormalTipDialog* self = this;
    DuiLib::LoopBridge::SetTimer(0, [alive, self](UINT_PTR posted) {
        // Stopping the posted timer first makes it run a single time.
        DuiLib::LoopBridge::KillTimer(posted);
        const auto token = alive.lock();
        if (!token || !*token)
            return;
        DialogFactory* factory = DialogFactory::GetInstance();
        // The raw pointer is only compared, not followed. If a newer tip has taken the place, it
        // stays.
        if (factory->GetDialog(DialogType::NormalTip) == self)
            factory->CloseNormalTipDialog();
    });
}
