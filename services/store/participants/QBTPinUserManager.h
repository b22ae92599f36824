#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <string>
#include <vector>

// The users pinned to the room's screens, one slot per screen index (at most three screens), as
// the pin events report them. Slots are only added and replaced: an unpin arrives as user id -1.
class QBTPinUserManager {
public:
    static constexpr int kMaxScreens = 3;

    static QBTPinUserManager* GetInstance();
    static void DestroyInstance();

    // For a screen index 0..2, grows the list to index + 1 with all-zero slots and stores the entry.
    void SetPinnedUser(PinUserItem item);
    [[nodiscard]] std::vector<PinUserItem> GetPinnedUsers() const { return m_pinned; }
    // The slot, or the default entry (screen -1, user -1) when the index has none.
    [[nodiscard]] PinUserItem GetPinnedUserAt(int index) const;
    [[nodiscard]] static PinUserItem DefaultEntry();
    [[nodiscard]] bool IsUserPinned(int32_t userId) const;
    [[nodiscard]] bool IsFlaggedPinUser(int32_t userId) const;
    [[nodiscard]] bool HasFlaggedUser() const;
    [[nodiscard]] bool HasPinnedUser() const;
    [[nodiscard]] int GetPinnedCount() const;

private:
    QBTPinUserManager() = default;

    std::string m_className{"QBTPinUserManager"};
    std::vector<PinUserItem> m_pinned;
};
