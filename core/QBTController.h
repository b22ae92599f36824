#pragma once

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "core/PageDialogTypes.h"
#include "core/QBTEventSink.h"
#include "core/QBTPolicyConfig.h"
#include "qbt_sdk/QBTRecords.h"
#include "win/MessageLoop.h"
#include "win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qbt_sdk/QBTRecords.h"

class IQBTAppService;
class QBTAppData;
class QBTAppEvent;
struct CallOutInfo;
struct MeetingItem;
struct SipCallInfo;
struct RoomInvitationInfo;
struct DeviceItem;

// The process-wide object that binds the room SDK: it obtains the service interface, owns the
// SDK event sink, registers it, starts the SDK's logging, hands the SDK the device id and the UI
// language and drives the SDK from a 150 ms thread timer on the UI thread. It is also the message
// filter of the main message loop. Operations call the SDK and store nothing: the answers come
// back as events through the sink.
class QBTController : public Bsx::CTimerProc, public win::IMessageFilter {
public:
    static constexpr UINT kPumpPeriodMs = 150;
    static constexpr int64_t kDefaultStateTimerPeriodMs = 900000;
    static constexpr DWORD kSdkLogFileSize = 10485760;
    static constexpr int kSdkLogFileCount = 10;

    // How the controller reaches the window, page and dialog framework and the other process-wide
    // helpers that are built above it. Each hook that is not set writes a log line instead, so the
    // controller runs before (and without) those parts.
    struct Hooks {
        std::function<void(PageType pageType, bool hideCurrent, const Bsx::CStringT& parameter)> showPage;
        std::function<void(const Bsx::CStringT& text, bool flag1, bool flag2, int seconds)> showConnectingDialog;
        std::function<void(int seconds, bool flag, const Bsx::CStringT& text)> showNormalTipDialog;
        std::function<void()> showFeedbackDialog;
        // Speaks the state the user just changed (the microphone, the video) at once.
        std::function<void(const Bsx::CStringT& text)> announce;
        std::function<void()> refreshMonitors;
        std::function<void()> phoneNumberInit;
        std::function<void()> phoneNumberUninit;
        std::function<void()> destroyKeyboardUtils;
        std::function<bool(MSG* msg)> translateMessage;
        // Pages and dialogs the meeting and room events act on, by type.
        std::function<void(DialogType type, bool closeCurrent, bool rememberPrevious, bool force,
                           const Bsx::CStringT& text)>
            showDialog;
        std::function<void(DialogType type)> closeDialog;
        std::function<void()> closeConnectingDialog;
        std::function<void()> closeFeedbackDialog;
        std::function<PageType()> currentPageType;
        std::function<PageType()> mostTopPageType;
        std::function<void()> hideCurrentPage;
        std::function<void()> hideMostTopPage;
        std::function<void(PageType type, bool show)> switchPage;
        std::function<void()> reshowSharingPage;
        // Pages the sign-in, set-up and connection steps act on.
        std::function<void(PageType type)> showMostTopPage;
        // Makes the current page of that type visible once more, which refreshes it.
        std::function<void(PageType type)> reshowPage;
        // The main page: selection 0, content pages removed, navigation bar rebuilt (when shown).
        std::function<void()> resetMainPage;
        // The IPC link to the room application: whether it is up, and its sign-out message.
        std::function<bool()> isIpcConnected;
        std::function<void()> sendIpcSignOut;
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
    // Tests: the room service the controller talks to from now on (null: none); returns the old one.
    IQBTAppService* SwapServiceForTesting(IQBTAppService* service)
    {
        IQBTAppService* old = m_service;
        m_service = service;
        return old;
    }
    // The sink of the room service's events, made at its first use by what start-up installed
    // (ControllerServices); null when nothing was. The sink's own type is known only above the
    // controller, so the cast is made where the caller knows it.
    template <class Sink = QBTAppEvent>
    [[nodiscard]] Sink* GetEventSink() const
    {
        return static_cast<Sink*>(EventSink());
    }
    [[nodiscard]] QBTEventSink* EventSink() const;

    [[nodiscard]] Bsx::CStringT GetQBTVersion() const;
    [[nodiscard]] Bsx::CStringT GetQBTDisplayVersion() const;

    [[nodiscard]] UINT GetUILanguageId();
    // The program restarted in place for a language comes back on the settings, where the
    // language was chosen: marked before the restart, taken (once) when the home page is back.
    static void SetSettingsReturnForRestart(bool back);
    [[nodiscard]] static bool TakeSettingsReturnAfterRestart();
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

    // Arms the one-shot feedback timer (the feedback check after a meeting).
    void ArmFeedbackTimer(UINT elapseMs);

