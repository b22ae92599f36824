#pragma once

// The display choice (dialog 41): which share source each room screen shows. One column per room
// screen (one to three) lists the participants who share content and marks the one the screen
// shows; a tap asks the room to show another one there, after a confirmation when the room's last
// pin event calls for one. A switch above the columns turns the room's content-only layout on or
// off when the room offers it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/sharing/ShareContentItem.h"

class SelectDisplayDialog;

// What one pin slot of the room tells the display choice (the slot record's carried fields).
struct DisplaySlot {
    int32_t screenIndex{-1};
    int32_t pinnedUserId{-1};
    int32_t count{0};
    bool takesSource{false};
    int32_t reason{0};
};
[[nodiscard]] DisplaySlot DisplaySlotOf(const PinUserItem& item);
// The room's record for a slot of the display choice (used by the simulated room and tests).
[[nodiscard]] PinUserItem PinItemOfDisplaySlot(const DisplaySlot& slot);

class SelectDisplayScreenItem : public DuiLib::CVerticalLayoutUI,
                                public INotifcationHandler,
                                public Bsx::CTimerProc,
                                public IShareContentItemOwner {
public:
    static constexpr int kLayoutId = 196;
    static constexpr int kSourceRowHeight = 48;
    static constexpr int kRowsWithOption = 5;
    static constexpr int kRowsWithoutOption = 6;
    static constexpr uintptr_t kScrollTimerId = 1;

    SelectDisplayScreenItem(SelectDisplayDialog* owner, DuiLib::CPaintManagerUI* paintManager,
                            DuiLib::IDialogBuilderCallback* callback);
    ~SelectDisplayScreenItem() override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void SetVisible(bool visible = true) override;

    // Fills the column from the screen's slot; screenCount decides whether the number shows.
    void UpdateFromPinSlot(const DisplaySlot& slot, int screenCount);

    [[nodiscard]] int GetDisplayNumber() const override { return m_screenIndex; }
    void OnSourceItemSelected(ShareContentItem* item) override;

    [[nodiscard]] int GetScreenIndex() const { return m_screenIndex; }
    [[nodiscard]] DuiLib::CListUI* GetSourceList() const { return m_list; }
    [[nodiscard]] DuiLib::CLabelUI* GetIndexLabel() const { return m_indexLabel; }
    [[nodiscard]] DuiLib::CLabelUI* GetReasonLabel() const { return m_reason; }
    [[nodiscard]] ShareContentItem* GetSourceRow(int index) const;
    // The row of a source by its user id (null when it is not listed).
    [[nodiscard]] ShareContentItem* FindSourceRow(int32_t userId) const;
    // The user id of the tapped source whose confirmation is awaited.
    [[nodiscard]] std::optional<int32_t> GetPendingSource() const { return m_pendingSource; }
    [[nodiscard]] bool IsScrollPending() const { return m_scrollTimer != 0; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void OnSourceConfirmed(int answer);
    void ScrollToSelectedSource();

    SelectDisplayDialog* m_owner = nullptr;
    int m_screenIndex = -1;
    // Kept as the source's user id: a rebuild while the confirmation is open replaces the rows.
    std::optional<int32_t> m_pendingSource;
    uintptr_t m_scrollTimer = 0;
    DuiLib::CLabelUI* m_indexLabel = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CLabelUI* m_reason = nullptr;
};

class SelectDisplayDialog : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr int kLayoutId = 195;
    static constexpr DialogType kDialogType = DialogType::SelectDisplay;
    static constexpr int kMaxScreens = 3;

    SelectDisplayDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback,
                        bool localShare);
    ~SelectDisplayDialog() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // The smallest of the pin slots, the room's screen count (-1 when unknown) and three.
    [[nodiscard]] static int GetScreenCount();
    [[nodiscard]] bool IsContentOnlyOptionShown() const;
    // The columns of the current screen count, in screen order.
    [[nodiscard]] std::vector<SelectDisplayScreenItem*> GetScreenItems() const;

    void UpdateContentOnlyOption();
    // False when nothing is shared: the dialog was closed then.
    bool RebuildScreens();
    void OnPinSlotChanged(int screenIndex);

private:
    void OnButtonClicked();
    void OnContentOnlyChanged();
    // Shows the layout of n screens and returns its containers (none for n outside 1 to 3).
    std::vector<DuiLib::CContainerUI*> ShowScreenLayout(int n);
    SelectDisplayScreenItem* GetScreenItem(DuiLib::CContainerUI* container);

    bool m_localShare = false;
    std::array<uint8_t, 9> m_layoutFlags{};
    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CButtonUI* m_close = nullptr;
    DuiLib::CControlUI* m_optionLayout = nullptr;
    DuiLib::CLabelUI* m_optionLabel = nullptr;
    DuiLib::CCheckBoxUI* m_optionBox = nullptr;
    std::array<DuiLib::CControlUI*, 3> m_screenLayouts{};
    std::vector<DuiLib::CContainerUI*> m_containers;
    bool m_settingBox = false;
};

// Registers dialog 41 with the dialog factory.
void RegisterSelectDisplayDialog();
