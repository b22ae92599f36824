#pragma once

// Shows, stacks and closes the main window's in-window dialogs by dialog type, and the two
// dialogs that are windows of their own. Every dialog is a child of the dialog container; only
// the last child is visible, and while any type is marked shown the page container is disabled.
// Catalogue code registers, per type, the fill step of its CommonDialog or the builder of its own
// dialog class; start-up registers every type, and one without a registration is a fault of the
// build: it is logged at error level and no dialog is shown.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "core/DialogType.h"
#include "core/QBTScreens.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"

class CommonDialog;
class QBTWindowBase;

struct DialogBuildContext {
    DuiLib::CPaintManagerUI* paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* builderCallback = nullptr;
    DialogType dialogType = DialogType::None;
    Bsx::CStringT text;
    // The connecting dialog (type 1): no text, only the animation; a transparent backdrop; its
    // time-out in ms (0: none; the factory closes it when the time is up).
    bool animationOnly = false;
    bool transparent = false;
    UINT timeoutMs = 0;
    // The tip (type 2): its waiting animation plays while shown; it hides after timeoutMs.
    bool withAnimation = false;
    // The screen sources (type 41): shown for the local share ("isLocalShare=true" in the text).
    bool localShare = false;
    // Calling a room system (type 30): a copy of the current meeting's other meeting service.
    ThirdPartyMeetingInfo thirdPartyMeeting;
};

class DialogFactory : public Bsx::CTimerProc, public IDialogFactory {
public:
    // Fills a freshly created CommonDialog of a type (begins with HideAllParts).
    using CommonDialogFill = std::function<void(CommonDialog& dialog, const Bsx::CStringT& text)>;
    // Builds the dialog object of an own-class type; null when it cannot be built.
    using OwnDialogBuilder = std::function<DuiLib::CControlUI*(const DialogBuildContext&)>;
    // Points a reused own-class dialog at new content (type 33: the camera id) before it is shown again.
    using OwnDialogReinit = std::function<void(DuiLib::CControlUI* dialog, const Bsx::CStringT& text)>;
    // Makes the window object of a window dialog (types 27 and 28).
    using WindowDialogBuilder = std::function<std::unique_ptr<QBTWindowBase>()>;
    // The steps some CommonDialog types add to the generic builder step (each may be empty).
    struct CommonDialogSteps {
        // Before the type's old dialog is removed; show tells whether a new one follows.
        std::function<void(bool show)> beforeRemove;
        // Before the new dialog is created (show only).
        std::function<void()> beforeCreate;
        // After the new dialog was made visible.
        std::function<void()> afterShow;
        // After the old dialog was removed when nothing is shown again.
        std::function<void()> afterHide;
    };

    static DialogFactory* GetInstance();
    // Tests only: the factory otherwise lives until the process ends.
    static void DestroyInstance();

    static void RegisterCommonDialogFill(DialogType type, CommonDialogFill fill);
    static void RegisterOwnDialog(DialogType type, OwnDialogBuilder builder);
    static void RegisterOwnDialogReinit(DialogType type, OwnDialogReinit reinit);
    static void RegisterWindowDialog(DialogType type, WindowDialogBuilder builder);
    static void RegisterCommonDialogSteps(DialogType type, CommonDialogSteps steps);
    static void ClearRegistrations();
    // The fill registered for a type (empty when none).
    [[nodiscard]] static CommonDialogFill GetCommonDialogFill(DialogType type);

    ~DialogFactory() override;
    DialogFactory(const DialogFactory&) = delete;
    DialogFactory& operator=(const DialogFactory&) = delete;

    void Init(DuiLib::CPaintManagerUI* paintManager, DuiLib::CContainerUI* dialogContainer,
              DuiLib::IDialogBuilderCallback* builderCallback);

    void ShowDialog(DialogType type, ShowDialogOptions options, Bsx::CStringT text) override;
    void CloseDialog(DialogType type) override;
    void CloseAllDialogs(bool force) override;
    void CloseDialogsExceptInMeeting() override;
    // The settings pages' dialogs (passcode, renames, device dialogs) yield to a ringing call or
    // the meeting's reminder: closed when one comes (an asked-for unlock is cancelled), and not
    // opened while it is up. The meeting's own dialogs stay, under the invitation.
    void CloseDialogsUnderRingingCall();
    [[nodiscard]] bool IsNoBlockingDialogShown() const override;
    // Whether the dialog of type 7, 12, 20 or 41 is on screen (false for any other type).
    [[nodiscard]] bool IsDialogVisible(DialogType type) const;
    void SwitchDialog(DialogType type, bool show, Bsx::CStringT text);
    void SetDialogShown(DialogType type, bool shown);
    void RestackDialogs();