    [[nodiscard]] bool IsPumpTimerArmed() const { return m_pumpTimer != 0; }
    [[nodiscard]] bool IsStateTimerArmed() const { return m_stateTimer != 0; }
    [[nodiscard]] bool IsFeedbackTimerArmed() const { return m_feedbackTimer != 0; }

    void SetRestartOnExit(bool restart) { m_restartOnExit = restart; }
    [[nodiscard]] bool GetRestartOnExit() const { return m_restartOnExit; }
    // The room application took the restart (its Restart message went out over a live link); a
    // hosted controller whose link was down restarts itself instead.
    void SetRestartHandedToRoomApp(bool handed) { m_restartHandedToRoomApp = handed; }
    [[nodiscard]] bool IsRestartHandedToRoomApp() const { return m_restartHandedToRoomApp; }

    // Meeting pages and the microphone and video buttons.
    void NavigateToInMeeting(bool isWebinar, bool isViewOnly);
    void NavigateToInCall();
    void ToggleAudioMute();
    void ToggleVideoMute();
    void SetAudioMuted(bool mute);

    // The SDK's own reconnection, with the connecting dialog; false without a service.
    bool PrepareReconnect();
    // Chooses how to reach the room again: the SDK's own reconnection (panel-only sign-in), the
    // paired room application, or a new sign-in. True only when a new sign-in was accepted.
    bool Reconnect();

    // Shows a page through the page controller (hiding the current one when asked).
    void ShowPage(PageType pageType, bool hideCurrent);

    // Signs the room in with the stored refresh token; when that cannot be sent, shows the
    // e-mail sign-in page (a room application serves the IPC link) or the pairing-code page.
    bool AutoLogin();
    // Sends the refresh-token sign-in for the stored room e-mail; unless quiet, shows the
    // connecting dialog once the SDK took the request. False without a service, token or e-mail.
    bool LoginWithRefreshToken(bool quiet);

    // ----- Sign-in, room connection and sign-out (QBTControllerLogin.cpp)

    // Every connecting dialog of a sign-in or a connection closes by itself after this long, so a
    // request that is never answered cannot leave it up.
    static constexpr int kConnectingTimeoutSeconds = 60;

    // The framework steps of the sign-in, set-up and connection operations, through the hooks; an
    // unset hook writes a log line (and answers false or 0).
    void CloseConnectingDialog();
    void ShowDialog(DialogType type, ShowDialogOptions options, const Bsx::CStringT& text);
    void CloseDialog(DialogType type);
    [[nodiscard]] bool IsCurrentPage(PageType type) const;
    void HideCurrentPage();
    void ShowMostTopPage(PageType type);
    [[nodiscard]] PageType GetMostTopPageType() const;
    void SwitchPage(PageType type, bool show);
    void ReshowPage(PageType type);
    // The waiting dialog with a text of the resource module; 0 seconds means the sign-in bound.
    void ShowWaitingDialog(UINT stringId, bool flag1, bool flag2, int seconds);

    // E-mail sign-in with "Key_WorkEmail" and "Key_Password"; the refresh token when no password.
    bool LoginWithEmail();
    void StartConnectToRoom();
    // Sends the controller's description and the room key once the link to the room is up.
    void ConnectToQB();
    void LogoutFromRoomList();
    void Logout();
    void LogoutToJoinOnlyMode();
    void ClearSignInKeys();
    // Hands the sign-in to the room application.
    void PassLoginToken();

    // ----- Room set-up wizard (QBTControllerSetup.cpp)

    static constexpr const wchar_t* kPairingVersionText = L"1.0.46457.0903";
    void QueryWithPairingCode(Bsx::CStringT pairingCode);
    // Removes the pairing's keys from the text and flag maps, and the sealed pairing.
    void ClearPairingKeys();
    // The paired room application's address and room key, sealed in the encrypted store so that
    // a restart connects without a new code; never logged.
    void SealPairing(const std::string& roomAppAddress, const std::string& roomKey);
    // Puts a sealed pairing back into the sign-in record with the paired, join-only flags; false
    // (and nothing changed) when none is sealed.
    bool RestorePairing();
    // The room refused or withdrew the paired key: the pairing is forgotten and the pairing-code
    // page asks for a new code.
    void ForgetRefusedPairing();
    void NewRoomAdded();
    void NavigateToSelectCalendar(bool forceNavigate);
    void RequestVexaPresenceCalendarList();
    // True when it moved the wizard on, false when it asked for the location list first.
    bool NavigateToSelectLocation(bool forceNavigate);
    void CreateNewRoom(Bsx::CStringT roomName, Bsx::CStringT secondText);
    void UpdateRoomNamerOrLockCode(bool isRename, Bsx::CStringT roomName, Bsx::CStringT passcode);
    void AssignRoomCalendar();
    void UnassignRoomCalendar();
    [[nodiscard]] bool HasAssignedCalendar() const;
    void AssignRoomLocation(LocationNode node);
    void UnassignRoomLocation();

