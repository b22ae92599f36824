// The chat dialog's rules on the whole program, on the chat scenario without live messages: the
// earlier-message requests and how their answers are counted, grouping under one sender line,
// one row per message, following the latest message, the settings' check boxes and remote text
// shown as typed.
#include "ChatFixture.h"
#include "core/QBTAppUtils.h"
#include "core/QBTNotificationIds.h"

#include <algorithm>
#include <string>

#include "duilib/UIList.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/chat/ChatItem.h"
#include "ui/pages/meeting/chat/ChatSettings.h"
#include "ui/pages/meeting/chat/ChatView.h"

namespace {

class ChatRules : public ChatAppTest {
protected:
    ChatRules() { scenarioJson = ChatScenarioWith("live", "[]"); }

    void OpenChat() { ASSERT_TRUE(Tap(L"InMeeting_ViewChat_Button")); }

    void Answer()
    {
        RunPumps(20);
        AdvanceMs(40);
        RunPumps(5);
    }

    [[nodiscard]] ChatItem* RowWithIndex(int32_t index) const
    {
        for (int i = 0; i < Chat()->GetRowCount(); ++i) {
            if (ChatItem* row = Chat()->GetRow(i); row && row->GetMessage().messageIndex == index)
                return row;
        }
        return nullptr;
    }
};

class ChatShortAnswer : public ChatRules {
protected:
    ChatShortAnswer() { scenarioJson = ChatScenarioWith(scenarioJson, "shortAnswer", "5"); }
};

// The batch asked for: all that is left when 20 or fewer, else the newest 20 of them.
struct BatchCase {
    int unfetched;
    std::pair<int32_t, int32_t> request;
    int left;
};

class ChatBatch : public ChatRules, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(ChatBatch, BatchArithmetic)
{
    const BatchCase& c = GetParam();
    ASSERT_TRUE(JoinMeeting());
    ChatMessageManager::GetInstance()->messageCount = c.unfetched;
    OpenChat();
    EXPECT_EQ(Room().LastHistoryRequest(), c.request);
    EXPECT_EQ(Chat()->GetPendingCount(), c.request.second);
    Answer();
    EXPECT_EQ(Chat()->GetPendingCount(), 0);
    EXPECT_FALSE(Chat()->IsTimeoutArmed());
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, c.left);
    EXPECT_EQ(Chat()->GetRowCount(), c.request.second);
}

INSTANTIATE_TEST_SUITE_P(Counts, ChatBatch, ::testing::Values(BatchCase{7, {0, 7}, 0}, BatchCase{45, {25, 20}, 25}));

// A service that answers short: the request ends with the time-out, and what did arrive is
// fetched.
TEST_F(ChatShortAnswer, AShortAnswerEndsWithTheTimeout)
{
    ASSERT_TRUE(JoinMeeting());
    OpenChat();
    Answer();
    EXPECT_EQ(Chat()->GetPendingCount(), 20);
    EXPECT_EQ(Chat()->GetReceivedCount(), 5);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 45);
    AdvanceMs(ChatView::kHistoryTimeoutMs);
    Settle();
    EXPECT_EQ(Chat()->GetPendingCount(), 0);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 40);
    EXPECT_EQ(Chat()->GetRowCount(), 5);
}

// The chat opened before any message: a live message that lands in the empty store while the
// request is out is not part of the answer, so the request after a short answer asks from where
// that answer began, and request by request every earlier message arrives.
TEST_F(ChatShortAnswer, ALiveMessageIntoTheEmptyStoreIsNoPartOfTheAnswer)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(ChatMessageManager::GetInstance()->GetMessages().empty());
    OpenChat();
    ASSERT_EQ(Chat()->GetPendingCount(), 20);
    Receive({Message(100, 4096, "A live message", At(3000))});
    Answer();
    EXPECT_EQ(Chat()->GetReceivedCount(), 5) << "the five of the answer, not the live one";
    for (int round = 0; round < 20 && ChatMessageManager::GetInstance()->messageCount > 0; ++round) {
        AdvanceMs(ChatView::kHistoryTimeoutMs);
        Settle();
        Chat()->OnUpdateChatView();
        Answer();
    }
    AdvanceMs(ChatView::kHistoryTimeoutMs);
    Settle();
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 0);
    for (int32_t index = 0; index < 45; ++index) {
        const bool listed = index != 12; // the scenario's one message of another kind is stored, not listed
        EXPECT_EQ(RowWithIndex(index) != nullptr, listed) << "earlier message " << index;
    }
    EXPECT_EQ(ChatMessageManager::GetInstance()->GetMessages().size(), 46U) << "every earlier one and the live one";
    EXPECT_NE(RowWithIndex(100), nullptr);
}

