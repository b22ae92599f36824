/*
 * Keeps one pin slot per screen, the position in the vector being the screen index, and counts the
 * slots that hold a user.
 */
#include "services/participants/QBTPinUserManager.h"

#include <memory>

namespace {
std::unique_ptr<QBTPinUserManager> g_pinUsers;

// An empty slot carries user id 0.
bool HoldsUser(const PinUserItem& item)
{
    return item.userId != 0;
}
} // namespace

QBTPinUserManager* QBTPinUserManager::GetInstance()
{
    if (!g_pinUsers)
        g_pinUsers.reset(new QBTPinUserManager());
    return g_pinUsers.get();
}

void QBTPinUserManager::DestroyInstance()
{
    g_pinUsers.reset();
}

void QBTPinUserManager::SetPinnedUser(PinUserItem item)
{
    if (item.screenIndex < 0 || item.screenIndex >= kMaxScreens)
        return;
    const auto index = static_cast<size_t>(item.screenIndex);
    // The list only grows: a first pin on screen 2 makes three slots, and a later pin on screen 0
    // leaves the size at three.
    if (m_pinned.size() < index + 1)
        m_pinned.resize(index + 1);
    m_pinned[index] = item;
}

int QBTPinUserManager::GetPinnedCount() const
{
    int count = 0;
    for (const PinUserItem& item : m_pinned)
        if (HoldsUser(item))
            ++count;
    return count;
}