    void ShowConnectingDialog(Bsx::CStringT text, ConnectingDialogOptions options, int seconds) override;
    void CloseConnectingDialog() override;
    void ShowNormalTipDialog(int seconds, bool withAnimation, Bsx::CStringT text) override;
    void CloseNormalTipDialog();
    void ShowSendProblemReportDialog();
    void CloseSendProblemReportDialog(bool destroy);
    void ShowPrivacyPolicyDialog();
    void ClosePrivacyPolicyDialog();
    void ShowWindowDialogBackdrop(bool show);
    void ShowRoomProfilesDialog();
    void CloseRoomProfilesDialog();
    // The own-class types that ShowDialog builds: calling a room system (30; while
    // Key_CallH323RoomSystemOnlyHide is true a close only hides it and the next show brings the
    // same one back), the screen sources (41) and the pairing-code explanation (48).
    void BuildCallRoomSystemDialog(bool show);
    void BuildSelectDisplayDialog(bool show, Bsx::CStringT text);
    void BuildPairingCodeInfoDialog(bool show);
    void ShowCameraAdvancedSettingDialog(bool show, Bsx::CStringT cameraId);
    void CloseCameraAdvancedSettingDialog() override;
    void ShowCombinedMicConfirmDialog(Bsx::CStringT microphoneId);
    void CloseCombinedMicConfirmDialog();
    void ShowAudioEchoTestLevelInfoDialog();
    void CloseAudioEchoTestLevelInfoDialog();
    void ShowFeedbackDialog();
    void CloseFeedbackDialog();
    // The answer to a lock-passcode change of the change-passcode dialog: 0 closes it and shows a
    // tip; any other result shows the error in the dialog.
    void OnPasscodeVerifyResult(int result);
    // Shows the waiting-for-host dialog again (over the SIP call page) while the call state is 6.
    void ShowWaitingForHostDialog();
    // Gives up the meeting being joined from the waiting-for-host dialogs.
    void LeaveWaitingMeeting();

    // ----- The catalogue's fill steps and button handlers (DialogFactory<Group>.cpp) ----------
    // Each fill begins with HideAllParts; each handler acts on "click" (the change handlers on
    // "textchanged") and returns true.
    using Fill = void (DialogFactory::*)(CommonDialog& dialog, const Bsx::CStringT& text);
    using NotifyHandler = bool (DialogFactory::*)(DuiLib::TNotifyUI* msg);

