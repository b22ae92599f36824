#pragma once

// The speaker section of the settings: the room's speakers to choose from, the speaker volume
// (the room gets the level when the slider is released) and a test sound on the chosen speaker.
// A sub page: its host sets its width before each show.

#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/settings/SettingsAudioDevicePage.h"
#include "ui/pages/settings/SettingsDeviceItem.h"

class SettingsSpeakerPage : public SettingsAudioDevicePage, public ISettingsDeviceItemSink {
public:
    static constexpr int kLayoutId = 131;
    static constexpr int kMeetingListLimit = 365;
    static constexpr int kWindowMargin = 284;

    SettingsSpeakerPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~SettingsSpeakerPage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnDeviceItemSelected(int index) override;
    void OnDeviceItemLongPressed(int) override {}

    [[nodiscard]] const std::vector<SettingsDeviceItem*>& GetRows() const { return m_rows; }
    [[nodiscard]] static int GetListHeightLimit();

private:
    void OnVolumeChanged(DuiLib::CSliderUI* slider);
    void OnNotify();
    bool OnSliderEvent(DuiLib::TEventUI* event);
    void UpdateLayoutForMode();
    void ApplyPalette();
    void UpdateVolume();
    void UpdateVolumeSliderLock();
    void RefreshLockState();
    [[nodiscard]] const std::vector<DeviceItem>& Devices() const override;
    void RebuildSpeakerList(const std::vector<DeviceItem>& speakers);
    void SelectSpeakerAt(int index);
    void StopSpeakerTestIfRunning();
    void SetTestText(UINT id);
    [[nodiscard]] bool TestTextIs(UINT id) const;

    bool m_dragging = false;

    DuiLib::CControlUI* m_minImage = nullptr;
    DuiLib::CControlUI* m_maxImage = nullptr;
    DuiLib::CControlUI* m_minImageLayout = nullptr;
    DuiLib::CControlUI* m_testBackground = nullptr;
    DuiLib::CButtonUI* m_testButton = nullptr;
    std::vector<SettingsDeviceItem*> m_rows;
};
