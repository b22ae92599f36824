#pragma once

// Shows, stacks and closes the main window's in-window dialogs by dialog type, and the two
// dialogs that are windows of their own. Every dialog is a child of the dialog container; only
// the last child is visible, and while any type is marked shown the page container is disabled.
// Catalogue code registers, per type, the fill step of its CommonDialog or the builder of its own
// dialog class; a type without a registration shows a CommonDialog with the type's name as title.

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "duilib/UIlib.h"
#include "ui/framework/DialogType.h"

class CommonDialog;
class QBTWindowBase;

struct DialogBuildContext {
    DuiLib::CPaintManagerUI* paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* builderCallback = nullptr;
    int dialogType = 0;
    Bsx::CStringT text;
    // The connecting dialog (type 1): no text, only the animation; a transparent backdrop; its
    // time-out in ms (0: none; the factory closes it when the time is up).
    bool animationOnly = false;
    bool transparent = false;
    UINT timeoutMs = 0;
    // The tip (type 2): its waiting animation plays while shown; it hides after timeoutMs.
    bool withAnimation = false;
};

class DialogFactory : public Bsx::CTimerProc {
public:
    // Fills a freshly created CommonDialog of a type (begins with HideAllParts).
    using CommonDialogFill = std::function<void(CommonDialog& dialog, const Bsx::CStringT& text)>;
    // Builds the dialog object of an own-class type; null when it cannot be built.
    using OwnDialogBuilder = std::function<DuiLib::CControlUI*(const DialogBuildContext&)>;
    // Points a reused own-class dialog at new content (type 33: the camera id) before it is shown again.
    using OwnDialogReinit = std::function<void(DuiLib::CControlUI* dialog, const Bsx::CStringT& text)>;
    // Makes the window object of a window dialog (types 27 and 28).
    using WindowDialogBuilder = std::function<std::unique_ptr<QBTWindowBase>()>;

    static constexpr unsigned int kNotifyDialogShown = 89;
    static constexpr UINT kCancelStringId = 2063;
    static constexpr UINT kOkStringId = 2359;

    static DialogFactory* GetInstance();
    // Tests only: the factory otherwise lives until the process ends.
    static void DestroyInstance();

    static void RegisterCommonDialogFill(int type, CommonDialogFill fill);
    static void RegisterOwnDialog(int type, OwnDialogBuilder builder);
    static void RegisterOwnDialogReinit(int type, OwnDialogReinit reinit);
    static void RegisterWindowDialog(int type, WindowDialogBuilder builder);
    static void ClearRegistrations();

    ~DialogFactory() override;
    DialogFactory(const DialogFactory&) = delete;
    DialogFactory& operator=(const DialogFactory&) = delete;

    void Init(DuiLib::CPaintManagerUI* paintManager, DuiLib::CContainerUI* dialogContainer,
              DuiLib::IDialogBuilderCallback* builderCallback);

    void ShowDialog(int type, bool closeCurrent, bool rememberPrevious, bool force, Bsx::CStringT text);
    void CloseDialog(int type);
    void CloseAllDialogs(bool force);
    void CloseDialogsExceptInMeeting();
    [[nodiscard]] bool IsNoBlockingDialogShown() const;
    [[nodiscard]] bool IsDialogVisible(int kind) const;
    void SwitchDialog(int type, bool show, Bsx::CStringT text);
    void SetDialogShown(int type, bool shown);
    void RestackDialogs();

