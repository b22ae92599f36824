#pragma once

// The chat's settings panel, a custom control ("ChatSettings") inside the chat dialog's layout:
// two check boxes, chat notification and full chat. A tap sends the new value to the service at
// once; the service's answer comes back as notification ChatState, on which the chat dialog sets both
// boxes. It shows the chat store's last reported values when it is built.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class ChatSettings : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 214;
    static constexpr const wchar_t* kClassName = L"ChatSettings";

    ChatSettings(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~ChatSettings() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void OnNotification(QBTNotificationId, int, int) override {}

    // Both boxes, without sending anything.
    void SetChecks(bool notification, bool fullChat);
    void LoadChecks();
    [[nodiscard]] DuiLib::CCheckBoxUI* GetNotificationCheckBox() const { return m_notificationCheck; }
    [[nodiscard]] DuiLib::CCheckBoxUI* GetFullChatCheckBox() const { return m_fullChatCheck; }

private:
    bool OnCheckBoxClicked(DuiLib::TNotifyUI* msg);
    void FitWidth();
    void UpdateTexts();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::CContainerUI* m_rootLayout = nullptr;
    DuiLib::CContainerUI* m_notificationLayout = nullptr;
    DuiLib::CContainerUI* m_fullChatLayout = nullptr;
    DuiLib::CLabelUI* m_notificationTitle = nullptr;
    DuiLib::CCheckBoxUI* m_notificationCheck = nullptr;
    DuiLib::CLabelUI* m_fullChatTitle = nullptr;
    DuiLib::CCheckBoxUI* m_fullChatCheck = nullptr;
    DuiLib::CContainerUI* m_checkBoxLayout = nullptr;
};