// One request at a time: asking again while one is out sends nothing.
TEST_F(ChatRules, NoSecondRequestWhileOneIsOut)
{
    ASSERT_TRUE(JoinMeeting());
    OpenChat();
    ASSERT_EQ(Room().HistoryRequestCount(), 1);
    Chat()->OnUpdateChatView();
    Chat()->OnUpdateChatView();
    EXPECT_EQ(Room().HistoryRequestCount(), 1);
    Answer();
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 25);
}

// A live message that arrives while earlier ones are asked for is shown, and does not count as
// part of the answer.
TEST_F(ChatRules, LiveMessagesDoNotCountTowardTheRequest)
{
    ASSERT_TRUE(JoinMeeting());
    Receive({Message(100, 4096, "First live message", At(3000))});
    ASSERT_EQ(Chat()->GetRowCount(), 1);
    OpenChat();
    ASSERT_EQ(Chat()->GetPendingCount(), 20);
    Receive({Message(101, 5120, "Another live one", At(3010))});
    EXPECT_EQ(Chat()->GetReceivedCount(), 0);
    EXPECT_EQ(Chat()->GetPendingCount(), 20);
    EXPECT_NE(RowWithIndex(101), nullptr);
    Answer();
    EXPECT_EQ(Chat()->GetPendingCount(), 0);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 25);
    EXPECT_EQ(Chat()->GetRowCount(), 22);
}

// An answer that arrives after the dialog was closed still counts: the next request asks for the
// next range, not the same one again.
TEST_F(ChatRules, AnAnswerWhileTheDialogIsHiddenCounts)
{
    ASSERT_TRUE(JoinMeeting());
    OpenChat();
    ASSERT_TRUE(Tap(L"ChatView_CloseButton"));
    ASSERT_FALSE(Chat()->IsVisible());
    Answer();
    EXPECT_EQ(Chat()->GetPendingCount(), 0);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 25);
    EXPECT_EQ(Chat()->GetRowCount(), 20);
    EXPECT_TRUE(PanelEnabled());
}

// Consecutive messages of one sender less than 300 s apart share one sender line, unless a file or
// another sender comes between or the group already holds 1023 characters.
TEST_F(ChatRules, Grouping)
{
    ASSERT_TRUE(JoinMeeting());
    struct Msg {
        int32_t sender; // 0 or 1: the case's two senders
        int seconds;
        size_t length; // 0: a short text
        bool file;
    };
    struct Case {
        const char* what;
        std::vector<Msg> messages;
        std::vector<bool> headers;
    };
    const Case cases[] = {
        {"299 s apart", {{0, 0, 0, false}, {0, 299, 0, false}}, {true, false}},
        {"300 s apart", {{0, 0, 0, false}, {0, 300, 0, false}}, {true, true}},
        {"another sender between", {{0, 0, 0, false}, {1, 10, 0, false}, {0, 20, 0, false}}, {true, true, true}},
        {"a file between", {{0, 0, 0, false}, {0, 10, 0, true}, {0, 20, 0, false}}, {true, true, true}},
        {"1023 characters in the group", {{0, 0, 1023, false}, {0, 10, 0, false}}, {true, true}},
        {"1022 characters in the group", {{0, 0, 1022, false}, {0, 10, 0, false}}, {true, false}},
    };
    int32_t index = 1000;
    int offset = 0;
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++caseNumber;
        offset += 5000;
        std::vector<ChatMessageInfo> batch;
        const int32_t first = index;
        for (const Msg& m : c.messages) {
            const std::string text = m.length ? std::string(m.length, 'a') : "Message " + std::to_string(index);
            ChatMessageInfo message =
                Message(index++, (caseNumber * 2 + m.sender) << 10, text, At(offset + m.seconds), m.file);
            batch.push_back(message);
        }
        Receive(batch);
        for (size_t i = 0; i < c.headers.size(); ++i) {
            ChatItem* row = RowWithIndex(first + static_cast<int32_t>(i));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->IsHeaderShown(), c.headers[i]) << "row " << i;
            DuiLib::CControlUI* name = row->FindSubControl(L"ChatItem_SenderName_Label");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->IsOwnVisible(), c.headers[i]) << "row " << i;
        }
    }
    // A file row keeps its header and shows its name in brackets with the note.
    ChatItem* file = RowWithIndex(1000 + 2 + 2 + 3 + 1);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->IsFile());
    EXPECT_EQ(file->FindSubControl(L"ChatItem_SenderFileName_Label")->GetText(), L"[minutes.docx]");
    EXPECT_FALSE(file->FindSubControl(L"ChatItem_SenderFileNameTips_Label")->GetText().empty());
}

