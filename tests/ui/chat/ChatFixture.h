#pragma once

// The whole program on the simulated room's chat scenario (support/scenarios/chat.json: 45 earlier
// messages, two live ones, the meeting's view layout), taken into a running meeting, with the chat
// and view dialogs at hand.

#include <string>
#include <vector>

#include "core/QBTNotificationIds.h"
#include "services/store/chat/ChatMessageManager.h"
#include "support/app/RoomAppFixture.h"

class ChatView;
class ChatItem;
class ClosedCaptionItem;
class InMeeting;

class ChatAppTest : public RoomAppTest {
protected:
    static constexpr const wchar_t* kMeetingNumber = L"87770003333";

    ChatAppTest();
    // The chat store starts empty for each test (it lives for the process otherwise).
    void SetUp() override;
    void TearDown() override;

    // Joins the meeting and waits until the in-meeting page shows; false when it did not.
    bool JoinMeeting();
    [[nodiscard]] InMeeting* Page() const;
    // The page's chat dialog (built hidden when the page shows).
    [[nodiscard]] ChatView* Chat() const;
    // A hosted dialog by its name, shown or not.
    [[nodiscard]] DuiLib::CControlUI* Hosted(const std::wstring& name) const;
    [[nodiscard]] bool PanelEnabled() const;
    // Posts a notification as the event sink does and lets it be delivered.
    void Post(QBTNotificationId id, int a = 0, int b = 0);
    // Stores messages as the event sink does and posts 51 for them.
    void Receive(const std::vector<ChatMessageInfo>& messages);
    // The caption control, made by the main window for its class name, in a small host of the
    // test's own over the meeting page (600 x 240 at 660, 300); null when it could not be made.
    ClosedCaptionItem* HostCaptionControl();
    // The scenario with one field of "meetingChat" replaced (JSON text of the value).
    static std::string ChatScenarioWith(const std::string& field, const std::string& json);
    // The same on a scenario text already changed.
    static std::string ChatScenarioWith(const std::string& base, const std::string& field, const std::string& json);
};

// A chat message as the room sends it.
ChatMessageInfo Message(int32_t index, int32_t sender, const std::string& text, const std::string& time,
                        bool isFile = false, int32_t kind = 0);
// 09:00:00 of the test day plus seconds, as ISO-8601.
std::string At(int seconds);
