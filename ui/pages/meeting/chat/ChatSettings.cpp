/*
 * Keeps two check boxes in step with the chat store and passes the user's taps to the service.
 * Values travel in two separate directions: a click goes out through OnCheckBoxClicked(), while
 * reported values come in through SetChecks(), which raises no notification. DoInit() has to run
 * first, since it finds the controls, connects the handler, fits the width and loads the texts and
 * values.
 */
#include "ui/pages/meeting/chat/ChatSettings.h"

#include <utility>

#include "bsx/Logging.h"
#include "core/QBTController.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/store/chat/ChatMessageManager.h"
#include "strings/StringIds.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/chat/ChatTexts.h"

namespace {

// Goes with a width of 0 in FitWidth(), where the caption must not wrap.
constexpr UINT kOneLineMeasureStyle = 0x424;

} // namespace

ChatSettings::ChatSettings(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
    : m_paintManager(paintManager)
{
    SetName(L"ChatSettings");
    chat_ui::BuildLayout(kLayoutId, callback, paintManager, this, "ChatSettings");
}

ChatSettings::~ChatSettings()
{
    chat_ui::Unregister(this);
}

void ChatSettings::DoInit()
{
    m_rootLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatSettings_Root_Layout");
    m_notificationLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatSettings_Notification_Layout");
    m_fullChatLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatSettings_FullChat_Layout");
    m_notificationTitle = page_kit::Find<DuiLib::CLabelUI>(this, L"ChatSettings_NotificationTitle_Label");
    m_notificationCheck = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"ChatSettings_Notification_CheckBox");
    m_fullChatTitle = page_kit::Find<DuiLib::CLabelUI>(this, L"ChatSettings_FullChatTitle_Label");
    m_fullChatCheck = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"ChatSettings_FullChat_CheckBox");
    m_checkBoxLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatSettings_Notification_CheckBox_Layout");
    // One handler serves both boxes and tells them apart by the sender.
    for (DuiLib::CCheckBoxUI* box : {m_notificationCheck, m_fullChatCheck}) {
        if (box)
            box->OnNotify += DuiLib::MakeDelegate(this, &ChatSettings::OnCheckBoxClicked);
    }
    // Can run before the captions are set, because it measures the resource strings and not the
    // labels' current text.
    FitWidth();
    UpdateTexts();
}

void ChatSettings::SetVisible(bool visible)
{
    // The base call comes first, so the panel is already showing when its first row takes the
    // focus.
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible)
        return;
    if (!m_notificationLayout) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]Class: ChatSettings, SetVisible() m_pNotificationTitleLabel is null";
        return;
    }
    m_notificationLayout->SetFocus();
}

bool ChatSettings::OnCheckBoxClicked(DuiLib::TNotifyUI* msg)
{
    // Other notifications of the boxes arrive here too; only a click may send a value.
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || !msg->pSender)
        return true;
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    // "click" comes before the box toggles: the value sent is the one this tap gives it.
    if (msg->pSender == m_notificationCheck) {
        if (service)
            service->SetChatNotification(!m_notificationCheck->GetCheck());
    } else if (msg->pSender == m_fullChatCheck) {
        if (service)
            service->SetFullChat(!m_fullChatCheck->GetCheck());
    }
    return true;
}

void ChatSettings::SetChecks(bool notification, bool fullChat)
{
    // Setting the boxes silently keeps a reported value from coming back as if the user had
    // changed it. Either box may be missing.
    if (m_notificationCheck)
        m_notificationCheck->SetCheckWithoutNotify(notification);
    if (m_fullChatCheck)
        m_fullChatCheck->SetCheckWithoutNotify(fullChat);
}

void ChatSettings::LoadChecks()
{
    const ChatMessageManager* store = ChatMessageManager::GetInstance();
    // The store's first value belongs to the notification box and the second to the full-chat box;
    // swapping them would show each setting under the other's caption.
    SetChecks(store->chatSettingFirst, store->chatSettingSecond);
}

void ChatSettings::UpdateTexts()
{
    chat_ui::SetTextOf(m_notificationTitle, str::kChatNotifications);
    chat_ui::SetTextOf(m_fullChatTitle, str::kShowFullChat);
    // The rows a reader lands on, and their switches (Tab stops too), are spoken by their captions.
    const std::pair<DuiLib::CControlUI*, UINT> captioned[] = {{m_notificationLayout, str::kChatNotifications},
                                                              {m_notificationCheck, str::kChatNotifications},
                                                              {m_fullChatLayout, str::kShowFullChat},
                                                              {m_fullChatCheck, str::kShowFullChat}};
    for (const auto& [control, text] : captioned)
        if (control)
            control->SetAccessibleName(chat_ui::Text(text));
    // Refreshing the texts also resets both boxes to the store's last values.
    LoadChecks();
}

void ChatSettings::FitWidth()
{
    // Every one of these is needed for the sum, so if one is missing the widths from the layout
    // stay as they are.
    if (!m_paintManager || !m_rootLayout || !m_checkBoxLayout || !m_notificationTitle || !m_fullChatTitle)
        return;
    const std::wstring first = chat_ui::Text(str::kChatNotifications);
    const std::wstring second = chat_ui::Text(str::kShowFullChat);
    // Chosen by number of characters; with equal lengths the notification caption is measured.
    const std::wstring& longer = second.size() > first.size() ? second : first;
    // Both titles get the width found with the full-chat title's font and text padding, so their
    // check boxes line up.
    const SIZE text = chat_ui::MeasureLabelText(m_paintManager, m_fullChatTitle, longer, kOneLineMeasureStyle, 0);
    const RECT padding = m_fullChatTitle->GetTextPadding();
    const int w = text.cx + padding.left + padding.right;
    m_notificationTitle->SetFixedWidth(w);
    m_fullChatTitle->SetFixedWidth(w);
    const RECT boxPadding = m_checkBoxLayout->GetPadding();
    // A caption of 180 with text paddings of 10 and 10 makes w 200; a check box area of 50 with
    // paddings of 5 and 5 brings the total to 260.
    const int total = w + m_checkBoxLayout->GetFixedWidth() + boxPadding.left + boxPadding.right;
    m_rootLayout->SetFixedWidth(total);
    // The panel and its root layout get the same width, so neither cuts off the other or leaves a
    // gap.
    SetFixedWidth(total);
}
