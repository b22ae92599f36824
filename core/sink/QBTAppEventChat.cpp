// The sink's chat events: messages received, the chat settings and message count, and closed
// captions.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTShownText.h"
#include "services/store/chat/ChatMessageManager.h"

using qbt_event::Store;

// The handlers in this family put an event's data into ChatMessageManager or the app data store
// first and post a notification afterwards, so that whoever reacts finds the new state in place.
// For a batch of messages, each one is capped and added whatever its kind, but the post needs at
// least one of kind Chat. The number posted is the size of the whole batch: three messages with a
// single Chat among them post 3.
void QBTAppEvent::onReceiveChatMessageNotification(const std::vector<ChatMessageRecord>& messages)
{
    std::vector<ChatMessageInfo> received;
    received.reserve(messages.size());
    bool anyShown = false;
    for (const ChatMessageRecord& message : messages) {
        received.emplace_back(QBTShownText::Capped(message));
        anyShown = anyShown || message.messageKind == ToInt(ChatMessageKind::Chat);
    }
    ChatMessageManager::GetInstance()->AddMessages(received);
    if (anyShown)
        Post(QBTNotificationId::ChatMessagesReceived, int(messages.size()));
}

void QBTAppEvent::onChatSettingsNotification(bool first, bool second)
{
    ChatMessageManager* chat = ChatMessageManager::GetInstance();
    chat->chatSettingFirst = first;
    chat->chatSettingSecond = second;
    Post(QBTNotificationId::ChatState, first ? 1 : 0, second ? 1 : 0);
}

void QBTAppEvent::onChatMessageCountNotification(int32_t count)
{
    ChatMessageManager::GetInstance()->messageCount = count;
    Post(QBTNotificationId::ChatMeetingState, count);
}

// Panel mode returns before anything is stored. Otherwise switch and font size are replaced
// together as one value, and the post itself carries neither of them.
void QBTAppEvent::onClosedCaptionNotification(int32_t captionSwitch, int32_t fontSize)
{
    if (InPanelMode())
        return;
    Store()->closedCaption = ClosedCaptionState{captionSwitch, fontSize};
    Post(QBTNotificationId::ClosedCaption);
}
