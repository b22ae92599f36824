/*
 * Declares a container page that is also the receiver of five kinds of call: app notifications,
 * row presses, popup menu clicks, main-window touches and timer ticks. The rows know the page only
 * as ISettingsDeviceItemSink and report an index into the list. The in-meeting settings dialog
 * builds the page, hides it, adds it to its container, hands it a width and only then shows it.
 */
#pragma once

// The camera settings: the room's cameras to choose from; a press held on a camera renames it or
// opens its advanced settings (the serial port that controls it), through a small popup when both
// apply. A sub page: its host sets its width before each show. While it is visible it takes the
// main window's touches so that a press begun before a list rebuild goes on on the new row.

#include <memory>
#include <string>
#include <vector>

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/framework/CommonPopupMenu.h"
#include "ui/framework/MainWindowEventBase.h"
#include "ui/pages/settings/RememberedDevice.h"
#include "ui/pages/settings/SettingsDeviceItem.h"

class SettingsCameraPage : public DuiLib::CContainerUI,
                           public INotifcationHandler,
                           public ISettingsDeviceItemSink,
                           public ICommonPopupMenuSink,
                           public MainWindowEventBase,
                           public Bsx::CTimerProc {
public:
    static constexpr int kLayoutId = 132;
    static constexpr int kTouchId = 5;
    static constexpr int kMeetingBlockCap = 542;
    static constexpr int kWindowMargin = 107;
    static constexpr uint32_t kDelayedRenameMs = 300;
    // The same number as SettingsDeviceItem::kCameraRow, the row kind that shows the serial port
    // after the name.
    static constexpr int kCameraKind = 2;
    // An unscoped enum over int, so its values compare directly with the plain id that
    // OnCommonPopupMenuItemClicked receives.
    enum MenuItem : int {
        kRenameItem = 1,
        kAdvancedItem = 2
    };

    // The in-meeting dialog's build template calls this constructor with exactly these two
    // arguments in this order; changing the signature breaks its sub page table.
    SettingsCameraPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~SettingsCameraPage() override;

    // Only stores the number, in layout units: nothing is laid out again here, which is why the
    // width has to arrive before the page is shown.
    void SetHostWidth(int width) { m_hostWidth = width; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    // DuiLib passes a parent's change of visibility down through this method, so the page can
    // appear or vanish without a SetVisible call of its own.
    void SetInternVisible(bool visible = true) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    // Runs inside the row's own press handler. The list may be rebuilt here, because the row
    // checks afterwards whether it still has a parent.
    void OnDeviceItemSelected(int index) override;
    void OnDeviceItemLongPressed(int index) override;
    void OnCommonPopupMenuItemClicked(int id) override;
    int OnMainWindowTouch(WPARAM wParam, LPARAM lParam) override;

    [[nodiscard]] const std::vector<SettingsDeviceItem*>& GetRows() const { return m_rows; }
    [[nodiscard]] CommonPopupMenu* GetPopupMenu() const { return m_menu.get(); }
    // A timer id of 0 means no rename is waiting, so code that stops the timer must also reset the
    // field or this keeps answering true.
    [[nodiscard]] bool IsDelayedRenameArmed() const { return m_renameTimer != 0; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void AfterVisibilityChange();
    void RefreshCameraList();
    void UpdateCameraList(const std::vector<DeviceItem>& cameras);
    void CreateCameraRow(const DeviceItem& camera, bool last);
    void SyncSelectedCamera();
    [[nodiscard]] bool HasSelectedCameraChanged() const;
    [[nodiscard]] bool IsSelectedActiveCamera(int index) const;
    [[nodiscard]] bool HasRenamableCamera() const;
    [[nodiscard]] bool HasSerialDevices() const;
    void SelectCameraAtIndex(int index);
    void UpdateRowColors();
    void UpdateLayoutWidth();
    void UpdateColors();
    void ShowCameraPopup();
    void RequestRenameCamera();
    void ShowRenameDialog();
    void OnRenameConfirmed();
    void RequestAdvancedSettings();
    void ShowAdvancedSettingsDialog();
    void RunPendingAction();
    void KillTimers();
    [[nodiscard]] SettingsDeviceItem* RowOf(const std::string& id) const;

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    bool m_lastVisible = false;
    int m_hostWidth = 0;
    // Plain pointers: clearing the vector destroys no row, and a pointer copied out of it must not
    // be used after the row is gone.
    std::vector<SettingsDeviceItem*> m_rows;
    // Owned by the page and destroyed with it; GetPopupMenu only lends the pointer, which is null
    // until a menu exists.
    std::unique_ptr<CommonPopupMenu> m_menu;
    uintptr_t m_inputTimer = 0;
    uintptr_t m_renameTimer = 0;
    settings::RememberedDevice m_remembered;
    std::string m_targetId;

    DuiLib::CControlUI* m_root = nullptr;
    DuiLib::CControlUI* m_content = nullptr;
    DuiLib::CControlUI* m_block = nullptr;
    DuiLib::CLabelUI* m_heading = nullptr;
    DuiLib::CControlUI* m_separator1 = nullptr;
    DuiLib::CControlUI* m_separator2 = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CControlUI* m_left = nullptr;
    DuiLib::CControlUI* m_right = nullptr;
    DuiLib::CLabelUI* m_footer = nullptr;
    DuiLib::CControlUI* m_focus = nullptr;
};
