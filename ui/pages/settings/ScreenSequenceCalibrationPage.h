#pragma once

// Screen order calibration (page type 17): one TV picture per room screen, side by side. The room
// names the screen it asks about; the user taps the picture where that screen stands; the picture
// is numbered, drops onto its shadow and the pair goes to the room. The last picture is numbered
// by itself and the columns slide into ascending order. Every show starts a new run.

#include <array>
#include <optional>

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/QBAnimation.h"

class ScreenSequenceCalibrationPage : public DuiLib::CContainerUI, public INotifcationHandler, public IQBAnimationSink {
public:
    static constexpr PageType kPageType = PageType::ScreenSequenceCalibration;
    static constexpr int kLayoutId = 161;
    static constexpr uint32_t kMoveMs = 300;

    enum Column : int {
        kLeft = 0,
        kCentre = 1,
        kRight = 2,
        kNoColumn = -1
    };
    // What the tap that leaves one picture arranges once its drop ends.
    enum class Arrangement {
        None,
        ShiftRight,
        SwapLeftCentre,
        SwapLeftRight,
        RedropRight,
        ShiftLeft,
        SwapCentreRight
    };

    ScreenSequenceCalibrationPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~ScreenSequenceCalibrationPage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnAnimationStarted(CQBAnimation*) override {}
    void OnAnimationFinished(CQBAnimation* animation, bool reachedEnd) override;

    // The arrangement of a tap (tapped column, column numbered last, screen number asked).
    [[nodiscard]] static Arrangement ChooseArrangement(int tapped, int last, int currentScreen);

    [[nodiscard]] DuiLib::CControlUI* GetTvLayout(int column) const { return m_columns[column].tv; }
    [[nodiscard]] DuiLib::CControlUI* GetRootLayout(int column) const { return m_columns[column].root; }
    [[nodiscard]] bool TapsAllowed() const { return m_tapsAllowed; }

private:
    struct ColumnControls {
        DuiLib::CControlUI* button = nullptr;
        DuiLib::CControlUI* root = nullptr;
        DuiLib::CControlUI* tv = nullptr;
        DuiLib::CControlUI* tvImage = nullptr;
        DuiLib::CControlUI* shadow = nullptr;
        DuiLib::CLabelUI* position = nullptr;
        DuiLib::CLabelUI* index = nullptr;
        int homeX = 0;
        SIZE rootXY{0, 0}; // where the layout puts the root and the TV (their home)
        SIZE tvXY{0, 0};
    };

    void OnButtonClicked(DuiLib::CControlUI* sender);
    void StartCalibration();
    void ResetColumnPictures();
    void RestoreLayoutPlaces();
    void OnScreenSequenceChanged();
    void OnScreenCountChanged();
    void CaptureHomePositions();
    void ReturnColumnsHome();
    void ShowFinishChoice();
    void OnTvTapped(int column);
    void AssignLastScreen(int tapped);
    void DropTv(int column);
    void OnDropFinished(int column);
    void RunArrangement(Arrangement arrangement);
    void MoveRoot(int column, int target);
    void Move(CQBViewMoveAnimation& animation, DuiLib::CControlUI* control, RECT to);
    void Keep(CQBViewMoveAnimation& animation);
    void SendCommand(int command, int a = 0, int b = 0, int c = 0);
    [[nodiscard]] int PlaceOf(int column) const;
    [[nodiscard]] RECT SlotOf(int column) const;

    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CLabelUI* m_instruction = nullptr;
    DuiLib::CControlUI* m_suggestLayout = nullptr;
    DuiLib::CControlUI* m_yesNoLayout = nullptr;
    DuiLib::CButtonUI* m_finish = nullptr;
    DuiLib::CButtonUI* m_startOver = nullptr;
    DuiLib::CButtonUI* m_exit = nullptr;
    DuiLib::CControlUI* m_centreShadowHolder = nullptr;
    DuiLib::CControlUI* m_stage = nullptr;
    std::array<ColumnControls, 3> m_columns{};

    int m_currentScreen = 1;
    int m_screens = 0;
    int m_screensAtShow = 0;
    int m_homeY = 0;
    bool m_capturePending = true;
    bool m_tapsAllowed = true;
    Arrangement m_pending = Arrangement::None;
    int m_pendingColumn = kNoColumn; // whose drop runs the pending arrangement
    int m_lastColumn = kNoColumn;    // the column numbered without a tap, dropping beside it

    std::array<CQBViewMoveAnimation, 3> m_drops{};
    // Column moves by (from column, to column).
    std::array<std::array<CQBViewMoveAnimation, 3>, 3> m_moves{};
    std::array<CQBViewMoveAnimation, 3> m_rootHome{};
    std::array<CQBViewMoveAnimation, 3> m_tvHome{};
};
