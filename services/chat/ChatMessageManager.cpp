/*
 * Holds the chat messages in a lazily created single instance that receives batches and keeps them
 * sorted.
 */
#include "services/chat/ChatMessageManager.h"

#include <algorithm>

#include <memory>

namespace {
std::unique_ptr<ChatMessageManager> g_instance;
} // namespace

ChatMessageManager* ChatMessageManager::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new ChatMessageManager());
    return g_instance.get();
}

void ChatMessageManager::DestroyInstance()
{
    g_instance.reset();
}

void ChatMessageManager::AddMessages(const std::vector<ChatMessageInfo>& messages)
{
    m_messages.insert(m_messages.end(), messages.begin(), messages.end());
    // Sorting the whole list lets late messages fall into place: 6 arriving after 5 and 7 gives 5,
    // 6, 7. Equal indexes are all kept, in order of arrival.
    std::stable_sort(m_messages.begin(), m_messages.end(), [](const ChatMessageInfo& a, const ChatMessageInfo& b) {
        return a.messageIndex < b.messageIndex;
    });
}

void ChatMessageManager::Clear()
{
    m_messages.clear();
    chatSettingFirst = false;
    chatSettingSecond = false;
    messageCount = 0;
}