    // ----- Device registration, schedule window and system operations (QBTControllerSystem.cpp)

    void SendDeviceInfo();
    void DeleteDevice();
    [[nodiscard]] Bsx::CStringT GetWebServer() const;
    // After a language change: starts this program again with its arguments (not when hosted).
    void RestartApp();
    void SetScheduleWindowActive(bool active);
    void UpdateScheduleWindow();
    void LeaveScheduleWindowIfActive();
    // Signs the desktop user off with the command the settings file names; nothing without one.
    void LogOffWindows();
    void ClearCallOutHistory();
    // Tests: where the program's own restart goes (argv: the program and its arguments).
    void SetProcessStarterForTesting(std::function<bool(const std::vector<std::string>& argv)> starter);

    // ----- Meeting operations, reconnect and meeting-state reset (QBTControllerMeeting.cpp)
    // Thin wrappers of the SDK's meeting requests: the answers arrive later as events. Each
    // returns the SDK's code (0 accepted) and -1 when there is no service.
    void JoinMeeting(const Bsx::CStringT& meetingNumber);
    int StartPmiMeeting(int first, int second);
    void StartMeetNow(std::vector<std::wstring> invitees, int duration);
    int inviteAttendees(std::vector<std::wstring> invitees);
    int InviteLegacyRoomSystems(std::vector<std::wstring> invitees);
    int InviteLegacyRoomSystemWithIpOrE164Number(const std::wstring& address, int protocolType);
    int CancelInvitingLegacyRoomSystemWithIpOrE164Number(const std::wstring& address, int protocolType);
    int SendDTMFImp(const std::wstring& key, int userId);
    int LaunchSharingMeeting(int first, int second, const Bsx::CStringT& text);
    int StartScheduledMeeting(MeetingItem meeting);
    // Ends the meeting for everybody.
    void EndMeeting();
    void RefreshContactList(int firstIndex, int count, int flag, const Bsx::CStringT& searchText, int fifth);
    void SetCloudRecordingNotificationEmail(int64_t meetingNumber, const Bsx::CStringT& email,
                                            const Bsx::CStringT& meetingText);
    // The password is never logged. -1 without a service, so the dialog does not wait for nothing.
    int SendMeetingPassword(const std::wstring& password);

    // An ordinary meeting is running (status 2, type 0).
    [[nodiscard]] bool IsInMeeting() const;
    // The room's phone is a SIP phone.
    [[nodiscard]] bool IsMeetingActive() const;
    // Calls run on the SIP call page: the room's phone is a SIP phone, or its SIP service calls
    // out.
    [[nodiscard]] bool UsesSipCallPage() const;
    // The pages lead to the SIP call page: calls run there, or a SIP call the room accepted runs
    // now (whatever its phone).
    [[nodiscard]] bool LeadsToSipCallPage() const;
    // A call is running on the SIP call page, so the pages show their button back to it.
    [[nodiscard]] bool HasSipCallToReturnTo() const;
    [[nodiscard]] bool IsInPhoneCall() const;
    // A phone call (or a SIP phone call) is running or being dialled.
    [[nodiscard]] bool IsBusyInCall() const;

    // Signs the room in again: refresh token first, then the stored e-mail and password.
    bool ReconnectToRoom();
    // Forgets everything of one meeting: records, keys, participants, chat, dialogs.
    void ResetMeetingState();
    // Forgets everything of the link to the room, the meeting included; call state 1.
    void ResetConnectionState();

    // ----- Phone and SIP calls, exit and alert tests, meeting and panel requests (QBTControllerCalls.cpp)
    // Phone call-outs and SIP calls. Without a service the requests are skipped.
    [[nodiscard]] bool IsSipCallActive() const;
    [[nodiscard]] bool IsInReceiveSipCallPage() const;
    // Dials into another service's calendar meeting, launching a meeting to carry the call when
    // the room is in none.
    void CallOut(MeetingItem meeting);
    // -1 without a service (nothing was asked, so the caller must not act as if accepted).
    int LaunchCallOutMeeting(MeetingItem meeting);
    int StartPhoneCallOut(Bsx::CStringT number, bool cancel, bool addToHistory);
    [[nodiscard]] Bsx::CStringT MakeUniqueCallOutName(Bsx::CStringT number) const;
    void EndPhoneCall();
    bool ClearCallOutKeys();
    // -1 without a service.
    int SwitchCallToMeeting();
    int DialSipCall(CallOutInfo callOut, Bsx::CStringT number);
    int HangupSipCall(SipCallInfo call);
    void SendSipDTMF(SipCallInfo call, Bsx::CStringT key);
    int MuteSipCallAudio(bool mute);

