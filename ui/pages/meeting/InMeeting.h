#pragma once

// The control page of a running meeting (page type 7, layout 108): room name, meeting title and
// number, the large buttons (microphone, video, share, change view or content, switch camera,
// camera control, participants, invite, recording, chat, leave), the volume row, the corner
// buttons, the gallery page arrows and the caption indicator. It keeps no meeting state: each
// control is redrawn from the store when a notification it registered for arrives (ignored while
// the page is hidden, where the table says so; the next show redraws everything). Every control is
// looked up by name and optional. The dialogs of the meeting are hosted in its own container
// (IHostedMeetingDialog.h). PageController creates the page anew on every entry into a meeting.

#include <cstdint>
#include <string>

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"

class LeaveMeeting;

class InMeeting : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback, public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 108;
    static constexpr PageType kPageType = PageType::InMeeting;
    static constexpr uint32_t kLayoutPagesQuietMs = 50;

    explicit InMeeting(DuiLib::CPaintManagerUI* paintManager);
    ~InMeeting() override;

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    // Escape that no hosted dialog took for itself closes the one on top, as its own close does.
    void DoEvent(DuiLib::TEventUI& event) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // ----- Drawing from the store (InMeetingUpdates.cpp)
    void RefreshAll();
    void LayoutRows();
    void LayoutColumns(bool withSwitchCamera);
    void PlaceCornerButtons();
    void UpdateMeetingNumber();
    void UpdateSipCallButton();
    void UpdateMicrophoneButton();
    void UpdateMicrophoneForPhoneAudio();
    void UpdateVideoButton();
    void UpdateShareButton();
    void UpdateSwitchCameraButton();
    void UpdateCameraControlButton();
    void UpdateInviteButton();
    void UpdateParticipantsButton();
    void UpdateRecordingButton();
    void UpdateOptionsButton();
    void UpdateVolumeControls();
    void UpdateChatButton();
    void UpdateChatBadge(QBTNotificationId id, int count);
    void UpdateChangeViewButtons();
    void UpdateShareSourceBadges();
    void UpdateClosedCaptionIndicator();
    void OnVideoLayoutChanged();
    void OnLayoutPagesChanged();
    void RefreshGalleryArrows();

    // ----- Actions and prompts (InMeetingActions.cpp)
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    bool OnSipCallClicked(DuiLib::TNotifyUI* msg);
    bool OnVolumeChanged(DuiLib::TNotifyUI* msg);
    bool OnVolumeStepClicked(DuiLib::TNotifyUI* msg);
    bool OnOptionsClicked(DuiLib::TNotifyUI* msg);
    bool OnGalleryArrowClicked(DuiLib::TNotifyUI* msg);
    void OnChangeViewClicked();
    void OnSwitchCameraClicked();
    void OnRecordingClicked();
    void ShowChat();
    void OnRecordingEmailResult();
    void OnRecordingEmailNotice();
    void OnEmailSent(int result);
    void OnHostAsksStartVideo(int userId);
    void OnHostAsksUnmute(int kind, int show);
    void OnFarEndCameraControl(int userId, int start);
    void CheckFarEndCamera();
    void OnCallPageEvent(bool updateSipButton);

    // ----- Hosted dialogs (InMeetingDialogs.cpp)
    void ShowChangeViewDialog();
    void ShowThumbnailViewOptions();
    void ShowSpeakerViewOptions();
    void ShowParticipantsDialog();
    void ShowSettingsDialog();
    void ShowLeaveDialog();
    void ShowMeetingInformation();
    void ShowCameraControl();
    void ShowFarEndCameraControl(bool show, int userId);
    void ShowShareCameraControl();
    void ShowShareDialog();
    void ShowChatView();
    void PrepareChatView();
    void PopupSwitchCameraMenu();
    void HideMeetingDialogs();
    // Hides a hosted dialog and gives the panel back when no other hosted dialog is still shown.
    void HideHostedDialog(DuiLib::CControlUI* dialog);

    // ----- For tests and benchmarks
    [[nodiscard]] DuiLib::CContainerUI* GetDialogContainer() const { return m_container; }
    [[nodiscard]] DuiLib::CContainerUI* GetMainPanel() const { return m_mainPanel; }
    [[nodiscard]] LeaveMeeting* GetLeaveDialog() const { return m_leaveDialog; }
    [[nodiscard]] DuiLib::CControlUI* GetChangeViewDialog() const { return m_changeViewDialog; }
    [[nodiscard]] DuiLib::CControlUI* GetParticipantsDialog() const { return m_participantsDialog; }
    [[nodiscard]] DuiLib::CControlUI* GetSettingsDialog() const { return m_settingsDialog; }
    [[nodiscard]] DuiLib::CControlUI* GetCameraControl() const { return m_cameraControl; }
    [[nodiscard]] DuiLib::CControlUI* GetFarEndCameraControl() const { return m_farEndCameraControl; }
    [[nodiscard]] DuiLib::CControlUI* GetChatView() const { return m_chatView; }
    [[nodiscard]] DuiLib::CControlUI* GetSwitchCameraMenu() const { return m_switchCameraMenu; }
    [[nodiscard]] RECT GetWindowRect() const { return m_windowRect; }
    // Whether any hosted dialog is shown now.
    [[nodiscard]] bool IsAnyHostedDialogShown() const;

