#pragma once

// The speaker section of the settings: the room's speakers to choose from, the speaker volume
// (the room gets the level when the slider is released) and a test sound on the chosen speaker.
// A sub page: its host sets its width before each show.

#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/settings/RememberedDevice.h"
#include "ui/pages/settings/SettingsDeviceItem.h"

class SettingsSpeakerPage : public DuiLib::CContainerUI, public INotifcationHandler, public ISettingsDeviceItemSink {
public:
    static constexpr int kLayoutId = 131;
    static constexpr int kMeetingListLimit = 365;
    static constexpr int kWindowMargin = 284;

    SettingsSpeakerPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~SettingsSpeakerPage() override;

    void SetHostWidth(int width) { m_hostWidth = width; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnDeviceItemSelected(int index) override;
    void OnDeviceItemLongPressed(int) override {}

    [[nodiscard]] const std::vector<SettingsDeviceItem*>& GetRows() const { return m_rows; }
    [[nodiscard]] static int GetListHeightLimit();

private:
    bool OnNotify(void* param);
    bool OnSliderEvent(void* param);
    void UpdateLayoutForMode();
    void ApplyPalette();
    void UpdateVolume();
    void UpdateVolumeSliderLock();
    void RefreshLockState();
    void RememberSelectedSpeaker();
    [[nodiscard]] bool IsSpeakerListChanged() const;
    [[nodiscard]] bool IsCurrentSpeaker(int index) const;
    void RebuildSpeakerList(const std::vector<DeviceItem>& speakers);
    void SelectSpeakerAt(int index);
    void StopSpeakerTestIfRunning();
    void SetTestText(UINT id);
    [[nodiscard]] bool TestTextIs(UINT id) const;

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    int m_hostWidth = 0;
    bool m_dragging = false;

    DuiLib::CControlUI* m_root = nullptr;
    DuiLib::CControlUI* m_left = nullptr;
    DuiLib::CControlUI* m_right = nullptr;
    DuiLib::CControlUI* m_content = nullptr;
    DuiLib::CControlUI* m_listHolder = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CLabelUI* m_sourceLabel = nullptr;
    DuiLib::CControlUI* m_volumeLayout = nullptr;
    DuiLib::CLabelUI* m_volumeLabel = nullptr;
    DuiLib::CSliderUI* m_slider = nullptr;
    DuiLib::CLabelUI* m_volumeValue = nullptr;
    DuiLib::CControlUI* m_minImage = nullptr;
    DuiLib::CControlUI* m_maxImage = nullptr;
    DuiLib::CControlUI* m_minImageLayout = nullptr;
    DuiLib::CControlUI* m_volumeBackground = nullptr;
    DuiLib::CControlUI* m_testBackground = nullptr;
    DuiLib::CButtonUI* m_testButton = nullptr;
    DuiLib::CControlUI* m_separator4 = nullptr;
    std::vector<DuiLib::CControlUI*> m_separators;
    std::vector<DuiLib::CLabelUI*> m_greyLabels;
    std::vector<SettingsDeviceItem*> m_rows;

    settings::RememberedDevice m_remembered;
    int m_pendingRow = -1;
};