    // After a meeting: the main page and the feedback offer; whether a meeting alert may show.
    void OnMeetingExited();
    void CheckShowFeedback();
    [[nodiscard]] bool IsReadyForMeetingAlert();
    [[nodiscard]] bool IsSupportedDialInCountryCode(std::string countryCode) const;
    int NotifyMeetingAlert(int flag, Bsx::CStringT topic, Bsx::CStringT time, Bsx::CStringT text);
    void SendFeedback(Bsx::CStringT rating, Bsx::CStringT report, Bsx::CStringT account);
    int SetScreenOrder(int command, int value1, int value2, int value3);
    int JoinScheduledMeeting(MeetingItem meeting);

    // Camera speed, captions, answers to the room's questions, bookings and the lock passcode.
    void SetCameraMoveSpeed(Bsx::CStringT cameraName, double speed);
    int SetClosedCaptionSettings(bool on, int fontSizeLevel);
    int AnswerCombinedMicConfirm(int count, std::wstring deviceId, std::wstring deviceName, std::wstring deviceText);
    void AnswerCertificateTrust(bool trust);
    int ReportUIEvent(int value1, int value2, int value3, Bsx::CStringT text);
    int SetMeetingWideOption(bool on);
    int AdmitFromWaitingRoom(const std::vector<int32_t>& userIds, bool admit);
    int SelectDisplaySource(int screen, int source, bool flag);
    int ReleaseReservation(MeetingItem meeting);
    int ReserveMeeting(MeetingItem meeting);
    int ReleaseReservationSeries(MeetingItem meeting);
    int ReleaseReservationOccurrence(MeetingItem meeting);
    void ChangeLockPasscode(const Bsx::CStringT& currentPasscode, const Bsx::CStringT& newPasscode);

    // ----- Device, participant, camera and sharing operations (QBTControllerDevices.cpp)
    // (the device, participant, camera and sharing requests: QBTControllerDeviceOps.cpp)
    // Devices are named to the SDK by their id, name and third text, in that order. Without a
    // service every request is skipped and the value given beside it is answered.
    void SelectMicrophone(const Bsx::CStringT& id, const Bsx::CStringT& name, const Bsx::CStringT& text);
    void SelectSpeaker(const Bsx::CStringT& id, const Bsx::CStringT& name, const Bsx::CStringT& text);
    void SelectCamera(const Bsx::CStringT& id, const Bsx::CStringT& name, const Bsx::CStringT& text);
    int SetCameraSerialPort(const Bsx::CStringT& id, const Bsx::CStringT& name, const Bsx::CStringT& text,
                            int serialPort); // 0
    int SetDeviceDisplayName(const std::wstring& id, const std::wstring& name, int deviceKind,
                             const std::wstring& displayName); // 0
    // To the selected microphone; nothing when none is selected.
    void SetMicrophoneVolume(double level);
    // To the selected speaker (the first one when none is); keeps the level in the store.
    void SetSpeakerVolume(int origin, double level);
    // The first selected speaker, else the first speaker, else an empty record.
    [[nodiscard]] DeviceItem GetSelectedSpeaker() const;
    void TestSpeaker();
    void StartMicrophoneTest();
    void StopMicrophoneTest();
    void StartTestMic();
    void StopTestMic();
    // The room's own microphone self-test of the selected microphone; nothing without one.
    void StartMicrophoneSelfTest();
    void StopMicrophoneSelfTest();
    void MuteAudio(bool mute);
    [[nodiscard]] bool IsMicrophoneLive() const;
    // One volume step down and up on the SDK's 0..255 scale.
    [[nodiscard]] static float VolumeToSliderValue(float volume);
    [[nodiscard]] static float SliderValueToVolume(float volume);
    [[nodiscard]] bool IsVolumeControlLocked() const;
    [[nodiscard]] bool CanAdjustVolume() const;
    [[nodiscard]] bool CanAdjustVolumeInSettings() const;