// A finger on the chat list: slow drags that do not glide, and flicks that glide on.
class ChatFlicks : public ChatRules {
protected:
    // Opens the chat with the first batch of earlier messages shown, at the latest message.
    void OpenWithABatch()
    {
        ASSERT_TRUE(JoinMeeting());
        OpenChat();
        Answer();
        AdvanceMs(100);
        ASSERT_EQ(Chat()->GetRowCount(), 20);
        ASSERT_GT(List()->GetScrollRange().cy, 0);
    }
    [[nodiscard]] DuiLib::CListUI* List() const { return Chat()->GetList(); }
    // The finger moves by dy (positive: down, towards the earlier messages) over the list's middle.
    void Move(int dy, bool flick)
    {
        const RECT rc = List()->GetPos();
        const POINT from{(rc.left + rc.right) / 2, dy > 0 ? rc.top + 40 : rc.bottom - 40};
        Drag(from, POINT{from.x, from.y + dy}, flick ? 6 : 20, flick ? 16 : 100);
    }
    // Slow drags until the scroll position is within `near` of the top (or of the bottom).
    void DragNear(bool top, int near)
    {
        const int height = List()->GetPos().bottom - List()->GetPos().top;
        for (int i = 0; i < 30; ++i) {
            const int pos = List()->GetScrollPos().cy;
            const int left = top ? pos : List()->GetScrollRange().cy - pos;
            if (left <= near)
                return;
            const int step = std::min(left - (near - 40), height - 100);
            Move(top ? step : -step, false);
        }
    }
};

// A flick towards the earliest row that glides to the top asks for the next earlier messages once
// the rows come to rest there.
TEST_F(ChatFlicks, AFlickThatGlidesToTheTopFetchesEarlierMessages)
{
    OpenWithABatch();
    ASSERT_EQ(Room().HistoryRequestCount(), 1);
    DragNear(true, 300);
    ASSERT_GT(List()->GetScrollPos().cy, 150);
    ASSERT_EQ(Room().HistoryRequestCount(), 1) << "not at the top yet";
    Move(120, true);
    EXPECT_GT(List()->GetScrollPos().cy, 0) << "released before the top";
    EXPECT_EQ(Room().HistoryRequestCount(), 1);
    AdvanceMs(3000);
    EXPECT_EQ(Room().HistoryRequestCount(), 2) << "asked once the glide came to rest at the top";
    EXPECT_EQ(Room().LastHistoryRequest(), (std::pair<int32_t, int32_t>{5, 20}));
    Answer();
    AdvanceMs(100);
    EXPECT_EQ(Chat()->GetRowCount(), 39) << "the next twenty but the one not for the list";
}

// A flick towards the top closed before its glide came to rest asks for nothing: the chat is gone.
TEST_F(ChatFlicks, AGlideThatEndsAfterTheChatClosedAsksForNothing)
{
    OpenWithABatch();
    ASSERT_EQ(Room().HistoryRequestCount(), 1);
    DragNear(true, 300);
    Move(120, true);
    ASSERT_GT(List()->GetScrollPos().cy, 0) << "released before the top";
    ASSERT_TRUE(Tap(L"ChatView_CloseButton"));
    ASSERT_FALSE(Chat()->IsVisible());
    AdvanceMs(3000);
    EXPECT_EQ(Room().HistoryRequestCount(), 1);
    EXPECT_EQ(Chat()->GetPendingCount(), 0);
}

