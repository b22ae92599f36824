/*
 * Declares a page that meets its surroundings through three bases: the audio device page it
 * extends, the sink its microphone rows report to, and the interface that exposes its scroll
 * container. Choices come in by row index through OnMicItemSelected, and room events come in
 * through OnNotification. The private methods split the work by section: list, volume, processing,
 * reverberation and self-test. They share the control pointers and the row vector declared at the
 * end.
 */
#pragma once

// The microphone section of the settings: the room's microphones to choose from, the microphone
// volume with a live level meter, the software audio processing and reverberation switches, the
// unmute button and the room's microphone self-test. A sub page: its host sets its width before
// each show. While the settings are locked every change first asks for the passcode.

#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/framework/IPageScrollable.h"
#include "ui/pages/settings/MicrophoneListItem.h"
#include "ui/pages/settings/SettingsAudioDevicePage.h"

class SettingsMicrophonePage : public SettingsAudioDevicePage, public IMicListItemSink, public IPageScrollable {
public:
    static constexpr int kLayoutId = 130;
    static constexpr int kTouchId = 4;

    SettingsMicrophonePage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~SettingsMicrophonePage() override;

    void DoInit() override;
    // A default argument is taken from the type the call is made through, not from the override
    // that runs, so this default has to stay equal to the base's.
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnMicItemSelected(int index) override;

    // Hands out the page's own vector, so a caller sees later changes to it and must not keep the
    // reference beyond the page.
    [[nodiscard]] const std::vector<MicrophoneListItem*>& GetRows() const { return m_rows; }

protected:
    // The container is inherited, not declared here, and is passed on unchecked, so a caller may
    // get null.
    DuiLib::CContainerUI* GetScrollContainer() override { return m_content; }
    int GetTouchId() override { return kTouchId; }

private:
    void OnLevelChanged(DuiLib::CSliderUI* slider);
    void OnToggleChanged(DuiLib::CCheckBoxUI* toggle);
    void OnNotify(DuiLib::CControlUI* sender);
    void OnVisibilityChanged(bool visible);
    void UpdateLayoutForMode();
    void ApplyPalette();
    void UpdateVolume();
    void UpdateVolumeSliderLock();
    // Private here, yet the base still reaches it through its own virtual declaration. It returns
    // a reference, so the list must outlive the call and cannot be a local.
    [[nodiscard]] const std::vector<DeviceItem>& Devices() const override;
    [[nodiscard]] bool IsMicCountChanged() const;
    [[nodiscard]] bool MeetingAudioCondition() const;
    void RebuildMicList(const std::vector<DeviceItem>& microphones, bool afterChoice);
    void SelectMicrophoneAt(int index);
    void OnDeviceInfoChanged();
    void OnMicLevel(unsigned int level);
    void UpdateProcessingToggles();
    void UpdateReverberationSection();
    void UpdateToggleImages();
    void RefreshLockState();
    void RefreshTestArea();
    void ResetSelfTestUi();
    void UpdateSelfTestUi();
    void StopSelfTestIfRunning();
    void ApplySoftwareProcessing(bool on);
    void ApplyReverberation(bool on);
    void RunPendingAction();
    void OnUnmute();
    void SetMeter(int value);

    bool m_registered = false;

    // This pointer and the ones below start null and free nothing by themselves, so code that can
    // run before they are set has to test them.
    DuiLib::CSliderUI* m_sliderTrack = nullptr;
    DuiLib::CProgressUI* m_meter = nullptr;
    DuiLib::CControlUI* m_softwareSection = nullptr;
    DuiLib::CLabelUI* m_softwareLabel = nullptr;
    DuiLib::CCheckBoxUI* m_softwareToggle = nullptr;
    DuiLib::CControlUI* m_reverbSection = nullptr;
    DuiLib::CLabelUI* m_reverbLabel = nullptr;
    DuiLib::CCheckBoxUI* m_reverbToggle = nullptr;
    DuiLib::CLabelUI* m_reverbTips = nullptr;
    DuiLib::CControlUI* m_testArea = nullptr;
    DuiLib::CControlUI* m_unmute = nullptr;
    DuiLib::CLabelUI* m_unmuteLabel = nullptr;
    DuiLib::CControlUI* m_testButton = nullptr;
    DuiLib::CLabelUI* m_testLabel = nullptr;
    DuiLib::CLabelUI* m_testStatus = nullptr;
    // Clearing this vector drops the pointers without destroying the row controls.
    std::vector<MicrophoneListItem*> m_rows;

    bool m_selfTestRunning = false;
};
