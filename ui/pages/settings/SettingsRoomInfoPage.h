#pragma once

// The settings' room information page: the room's name, meeting ID and SIP number, and the
// room-wide actions (arrange displays, audio check-up, switch to the scheduling panel, change the
// settings passcode, UI language, sign out, unpair, sign off the computer user, exit, shut down
// and restart the room PC). Which rows show depends on how the controller runs (standalone,
// hosted with an IPC link, on an IoT device), on join-only mode and on what the room reports.
// While the settings are locked the guarded actions ask for the passcode first.

#include <memory>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/IPageScrollable.h"

class SwitchLanguageDialog;

// The content column of the settings sub pages outside a meeting: trunc((W / 2) x 5/6) of the
// main window's width W (layout units).
[[nodiscard]] int SettingsContentWidth();
// Gives a sub page's content column that width, or the width its page leaves it where that is
// less (beside the home's tab rail on a 1366-wide screen), never running past the page's edge.
void ApplySettingsContentWidth(DuiLib::CControlUI* content);
// Gives a block of rows, as its fixed height, the sum of its shown rows' fixed heights.
void FitHeightToShownRows(DuiLib::CContainerUI* block);

class SettingsRoomInfoPage : public DuiLib::CContainerUI, public INotifcationHandler, public IPageScrollable {
public:
    static constexpr UINT kLayoutId = 129;
    static constexpr int kTouchId = 3;
    static constexpr int kTapSlop = 3;
    static constexpr int kResultIndent = 40;
    static constexpr DWORD kCaptionColor = 0xFFFFFFFF;
    static constexpr DWORD kLockedCaptionColor = 0x7FFFFFFF;
    // The language menu stands this far below the top of the language button.
    static constexpr int kMenuAnchorOffset = 40;
    static constexpr UINT kExitDelayMs = 5000;

    // The settings lock's pending actions of this page.
    enum PendingAction {
        PendingArrangeDisplays = 5,
        PendingAudioCheckup = 6,
        PendingRoomProfile = 12,
        PendingChangePasscode = 13
    };
    // The system actions the confirm-passcode dialog runs ("Key_DialogActionType").
    enum LockedSystemAction {
        ActionSignOut = 0,
        ActionExit = 2,
        ActionShutDown = 3,
        ActionReboot = 4,
        ActionSwitchToPanel = 5
    };

    SettingsRoomInfoPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~SettingsRoomInfoPage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    bool OnButtonClicked(DuiLib::CControlUI* sender);
    void RefreshRoomInfo();
    void UpdateRoomName();
    void UpdateSipNumber();
    void UpdateArrangeDisplayRow();
    void UpdateAudioCheckRow();
    void UpdateSystemActionRows();
    void UpdateLockAppearance();
    void FitRowsHeight();
    void RunPendingAction();
    void ShowLanguageMenu();

    [[nodiscard]] SwitchLanguageDialog* GetLanguageMenu() const { return m_languageMenu.get(); }
    [[nodiscard]] DuiLib::CContainerUI* GetRowsContainer() const { return m_rows; }

protected:
    DuiLib::CContainerUI* GetScrollContainer() override;
    int GetTouchId() override { return kTouchId; }

private:
    void Refresh();
    bool OnControlEvent(DuiLib::TEventUI* event);
    void OnControlNotify(DuiLib::CControlUI* sender);
    void SetAudioCheckTextIndent(bool withResult);
    // A row that a notification shows or hides while the page is visible keeps the rows' block fitted.
    void RefitIfVisible();
    // While locked: remember the action and ask for the settings passcode (dialog 5).
    void AskToUnlock(int action, bool closeCurrent);
    // While locked: the confirm-passcode dialog (20) runs the system action itself.
    void ConfirmSystemAction(int action);
    [[nodiscard]] DuiLib::CControlUI* Find(const wchar_t* name) const;
    void Show(DuiLib::CControlUI* control, bool show);

    std::unique_ptr<SwitchLanguageDialog> m_languageMenu;
    POINT m_press{0, 0};
    bool m_pressed = false;

    DuiLib::CContainerUI* m_content = nullptr;
    DuiLib::CContainerUI* m_scroll = nullptr;
    DuiLib::CControlUI* m_roomInfo = nullptr;
    DuiLib::CContainerUI* m_rows = nullptr;
    DuiLib::CLabelUI* m_roomName = nullptr;
    DuiLib::CControlUI* m_meetingIdRow = nullptr;
    DuiLib::CLabelUI* m_meetingId = nullptr;
    DuiLib::CControlUI* m_sipRow = nullptr;
    DuiLib::CLabelUI* m_sipCaption = nullptr;
    DuiLib::CLabelUI* m_sipNumber = nullptr;
    DuiLib::CControlUI* m_arrangeRow = nullptr;
    DuiLib::CControlUI* m_audioRow = nullptr;
    DuiLib::CControlUI* m_audioButton = nullptr;
    DuiLib::CLabelUI* m_audioCaption = nullptr;
    DuiLib::CLabelUI* m_audioResult = nullptr;
    DuiLib::CControlUI* m_audioHelp = nullptr;
    DuiLib::CControlUI* m_switchPanelRow = nullptr;
    DuiLib::CControlUI* m_roomProfileRow = nullptr;
    DuiLib::CControlUI* m_changePasscodeRow = nullptr;
    DuiLib::CControlUI* m_languageRow = nullptr;
    DuiLib::CControlUI* m_languageButton = nullptr;
    DuiLib::CControlUI* m_signOutRow = nullptr;
    DuiLib::CControlUI* m_unpairRow = nullptr;
    DuiLib::CLabelUI* m_unpairLabel = nullptr;
    DuiLib::CControlUI* m_logOffRow = nullptr;
    DuiLib::CControlUI* m_exitRow = nullptr;
    DuiLib::CControlUI* m_shutDownRow = nullptr;
    DuiLib::CControlUI* m_rebootRow = nullptr;
};
