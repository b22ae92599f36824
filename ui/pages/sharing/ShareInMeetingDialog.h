#pragma once

// The in-meeting share dialog, hosted by the in-meeting page: how to put content into the
// meeting from a laptop, an iPhone or iPad or one of the room's cameras, the HDMI capture
// device's state, stopping the current share, and the multi-share and optimise-video options.
// Every choice is a request to the room; the dialog redraws when the room answers.

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"

class ShareInMeetingDialog : public DuiLib::CContainerUI,
                             public DuiLib::IDialogBuilderCallback,
                             public INotifcationHandler,
                             public IHostedMeetingDialog {
public:
    static constexpr unsigned int kLayoutId = 154;

    ShareInMeetingDialog();
    ~ShareInMeetingDialog() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    bool OnCameraListNotify(DuiLib::TNotifyUI* msg);
    void Refresh();

private:
    void ResetMembers();
    void OfferCameraSource();
    void UpdateSourceButtons();
    void UpdateShareTexts();
    void UpdateCameraPanel();
    void UpdateCameraList();
    void UpdateHdmiRows();
    void UpdateTurnOnShare();
    void UpdateHdmiTitle(const std::string& key);
    void UpdateStopShare();
    void UpdateOptimizeRow();
    void UpdateMultiShareRow();
    void UpdateDivider();
    void ChooseSource(LocalShareSource source, int tab, int a, int b, int c);
    void StopSharingAction();
    void Close();
    void OnMeetingSharingStatus(int a, int b);
    void ApplyMultiShare(bool on);

    Bsx::CStringT m_className{L"ShareInMeetingDialog"};
    int m_currentTab = 0;
    SharingStatus m_lastSharingStatus;
    bool m_closeOnContentShare = true;
    bool m_cameraListChanged = false;
    bool m_cameraSourceOffered = false;
    bool m_optimizeRowShown = false;
    bool m_multiShareRowShown = false;

    DuiLib::CControlUI* m_done = nullptr;
    DuiLib::CButtonUI* m_laptopButton = nullptr;
    DuiLib::CButtonUI* m_iphoneButton = nullptr;
    DuiLib::CButtonUI* m_cameraButton = nullptr;
    DuiLib::CControlUI* m_shareContentLabel = nullptr;
    DuiLib::CControlUI* m_laptopPanel = nullptr;
    DuiLib::CControlUI* m_ipadPanel = nullptr;
    DuiLib::CControlUI* m_cameraPanel = nullptr;
    DuiLib::CListUI* m_cameraList = nullptr;
    DuiLib::CControlUI* m_cameraControlLayout = nullptr;
    DuiLib::CControlUI* m_cameraControlButton = nullptr;
    DuiLib::CControlUI* m_stopLayout = nullptr;
    DuiLib::CControlUI* m_stopButton = nullptr;
    DuiLib::CControlUI* m_turnOnShare = nullptr;
    DuiLib::CControlUI* m_optimizeLayout = nullptr;
    DuiLib::CControlUI* m_optimizeLabel = nullptr;
    DuiLib::CCheckBoxUI* m_optimizeBox = nullptr;
    DuiLib::CControlUI* m_multiShareLayout = nullptr;
    DuiLib::CCheckBoxUI* m_multiShareBox = nullptr;
    DuiLib::CControlUI* m_divider = nullptr;
};
