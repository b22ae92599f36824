/*
 * Stores chat messages in one vector with strictly ascending messageIndex. AddMessages sorts a
 * batch, drops repeats, cuts long texts, updates the counters and then appends or merges. The
 * binary search, the merge and the early stop in GetMessagesBefore all depend on that order, so a
 * new way of adding messages has to keep it.
 */
#include "services/store/chat/ChatMessageManager.h"

#include "bsx/Logging.h"
#include "core/QBTShownText.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {
std::unique_ptr<ChatMessageManager> g_chatMessageManager;

bool IndexLess(const ChatMessageInfo& a, const ChatMessageInfo& b)
{
    return a.messageIndex < b.messageIndex;
}
} // namespace

ChatMessageManager* ChatMessageManager::GetInstance()
{
    if (!g_chatMessageManager)
        g_chatMessageManager.reset(new ChatMessageManager());
    return g_chatMessageManager.get();
}

void ChatMessageManager::DestroyInstance()
{
    g_chatMessageManager.reset();
}

void ChatMessageManager::AddMessages(const std::vector<ChatMessageInfo>& messages)
{
    if (messages.empty())
        return;
    // The batch in index order without the indices it repeats or the store already holds.
    std::vector<ChatMessageInfo> batch(messages);
    // unique drops only neighbours that are equal, so the batch is sorted first. The stable sort
    // keeps the first arrival of an index: 7, 5, 7 becomes 5, 7, 7 and then 5, 7.
    std::stable_sort(batch.begin(), batch.end(), IndexLess);
    batch.erase(std::unique(batch.begin(), batch.end(),
                            [](const ChatMessageInfo& a, const ChatMessageInfo& b) {
                                return a.messageIndex == b.messageIndex;
                            }),
                batch.end());
    // remove_if keeps the order of what remains, so front() and back() below are still the batch's
    // lowest and highest index.
    batch.erase(std::remove_if(batch.begin(), batch.end(),
                               [this](const ChatMessageInfo& message) {
                                   return std::binary_search(m_messages.begin(), m_messages.end(), message, IndexLess);
                               }),
                batch.end());
    if (batch.size() != messages.size())
        QBT_LOG(1) << "[WinQBT]Class: ChatMessageManager, AddMessages(), repeated messages dropped: "
                   << messages.size() - batch.size();
    if (batch.empty())
        return;
    for (ChatMessageInfo& message : batch) {
        // Taken before Cap can shorten the text, so the log gives the original size.
        const size_t bytes = message.messageText.size();
        if (QBTShownText::Cap(message.messageText, kMaxMessageChars))
            QBT_LOG(1) << "[WinQBT]Class: ChatMessageManager, AddMessages(), message " << message.messageIndex << " of "
                       << bytes << " bytes cut to " << kMaxMessageChars << " characters";
    }
    // Counted before the insert, while m_messages still shows the old state. With 10 and 12
    // stored, a batch of 7 and 8 adds 2 to the earlier records, while 9 and 11 straddle the front
    // and count nowhere.
    if (m_messages.empty())
        m_firstBatchRecords += static_cast<int64_t>(batch.size());
    else if (batch.back().messageIndex < m_messages.front().messageIndex)
        m_earlierRecords += static_cast<int64_t>(batch.size());
    // A batch that lies wholly after the stored messages, or meets an empty store, needs no merge.
    if (m_messages.empty() || m_messages.back().messageIndex < batch.front().messageIndex) {
        m_messages.insert(m_messages.end(), std::make_move_iterator(batch.begin()),
                          std::make_move_iterator(batch.end()));
        return;
    }
    // Kept as an offset, because the insert may reallocate and invalidate iterators. It marks
    // where the two sorted halves meet for the merge.
    const auto middle = static_cast<std::ptrdiff_t>(m_messages.size());
    m_messages.insert(m_messages.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    std::inplace_merge(m_messages.begin(), m_messages.begin() + middle, m_messages.end(), IndexLess);
}

std::vector<ChatMessageInfo*> ChatMessageManager::GetMessagesBefore(int32_t messageIndex)
{
    std::vector<ChatMessageInfo*> out;
    for (ChatMessageInfo& message : m_messages) {
        // Indices ascend, so the first one at or past the limit ends the walk: 3, 5, 8 with limit
        // 5 gives only 3.
        if (messageIndex >= 0 && message.messageIndex >= messageIndex)
            break;
        out.push_back(&message);
    }
    return out;
}

void ChatMessageManager::Clear()
{
    m_messages.clear();
    chatSettingFirst = true;
    chatSettingSecond = false;
    messageCount = 0;
    m_earlierRecords = 0;
    m_firstBatchRecords = 0;
}
