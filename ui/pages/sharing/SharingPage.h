#pragma once

// The page (type 15) the room shows while content is shared locally without a normal meeting: a
// laptop sharing by key, an iPhone or iPad mirroring by AirPlay, or the HDMI capture device. It
// hosts the laptop or the iPhone/iPad instructions, switches between them, stops the sharing,
// turns it into a full meeting or opens the phone pages, and leaves by itself when the live
// source goes away after the user asked to stop. Leaving happens on a later loop turn, so the
// page is never destroyed under its own handler.

#include <memory>

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class LocalShareLaptop;
class LocalShareIPad;

class SharingPage : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 118;
    static constexpr PageType kPageType = PageType::SharingPage;

    SharingPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~SharingPage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    bool OnButtonClicked(DuiLib::TNotifyUI* msg);

    void StopSharing();
    void StopNow();
    void StartLaptopSharing();
    void ChooseIPad();
    void OpenPhone();
    void StartMeeting();
    // Leaves on the next loop turn (a no-op when the page is gone by then).
    void Leave();

    [[nodiscard]] int GetSubPage() const { return m_subPage; }
    [[nodiscard]] bool IsStopRequested() const { return m_stopRequested; }
    [[nodiscard]] bool IsHdmiLive() const { return m_hdmiLive; }

private:
    void ApplySubPage();
    void ShowSubPage(int which);
    bool UpdateSourceButtons();
    void UpdateStartMeetingButton();
    void UpdatePhoneButton();
    void UpdatePhoneBack();
    void TrackLiveSources();
    void DoLeave();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    int m_subPage = 0;
    int m_roomDisplaySource = 0;
    bool m_launchingSharingMeeting = false;
    bool m_sourceWasLive = false;
    bool m_hdmiLive = false;
    bool m_airplayLive = false;
    bool m_stopRequested = false;
    LocalShareLaptop* m_laptopPage = nullptr;
    LocalShareIPad* m_ipadPage = nullptr;

    DuiLib::CControlUI* m_controlLayout = nullptr;
    DuiLib::CControlUI* m_stopLayout = nullptr;
    DuiLib::CControlUI* m_stopButton = nullptr;
    DuiLib::CControlUI* m_laptopContainer = nullptr;
    DuiLib::CButtonUI* m_laptopButton = nullptr;
    DuiLib::CControlUI* m_iphoneContainer = nullptr;
    DuiLib::CButtonUI* m_iphoneButton = nullptr;
    DuiLib::CControlUI* m_meetingLayout = nullptr;
    DuiLib::CButtonUI* m_phoneButton = nullptr;
    DuiLib::CControlUI* m_startMeetingButton = nullptr;
    DuiLib::CContainerUI* m_subPageContainer = nullptr;
    DuiLib::CControlUI* m_phoneLayout = nullptr;
    DuiLib::CButtonUI* m_phoneBackImage = nullptr;
    DuiLib::CButtonUI* m_phoneBackButton = nullptr;
    DuiLib::CControlUI* m_phoneTextButton = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
