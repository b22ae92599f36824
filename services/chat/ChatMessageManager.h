#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <vector>

// The meeting's chat messages, ordered by message index. The meeting reset empties it.
class ChatMessageManager {
public:
    static ChatMessageManager* GetInstance();
    static void DestroyInstance();

    // Merges received messages into the store, ordered by message index.
    void AddMessages(const std::vector<ChatMessageInfo>& messages);
    // Empties the message queue and resets the counters and settings.
    void Clear();
    [[nodiscard]] const std::vector<ChatMessageInfo>& GetMessages() const { return m_messages; }

    // Written directly by the event sink and the chat view.
    bool chatSettingFirst{false};
    bool chatSettingSecond{false};
    int32_t messageCount{0};

private:
    ChatMessageManager() = default;

    std::vector<ChatMessageInfo> m_messages;
};