    void ShowConnectingDialog(Bsx::CStringT text, bool animationOnly, bool transparent, int seconds);
    void CloseConnectingDialog();
    void ShowNormalTipDialog(int seconds, bool withAnimation, Bsx::CStringT text);
    void CloseNormalTipDialog();
    void ShowSendProblemReportDialog();
    void CloseSendProblemReportDialog(bool destroy);
    void ShowPrivacyPolicyDialog();
    void ClosePrivacyPolicyDialog();
    void ShowWindowDialogBackdrop(bool show);
    void ShowRoomProfilesDialog();
    void CloseRoomProfilesDialog();
    void ShowCameraAdvancedSettingDialog(bool show, Bsx::CStringT cameraId);
    void CloseCameraAdvancedSettingDialog();
    void ShowCombinedMicConfirmDialog(Bsx::CStringT microphoneId);
    void CloseCombinedMicConfirmDialog();
    void ShowAudioEchoTestLevelInfoDialog();
    void CloseAudioEchoTestLevelInfoDialog();
    void ShowFeedbackDialog();
    void CloseFeedbackDialog();
    // The answer to a lock-passcode change of the change-passcode dialog: 0 closes it and shows a
    // tip; any other result shows the error in the dialog.
    void OnPasscodeVerifyResult(int result);

    [[nodiscard]] DuiLib::CPaintManagerUI* GetPaintManager() const { return m_paintManager; }
    [[nodiscard]] DuiLib::IDialogBuilderCallback* GetBuilderCallback() const { return m_builderCallback; }
    [[nodiscard]] DuiLib::CContainerUI* GetDialogContainer() const { return m_dialogContainer; }
    [[nodiscard]] int GetCurrentDialogType() const { return m_currentType; }
    [[nodiscard]] int GetPreviousDialogType() const { return m_previousType; }
    [[nodiscard]] int GetShownCount() const { return m_shownCount; }
    [[nodiscard]] bool IsDialogShown(int type) const;
    // The dialog object of a type, null when absent.
    [[nodiscard]] DuiLib::CControlUI* GetDialog(int type) const;
    [[nodiscard]] CommonDialog* GetCommonDialog(int type) const;
    [[nodiscard]] CommonDialog* GetBackdrop() const { return m_backdrop; }
    [[nodiscard]] const Bsx::CStringT& GetCancelText() const { return m_cancelText; }
    [[nodiscard]] const Bsx::CStringT& GetOkText() const { return m_okText; }
    // The auto-hide time of the tip shown last, in ms (0 when none is shown).
    [[nodiscard]] UINT GetTipHideMs() const { return m_tipHideMs; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    DialogFactory();

    DuiLib::CControlUI* BuildDialog(int type, const Bsx::CStringT& text);
    DuiLib::CControlUI* BuildDialog(const DialogBuildContext& context);
    CommonDialog* BuildPlaceholder(int type, const Bsx::CStringT& text, bool withButton);
    void AddDialog(int type, DuiLib::CControlUI* dialog);
    void RemoveDialog(int type);
    void BuildCommonDialog(int type, bool show, const Bsx::CStringT& text);
    void ShowOwnOnlyDialog(int type, const Bsx::CStringT& text);
    void CloseOwnOnlyDialog(int type);
    void ShowWindowDialog(int type);
    void HideWindowDialog(int type, bool destroy);
    void SetShownFlagDirect(int type, bool shown);
    static bool IsValidType(int type) { return type >= kFirstDialogType && type <= kLastDialogType; }

    Bsx::CStringT m_className{L"DialogFactory"};
    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::CContainerUI* m_dialogContainer = nullptr;
    DuiLib::IDialogBuilderCallback* m_builderCallback = nullptr;
    int m_currentType = 0;
    int m_previousType = 0;
    int m_shownCount = 0;
    std::map<int, bool> m_shownFlags;
    Bsx::CStringT m_cancelText;
    Bsx::CStringT m_okText;
    std::array<DuiLib::CControlUI*, kLastDialogType + 1> m_dialogs{};
    CommonDialog* m_backdrop = nullptr;
    // Window dialogs (27, 28): created on first show and kept; a placeholder stands in without one.
    std::map<int, std::unique_ptr<QBTWindowBase>> m_windows;
    std::map<int, bool> m_windowPlaceholder;
    uintptr_t m_connectingTimer = 0;
    uintptr_t m_tipTimer = 0;
    UINT m_tipHideMs = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
