#pragma once

#include "core/QBTShownText.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The meeting's chat messages, kept in one list ordered by message index, with the room's two chat
// settings and the unread count the room reports. New messages arrive as they are sent, older
// ones when the chat view asks for history; either way a batch is merged by index and a message
// whose index is already stored is not stored twice. The controller's meeting reset destroys the
// store; the next use creates an empty one.
class ChatMessageManager {
public:
    static ChatMessageManager* GetInstance();
    static void DestroyInstance();

    // What the store keeps of one message's text, in characters; the rest is cut, an ellipsis
    // put in its place, with a log line: a meeting's message of any length costs the same to show.
    static constexpr size_t kMaxMessageChars = QBTShownText::kMessageChars;

    // Merges a batch (oldest first, as the room sends it) into the store.
    void AddMessages(const std::vector<ChatMessageInfo>& messages);
    // The stored messages before the index, oldest first; all of them for a negative index. The
    // pointers stay valid until the next AddMessages or the store's destruction.
    [[nodiscard]] std::vector<ChatMessageInfo*> GetMessagesBefore(int32_t messageIndex);
    // Empties the messages and sets the settings and the unread count back to their first values.
    void Clear();
    [[nodiscard]] const std::vector<ChatMessageInfo>& GetMessages() const { return m_messages; }
    // Records of the batches stored before every message already held (earlier messages, as the
    // chat view asks for them), summed since the store was made. Live messages go after the last
    // and never count.
    [[nodiscard]] int64_t GetEarlierRecordCount() const { return m_earlierRecords; }
    // Records of the batches that went into an empty store: earlier messages or live ones, as the
    // one who asked knows.
    [[nodiscard]] int64_t GetFirstBatchRecordCount() const { return m_firstBatchRecords; }

    // Written directly by the event sink and the chat view: the notification setting, the
    // full-chat setting and the unread count (-1 is a case of its own for the meeting page).
    bool chatSettingFirst{true};
    bool chatSettingSecond{false};
    int32_t messageCount{0};

private:
    ChatMessageManager() = default;

    std::vector<ChatMessageInfo> m_messages;
    int64_t m_earlierRecords{0};
    int64_t m_firstBatchRecords{0};
};