// Scrolled up, a new message offers the jump button; a flick that glides to the latest message
// takes it away.
TEST_F(ChatFlicks, AFlickThatGlidesToTheBottomHidesTheJumpButton)
{
    OpenWithABatch();
    DragNear(true, 600);
    Receive({Message(100, 4096, "While scrolled up", At(3000))});
    AdvanceMs(100);
    ASSERT_TRUE(Chat()->IsJumpShown());
    DragNear(false, 240);
    ASSERT_TRUE(Chat()->IsJumpShown());
    Move(-160, true);
    EXPECT_TRUE(Chat()->IsJumpShown()) << "released before the bottom";
    AdvanceMs(3000);
    EXPECT_EQ(List()->GetScrollPos().cy, List()->GetScrollRange().cy) << "the glide reached the bottom";
    EXPECT_FALSE(Chat()->IsJumpShown());
}

class ChatWithoutHistory : public ChatRules {
protected:
    ChatWithoutHistory() { scenarioJson = ChatScenarioWith(scenarioJson, "history", "[]"); }
};

// A batch of earlier messages is grouped as it goes in above the rows: one sender's messages less
// than 300 s apart share a sender line, another sender or a longer pause starts a new one.
TEST_F(ChatWithoutHistory, AnEarlierBatchIsGroupedAsItGoesInAbove)
{
    ASSERT_TRUE(JoinMeeting());
    Receive({Message(1000, 8192, "The latest", At(5000))});
    ASSERT_EQ(Chat()->GetRowCount(), 1);
    ChatMessageManager::GetInstance()->messageCount = 4;
    OpenChat();
    ASSERT_EQ(Chat()->GetPendingCount(), 4);
    Receive({Message(10, 4096, "First", At(0)), Message(11, 4096, "Same sender, 10 s on", At(10)),
             Message(12, 5120, "Another sender", At(20)), Message(13, 5120, "Much later", At(420))});
    AdvanceMs(100);
    EXPECT_EQ(Chat()->GetPendingCount(), 0);
    ASSERT_EQ(Chat()->GetRowCount(), 5);
    const bool headers[] = {true, false, true, true};
    for (int32_t i = 0; i < 4; ++i) {
        ChatItem* row = RowWithIndex(10 + i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->IsHeaderShown(), headers[i]) << "row " << 10 + i;
    }
    EXPECT_EQ(Chat()->GetRow(0)->GetMessage().messageIndex, 10) << "above the rows that were there";
}

// A live message into the empty store while earlier ones are asked for is no part of the answer,
// also when the answer never comes or comes after the time-out: every earlier message stays to be
// fetched, and the next request asks for all of them.
TEST_F(ChatWithoutHistory, ALiveMessageIsNoPartOfAnAnswerThatNeverCameOrCameLate)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(ChatMessageManager::GetInstance()->GetMessages().empty());
    ChatMessageManager::GetInstance()->messageCount = 4;
    OpenChat();
    ASSERT_EQ(Room().LastHistoryRequest(), (std::pair<int32_t, int32_t>{0, 4}));
    Receive({Message(1000, 8192, "A live message", At(5000))});
    AdvanceMs(100);
    EXPECT_NE(RowWithIndex(1000), nullptr) << "a live message shows at once";
    EXPECT_EQ(Chat()->GetReceivedCount(), 0);
    AdvanceMs(ChatView::kHistoryTimeoutMs);
    Settle();
    EXPECT_EQ(Chat()->GetPendingCount(), 0);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 4) << "no answer came";
    Chat()->OnUpdateChatView();
    EXPECT_EQ(Room().LastHistoryRequest(), (std::pair<int32_t, int32_t>{0, 4})) << "all four asked for again";
    // The answer comes after this request's time-out too: taken in, and nothing is left to fetch.
    AdvanceMs(ChatView::kHistoryTimeoutMs);
    Settle();
    Receive({Message(0, 4096, "One", At(0)), Message(1, 4096, "Two", At(10)), Message(2, 4096, "Three", At(20)),
             Message(3, 4096, "Four", At(30))});
    AdvanceMs(100);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 0);
    EXPECT_EQ(Chat()->GetRowCount(), 5);
}