    // In-meeting and sharing dialogs (DialogFactoryMeeting.cpp).
    void InitClaimHostDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_ClaimHostDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ClaimHostDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ClaimHostDialogInputChanged(DuiLib::TNotifyUI* msg);
    void InitParticipantActionConfirmDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_ParticipantActionConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ParticipantActionConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitRecordingEmailInputDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_RecordingEmailInputDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_RecordingEmailInputDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_RecordingEmailInputDialogInputChanged(DuiLib::TNotifyUI* msg);
    void InitRecordingEmailNoticeDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_RecordingEmailNoticeDialogSingleButtonClick(DuiLib::TNotifyUI* msg);
    void InitRecordingConfirmDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_RecordingConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_RecordingConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitSharingNoticeDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_SharingNoticeDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_SharingNoticeDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitMultiShareConfirmDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_MultiShareConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_MultiShareConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg);

    // Connection, proxy and settings dialogs (DialogFactoryConnection.cpp).
    void InitProxyAuthDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_ProxyAuthDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ProxyAuthDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ProxyAuthDialogTextChanged(DuiLib::TNotifyUI* msg);
    void InitConnectionClosedDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_ConnectionClosedDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ConnectionClosedDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitSignedInElsewhereDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_SignedInElsewhereDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_SignedInElsewhereDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitCameraPresetRenameDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_CameraPresetRenameDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_CameraPresetRenameDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitDeviceRenameDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_DeviceRenameDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_DeviceRenameDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitUnlockSettingsDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_UnlockSettingsDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_UnlockSettingsDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_UnlockSettingsDialogPasswordChanged(DuiLib::TNotifyUI* msg);

    // Meeting-entry and host-request dialogs (DialogFactoryJoin.cpp).
    void InitMeetingPasswordDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_MeetingPasswordDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_MeetingPasswordDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_MeetingPasswordDialogPasswordChanged(DuiLib::TNotifyUI* msg);
    void InitWaitingForHostDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_WaitingForHostDialogSingleButtonClick(DuiLib::TNotifyUI* msg);
    void InitWaitingForHostFreeDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_WaitingForHostFreeDialogSingleButtonClick(DuiLib::TNotifyUI* msg);
    void InitHostAskStartVideoDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_HostAskStartVideoDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_HostAskStartVideoDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitHostAskUnmuteDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_HostAskUnmuteDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_HostAskUnmuteDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitHostAskUnmuteSecondDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_HostAskUnmuteSecondDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_HostAskUnmuteSecondDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitUnlockMeetingToInviteDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_UnlockMeetingToInviteDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_UnlockMeetingToInviteDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_UnlockMeetingToInviteDialogSingleButtonClick(DuiLib::TNotifyUI* msg);
    void InitRoomYesNoPromptDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_RoomYesNoPromptDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_RoomYesNoPromptDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitParticipantsMenuConfirmDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_ParticipantsMenuConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ParticipantsMenuConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg);

    // Passcode and sign-in dialogs (DialogFactoryPasscode.cpp).
    void InitConfirmPasscodeDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_ConfirmPasscodeDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ConfirmPasscodeDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ConfirmPasscodeDialogPasswordChanged(DuiLib::TNotifyUI* msg);
    void InitSignInFailedDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_SignInFailedDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_SignInFailedDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitRoomSignedOutDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_RoomSignedOutDialogSingleButtonClick(DuiLib::TNotifyUI* msg);

    // Certificate, camera-control and screen-source dialogs (DialogFactoryRequests.cpp).
    void InitTrustCertificateDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_TrustCertificateDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_TrustCertificateDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitCameraControlRequestDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_CameraControlRequestDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_CameraControlRequestDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitCameraControlRequestTimedDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_CameraControlRequestTimedDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_CameraControlRequestTimedDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitScreenSourceConfirmDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_ScreenSourceConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ScreenSourceConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitScreenSourceConfirmSecondDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_ScreenSourceConfirmSecondDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ScreenSourceConfirmSecondDialogSecondButtonClick(DuiLib::TNotifyUI* msg);

    // Room, booking and lock-passcode dialogs (DialogFactoryRoom.cpp).
    void InitEndBookingConfirmDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_EndBookingConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_EndBookingConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitPanelNoticeDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_PanelNoticeDialogSingleButtonClick(DuiLib::TNotifyUI* msg);
    void InitWindowsLogOffDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_WindowsLogOffDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_WindowsLogOffDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_WindowsLogOffDialogPasswordChanged(DuiLib::TNotifyUI* msg);
    void InitNewRoomSignInDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_NewRoomSignInDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_NewRoomSignInDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    void InitRoomDeletedDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_RoomDeletedDialogButtonClick(DuiLib::TNotifyUI* msg);
    void InitInfoNoticeDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool OnNotify_InfoNoticeDialogSingleButtonClick(DuiLib::TNotifyUI* msg);
    void InitChangeLockPasscodeDialog(CommonDialog& dialog, const Bsx::CStringT& text);
    bool UpdateChangeLockPasscodeButton(DuiLib::TNotifyUI* msg);
    bool OnNotify_ChangeLockPasscodeDialogFirstButtonClick(DuiLib::TNotifyUI* msg);
    bool OnNotify_ChangeLockPasscodeDialogSecondButtonClick(DuiLib::TNotifyUI* msg);
    bool CheckNewLockPasscodeRepeated(CommonDialog& dialog);
    bool CheckNewLockPasscodeDiffers(CommonDialog& dialog);

    // The lock-passcode dialogs (5, 20, 47, 53) while the guard makes them wait: the countdown
    // line and the OK button follow the guard every second.
    void RefreshPasscodeWait();

    // The trust dialog (32) is answered exactly once: by a button, or with false when it is
    // closed any other way (the SDK would otherwise wait for an answer that never comes).
    void MarkTrustQuestionOpen() { m_trustAnswered = false; }
    void AnswerTrustQuestionIfOpen();

    [[nodiscard]] DuiLib::CPaintManagerUI* GetPaintManager() const { return m_paintManager; }
    [[nodiscard]] DuiLib::IDialogBuilderCallback* GetBuilderCallback() const { return m_builderCallback; }
    [[nodiscard]] DuiLib::CContainerUI* GetDialogContainer() const override { return m_dialogContainer; }
    [[nodiscard]] DialogType GetCurrentDialogType() const override { return m_currentType; }
    [[nodiscard]] DialogType GetPreviousDialogType() const { return m_previousType; }
    [[nodiscard]] int GetShownCount() const { return m_shownCount; }
    [[nodiscard]] bool IsDialogShown(DialogType type) const override;
    // The dialog object of a type, null when absent.
    [[nodiscard]] DuiLib::CControlUI* GetDialog(DialogType type) const;
    [[nodiscard]] CommonDialog* GetCommonDialog(DialogType type) const;
    [[nodiscard]] CommonDialog* GetBackdrop() const { return m_backdrop; }
    // The cancel (2063) and OK (2359) texts, read when a dialog is filled: the factory may exist
    // before the string table of the UI language is chosen, or the language may change.
    [[nodiscard]] Bsx::CStringT GetCancelText() const;
    [[nodiscard]] Bsx::CStringT GetOkText() const;
    // The auto-hide time of the tip shown last, in ms (0 when none is shown).
    [[nodiscard]] UINT GetTipHideMs() const { return m_tipHideMs; }
    // The dialog requests since the last call that showed nothing (a value that is no dialog, a
    // type with no registration, a window that could not be made), each in words; the list is
    // emptied.
    [[nodiscard]] std::vector<std::string> TakeUnshownRequests() { return std::exchange(m_unshown, {}); }

