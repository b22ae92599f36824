/*
 * Builds the ground the chat tests stand on: a scenario for the simulated room, a fresh message
 * store, and ways to reach the meeting page and its dialogs. The constructor names the scenario
 * file, and a test class may edit the text first with ChatScenarioWith. After SetUp, JoinMeeting
 * has to succeed before the page, the chat or the caption host can be reached, since these lookups
 * go through the in-meeting page and give null without it. Post and Receive stand in for the event
 * sink and return once the program has settled.
 */
#include "ChatFixture.h"
#include "core/QBTNotificationIds.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTController.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/chat/ChatView.h"
#include "ui/pages/meeting/chat/ClosedCaptionItem.h"

namespace {

std::string ChatScenarioPath()
{
    return std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/chat.json";
}

} // namespace

ChatAppTest::ChatAppTest()
{
    scenarioPath = ChatScenarioPath();
}

// Starts again from the file on each call, so a second change must go through the three-argument
// overload or the first is lost.
std::string ChatAppTest::ChatScenarioWith(const std::string& field, const std::string& json)
{
    std::ifstream in(ChatScenarioPath());
    std::stringstream text;
    text << in.rdbuf();
    return ChatScenarioWith(text.str(), field, json);
}

std::string ChatAppTest::ChatScenarioWith(const std::string& s, const std::string& field, const std::string& json)
{
    // The key must be written exactly as in the file, with one space after the colon. The search
    // begins at "meetingChat", so a field of the same name before it is left alone; with no match
    // the text comes back unchanged.
    const std::string key = "\"" + field + "\": ";
    const size_t at = s.find(key, s.find("\"meetingChat\""));
    if (at == std::string::npos)
        return s;
    const size_t from = at + key.size();
    size_t to = from;
    if (s[from] == '[' || s[from] == '{') {
        // The whole list or object, nested ones included (the scenario's texts hold no brackets).
        int depth = 0;
        // For [{"a": 1}] the depth goes 1, 2, 1, 0, and `to` ends one past the last bracket.
        for (; to < s.size(); ++to) {
            if (s[to] == '[' || s[to] == '{')
                ++depth;
            else if ((s[to] == ']' || s[to] == '}') && --depth == 0) {
                ++to;
                break;
            }
        }
    } else {
        to = s.find_first_of(",\n}", from);
    }
    return s.substr(0, from) + json + s.substr(to);
}

void ChatAppTest::SetUp()
{
    ChatMessageManager::DestroyInstance();
    RoomAppTest::SetUp();
}

void ChatAppTest::TearDown()
{
    RoomAppTest::TearDown();
    // Only after the base teardown, so that a store still used there does not outlive the test.
    ChatMessageManager::DestroyInstance();
}

bool ChatAppTest::JoinMeeting()
{
    Controller()->JoinMeeting(kMeetingNumber);
    // At most 200 pumps of waiting; the 40 after it let the page finish building, and the page is
    // checked again after them.
    for (int i = 0; i < 10 && CurrentPage() != InMeeting::kPageType; ++i)
        RunPumps(20);
    RunPumps(40);
    return CurrentPage() == InMeeting::kPageType && Page() != nullptr;
}

InMeeting* ChatAppTest::Page() const
{
    return dynamic_cast<InMeeting*>(PageController::GetInstance()->GetPage(InMeeting::kPageType));
}

DuiLib::CControlUI* ChatAppTest::Hosted(const std::wstring& name) const
{
    InMeeting* page = Page();
    return page ? page->FindSubControl(name) : nullptr;
}

ChatView* ChatAppTest::Chat() const
{
    return dynamic_cast<ChatView*>(Hosted(L"ChatView"));
}

// Also false when there is no page or panel, so a false alone does not prove that a dialog
// disabled it.
bool ChatAppTest::PanelEnabled() const
{
    InMeeting* page = Page();
    return page && page->GetMainPanel() && page->GetMainPanel()->IsEnabled();
}

ClosedCaptionItem* ChatAppTest::HostCaptionControl()
{
    InMeeting* page = Page();
    if (!page || !page->GetDialogContainer())
        return nullptr;
    auto* captions = dynamic_cast<ClosedCaptionItem*>(Window()->CreateControl(L"ClosedCaption"));
    if (!captions)
        return nullptr;
    auto* host = new DuiLib::CContainerUI();
    // Floating, the host keeps its own place and leaves the container's layout as it was. The
    // containers own what is added to them, so nothing is deleted here.
    host->SetFloat(true);
    host->SetFixedXY(SIZE{660, 300});
    host->SetFixedWidth(600);
    host->SetFixedHeight(240);
    host->SetBkColor(0xFFFFFFFF);
    page->GetDialogContainer()->Add(host);
    host->Add(captions);
    Settle();
    return captions;
}

void ChatAppTest::Post(QBTNotificationId id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
    Settle();
}

void ChatAppTest::Receive(const std::vector<ChatMessageInfo>& messages)
{
    // Stored first: the notification carries just the count, so whoever handles it has to find the
    // messages in the store.
    ChatMessageManager::GetInstance()->AddMessages(messages);
    Post(QBTNotificationId::ChatMessagesReceived, static_cast<int>(messages.size()));
}

ChatMessageInfo Message(int32_t index, int32_t sender, const std::string& text, const std::string& time, bool isFile,
                        int32_t kind)
{
    ChatMessageInfo m;
    m.messageIndex = index;
    m.senderUserId = sender;
    m.senderName = sender == 4096 ? "Dana Reyes" : "Omar Haddad";
    m.messageText = text;
    m.sendTime = time;
    m.isFile = isFile;
    m.fileName = isFile ? "minutes.docx" : "";
    m.messageKind = kind;
    return m;
}

std::string At(int seconds)
{
    char text[32];
    // At(5000) gives 10:23:20. The hour does not wrap, so seconds must stay below 54000, where it
    // would become 24.
    std::snprintf(text, sizeof text, "2026-12-16T%02d:%02d:%02dZ", 9 + seconds / 3600, (seconds / 60) % 60,
                  seconds % 60);
    return text;
}
