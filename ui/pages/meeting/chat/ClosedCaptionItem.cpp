/*
 * Keeps the caption check box and the three-step font slider in line with the stored
 * closed-caption record. Drawing sets the controls from the record and then reads them back
 * through ApplyToControl, the same step that a click on the check box goes through, so row, height
 * and level are worked out in one place. The control pointers are null until DoInit has run, and
 * the registration in the constructor does not wait for that, so RefreshFromAppData checks them.
 */
#include "ui/pages/meeting/chat/ClosedCaptionItem.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "strings/StringIds.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/chat/ChatTexts.h"

namespace {

constexpr int kSmall = 0;
constexpr int kMedium = 127;
constexpr int kLarge = 255;

} // namespace

ClosedCaptionItem::ClosedCaptionItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"ClosedCaption");
    chat_ui::BuildLayout(kLayoutId, callback, paintManager, this, "ClosedCaptionItem");
    RegisterNotifications();
}

ClosedCaptionItem::~ClosedCaptionItem()
{
    chat_ui::Unregister(this);
}

void ClosedCaptionItem::RegisterNotifications()
{
    chat_ui::RegisterFor(this, {QBTNotificationId::ClosedCaption});
}

void ClosedCaptionItem::DoInit()
{
    m_rootLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ClosedCaption_Root_Layout");
    m_fontLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ClosedCaption_Font_Layout");
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"ClosedCaption_Title");
    m_checkBox = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"ClosedCaption_CheckBox");
    m_slider = page_kit::Find<DuiLib::CSliderUI>(this, L"ClosedCaption_Font_Slider");
    if (m_checkBox)
        m_checkBox->OnNotify += DuiLib::MakeDelegate(this, &ClosedCaptionItem::OnCheckBoxEvent);
    if (m_slider)
        m_slider->OnNotify += DuiLib::MakeDelegate(this, &ClosedCaptionItem::OnSliderEvent);
    chat_ui::SetTextOf(m_title, str::kClosedCaptions);
    // The switch, and the slider of the captions' size beside it, are spoken by its caption.
    for (DuiLib::CControlUI* control :
         {static_cast<DuiLib::CControlUI*>(m_checkBox), static_cast<DuiLib::CControlUI*>(m_slider)})
        if (control)
            control->SetAccessibleName(chat_ui::Text(str::kClosedCaptions));
}

void ClosedCaptionItem::OnNotification(QBTNotificationId id, int, int)
{
    if (id == QBTNotificationId::ClosedCaption)
        RefreshFromAppData();
}

int ClosedCaptionItem::ValueOfLevel(int level)
{
    switch (level) {
    case 0:
        return kSmall;
    case 2:
        return kLarge;
    // Level 1 and every unknown level land in the middle: a stored 7 becomes 127, reads back as
    // level 1, and RefreshFromAppData then sends 1.
    default:
        return kMedium;
    }
}

// Meant for a snapped value. Between two positions it takes the upper one, so 30 gives level 1
// although SnapValue would move 30 to 0.
int ClosedCaptionItem::LevelOfValue(int value)
{
    return value > kMedium ? 2 : (value > kSmall ? 1 : 0);
}

// The limits lie halfway between the positions: 63 goes to 0, 64 and 191 go to 127, 192 goes to
// 255.
int ClosedCaptionItem::SnapValue(int value)
{
    return value > 191 ? kLarge : (value > 63 ? kMedium : kSmall);
}

void ClosedCaptionItem::SetFontSizeLevel(int level)
{
    if (m_slider)
        m_slider->SetValue(ValueOfLevel(level));
}

// Uses m_checkBox without a check, so a caller must have made sure that it exists; both callers
// return early when it does not.
void ClosedCaptionItem::ApplyToControl(bool& on, int& level)
{
    on = m_checkBox->GetCheck();
    if (m_fontLayout) {
        m_fontLayout->SetVisible(on);
        const int collapsed = (m_rootLayout ? m_rootLayout->GetFixedHeight() : 0) - m_fontLayout->GetFixedHeight();
        SetFixedHeight(on ? kExpandedHeight : collapsed);
    }
    level = m_slider ? LevelOfValue(m_slider->GetValue()) : 0;
}

void ClosedCaptionItem::ApplySettings()
{
    if (!m_checkBox)
        return;
    bool on = false;
    int level = 0;
    ApplyToControl(on, level);
    (void)QBTController::GetInstance()->SetClosedCaptionSettings(on, level);
}

void ClosedCaptionItem::RefreshFromAppData()
{
    const ClosedCaptionState record = QBTAppData::GetInstance()->closedCaption;
    // A switch below 0 is the room's word that the meeting offers no captions.
    if (record.captionSwitch < 0) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    // Set without a notification, because OnCheckBoxEvent would answer one with ApplySettings and
    // send the record back to the room.
    if (m_checkBox)
        m_checkBox->SetCheckWithoutNotify(record.captionSwitch != 0);
    // Has to come before ApplyToControl, which reads the level back from the slider.
    SetFontSizeLevel(record.fontSize);
    if (!m_checkBox)
        return;
    bool on = false;
    int level = 0;
    ApplyToControl(on, level);
    // The record already says what the control shows: sending it again would only bring the
    // room's answer back here.
    if (on == (record.captionSwitch != 0) && level == record.fontSize)
        return;
    (void)QBTController::GetInstance()->SetClosedCaptionSettings(on, level);
}

bool ClosedCaptionItem::OnCheckBoxEvent(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_SELECTCHANGED && msg->pSender == m_checkBox)
        ApplySettings();
    return true;
}

bool ClosedCaptionItem::OnSliderEvent(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_VALUECHANGED || !m_slider)
        return true;
    // Snapping first puts the thumb on a real position and gives LevelOfValue an exact one: 70
    // becomes 127, which is level 1. The message says captions on, whatever the check box shows.
    const int snapped = SnapValue(m_slider->GetValue());
    m_slider->SetValue(snapped);
    (void)QBTController::GetInstance()->SetClosedCaptionSettings(true, LevelOfValue(snapped));
    return true;
}