protected:
    void OnTimer(uintptr_t id) override;

private:
    DialogFactory();

    DuiLib::CControlUI* BuildDialog(DialogType type, const Bsx::CStringT& text);
    DuiLib::CControlUI* BuildDialog(const DialogBuildContext& context);
    void AddDialog(DialogType type, DuiLib::CControlUI* dialog);
    void RemoveDialog(DialogType type);
    void BuildCommonDialog(DialogType type, bool show, const Bsx::CStringT& text);
    void ShowOwnOnlyDialog(DialogType type, const Bsx::CStringT& text);
    void CloseOwnOnlyDialog(DialogType type);
    void ShowWindowDialog(DialogType type);
    void HideWindowDialog(DialogType type, bool destroy);
    void SetShownFlagDirect(DialogType type, bool shown);
    static bool IsValidType(DialogType type)
    {
        return TypeNumber(type) >= kFirstDialogType && TypeNumber(type) <= kLastDialogType;
    }

    Bsx::CStringT m_className{L"DialogFactory"};
    std::vector<std::string> m_unshown;
    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::CContainerUI* m_dialogContainer = nullptr;
    DuiLib::IDialogBuilderCallback* m_builderCallback = nullptr;
    DialogType m_currentType = DialogType::None;
    DialogType m_previousType = DialogType::None;
    int m_shownCount = 0;
    std::map<DialogType, bool> m_shownFlags;
    std::array<DuiLib::CControlUI*, kLastDialogType + 1> m_dialogs{};
    CommonDialog* m_backdrop = nullptr;
    // Window dialogs (27, 28): created on first show and kept.
    std::map<DialogType, std::unique_ptr<QBTWindowBase>> m_windows;
    uintptr_t m_connectingTimer = 0;
    // Ticks every second while a lock-passcode dialog waits for the guard.
    uintptr_t m_passcodeWaitTimer = 0;
    bool m_passcodeWaitShown = false;
    // The trust dialog (32) answers once: by a button, or with false when closed any other way.
    bool m_trustAnswered = true;
    // The locked system action the open confirm-passcode dialog (20) runs, read when it was filled.
    int m_confirmPasscodeAction = -1;
    uintptr_t m_tipTimer = 0;
    UINT m_tipHideMs = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