    // Host actions and camera actions; each answers the SDK's code, 0 without a service.
    int SetMeetingLocked(bool lock);
    int ClaimHost(const std::wstring& hostKey);
    int RemoveUser(int userId);
    int MuteUserAudio(int userId, bool mute);
    int MuteUserVideo(int userId, bool stop);
    int RaiseUserHand(int userId, bool raise);
    int PinUserToScreen(int userId, int screen);
    int SetParticipantOptionA(bool on, int userId);
    int SetParticipantOptionB(int userId, bool on);
    int SetParticipantOptionC(int userId, bool on);
    int ShowHideSelf(bool show);
    int ShowAudioParticipants(bool show);
    void ChangeGalleryPage(int direction, bool flag);
    int SwitchCamera(DeviceItem camera);
    int SetCameraMirrorEffect(int mirror, const std::wstring& cameraId);
    int SaveCameraPreset(int preset, const std::wstring& id, const std::wstring& name, const std::wstring& text);
    int RecallCameraPreset(int preset, const std::wstring& id, const std::wstring& name, const std::wstring& text);
    // For the selected camera (empty texts when none is selected).
    int RenameCameraPreset(int preset, const std::wstring& newName);
    int SendRemoteCameraRequest(int userId, const std::wstring& request, int flag, int kind, int value);

    // Sharing, invitations, mail and the web host; -1 without a service unless stated.
    int ShareContent(int first, int second, int third);
    int ShareContentCamera(const Bsx::CStringT& cameraId);
    int AcceptRoomInvitation(RoomInvitationInfo invitation);
    int DeclineRoomInvitation(RoomInvitationInfo invitation);
    int AcceptSipCall(SipCallInfo call);
    int DeclineSipCall(SipCallInfo call);
    // 1 sent, -1 refused or no service: the invite page shows its tip for both.
    int SendEmail(const std::wstring& recipients, const std::wstring& text, const std::wstring& subject,
                  const std::wstring& htmlBody, const std::vector<std::wstring>& attachments);
    void SendProblemReport(const std::wstring& recipient, const std::wstring& subject, const std::wstring& htmlBody,
                           const std::wstring& reporter);
    // The password is never logged.
    void SendProxyCredentials(const std::wstring& proxyHost, int port, const std::wstring& userName,
                              const std::wstring& password, int cancelled);
    // The service's own web site (the build's default domain or one of its sub-domains).
    [[nodiscard]] bool IsDefaultWebHost() const;
    // Tests: whether a host text names the default web site.
    [[nodiscard]] static bool IsDefaultWebHostText(const std::wstring& host);
    // The web host without a leading scheme.
    [[nodiscard]] Bsx::CStringT GetWebHostUrl() const;
    // The share and join addresses of another web host; empty for the default one or none.
    [[nodiscard]] Bsx::CStringT GetShareUrl() const;
    [[nodiscard]] Bsx::CStringT GetJoinUrl() const;

    // devices
    // Has the SDK synthesize the proximity signal of a code for an action and copies the samples
    // into a block of the caller's; the SDK's buffer is given back after the copy. False (the
    // caller's block, count and format untouched) without a service or when the SDK refuses the
    // code; false with an empty block when the copy cannot be allocated.
    bool GenerateUltrasound(const Bsx::CStringT& code, int action, std::unique_ptr<int16_t[]>& block, int32_t& count,
                            UltrasoundFormat& format);

    // home
    // Tells the service which home tab is shown and whether the user chose it (slot 131);
    // nothing without a service.
    void NotifyScheduleWindow(int homeTab, bool userChose);

    // panel
    // The scheduling panel's background picture is told of finished downloads in work mode 2
    // (the panel pages install it; the event sink calls it).
    std::function<void(const std::wstring& localPath)> panelDownloadFinished;

    // ----- IPC link, policies and certificates (QBTControllerHosted.cpp)

    // The group-policy reader, created on first use.
    [[nodiscard]] QBTPolicyConfig* GetPolicyConfig();

protected:
    void OnTimer(UINT_PTR id) override;

private:
    QBTController();

    // ----- Private state by family (same order as above)

    // login

    // setup

    // system
    std::function<bool(const std::vector<std::string>& argv)> m_processStarter;

    // meeting

    // calls

    // devices
    [[nodiscard]] Bsx::CStringT WebHostAddress(const wchar_t* path) const;

    // hosted
    std::unique_ptr<QBTPolicyConfig> m_policyConfig;

    // home

    // panel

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
    mutable std::unique_ptr<QBTEventSink> m_eventSink;
    QBTAppData* m_appData{nullptr};
    UINT_PTR m_pumpTimer{0};
    UINT_PTR m_stateTimer{0};
    UINT_PTR m_feedbackTimer{0};
    UINT m_uiLanguageId{0};
    bool m_restartOnExit{false};
    bool m_restartHandedToRoomApp{false};
    Hooks m_hooks;
};
