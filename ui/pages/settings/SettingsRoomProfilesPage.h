#pragma once

// The room's device profiles, as dialog 49 (title and Done) outside a meeting and as a sub page of
// the in-meeting settings. The room reports no profiles, so the list is always empty: only the
// title panel remains; the choose-one machinery is the camera list's.

#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/settings/RememberedDevice.h"
#include "ui/pages/settings/SettingsDeviceItem.h"

class SettingsRoomProfilesPage : public DuiLib::CContainerUI,
                                 public INotifcationHandler,
                                 public ISettingsDeviceItemSink {
public:
    static constexpr int kLayoutId = 204;

    SettingsRoomProfilesPage();
    ~SettingsRoomProfilesPage() override;

    void SetHostWidth(int width) { m_hostWidth = width; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnDeviceItemSelected(int index) override;
    void OnDeviceItemLongPressed(int) override {}

    // Where profiles would come from: the room has no such list.
    [[nodiscard]] static std::vector<DeviceItem> Profiles() { return {}; }

private:
    void OnDoneNotify();
    void RefreshProfileList() { UpdateProfileList(Profiles()); }
    void UpdateProfileList(const std::vector<DeviceItem>& profiles);
    void SyncSelectedProfile();
    [[nodiscard]] bool HasSelectedProfileChanged() const;
    [[nodiscard]] bool IsSelectedActiveProfile(int index) const;
    void SelectProfileAtIndex(int index);
    void UpdateRowColors();
    void UpdateLayout();
    void UpdateColors();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    int m_hostWidth = 0;
    std::vector<SettingsDeviceItem*> m_rows;
    settings::RememberedDevice m_remembered;
    int m_pendingIndex = -1;

    DuiLib::CControlUI* m_root = nullptr;
    DuiLib::CControlUI* m_content = nullptr;
    DuiLib::CControlUI* m_block = nullptr;
    DuiLib::CLabelUI* m_heading = nullptr;
    DuiLib::CControlUI* m_separator = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    std::vector<DuiLib::CControlUI*> m_margins;
    DuiLib::CControlUI* m_deviceLabel = nullptr;
    DuiLib::CControlUI* m_focus = nullptr;
    DuiLib::CControlUI* m_titlePanel = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CButtonUI* m_done = nullptr;
};