// An answer that comes into the empty store after its request's time-out is taken in as fetched:
// it is not asked for again.
TEST_F(ChatWithoutHistory, AnAnswerIntoTheEmptyStoreAfterTheTimeoutIsNotAskedForAgain)
{
    ASSERT_TRUE(JoinMeeting());
    ChatMessageManager::GetInstance()->messageCount = 3;
    OpenChat();
    AdvanceMs(ChatView::kHistoryTimeoutMs);
    Settle();
    ASSERT_EQ(Chat()->GetPendingCount(), 0);
    Receive({Message(0, 4096, "One", At(0)), Message(1, 4096, "Two", At(10)), Message(2, 4096, "Three", At(20))});
    AdvanceMs(100);
    EXPECT_EQ(Chat()->GetRowCount(), 3);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 0);
    const int requests = Room().HistoryRequestCount();
    Chat()->OnUpdateChatView();
    EXPECT_EQ(Room().HistoryRequestCount(), requests) << "nothing left to ask for";
}

// One row per message index, and messages that are not for the list get none.
TEST_F(ChatRules, OneRowPerIndex)
{
    ASSERT_TRUE(JoinMeeting());
    Receive({Message(500, 4096, "Once", At(0))});
    Receive({Message(500, 4096, "Once again", At(1)), Message(501, 4096, "Hidden", At(2), false, 1),
             Message(502, 4096, "Shown", At(3))});
    ASSERT_EQ(Chat()->GetRowCount(), 2);
    EXPECT_EQ(Chat()->GetRow(0)->GetMessage().messageIndex, 500);
    EXPECT_EQ(Chat()->GetRow(1)->GetMessage().messageIndex, 502);
}

// At the bottom the list follows a new message after 10 ms; scrolled up it stays and offers the
// jump button.
TEST_F(ChatRules, FollowingAtTheBottom)
{
    ASSERT_TRUE(JoinMeeting());
    ChatMessageManager::GetInstance()->messageCount = 0;
    std::vector<ChatMessageInfo> many;
    for (int i = 0; i < 30; ++i)
        many.push_back(Message(600 + i, i % 2 ? 4096 : 5120, "Line " + std::to_string(i), At(i * 400)));
    Receive(many);
    OpenChat();
    AdvanceMs(ChatView::kScrollToLatestMs);
    Settle();
    DuiLib::CListUI* list = Chat()->GetList();
    ASSERT_GT(list->GetScrollRange().cy, 0);
    EXPECT_EQ(list->GetScrollPos().cy, list->GetScrollRange().cy);

    Receive({Message(700, 4096, "At the bottom", At(20000))});
    EXPECT_FALSE(Chat()->IsJumpShown());
    AdvanceMs(ChatView::kScrollToLatestMs);
    Settle();
    EXPECT_EQ(list->GetScrollPos().cy, list->GetScrollRange().cy);

    list->SetScrollPos(SIZE{0, 100});
    Receive({Message(701, 4096, "Scrolled up", At(21000))});
    AdvanceMs(ChatView::kScrollToLatestMs);
    Settle();
    EXPECT_TRUE(Chat()->IsJumpShown());
    EXPECT_EQ(list->GetScrollPos().cy, 100);
}

// Notification 52 sets both check boxes; a tap sends the state the box takes.
TEST_F(ChatRules, SettingsCheckStates)
{
    ASSERT_TRUE(JoinMeeting());
    ChatSettings* settings = Chat()->GetSettingsPanel();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->GetNotificationCheckBox()->GetCheck()) << "the store's values when built";
    EXPECT_FALSE(settings->GetFullChatCheckBox()->GetCheck());
    // Each box is a Tab stop a reader hears by its row's caption.
    EXPECT_EQ(GetAccessibleNameOfControl(settings->GetNotificationCheckBox()),
              QBTAppUtils::LoadStringFromRes(str::kChatNotifications));
    EXPECT_EQ(GetAccessibleNameOfControl(settings->GetFullChatCheckBox()),
              QBTAppUtils::LoadStringFromRes(str::kShowFullChat));
    for (const auto& [a, b] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        Post(QBTNotificationId::ChatState, a, b);
        EXPECT_EQ(settings->GetNotificationCheckBox()->GetCheck(), a != 0);
        EXPECT_EQ(settings->GetFullChatCheckBox()->GetCheck(), b != 0);
    }
    OpenChat();
    ASSERT_TRUE(Tap(L"ChatView_Setting_Button"));
    ASSERT_TRUE(Tap(L"ChatSettings_Notification_CheckBox"));
    RunPumps(10);
    EXPECT_FALSE(Room().ChatNotificationOn());
    EXPECT_FALSE(settings->GetNotificationCheckBox()->GetCheck());
    // A tap on the list closes the panel.
    const RECT rc = Chat()->GetList()->GetPos();
    TapAt(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    EXPECT_FALSE(settings->IsVisible());
}

