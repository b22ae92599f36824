#pragma once

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "core/QBTPolicyConfig.h"
#include "win/MessageLoop.h"
#include "win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

class IQBTAppService;
class QBTAppData;
class QBTAppEvent;

// The process-wide object that binds the room SDK: it obtains the service interface, owns the
// SDK event sink, registers it, starts the SDK's logging, hands the SDK the device id and the UI
// language and drives the SDK from a 150 ms thread timer on the UI thread. It is also the message
// filter of the main message loop. Operations call the SDK and store nothing: the answers come
// back as events through the sink.
class QBTController : public Bsx::CTimerProc, public win::IMessageFilter {
public:
    // Page and dialog types these operations show.
    static constexpr int kPageInMeeting = 7;
    static constexpr int kPageInWebinarMeeting = 13;
    static constexpr int kPageInCall = 19;

    static constexpr UINT kPumpPeriodMs = 150;
    static constexpr int64_t kDefaultStateTimerPeriodMs = 900000;
    static constexpr DWORD kSdkLogFileSize = 10485760;
    static constexpr int kSdkLogFileCount = 10;

    // How the controller reaches the window, page and dialog framework and the other process-wide
    // helpers that are built above it. Each hook that is not set writes a log line instead, so the
    // controller runs before (and without) those parts.
    struct Hooks {
        std::function<void(int pageType, bool hideCurrent, const Bsx::CStringT& parameter)> showPage;
        std::function<void(const Bsx::CStringT& text, bool flag1, bool flag2, int seconds)> showConnectingDialog;
        std::function<void(int seconds, bool flag, const Bsx::CStringT& text)> showNormalTipDialog;
        std::function<void()> showFeedbackDialog;
        std::function<void(const Bsx::CStringT& text)> announce;
        std::function<void()> refreshMonitors;
        std::function<void()> phoneNumberInit;
        std::function<void()> phoneNumberUninit;
        std::function<void()> destroyKeyboardUtils;
        std::function<bool(MSG* msg)> translateMessage;
    };

    static QBTController* GetInstance();

    ~QBTController() override;

    QBTController(const QBTController&) = delete;
    QBTController& operator=(const QBTController&) = delete;

    // Start-up: binds the SDK (inert when qbt_init gives none), registers the sink, arms the timers.
    void Init();
    // Shutdown: kills the timers, leaves the message loop, unregisters the sink, ends the SDK and
    // deletes the store and its helpers.
    void Uninit();
    void InitSdkLogging();

    // Hands every message to the UI library first; true when it took the message.
    bool PreTranslateMessage(MSG* msg) override;

    void SetMessageLoop(win::MessageLoop* loop) { m_messageLoop = loop; }
    void SetHooks(Hooks hooks);
    [[nodiscard]] const Hooks& GetHooks() const { return m_hooks; }

    [[nodiscard]] IQBTAppService* GetService() const { return m_service; }
    [[nodiscard]] QBTAppEvent* GetEventSink() const { return m_eventSink.get(); }

    [[nodiscard]] Bsx::CStringT GetQBTVersion() const;
    [[nodiscard]] Bsx::CStringT GetQBTDisplayVersion() const;

    [[nodiscard]] UINT GetUILanguageId();
    [[nodiscard]] static Bsx::CStringT GetLanguageCode(UINT languageId);
    // Selects the string table of the UI language; always true.
    bool LoadLanguageResource();
    // The string table of a language id (507 for every language without its own).
    [[nodiscard]] static UINT GetStringTableId(UINT languageId);
    // The user's default UI language, from the locale of the environment.
    [[nodiscard]] static UINT GetUserDefaultUILanguage();

    // Changes the state-timer period (seconds; 0 or less is ignored) and arms the timer again.
    void SetStateTimerPeriod(int seconds);
    [[nodiscard]] static int64_t GetStateTimerPeriodMs();
    // The negation of the SDK's domain sign-in answer, as read when the SDK logging started.
    [[nodiscard]] static bool IsNotDomainLoginMode();

    // Arms the one-shot feedback timer (the feedback check after a meeting).
    void ArmFeedbackTimer(UINT elapseMs);

    [[nodiscard]] bool IsPumpTimerArmed() const { return m_pumpTimer != 0; }
    [[nodiscard]] bool IsStateTimerArmed() const { return m_stateTimer != 0; }
    [[nodiscard]] bool IsFeedbackTimerArmed() const { return m_feedbackTimer != 0; }

    void SetRestartOnExit(bool restart) { m_restartOnExit = restart; }
    [[nodiscard]] bool GetRestartOnExit() const { return m_restartOnExit; }

    // Meeting pages and the microphone and video buttons.
    void NavigateToInMeeting(bool isWebinar, bool isViewOnly);
    void NavigateToInCall();
    void ToggleAudioMute();
    void ToggleVideoMute();
    void SetAudioMuted(bool mute);

    // The SDK's own reconnection, with the connecting dialog; false without a service.
    bool PrepareReconnect();
    // Chooses how to reach the room again. Only the SDK's own reconnection is wired so far.
    bool Reconnect();

    // Shows a page through the page controller (hiding the current one when asked).
    void ShowPage(int pageType, bool hideCurrent);

    // Signs the room in with the stored refresh token; when that cannot be sent, shows the
    // e-mail sign-in page (a room application serves the IPC link) or the pairing-code page.
    bool AutoLogin();
    // Sends the refresh-token sign-in for the stored room e-mail; unless quiet, shows the
    // connecting dialog once the SDK took the request. False without a service, token or e-mail.
    bool LoginWithRefreshToken(bool quiet);

    // ----- Sign-in, room connection and sign-out (QBTControllerLogin.cpp)

    // ----- Room set-up wizard (QBTControllerSetup.cpp)

    // ----- Device registration, schedule window and system operations (QBTControllerSystem.cpp)

    // ----- Meeting operations, reconnect and meeting-state reset (QBTControllerMeeting.cpp)

    // ----- Phone and SIP calls, exit and alert tests, meeting and panel requests (QBTControllerCalls.cpp)

    // ----- Device, participant, camera and sharing operations (QBTControllerDevices.cpp)

    // ----- IPC link, policies and certificates (QBTControllerHosted.cpp)

    // The group-policy reader, created on first use.
    [[nodiscard]] QBTPolicyConfig* GetPolicyConfig();
    // The trust dialog's answer for the stored certificate (the answer is passed twice: trust and
    // remember). Nothing without a service.
    void AnswerCertificateTrust(bool trust);

protected:
    void OnTimer(UINT_PTR id) override;

private:
    QBTController();

    // ----- Private state by family (same order as above)

    // login

    // setup

    // system

    // meeting

    // calls

    // devices

    // hosted
    std::unique_ptr<QBTPolicyConfig> m_policyConfig;

    void Announce(UINT stringId);
    void KillPumpTimer();
    void KillStateTimer();
    void KillFeedbackTimer();
    void ArmStateTimer();
    // The language id of the settings file, or the user's default when the text does not parse.
    UINT ReadConfiguredLanguageId() const;

    win::MessageLoop* m_messageLoop{nullptr};
    Bsx::CStringT m_className{L"QBTController"};
    IQBTAppService* m_service{nullptr};
    std::unique_ptr<QBTAppEvent> m_eventSink;
    QBTAppData* m_appData{nullptr};
    UINT_PTR m_pumpTimer{0};
    UINT_PTR m_stateTimer{0};
    UINT_PTR m_feedbackTimer{0};
    UINT m_uiLanguageId{0};
    bool m_restartOnExit{false};
    Hooks m_hooks;
};
