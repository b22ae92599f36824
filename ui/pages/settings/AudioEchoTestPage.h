#pragma once

// The audio check-up (page type 18): follows the room's echo test from the first request to its
// rating, in one of four views (running, failed, undetermined, rated), with a countdown measured
// from the time the room's report arrived. The test itself is the room's.

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTEventCodes.h"

class AudioEchoTestPage : public DuiLib::CContainerUI, public INotifcationHandler, public Bsx::CTimerProc {
public:
    static constexpr PageType kPageType = PageType::AudioEchoTest;
    static constexpr int kLayoutId = 166;
    static constexpr uint32_t kTickMs = 1000;

    // The page shows the state of the room's last report.
    using EchoState = AudioEchoTestState;

    AudioEchoTestPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~AudioEchoTestPage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // The rating name and description of a level (empty for levels without one).
    [[nodiscard]] static Bsx::CStringT GetAudioLevelRatingDetail(int level);
    [[nodiscard]] static Bsx::CStringT GetAudioLevelRatingText(int level);

    [[nodiscard]] bool IsCountdownRunning() const { return m_timer != 0; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void OnNotify(DuiLib::CControlUI* sender);
    void ShowView(DuiLib::CControlUI* view);
    void ShowStarting();
    void ApplyResult();
    void StartCountdown(int seconds);
    void StopCountdown();
    void UpdateCountdownText(int remaining);
    void OnCountdownFinished();
    void ShowSuccess(int level);
    void ShowFailed();
    void ShowUndetermined(int level);
    void Leave();
    [[nodiscard]] bool IsButtonRowOffered() const;
    static void SetRunning(int value);

    uintptr_t m_timer = 0;
    int m_countdown = 0;

    DuiLib::CControlUI* m_running = nullptr;
    DuiLib::CLabelUI* m_runningTitle = nullptr;
    DuiLib::CControlUI* m_gifLayout = nullptr;
    DuiLib::CControlUI* m_gif = nullptr;
    DuiLib::CControlUI* m_progressLayout = nullptr;
    DuiLib::CProgressUI* m_progress = nullptr;
    DuiLib::CButtonUI* m_runningCancel = nullptr;
    DuiLib::CControlUI* m_failed = nullptr;
    DuiLib::CLabelUI* m_failedTitle = nullptr;
    DuiLib::CLabelUI* m_failedResult = nullptr;
    DuiLib::CLabelUI* m_failedCountdown = nullptr;
    DuiLib::CButtonUI* m_failedRestart = nullptr;
    DuiLib::CButtonUI* m_failedCancel = nullptr;
    DuiLib::CControlUI* m_failedButtons = nullptr;
    DuiLib::CControlUI* m_undetermined = nullptr;
    DuiLib::CLabelUI* m_undeterminedTitle = nullptr;
    DuiLib::CLabelUI* m_undeterminedName = nullptr;
    DuiLib::CLabelUI* m_undeterminedTips = nullptr;
    DuiLib::CButtonUI* m_retest = nullptr;
    DuiLib::CButtonUI* m_undeterminedCancel = nullptr;
    DuiLib::CControlUI* m_success = nullptr;
    DuiLib::CLabelUI* m_successTitle = nullptr;
    DuiLib::CLabelUI* m_successResult = nullptr;
    DuiLib::CLabelUI* m_successTips = nullptr;
    DuiLib::CControlUI* m_successButtons = nullptr;
};

// Explains the five ratings of the audio check-up (dialog type 29).
class AudioEchoTestLevelInfoDialog : public DuiLib::CContainerUI {
public:
    static constexpr int kLayoutId = 167;

    AudioEchoTestLevelInfoDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~AudioEchoTestLevelInfoDialog() override = default;

    void DoInit() override;
    void SetVisible(bool visible = true) override;

private:
    void OnCloseClick();

    DuiLib::CButtonUI* m_close = nullptr;
};
