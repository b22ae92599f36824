/*
 * Keeps the latest pin entry for each screen in a vector indexed by screen and answers questions
 * by scanning it. SetPinnedUser is its one writer; the queries read the slots that exist so far,
 * so a short list just gives no match. The manager is built on the first GetInstance and again,
 * empty, after DestroyInstance.
 */
#include "services/store/participants/QBTPinUserManager.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<QBTPinUserManager> g_pinUsers;

// Drops the low 10 bits: 2048 and 2050 both give key 2 and count as one person.
bool PinUserManagerSameUser(int32_t a, int32_t b)
{
    return (a >> 10) == (b >> 10);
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
    if (m_pinned.size() < index + 1)
        m_pinned.resize(index + 1, PinUserItem{});
    m_pinned[index] = item;
}

PinUserItem QBTPinUserManager::DefaultEntry()
{
    PinUserItem item;
    item.screenIndex = -1;
    item.userId = -1;
    item.value16 = -1;
    return item;
}

PinUserItem QBTPinUserManager::GetPinnedUserAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_pinned.size())
        return DefaultEntry();
    return m_pinned[static_cast<size_t>(index)];
}

bool QBTPinUserManager::IsUserPinned(int32_t userId) const
{
    return std::any_of(m_pinned.begin(), m_pinned.end(), [userId](const PinUserItem& item) {
        // An unpinned slot holds -1, and -1 >> 10 is -1; without this test it would match the ids
        // -1024 to -1.
        return item.userId != -1 && PinUserManagerSameUser(item.userId, userId);
    });
}

bool QBTPinUserManager::IsFlaggedPinUser(int32_t userId) const
{
    return std::any_of(m_pinned.begin(), m_pinned.end(), [userId](const PinUserItem& item) {
        return item.canControlCamera && PinUserManagerSameUser(item.userId, userId);
    });
}

bool QBTPinUserManager::HasFlaggedUser() const
{
    return std::any_of(m_pinned.begin(), m_pinned.end(), [](const PinUserItem& item) { return item.canControlCamera; });
}

bool QBTPinUserManager::HasPinnedUser() const
{
    return GetPinnedCount() > 0;
}

int QBTPinUserManager::GetPinnedCount() const
{
    return static_cast<int>(
        std::count_if(m_pinned.begin(), m_pinned.end(), [](const PinUserItem& item) { return item.isPinned; }));
}