// What a participant typed is shown as typed: no markup, no entities.
TEST_F(ChatRules, RemoteTextShownAsTyped)
{
    ASSERT_TRUE(JoinMeeting());
    const std::string typed = "<f 30>big</f> &amp; <b>bold</b>";
    Receive({Message(800, 4096, typed, At(0)), Message(801, 4096, "line\xE2\x80\xA8next", At(1))});
    ChatItem* row = RowWithIndex(800);
    ASSERT_NE(row, nullptr);
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(row->FindSubControl(L"ChatItem_SenderMessage_Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), L"<f 30>big</f> &amp; <b>bold</b>");
    EXPECT_FALSE(label->IsShowHtml());
    EXPECT_NE(GetAccessibleNameOfControl(row).find(L"<b>bold</b>"), std::wstring::npos);
    ChatItem* lines = RowWithIndex(801);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->FindSubControl(L"ChatItem_SenderMessage_Label")->GetText(), L"line\rnext");
}

// A word longer than any line (a pasted key, one letter held down) wraps letter by letter within
// its row, every letter kept.
TEST_F(ChatRules, AnOverlongWordWrapsWithinItsRow)
{
    ASSERT_TRUE(JoinMeeting());
    Receive({Message(810, 4096, std::string(4000, 'w'), At(0)), Message(811, 4096, "after it", At(1))});
    OpenChat();
    Settle();
    ChatItem* row = RowWithIndex(810);
    ASSERT_NE(row, nullptr);
    DuiLib::CControlUI* label = row->FindSubControl(L"ChatItem_SenderMessage_Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), std::wstring(4000, L'w'));
    // Measured as the row lays it out: as wide as a row of words that fills its lines (within a
    // word's width, no more), some 60 lines of about 70 letters each, and the row as tall.
    std::string words;
    for (int i = 0; i < 300; ++i)
        words += "lorem ipsum ";
    Receive({Message(812, 4096, words, At(2))});
    ChatItem* wordsRow = RowWithIndex(812);
    ASSERT_NE(wordsRow, nullptr);
    DuiLib::CControlUI* layout = row->FindSubControl(L"ChatItem_SenderMessage_Layout");
    DuiLib::CControlUI* wordsLayout = wordsRow->FindSubControl(L"ChatItem_SenderMessage_Layout");
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(wordsLayout, nullptr);
    ASSERT_GT(wordsLayout->GetFixedWidth(), 300);
    EXPECT_LE(layout->GetFixedWidth(), wordsLayout->GetFixedWidth() + 60);
    EXPECT_GE(layout->GetFixedWidth(), wordsLayout->GetFixedWidth() - 60);
    EXPECT_GT(label->GetFixedHeight(), 40 * 14);
    EXPECT_GT(row->GetFixedHeight(), label->GetFixedHeight());
}

} // namespace

namespace {

// Any page can host the chat through the hosting registry; one built after messages arrived shows
// them at once, and its close gives the meeting page's panel back.
TEST_F(ChatRules, AChatHostedLateShowsWhatIsStored)
{
    ASSERT_TRUE(JoinMeeting());
    Receive({Message(900, 4096, "Before the second host", At(0)), Message(901, 5120, "And another", At(10))});
    auto* host = new DuiLib::CContainerUI();
    Page()->GetDialogContainer()->Add(host);
    auto* late =
        dynamic_cast<ChatView*>(CreateHostedMeetingDialog(HostedDialogKind::Chat, Window()->GetPaintManager()));
    ASSERT_NE(late, nullptr);
    host->Add(late);
    EXPECT_EQ(late->GetRowCount(), 2);
    Page()->GetMainPanel()->SetEnabled(false);
    late->SetVisible(false);
    EXPECT_TRUE(PanelEnabled());
}

} // namespace
