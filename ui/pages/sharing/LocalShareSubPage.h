#pragma once

// What the laptop and the iPhone/iPad instructions of the sharing page have in common: the room
// name, the shared-content count, the multi-share switch with its confirmation, the content
// button and the room speaker's volume row. Each sub-page registers for its notifications only
// while it is shown, and reads everything from the store at each refresh.

#include <string>
#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class LocalShareSubPage : public DuiLib::CContainerUI,
                          public DuiLib::IDialogBuilderCallback,
                          public INotifcationHandler {
public:
    ~LocalShareSubPage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    virtual void Refresh() = 0;
    void UpdateCountRow();
    void UpdateSwitchRow();
    void UpdateVolumeRow();
    void UpdateVolumeValue();
    void OnSwitchAnswer(int a);

    bool OnVolumeNotify(DuiLib::TNotifyUI* msg);
    bool OnContentClicked(DuiLib::TNotifyUI* msg);
    bool OnSwitchChanged(DuiLib::TNotifyUI* msg);

protected:
    LocalShareSubPage(std::wstring prefix, unsigned int layoutId, std::vector<QBTNotificationId> notifications,
                      DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    [[nodiscard]] DuiLib::CControlUI* Named(const wchar_t* suffix);
    // The count and switch rows are offered at all (the iPhone/iPad page also needs a meeting).
    [[nodiscard]] virtual bool OffersMultiShareRows() const;
    void LayoutBands();
    void UpdateRoomName(DuiLib::CControlUI* label);
    void SendMultiShare(bool on);

    std::wstring m_prefix;
    std::vector<QBTNotificationId> m_notifications;
    DuiLib::CControlUI* m_countLayout = nullptr;
    DuiLib::CControlUI* m_countNumber = nullptr;
    DuiLib::CControlUI* m_countLabel = nullptr;
    DuiLib::CControlUI* m_countButton = nullptr;
    DuiLib::CControlUI* m_switchLayout = nullptr;
    DuiLib::CControlUI* m_switchLabel = nullptr;
    DuiLib::CCheckBoxUI* m_switchBox = nullptr;
    DuiLib::CControlUI* m_volumeLayout = nullptr;
    DuiLib::CControlUI* m_lockLabel = nullptr;
    DuiLib::CSliderUI* m_slider = nullptr;
    DuiLib::CButtonUI* m_volumeDown = nullptr;
    DuiLib::CButtonUI* m_volumeUp = nullptr;
    DuiLib::CControlUI* m_roomName = nullptr;
};