private:
    void FindControls();
    void BindHandlers();
    void ClearControlPointers();
    void ForgetDialogs();
    // After a show or hide of the page: forgotten dialogs, the switch-camera menu, silent mode.
    void AfterVisibilityChange();
    void DisableMainPanel();
    // Builds a hosted dialog into the container; null without the container.
    DuiLib::CControlUI* AddHostedDialog(HostedDialogKind kind);
    // Create-or-reuse: shows the kept dialog or builds it once.
    DuiLib::CControlUI* ShowReused(DuiLib::CControlUI*& slot, HostedDialogKind kind, int cameraMode, int userId);
    // Create-anew: removes the kept dialog (the container destroys it) and builds a new one.
    DuiLib::CControlUI* ShowAnew(DuiLib::CControlUI*& slot, HostedDialogKind kind);
    void Report(int area, int category, int event, const std::wstring& parameter);
    [[nodiscard]] bool IsVisibleDialog(const DuiLib::CControlUI* dialog) const;
    [[nodiscard]] bool IsShownPage() const;

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    RECT m_windowRect{0, 0, 0, 0};
    int m_pagingTarget = 0; // 0 gallery pages, 1 thumbnail pages
    uint32_t m_lastLayoutPagesTick = 0;
    bool m_switchCameraShown = false;

    // Hosted dialogs: owned by m_container.
    DuiLib::CControlUI* m_changeViewDialog = nullptr;
    DuiLib::CControlUI* m_thumbnailOptionsDialog = nullptr;
    DuiLib::CControlUI* m_speakerOptionsDialog = nullptr;
    DuiLib::CControlUI* m_participantsDialog = nullptr;
    DuiLib::CControlUI* m_settingsDialog = nullptr;
    LeaveMeeting* m_leaveDialog = nullptr;
    DuiLib::CControlUI* m_meetingInfoDialog = nullptr;
    DuiLib::CControlUI* m_cameraControl = nullptr;
    DuiLib::CControlUI* m_farEndCameraControl = nullptr;
    DuiLib::CControlUI* m_shareCameraControl = nullptr;
    DuiLib::CControlUI* m_shareDialog = nullptr;
    DuiLib::CControlUI* m_chatView = nullptr;
    // Stands in for the switch-camera menu (a pop-up of its own once built) in the container.
    DuiLib::CControlUI* m_switchCameraMenu = nullptr;

    // Controls, null until DoInit and when the layout lacks them.
    DuiLib::CContainerUI* m_container = nullptr;
    DuiLib::CContainerUI* m_mainPanel = nullptr;
    DuiLib::CControlUI* m_rows[4] = {nullptr, nullptr, nullptr, nullptr};
    DuiLib::CLabelUI* m_roomNameLabel = nullptr;
    DuiLib::CLabelUI* m_titleLabel = nullptr;
    DuiLib::CLabelUI* m_numberLabel = nullptr;
    DuiLib::CButtonUI* m_sipCallButton = nullptr;
    DuiLib::CControlUI* m_micLayout = nullptr;
    DuiLib::CButtonUI* m_micButton = nullptr;
    DuiLib::CLabelUI* m_micLabel = nullptr;
    DuiLib::CControlUI* m_videoLayout = nullptr;
    DuiLib::CButtonUI* m_videoButton = nullptr;
    DuiLib::CLabelUI* m_videoLabel = nullptr;
    DuiLib::CControlUI* m_shareLayout = nullptr;
    DuiLib::CButtonUI* m_shareButton = nullptr;
    DuiLib::CLabelUI* m_shareLabel = nullptr;
    DuiLib::CControlUI* m_leftControl = nullptr;
    DuiLib::CControlUI* m_rightControl = nullptr;
    DuiLib::CControlUI* m_changeViewLayout = nullptr;
    DuiLib::CButtonUI* m_changeViewButton = nullptr;
    DuiLib::CLabelUI* m_changeViewLabel = nullptr;
    DuiLib::CControlUI* m_changeViewBadge = nullptr;
    DuiLib::CButtonUI* m_changeContentButton = nullptr;
    DuiLib::CLabelUI* m_changeContentLabel = nullptr;
    DuiLib::CControlUI* m_changeContentBadge = nullptr;
    DuiLib::CLabelUI* m_shareSourceCount = nullptr;
    DuiLib::CControlUI* m_switchCameraLayout = nullptr;
    DuiLib::CButtonUI* m_switchCameraButton = nullptr;
    DuiLib::CLabelUI* m_switchCameraLabel = nullptr;
    DuiLib::CControlUI* m_cameraControlLayout = nullptr;
    DuiLib::CButtonUI* m_cameraControlButton = nullptr;
    DuiLib::CLabelUI* m_cameraControlLabel = nullptr;
    DuiLib::CControlUI* m_participantsLayout = nullptr;
    DuiLib::CButtonUI* m_participantsButton = nullptr;
    DuiLib::CLabelUI* m_participantsLabel = nullptr;
    DuiLib::CLabelUI* m_participantsRedAlert = nullptr;
    DuiLib::CLabelUI* m_participantsWhiteAlert = nullptr;
    DuiLib::CControlUI* m_inviteLayout = nullptr;
    DuiLib::CButtonUI* m_inviteButton = nullptr;
    DuiLib::CLabelUI* m_inviteLabel = nullptr;
    DuiLib::CControlUI* m_recordingLayout = nullptr;
    DuiLib::CButtonUI* m_recordingButton = nullptr;
    DuiLib::CLabelUI* m_recordingLabel = nullptr;
    DuiLib::CControlUI* m_settingLayout = nullptr;
    DuiLib::CButtonUI* m_settingButton = nullptr;
    DuiLib::CControlUI* m_chatLayout = nullptr;
    DuiLib::CButtonUI* m_chatButton = nullptr;
    DuiLib::CLabelUI* m_chatLabel = nullptr;
    DuiLib::CControlUI* m_chatBadge = nullptr;
    DuiLib::CControlUI* m_leaveLayout = nullptr;
    DuiLib::CButtonUI* m_leaveButton = nullptr;
    DuiLib::CLabelUI* m_leaveLabel = nullptr;
    DuiLib::CButtonUI* m_meetingInfoButton = nullptr;
    DuiLib::CSliderUI* m_volumeSlider = nullptr;
    DuiLib::CButtonUI* m_volumeDecrease = nullptr;
    DuiLib::CButtonUI* m_volumeIncrease = nullptr;
    DuiLib::CLabelUI* m_volumeLabel = nullptr;
    DuiLib::CButtonUI* m_optionsButton = nullptr;
    DuiLib::CControlUI* m_galleryLayout = nullptr;
    DuiLib::CButtonUI* m_galleryLeft = nullptr;
    DuiLib::CButtonUI* m_galleryRight = nullptr;
    DuiLib::CControlUI* m_ccImage = nullptr;
};
