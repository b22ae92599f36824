#pragma once

// The panel of the meeting page that moves a camera: pan and tilt, zoom, three presets, the
// movement speed, mirror, intelligent zoom and the switch to another camera. One instance per
// mode, each hosted by the meeting page: 0 the room's selected camera, 1 the camera the room
// shares as content, 2 a participant's camera that its owner lets the room control.

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"

#include <array>
#include <memory>

class CameraPresetMenu;
class InMeetingSwitchCamera;

class CameraControl : public DuiLib::CContainerUI,
                      public INotifcationHandler,
                      public Bsx::CTimerProc,
                      public IHostedMeetingDialog {
public:
    static constexpr UINT kLayoutId = 147;
    static constexpr int kModeNearEnd = 0;
    static constexpr int kModeContentCamera = 1;
    static constexpr int kModeFarEnd = 2;
    static constexpr uint32_t kMoveRepeatMs = 330;
    static constexpr uint32_t kLongPressMs = 600;
    static constexpr uint32_t kGuardMs = 400;
    static constexpr int kMinHeight = 700;

    // What layout 147 holds: the card's insets, the content's own size at full size, the rows of
    // fixed height around the middle, the pad with its zoom column and the speed captions.
    static constexpr int kInsetX = 64;
    static constexpr int kInsetY = 40;
    static constexpr int kDesignInnerWidth = 1160;
    static constexpr int kDesignInnerHeight = 842;
    static constexpr int kFixedRowsHeight = 34;
    static constexpr int kPresetGap = 16;
    static constexpr int kPresetLabelHeight = 48;
    static constexpr int kPadRowWidth = 600;
    static constexpr int kSpeedLabelsWidth = 488;
    static constexpr int kCompactRowHeight = 72;
    static constexpr int kCompactSpeedHeight = 64;
    static constexpr int kCompactSwitchLabelMinWidth = 160;

    // The sizes inside the card that follow its size (layout units). A card smaller than the
    // layout's own gets the compact ones.
    struct ContentMetrics {
        bool compact = false;
        int rowHeight = 88;         // title and bottom rows
        int speedHeight = 72;       // speed row
        int presetSlotHeight = 176; // a preset button with its label
        int presetWidth = 200;      // a preset button
        int sideWidth = 280;        // the presets' column and the one opposite it
        int sliderWidth = 560;      // the speed slider
        int switchLabelMinWidth = 240;
    };
    [[nodiscard]] static ContentMetrics ContentMetricsFor(SIZE panel);

    enum Direction : int {
        kUp = 0,
        kDown = 1,
        kLeft = 2,
        kRight = 3,
        kZoomIn = 4,
        kZoomOut = 5
    };
    enum Action : int {
        kStart = 0,
        kContinue = 1,
        kStop = 2,
        kGiveUp = 6
    };

    CameraControl();
    ~CameraControl() override;
    CameraControl(const CameraControl&) = delete;
    CameraControl& operator=(const CameraControl&) = delete;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // IHostedMeetingDialog: written by the page before each show.
    void SetCameraTarget(int mode, int userId) override;
    [[nodiscard]] int GetCameraUserId() const override { return m_farEndUserId; }
    [[nodiscard]] int GetMode() const { return m_mode; }

    // Called by the presets menu: 1 stores the camera's position in the held preset, 2 renames it.
    void OnPresetMenuAction(int item);
    [[nodiscard]] CameraPresetMenu* GetPresetMenu() const { return m_presetMenu.get(); }
    [[nodiscard]] InMeetingSwitchCamera* GetSwitchCameraMenu() const { return m_switchCameraMenu.get(); }

    // The panel's size for a window of that size: 3/4 of its width and 0.885 of its height, at
    // least 700 high with its proportions kept.
    [[nodiscard]] static SIZE PanelSizeFor(int windowWidth, int windowHeight);
    // The movement speed the slider stands for (1..101, the controller clamps) and back.
    [[nodiscard]] static int SpeedFromSlider(int value);
    [[nodiscard]] static int SliderFromSpeed(int speed);
    // The far-end title: the format with the participant's name; in English (United States) a name
    // ending in "s" takes the possessive that follows it without a second "s".
    [[nodiscard]] static Bsx::CStringT FarEndTitle(const Bsx::CStringT& format, const Bsx::CStringT& name,
                                                   unsigned languageId);
    // Cuts a text in the middle ("Lon...ame") until `fits` accepts it; the last candidate when none does.
    template <class Fits>
    [[nodiscard]] static Bsx::CStringT EllipsizeMiddle(const Bsx::CStringT& text, Fits fits);

protected:
    void OnTimer(uintptr_t id) override;

private:
    void UpdateLayoutSize();
    void FitContentToPanel(SIZE panel);

    void FindControls();
    void SetAccessibleNames();
    void BindEvents();
    void ApplyModeLayout();
    void UpdateCurrentCameraName();
    void UpdateTitle();
    void FitTitleText(const Bsx::CStringT& text, int maxWidth);
    void UpdateMoveButtons();
    void UpdateMirrorAndSwitchCamera();
    void UpdateIntelligentZoom();
    void UpdateSpeedSlider();
    void UpdatePresets();
    void RefreshAll();
    void OnSettingsLockChanged();
    void OnParticipantsChanged();
    void RemoteCameraControlUpdateForUserChange();

    bool OnMoveButtonEvent(DuiLib::TEventUI* event);
    bool OnPresetButtonEvent(DuiLib::TEventUI* event);
    void OnIntelligentZoomChanged();
    void OnButtonClicked(DuiLib::CControlUI* sender);
    void OnSpeedSliderNotify(DuiLib::CSliderUI* slider);
    void MoveCamera(int direction, int action);
    void RecallPreset(int index);
    void OnMirrorClicked(bool checkedBefore);
    void OnContentCameraMirrorClicked(bool checkedBefore);
    void OnSwitchCameraClicked();
    void OnRemoteSwitchCameraClicked();
    void ShowSwitchCameraMenu();
    void ShowPresetMenu(int index);
    void OnLongPress();
    void StopTimers();
    [[nodiscard]] bool IsContentCameraSelectedCamera() const;

    DuiLib::CPaintManagerUI* m_paintManager{nullptr};
    DuiLib::IDialogBuilderCallback* m_callback{nullptr};
    RECT m_windowRect{};
    int m_mode{kModeNearEnd};
    int m_farEndUserId{0};
    uintptr_t m_moveTimer{0};
    int m_pressedDirection{kLeft};
    DuiLib::CCheckBoxUI* m_intelligentZoomCheck{nullptr};
    DuiLib::CLabelUI* m_intelligentZoomLabel{nullptr};
    DuiLib::CContainerUI* m_presetLayout{nullptr};
    std::array<DuiLib::CButtonUI*, 3> m_presetButtons{};
    std::array<DuiLib::CLabelUI*, 3> m_presetLabels{};
    int m_pressedPreset{-1};
    uintptr_t m_longPressTimer{0};
    uintptr_t m_presetGuardTimer{0};
    bool m_presetTapAllowed{true};
    uintptr_t m_zoomGuardTimer{0};
    bool m_zoomChangeAllowed{true};
    DuiLib::CCheckBoxUI* m_mirrorCheck{nullptr};
    DuiLib::CCheckBoxUI* m_mirrorCheck2{nullptr};
    DuiLib::CLabelUI* m_mirrorLabel{nullptr};
    DuiLib::CLabelUI* m_mirrorLabel2{nullptr};
    std::array<DuiLib::CButtonUI*, 6> m_moveButtons{};
    DuiLib::CButtonUI* m_switchCameraButton{nullptr};
    DuiLib::CButtonUI* m_remoteSwitchCameraButton{nullptr};
    DuiLib::CButtonUI* m_doneButton{nullptr};
    DuiLib::CButtonUI* m_doneButton2{nullptr};
    std::unique_ptr<InMeetingSwitchCamera> m_switchCameraMenu;
    std::unique_ptr<CameraPresetMenu> m_presetMenu;
    DuiLib::CLabelUI* m_title{nullptr};
    DuiLib::CContainerUI* m_titleLayout{nullptr};
    DuiLib::CContainerUI* m_titleLayout2{nullptr};
    DuiLib::CControlUI* m_titleSeparator1{nullptr};
    DuiLib::CControlUI* m_titleSeparator2{nullptr};
    DuiLib::CControlUI* m_titleLeftSeparator{nullptr};
    DuiLib::CContainerUI* m_doneLayout{nullptr};
    DuiLib::CContainerUI* m_currentCameraTitleLayout{nullptr};
    DuiLib::CLabelUI* m_currentCameraName{nullptr};
    DuiLib::CLabelUI* m_currentCameraTips{nullptr};
    DuiLib::CControlUI* m_currentCameraSeparator{nullptr};
    DuiLib::CContainerUI* m_bottomLayout{nullptr};
    DuiLib::CContainerUI* m_bottomRemoteLayout{nullptr};
    DuiLib::CContainerUI* m_bottomMirrorOnlyLayout{nullptr};
    DuiLib::CContainerUI* m_speedLayout{nullptr};
    DuiLib::CLabelUI* m_speedLabel{nullptr};
    DuiLib::CLabelUI* m_speedSlowLabel{nullptr};
    DuiLib::CLabelUI* m_speedFastLabel{nullptr};
    DuiLib::CSliderUI* m_speedSlider{nullptr};
    DuiLib::CContainerUI* m_backLayout{nullptr};
    DuiLib::CButtonUI* m_backButton{nullptr};
    DuiLib::CContainerUI* m_giveUpLayout{nullptr};
    DuiLib::CControlUI* m_giveUpSeparator{nullptr};
    DuiLib::CButtonUI* m_giveUpButton{nullptr};
    int m_panelWidth{0};
};

template <class Fits>
Bsx::CStringT CameraControl::EllipsizeMiddle(const Bsx::CStringT& text, Fits fits)
{
    if (text.empty() || fits(text))
        return text;
    const size_t n = text.size();
    const Bsx::CStringT left = text.substr(0, n / 2);
    const Bsx::CStringT right = text.substr(n / 2);
    Bsx::CStringT candidate = text;
    for (size_t k = 2; k < right.size(); k += 2) {
        candidate = left.substr(0, left.size() > k ? left.size() - k : 0) + L"..." + right.substr(k);
        if (fits(candidate))
            break;
    }
    return candidate;
}

// Registers the panel with the meeting page for its camera-control kind.
void RegisterCameraControl();
