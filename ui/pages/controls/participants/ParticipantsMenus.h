#pragma once

// The participant list's two popup menus on the program's own owner-drawn menu: the action menu
// of one participant (a tapped row) and the more menu of meeting-wide host actions (the More
// button). Which items each offers is worked out from a snapshot of the room's state, so the
// rules can be read (and checked) apart from the menu windows.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/QMPicture.h"

#include <memory>
#include <vector>

// Asks to confirm a participant or meeting action (dialog type 12): the action code, and the
// participant's user id unless it is kNoUser (locking and unlocking name nobody).
inline constexpr int kNoUser = -1;
void AskParticipantActionConfirm(int action, int userId);

// ----- The participant action menu -------------------------------------------------------------

enum ParticipantUserAction : int {
    kActMute = 0,
    kActUnmute = 1,
    kActRaiseHand = 2,
    kActLowerHand = 3,
    kActMakeHost = 4,
    kActSetUserFlag = 5,
    kActClearUserFlag = 6,
    kActAssignCaptions = 7,
    kActWithdrawCaptions = 8,
    kActKeypad = 9,
    kActRemove = 10,
    kActStopVideo = 11,
    kActAskStartVideo = 12,
    kActPin = 13,
    kActUnpin = 14,
    kActMakeCoHost = 15,
    kActWithdrawCoHost = 16,
    kActSpotlight = 17,
    kActRemoveSpotlight = 18,
    kActRequestCamera = 19,
    kActGiveUpCamera = 20,
    kActControlCamera = 21,
    kActToWaitingRoom = 22,
    kUserActionCount = 23,
};

struct UserMenuState {
    ParticipantRecord me;        // the room's own record
    ParticipantRecord target;    // the tapped participant
    bool pinAndSpotlight{false}; // capability byte 9
    bool keypadCapability{false};
    bool waitingRoomFlag1{false};
    bool waitingRoomFlag2{false};
    int32_t spotlightedUserId{-1};
    std::vector<PinUserItem> pins;
    int screens{1};
    int displayedCount{0};

    // The room's state now, for the participant with this user id.
    [[nodiscard]] static UserMenuState Current(int32_t userId);
};

// The actions offered, in the menu's order (empty when the room or the participant is no real
// participant).
[[nodiscard]] std::vector<int> BuildUserMenuActions(const UserMenuState& state);
[[nodiscard]] UINT UserActionText(int action, const UserMenuState& state);

// Where the action menu stands: beside the anchor, its arrow at the anchor, inside the window.
struct MenuPlacement {
    int left{0};
    int top{0};
    int arrowOffset{0};
};
[[nodiscard]] MenuPlacement PlaceUserMenu(POINT anchor, SIZE menu, const RECT& window);
// The more menu: centred above the anchor, moved inside the window where it would reach past it.
[[nodiscard]] MenuPlacement PlaceMoreMenu(POINT anchor, SIZE menu, const RECT& window);

class ParticipantsUserMenu final : public IDrawMenuSink {
public:
    static constexpr int kItemHeight = 50;
    static constexpr int kDividerOffset = 1000;

    ParticipantsUserMenu();
    ~ParticipantsUserMenu() override;
    ParticipantsUserMenu(const ParticipantsUserMenu&) = delete;
    ParticipantsUserMenu& operator=(const ParticipantsUserMenu&) = delete;

    bool Init(HWND parent);
    void SetUserId(int32_t userId) { m_userId = userId; }
    [[nodiscard]] int32_t GetUserId() const { return m_userId; }
    void ShowForParticipant(POINT anchor);
    // The participant's row moved (or the state changed): rebuilt at the row while open.
    void RefreshAt(const RECT& row);
    [[nodiscard]] bool IsVisible() { return m_menu->IsMenuVisible(); }
    void Close() { m_menu->CloseMenu(); }
    // The items shown now (actions and dividers), in order.
    [[nodiscard]] std::vector<int> ItemIds();
    [[nodiscard]] CDrawMenu& Menu() { return *m_menu; }

    void OnMenuAction(int id) override;
    void OnMenuCustomDraw(cairo_t* dc, const RECT& rect) override;

private:
    void Build();

    int32_t m_userId{0};
    HWND m_parent{nullptr};
    std::unique_ptr<CDrawMenu> m_menu;
    QMBitmapSlot m_picture;
    MenuPlacement m_placement;
    POINT m_anchor{0, 0};
};

// ----- The more menu ---------------------------------------------------------------------------

enum ParticipantsMoreAction : int {
    kMoreMuteOnEntry = 0,
    kMoreLock = 1,
    kMoreLowerHands = 2,
    kMoreAudioParticipants = 3,
    kMoreHideSelf = 4,
    kMoreClaimHost = 5,
    kMoreOptionC = 6,
    kMoreOptionB = 7,
};

struct MoreMenuState {
    ParticipantRecord me;
    bool claimHostCapability{false};   // capability byte 8
    bool muteOnEntryCapability{false}; // capability byte 7
    int raisedHands{0};
    bool locked{false};
    bool muteOnEntry{false};
    int optionB{-1};
    int audioParticipants{-1};
    bool supportHideSelf{false};
    bool selfHidden{false};
    bool waitingRoomFlag1{false};
    bool optionC{false};

    [[nodiscard]] static MoreMenuState Current();
};

[[nodiscard]] std::vector<int> BuildMoreMenuActions(const MoreMenuState& state);
[[nodiscard]] UINT MoreActionText(int action, const MoreMenuState& state);

class ParticipantsMoreMenu final : public IDrawMenuSink, public INotifcationHandler {
public:
    static constexpr int kItemHeight = 50;
    static constexpr int kDividerOffset = 1000;

    ParticipantsMoreMenu();
    ~ParticipantsMoreMenu() override;
    ParticipantsMoreMenu(const ParticipantsMoreMenu&) = delete;
    ParticipantsMoreMenu& operator=(const ParticipantsMoreMenu&) = delete;

    bool Init(HWND parent);
    void BuildMenuItems(POINT anchor);
    [[nodiscard]] bool IsVisible() { return m_menu->IsMenuVisible(); }
    void Close() { m_menu->CloseMenu(); }
    [[nodiscard]] std::vector<int> ItemIds();
    [[nodiscard]] CDrawMenu& Menu() { return *m_menu; }

    void OnMenuAction(int id) override;
    void OnMenuCustomDraw(cairo_t* dc, const RECT& rect) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

private:
    void Reposition();
    void UpdateItemText(int action, bool reposition);

    HWND m_parent{nullptr};
    std::unique_ptr<CDrawMenu> m_menu;
    QMBitmapSlot m_picture;
    MenuPlacement m_placement;
    POINT m_anchor{0, 0};
};
