#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <vector>

// The users pinned to the room's screens, one slot per screen index (at most three screens).
class QBTPinUserManager {
public:
    static constexpr int kMaxScreens = 3;

    static QBTPinUserManager* GetInstance();
    static void DestroyInstance();

    // For a screen index below 3, grows the list to index + 1 with empty slots and stores the entry.
    void SetPinnedUser(PinUserItem item);
    [[nodiscard]] bool HasPinnedUser() const { return GetPinnedCount() > 0; }
    [[nodiscard]] int GetPinnedCount() const;
    [[nodiscard]] const std::vector<PinUserItem>& GetPinnedUsers() const { return m_pinned; }

private:
    QBTPinUserManager() = default;

    std::vector<PinUserItem> m_pinned;
};
