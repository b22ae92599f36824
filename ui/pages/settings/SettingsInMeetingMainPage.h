#pragma once

// The first page of the in-meeting settings: the room's microphone, speaker and camera in three
// rows that open their pages, and the switches of a meeting: the settings lock, audio
// troubleshooting, the top banner and the closed captions. Everything shown is read from the
// room-state store; the switches go to the room, whose answer redraws them. The only value the
// page writes itself is the settings lock.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/IPageScrollable.h"
#include "ui/pages/settings/SettingsDeviceSummary.h"

class ClosedCaptionItem;
class SettingsInMeetingDialog;

class SettingsInMeetingMainPage : public DuiLib::CContainerUI, public INotifcationHandler, public IPageScrollable {
public:
    static constexpr UINT kLayoutId = 150;
    static constexpr int kTouchId = 6;
    // Separators below the camera and profile rows: inset and light while troubleshooting is
    // offered (its row follows), full width and darker otherwise.
    static constexpr DWORD kSeparatorColor = 0xFFCECDD2;
    static constexpr DWORD kInsetSeparatorColor = 0xFFF3F3F4;
    static constexpr int kSeparatorInset = 20;
    static constexpr const wchar_t* kMicArrowImage =
        L"res='settings_detail_arrow.png' restype='REVIRADAVAZ' source='0,0,0,0'";
    static constexpr const wchar_t* kMicWarningImage = L"res='warningbadge.png' restype='REVIRADAVAZ' source='0,0,0,0'";

    SettingsInMeetingMainPage();
    ~SettingsInMeetingMainPage() override;

    void SetOwnerDialog(SettingsInMeetingDialog* dialog) { m_ownerDialog = dialog; }

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void UpdateMicrophoneRow();
    void UpdateSpeakerRow();
    void UpdateCameraRow();
    void UpdateMicrophoneBadge();
    void UpdateLockRowVisibility();
    void UpdateLockCheck();
    void UpdateTopBannerCheck();
    void UpdateAudioTroubleShooting();
    void UpdateClosedCaption();
    void UpdateSeparators();
    void UpdateBlankBar();

protected:
    DuiLib::CContainerUI* GetScrollContainer() override { return m_rootLayout; }
    int GetTouchId() override { return kTouchId; }

private:
    struct DeviceRow {
        DuiLib::CControlUI* layout{nullptr};
        DuiLib::CLabelUI* title{nullptr};
        DuiLib::CLabelUI* name{nullptr};
        DuiLib::CLabelUI* tip{nullptr};
    };
    // Fills a row from the store's list of its kind; true when the list was not empty.
    bool UpdateDeviceRow(const DeviceRow& row, settings::DeviceKind kind);
    void RefreshOnShow();
    void OnLockChanged();
    // The room's switches: each change is sent to the room, which reports the state back.
    void OnTopBannerChanged();
    void OnTroubleShootingChanged();

    SettingsInMeetingDialog* m_ownerDialog = nullptr; // the dialog that built the page
    DuiLib::CContainerUI* m_rootLayout = nullptr;
    DeviceRow m_micRow;
    DeviceRow m_speakerRow;
    DeviceRow m_cameraRow;
    DuiLib::CControlUI* m_micImage = nullptr;
    DuiLib::CControlUI* m_profileRow = nullptr;
    DuiLib::CControlUI* m_profileButton = nullptr;
    DuiLib::CControlUI* m_cameraSeparator = nullptr;
    DuiLib::CControlUI* m_profileSeparator = nullptr;
    DuiLib::CControlUI* m_lockRow = nullptr;
    DuiLib::CCheckBoxUI* m_lockCheck = nullptr;
    DuiLib::CControlUI* m_troubleShootingRow = nullptr;
    DuiLib::CCheckBoxUI* m_troubleShootingCheck = nullptr;
    DuiLib::CControlUI* m_topBannerRow = nullptr;
    DuiLib::CCheckBoxUI* m_topBannerCheck = nullptr;
    ClosedCaptionItem* m_closedCaption = nullptr;
    DuiLib::CControlUI* m_blankBar = nullptr;
};
