/*
 * Shows the messages held by ChatMessageManager as ChatItem rows in ascending index order and
 * fetches older ones in batches. DoInit looks up the controls, whose pointers are null until then.
 * OnNotification compares the store's running totals with those last seen to tell answers to a
 * request from live messages, and calls RefreshMessages. Live messages are appended through
 * BuildRows; older ones are put in hidden by PrependRows and revealed by a chain of short timers
 * in OnTimer. A request starts in OnUpdateChatView and ends in FinishRequest, which must clear
 * m_pending or no further batch is asked for.
 */
#include "ui/pages/meeting/chat/ChatView.h"

#include <algorithm>

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/TimeFormatUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/KWAccNotifyCenter.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/pages/meeting/chat/ChatItem.h"
#include "ui/pages/meeting/chat/ChatSettings.h"
#include "ui/pages/meeting/chat/ChatTexts.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace {

// One line, vertically centred, measured only (DT_CALCRECT | DT_SINGLELINE | DT_VCENTER).
constexpr UINT kJumpMeasureStyle = 0x424;
// Gap to the card's right edge for the settings panel and the jump strip, and to its bottom edge
// for the jump strip.
constexpr int kEdge = 16;
// Room for the text engine's rounding, so the measured text is never cut at its last letter.
constexpr int kJumpTextAllowance = 8;
constexpr int kSettingsTop = 50;
// Before anything is fetched the list layout starts this far down.
constexpr int kDefaultListTop = 20;

// A time that can't be parsed becomes -1, so callers subtract without checking for failure. Two
// such messages differ by 0 seconds and count as close together.
int64_t SendTimeOf(const ChatMessageInfo& message)
{
    int64_t seconds = 0;
    if (!TimeFormatUtils::ParseISO8601Time(Bsx::Utf8ToWide(message.sendTime), seconds))
        return -1;
    return seconds;
}

// The row builders and the grouping pass skip records that fail this test, without updating the
// sender and time they remember. An unlisted record between two messages of one sender therefore
// leaves those values as they were.
bool IsListed(const ChatMessageInfo& message)
{
    return message.messageKind == ToInt(ChatMessageKind::Chat);
}

// Counts wide characters after conversion, not UTF-8 bytes: an accented letter stored in two bytes
// counts as 1 toward kGroupCharacters.
int TextLength(const ChatMessageInfo& message)
{
    return static_cast<int>(Bsx::Utf8ToWide(message.messageText).size());
}

} // namespace

ChatView::ChatView(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
    : m_paintManager(paintManager), m_callback(callback)
{
    SetName(L"ChatView");
    chat_ui::BuildLayout(kLayoutId, callback, paintManager, this, "ChatView");
}

// Notifications and timers are the two ways this object is called back later, so both are cut
// before it goes. The loop takes the addresses of the timer members because Kill also resets them
// to 0.
ChatView::~ChatView()
{
    chat_ui::Unregister(this);
    for (uintptr_t* timer : {&m_scrollTimer, &m_revealTimer, &m_showListTimer, &m_restoreTimer, &m_timeoutTimer})
        Kill(*timer);
}

// The order matters. Handlers and sizes need the controls found first, and rows take their size
// from the content layout, so InitChatViewDialogSize has to run before stored messages are turned
// into rows at the end.
void ChatView::DoInit()
{
    m_root = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_Root_Container");
    m_settings = page_kit::Find<ChatSettings>(this, L"ChatView_ChatSettings");
    m_mainLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_Main_Layout");
    m_topLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_Top_Layout");
    m_closeButton = page_kit::Find<DuiLib::CButtonUI>(this, L"ChatView_CloseButton");
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"ChatView_Title");
    m_settingButton = page_kit::Find<DuiLib::CButtonUI>(this, L"ChatView_Setting_Button");
    m_contentLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_Content_Layout");
    m_listLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_List_Layout");
    m_list = page_kit::Find<DuiLib::CListUI>(this, L"ChatView_List");
    m_noChatLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_NoChat_Layout");
    m_noChatTips = page_kit::Find<DuiLib::CLabelUI>(this, L"ChatView_NoChatTips");
    m_jumpLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_Jump_Layout");
    m_jumpButtonLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_JumpButton_Layout");
    m_jumpImageLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_JumpImage_Layout");
    m_jumpButton = page_kit::Find<DuiLib::CButtonUI>(this, L"ChatView_JumpButton");
    m_loadingLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_Loading_Layout");
    m_loadingFormerLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatView_Loading_Former_Layout");

    for (DuiLib::CButtonUI* button : {m_closeButton, m_settingButton, m_jumpButton}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &ChatView::OnButtonClicked);
    }
    if (m_list) {
        m_list->OnEvent += DuiLib::MakeDelegate(this, &ChatView::OnListEvent);
        if (DuiLib::CScrollBarUI* bar = m_list->GetVerticalScrollBar())
            bar->OnNotify += DuiLib::MakeDelegate(this, &ChatView::OnButtonClicked);
    }
    if (m_root)
        m_root->OnEvent += DuiLib::MakeDelegate(this, &ChatView::OnRootEvent);
    InitChatViewDialogSize();
    UpdateTexts();
    RegisterNotifications();
    // A host that builds the dialog late (on the first tap of its chat button) still shows what
    // the meeting's chat already holds.
    if (!ChatMessageManager::GetInstance()->GetMessages().empty())
        RefreshMessages(true);
}

void ChatView::RegisterNotifications()
{
    chat_ui::RegisterFor(this, {QBTNotificationId::ChatMessagesReceived, QBTNotificationId::ChatState});
}

// Sizes the card as a share of the monitor, cutting fractions off: a monitor 1920 wide gives 1920
// * 0.66015625 = 1267.5, so 1267. The floating parts are then placed in coordinates relative to
// the card, which is why they use width and height and not the monitor's own position.
void ChatView::InitChatViewDialogSize()
{
    // Starts as zeros because the call's result is ignored; if it leaves the rectangle alone, the
    // sizes come out as 0 and not as random values.
    RECT monitor{0, 0, 0, 0};
    (void)MonitorData::GetInstance()->GetTouchMonitorRect(monitor);
    const int height = static_cast<int>((monitor.bottom - monitor.top) * 0.9166666666666666);
    const int width = static_cast<int>((monitor.right - monitor.left) * 0.66015625);
    if (m_mainLayout) {
        m_mainLayout->SetFixedHeight(height);
        // The card is as wide as its content, centred on the screen.
        m_mainLayout->SetFixedWidth(width);
    }
    if (m_contentLayout) {
        m_contentLayout->SetFixedWidth(width);
        m_contentLayout->SetFixedHeight(height);
    }
    if (m_settings) {
        const int sw = m_settings->GetFixedWidth();
        const int sh = m_settings->GetFixedHeight();
        // Right-aligned: with a card 1267 wide and a panel 300 wide, it spans 951 to 1251, which
        // leaves kEdge free on the right.
        chat_ui::PlaceFloat(m_settings, width - sw - kEdge, kSettingsTop, width - kEdge, sh + kSettingsTop);
    }
    if (m_paintManager && m_jumpLayout && m_jumpButtonLayout && m_jumpImageLayout && m_jumpButton) {
        // The string is measured directly and not read from the button, since DoInit calls
        // UpdateTexts, which sets the button's text, only after this method.
        const SIZE text = chat_ui::MeasureLabelText(m_paintManager, m_jumpButton, chat_ui::Text(str::kJumpToLatest),
                                                    kJumpMeasureStyle, 0);
        // The button draws its text with its own padding on either side.
        const RECT textPadding = m_jumpButton->GetTextPadding();
        const int buttonWidth = text.cx + textPadding.left + textPadding.right + kJumpTextAllowance;
        m_jumpButton->SetFixedWidth(buttonWidth);
        // The strip has to hold the button, the image and the paddings between them. Its width
        // must be set before it is read back below, or the right alignment would use the old
        // width.
        m_jumpLayout->SetFixedWidth(buttonWidth + m_jumpImageLayout->GetFixedWidth() +
                                    m_jumpImageLayout->GetPadding().right + m_jumpButtonLayout->GetPadding().left);
        const int jw = m_jumpLayout->GetFixedWidth();
        const int jh = m_jumpLayout->GetFixedHeight();
        chat_ui::PlaceFloat(m_jumpLayout, width - jw - kEdge, height - jh - kEdge, width - kEdge, height - kEdge);
    }
    if (!m_topLayout || !m_loadingFormerLayout) {
        QBT_LOG(logging::LOG_ERROR)
            << "[WinQBT]Class: ChatView, InitChatViewDialogSize()->ChatViewTopLayout and LoadingFormerLayout is null";
        return;
    }
    // The strip for loading earlier messages sits centred right under the top bar. A strip 100
    // wide on a card 1267 wide starts at (1267 - 100) / 2 = 583.
    const int lw = m_loadingFormerLayout->GetFixedWidth();
    const int lh = m_loadingFormerLayout->GetFixedHeight();
    const int x = (width - lw) / 2;
    const int y = m_topLayout->GetFixedHeight();
    chat_ui::PlaceFloat(m_loadingFormerLayout, x, y, x + lw, y + lh);
}

void ChatView::UpdateTexts()
{
    chat_ui::SetTextOf(m_title, str::kChat);
    chat_ui::SetTextOf(m_noChatTips, str::kNoMessagesYetMessagesSentIn);
    chat_ui::SetTextOf(m_jumpButton, str::kJumpToLatest);
    chat_ui::SetAccNameOf(m_noChatTips, str::kNoMessagesYetMessagesSentIn);
    chat_ui::SetAccNameOf(m_title, str::kChat);
    chat_ui::SetAccNameOf(m_closeButton, str::kClose);
    chat_ui::SetAccNameOf(m_settingButton, str::kSettings);
    // Tab lands on the messages as one list, named as the chat.
    chat_ui::SetAccNameOf(m_list, str::kChat);
}

// Showing makes the control visible before RefreshOnShow, as AnnounceLastMessage stays silent
// while IsVisible is false. Hiding does not cancel an outstanding request: its counters and timers
// keep running, so the answer is still taken into account while the chat is closed.
void ChatView::SetVisible(bool visible)
{
    if (visible) {
        DuiLib::CContainerUI::SetVisible(true);
        if (m_title)
            m_title->SetFocus();
        RefreshOnShow();
        return;
    }
    DuiLib::CContainerUI::SetVisible(false);
    HideSettings();
    PageController::GetInstance()->SetMeetingPageEnabled(true);
}

int ChatView::GetRowCount() const
{
    return m_list ? m_list->GetCount() : 0;
}

ChatItem* ChatView::GetRow(int index) const
{
    return m_list ? dynamic_cast<ChatItem*>(m_list->GetItemAt(index)) : nullptr;
}

bool ChatView::IsJumpShown() const
{
    return m_jumpLayout && m_jumpLayout->IsOwnVisible();
}

// With at least kBatchSize rows the list has enough to show and just scrolls to the end. With
// fewer, a batch is asked for, and while one is pending the loading layout replaces the list, even
// if a few rows exist. The list comes back when FinishRequest refreshes the messages. With nothing
// left to fetch, either the rows or the no-messages text shows at once.
void ChatView::RefreshOnShow()
{
    ShowJumpButton(false);
    const int rows = GetRowCount();
    if (rows >= kBatchSize) {
        Arm(m_scrollTimer, kScrollToLatestMs);
        return;
    }
    OnUpdateChatView();
    if (m_pending > 0) {
        chat_ui::SetVisibleIf(m_noChatLayout, false);
        chat_ui::SetVisibleIf(m_listLayout, false);
        chat_ui::SetVisibleIf(m_loadingLayout, true);
        return;
    }
    chat_ui::SetVisibleIf(m_loadingLayout, false);
    chat_ui::SetVisibleIf(m_noChatLayout, rows <= 0);
    chat_ui::SetVisibleIf(m_listLayout, rows > 0);
    Arm(m_scrollTimer, kScrollToLatestMs);
}

// store->messageCount is how many of the oldest messages are still to be fetched, so each batch is
// taken from its upper end. With 45 left, the request is for 20 starting at 25; once answered, the
// count is 25 and the next request is for 20 starting at 5, then for 5 starting at 0. At 0 nothing
// is asked for.
void ChatView::OnUpdateChatView()
{
    // One request at a time: a second one would have the answers counted against the wrong batch.
    if (m_pending > 0)
        return;
    ChatMessageManager* store = ChatMessageManager::GetInstance();
    const int rows = GetRowCount();
    const int unfetched = store->messageCount;
    const int batch = std::min(unfetched, kBatchSize);
    if (batch <= 0)
        return;
    // All the counters are set before the service is called, because OnNotification measures the
    // answer against them. The two totals are snapshots: records already in the store must not
    // count toward this request.
    m_pending = batch;
    m_requestEnd = unfetched;
    m_received = 0;
    m_receivedIntoEmpty = 0;
    m_earlierSeen = store->GetEarlierRecordCount();
    m_firstSeen = store->GetFirstBatchRecordCount();
    // With rows on screen, the list is pushed down by the strip's height so that the strip does
    // not cover the first message. With no rows there is nothing to push down, and RefreshOnShow
    // uses the full loading layout instead.
    if (rows > 0) {
        MoveChatListPositionVertical(m_loadingFormerLayout ? m_loadingFormerLayout->GetFixedHeight() : 0);
        if (!m_loadingFormerLayout)
            QBT_LOG(logging::LOG_ERROR)
                << "[WinQBT]Class: ChatView, OnUpdateChatView() m_pChatViewLoadingFormerLayout is null";
        ShowLoadingFormerImage(true);
    }
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->RequestChatHistory(unfetched - batch, batch);
    // Armed even when there is no service to ask, so that m_pending is released after the time-out
    // and a later attempt can go out.
    Arm(m_timeoutTimer, kHistoryTimeoutMs);
}

// The two numbers are used for ChatState alone, as the panel's check marks. A message notification
// is not relied on to say how many records came; that is worked out from the store's totals.
void ChatView::OnNotification(QBTNotificationId id, int a, int b)
{
    if (id == QBTNotificationId::ChatState) {
        if (m_settings)
            m_settings->SetChecks(a != 0, b != 0);
        return;
    }
    if (id != QBTNotificationId::ChatMessagesReceived)
        return;
    ChatMessageManager* store = ChatMessageManager::GetInstance();
    const int64_t earlierTotal = store->GetEarlierRecordCount();
    const int64_t firstTotal = store->GetFirstBatchRecordCount();
    // The growth since the last look is what is new: 40 seen and 60 now makes 20. A total that has
    // gone down counts as 0. Both snapshots are moved on right away, so a record is counted in one
    // notification and not again in the next.
    const int earlier = static_cast<int>(std::max<int64_t>(0, earlierTotal - m_earlierSeen));
    const int first = static_cast<int>(std::max<int64_t>(0, firstTotal - m_firstSeen));
    m_earlierSeen = earlierTotal;
    m_firstSeen = firstTotal;
    // Of a batch into the empty store, the records asked for: the earlier messages lie below the
    // count not yet fetched, and a live message comes after all of them.
    const int firstAsked = first - std::min(first, StoredFromIndex(m_requestEnd));
    if (m_pending > 0 && earlier + firstAsked > 0) {
        // The answer to the request, whether the dialog shows or not. A batch into an empty store
        // counts as the answer only until earlier messages land before it: then it was live.
        if (earlier > 0) {
            // Say 2 records came into the empty store and were counted, then 18 earlier ones land
            // before them: 2 - 2 + 18 = 18, so a request for 20 stays open. Without the
            // subtraction it would end two records too soon.
            m_received -= m_receivedIntoEmpty;
            m_receivedIntoEmpty = 0;
        }
        m_receivedIntoEmpty += firstAsked;
        m_received += earlier + firstAsked;
        if (m_received >= m_pending)
            FinishRequest(m_pending);
        // A partial answer makes no rows here. What has arrived waits in the store until the batch
        // is full or the time-out ends the request, so the list is not moved several times for one
        // batch.
        return;
    }
    if (const int late = m_pending > 0 ? 0 : earlier + firstAsked; late > 0) {
        // Earlier messages nobody waits for any more (they came after the time-out): shown all the
        // same, and no longer to be fetched.
        store->messageCount = std::max(0, store->messageCount - late);
        RefreshMessages(false);
        return;
    }
    // What is left is neither earlier nor asked for, so it belongs below the last row.
    RefreshMessages(true);
}

// OnNotification uses this to split a first batch. If the request ended at 45 and six records with
// indexes 40 to 45 arrive, one is at or above 45, so five count as asked for. Before any request
// m_requestEnd is 0, so non-negative indexes all count as live.
int ChatView::StoredFromIndex(int32_t index)
{
    int count = 0;
    for (const ChatMessageInfo& message : ChatMessageManager::GetInstance()->GetMessages())
        count += message.messageIndex >= index ? 1 : 0;
    return count;
}

// lowerBy is the whole batch when the request was answered, or just what arrived when it timed
// out. With 45 unfetched and 12 of 20 received, 33 remain, and the next request starts from there.
// The state is cleared before the refresh, so the refresh already sees no request as pending.
void ChatView::FinishRequest(int lowerBy)
{
    Kill(m_timeoutTimer);
    ChatMessageManager* store = ChatMessageManager::GetInstance();
    store->messageCount = std::max(0, store->messageCount - lowerBy);
    m_pending = 0;
    m_received = 0;
    m_receivedIntoEmpty = 0;
    RefreshMessages(false);
}

// With no rows yet, the whole store is built whichever way is asked for, since there is nothing to
// go above or below. Otherwise append adds what follows the last row, and the other case adds what
// precedes the first. Grouping must be computed before inserting, because PrependRows reads its
// result.
void ChatView::RefreshMessages(bool append)
{
    const int rows = GetRowCount();
    ChatItem* last = rows > 0 ? GetRow(rows - 1) : nullptr;
    if (!last) {
        AppendNewerMessages(-1, nullptr);
        return;
    }
    const int32_t lastIndex = last->GetMessage().messageIndex;
    if (append) {
        const ChatMessageInfo previous = last->GetMessage();
        AppendNewerMessages(lastIndex, &previous);
        return;
    }
    // Earlier messages go above the first row, so only the messages before it are walked: the
    // grouping and the rows come out as over the whole store, at the cost of the new ones.
    const ChatItem* first = GetRow(0);
    const int32_t firstIndex = first ? first->GetMessage().messageIndex : lastIndex;
    ComputeEarlierGrouping(firstIndex);
    InsertEarlierMessages(firstIndex);
}

// An empty list counts as being at the bottom, so the first messages scroll into view instead of
// bringing up the jump button.
bool ChatView::IsAtBottom() const
{
    if (GetRowCount() == 0 || !m_list)
        return true;
    return m_list->GetScrollPos().cy >= m_list->GetScrollRange().cy;
}

// A negative lastIndex means the whole store. Otherwise the store is walked from its end and the
// walk stops at the first index not above lastIndex, which relies on ascending order: with 1 to 10
// stored and 7 shown last, it collects 10, 9, 8 and reverses them.
void ChatView::AppendNewerMessages(int32_t lastIndex, const ChatMessageInfo* previous)
{
    // Must be read before rows are added, since they lengthen the list and a reader who was at the
    // end would no longer seem to be.
    const bool atBottom = IsAtBottom();
    const std::vector<ChatMessageInfo>& stored = ChatMessageManager::GetInstance()->GetMessages();
    // These point into the store's own vector, so the store must not be changed until BuildRows is
    // done with them.
    std::vector<const ChatMessageInfo*> records;
    if (lastIndex < 0) {
        for (const ChatMessageInfo& message : stored)
            records.push_back(&message);
        // Also called when nothing is stored, because BuildRows is what switches to the
        // no-messages text.
        BuildRows(records, nullptr);
    } else {
        for (auto it = stored.rbegin(); it != stored.rend() && it->messageIndex > lastIndex; ++it)
            records.push_back(&*it);
        if (records.empty())
            return;
        std::reverse(records.begin(), records.end());
        BuildRows(records, previous);
    }
    if (atBottom)
        Arm(m_scrollTimer, kScrollToLatestMs);
    else
        ShowJumpButton(true);
}

// The row returned is not in the list yet. Both callers add it to m_list and then call FillRow for
// its text or file name.
ChatItem* ChatView::NewRow(const ChatMessageInfo& message, int cw, int ch)
{
    auto* row = new ChatItem(m_paintManager, m_callback);
    row->SetMessage(message);
    row->SetContentSize(cw, ch);
    row->SetSenderName(Bsx::Utf8ToWide(message.senderName));
    return row;
}

// A file row keeps its header whatever headerShown says, and shows the name in brackets, as in
// [notes.txt].
void ChatView::FillRow(ChatItem* row, const ChatMessageInfo& message, bool headerShown)
{
    if (message.isFile) {
        row->SetHeaderShown(true);
        row->SetIsFile(true);
        row->SetFile(L"[" + Bsx::Utf8ToWide(message.fileName) + L"]", chat_ui::Text(str::kSharedAFile));
        return;
    }
    row->SetIsFile(false);
    row->SetHeaderShown(headerShown);
    row->SetMessageText(Bsx::Utf8ToWide(message.messageText));
}

// Appends a row per listed record that has none yet. A row drops its header if it is not a file,
// has the sender of the message before it, came less than kGroupSeconds after it and the group
// still has room. A message 299 seconds after the previous one can join; at 300 it gets a header.
// previous carries the last existing row into this comparison.
void ChatView::BuildRows(const std::vector<const ChatMessageInfo*>& records, const ChatMessageInfo* previous)
{
    const bool none = records.empty() && GetRowCount() == 0;
    chat_ui::SetVisibleIf(m_listLayout, !none);
    chat_ui::SetVisibleIf(m_loadingLayout, false);
    chat_ui::SetVisibleIf(m_noChatLayout, none);
    if (!m_list)
        return;
    const int cw = m_contentLayout ? m_contentLayout->GetFixedWidth() : ChatItem::kDefaultContentWidth;
    const int ch = m_contentLayout ? m_contentLayout->GetFixedHeight() : ChatItem::kDefaultContentHeight;
    int32_t previousSender = previous ? previous->senderUserId : 0;
    // After a file, or with no previous message, the time starts at 0, so a present-day send time
    // is far more than kGroupSeconds later and the first new row gets a header.
    int64_t previousTime = previous && !previous->isFile ? SendTimeOf(*previous) : 0;
    for (const ChatMessageInfo* record : records) {
        if (!IsListed(*record))
            continue;
        const int64_t t = SendTimeOf(*record);
        const int32_t s = record->senderUserId;
        // A message that already has a row is not added twice, but it still becomes the previous
        // one, so that the next new row is compared with its true neighbour.
        if (HasRowForMessage(record->messageIndex)) {
            previousSender = s;
            previousTime = t;
            continue;
        }
        ChatItem* row = NewRow(*record, cw, ch);
        // The row goes into the list before the group check, because CanJoinPreviousGroup starts
        // at rows - 2 to step over it.
        m_list->Add(row);
        row->SetHeaderShown(true);
        bool header = true;
        if (!record->isFile && s == previousSender && t - previousTime < kGroupSeconds && CanJoinPreviousGroup())
            header = false;
        FillRow(row, *record, header);
        previousSender = s;
        previousTime = t;
    }
    // Once per call and not per row, so a screen reader hears the newest message and not a whole
    // batch.
    if (!records.empty())
        AnnounceLastMessage();
}

// Walks up from the row above the new one to the row with the group's header, adding up text
// lengths. The new text itself is not counted: after 500 and 400 characters the sum is 900, so a
// text of 300 still joins, and the one after it meets 1200 and starts a new group. A file row ends
// the walk at once, since nothing joins a file.
bool ChatView::CanJoinPreviousGroup() const
{
    const int rows = GetRowCount();
    int total = 0;
    for (int i = rows - 2; i >= 0; --i) {
        const ChatItem* row = GetRow(i);
        if (!row)
            return true;
        if (row->IsFile())
            return false;
        if (row->IsHeaderShown())
            return row->GetMessageTextLength() + total < kGroupCharacters;
        total += row->GetMessageTextLength();
    }
    return true;
}

// The two end checks answer for new and for earlier messages without a walk, which keeps adding
// rows cheap. They hold only while rows stay in ascending index order. The search runs from the
// bottom.
bool ChatView::HasRowForMessage(int32_t index) const
{
    const int rows = GetRowCount();
    if (rows == 0)
        return false;
    const ChatItem* last = GetRow(rows - 1);
    const ChatItem* first = GetRow(0);
    if (!last || last->GetMessage().messageIndex < index)
        return false;
    // The rows are in ascending index order: an index below the first has no row either.
    if (first && first->GetMessage().messageIndex > index)
        return false;
    for (int i = rows - 1; i >= 0; --i) {
        const ChatItem* row = GetRow(i);
        if (row && row->GetMessage().messageIndex == index)
            return true;
    }
    return false;
}

// Leaves its result in the messages' showSender flag, which PrependRows passes on as the header
// choice. It can clear the flag but does not set it. The row already first in the list is not
// regrouped.
void ChatView::ComputeEarlierGrouping(int32_t lastIndex)
{
    std::vector<ChatMessageInfo*> earlier = ChatMessageManager::GetInstance()->GetMessagesBefore(lastIndex);
    int total = 0;
    int32_t previousSender = 0;
    int64_t previousTime = 0;
    for (size_t i = 0; i < earlier.size(); ++i) {
        ChatMessageInfo* message = earlier[i];
        if (!message || !IsListed(*message) || message->isFile)
            continue;
        const int n = TextLength(*message);
        const int64_t t = SendTimeOf(*message);
        // The neighbour is taken from the full list, because files are skipped above and never
        // become previousSender. Without this check, texts on either side of a file could be
        // grouped across it.
        const ChatMessageInfo* before = i > 0 ? earlier[i - 1] : nullptr;
        if (i == 0) {
            total = n;
        } else if (!before || before->isFile || total >= kGroupCharacters) {
            total = n;
        } else {
            // The limit is tested before the new length is added, so the message that passes it
            // still belongs to the group: lengths 600 and 500 share a group of 1100, and the third
            // message starts over.
            total += n;
            if (message->senderUserId == previousSender && t - previousTime < kGroupSeconds)
                message->showSender = false;
        }
        previousSender = message->senderUserId;
        previousTime = t;
    }
}

// Rows are inserted hidden here and shown by the reveal timer, which then arms the next stages.
void ChatView::InsertEarlierMessages(int32_t lastIndex)
{
    std::vector<ChatMessageInfo*> earlier = ChatMessageManager::GetInstance()->GetMessagesBefore(lastIndex);
    if (earlier.empty()) {
        // Nothing to reveal: the strip and the list's room for it go at once.
        Arm(m_showListTimer, kShowListMs);
        return;
    }
    m_insertedHeight = PrependRows(earlier);
    Arm(m_revealTimer, kRevealMs);
}

// Returns the summed height of the inserted rows, which later tells how far to scroll so that the
// reader's place is kept.
int ChatView::PrependRows(const std::vector<ChatMessageInfo*>& messages)
{
    if (!m_list)
        return 0;
    const int cw = m_contentLayout ? m_contentLayout->GetFixedWidth() : ChatItem::kDefaultContentWidth;
    const int ch = m_contentLayout ? m_contentLayout->GetFixedHeight() : ChatItem::kDefaultContentHeight;
    int total = 0;
    // Goes from newest to oldest because each row is put at position 0: 5, then 4 above it, then
    // 3, which leaves them ascending.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        const ChatMessageInfo* message = *it;
        if (!message || !IsListed(*message) || HasRowForMessage(message->messageIndex))
            continue;
        ChatItem* row = NewRow(*message, cw, ch);
        m_list->AddAt(row, 0);
        FillRow(row, *message, message->showSender);
        total += row->GetFixedHeight();
        // Hidden until the reveal timer. The new rows form one unbroken hidden run at the top, and
        // OnTimer counts on that to find where they end.
        row->SetVisible(false);
    }
    return total;
}

// Silent while the chat is hidden. PrependRows does not call it, so older messages added above are
// not read out.
void ChatView::AnnounceLastMessage()
{
    const int rows = GetRowCount();
    if (!IsVisible() || rows == 0)
        return;
    if (ChatItem* last = GetRow(rows - 1))
        CKWAccNotifyCenter::GetInstance()->Notify(GetAccessibleNameOfControl(last));
}

void ChatView::MoveChatListPositionVertical(int y)
{
    if (!m_listLayout) {
        QBT_LOG(logging::LOG_ERROR)
            << "[WinQBT]Class: ChatView, MoveChatListPositionVertical() m_pChatItemListLayout is null";
        return;
    }
    // The top padding is what moves the list: 0 removes the room for the loading strip, and a
    // negative value stands for the default.
    m_listLayout->SetPadding(RECT{0, y < 0 ? kDefaultListTop : y, 0, 0});
}

void ChatView::ShowJumpButton(bool show)
{
    if (!m_jumpLayout) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]Class: ChatView, ShowJumpButton() m_pJumpLayout is null";
        return;
    }
    m_jumpLayout->SetVisible(show);
}

void ChatView::ShowLoadingFormerImage(bool show)
{
    if (!m_loadingFormerLayout) {
        QBT_LOG(logging::LOG_ERROR)
            << "[WinQBT]Class: ChatView, ShowLoadingFormerImage() m_pChatViewLoadingFormerLayout is null";
        return;
    }
    m_loadingFormerLayout->SetVisible(show);
}

void ChatView::HideSettings()
{
    chat_ui::SetVisibleIf(m_settings, false);
}

void ChatView::ScrollToLatest()
{
    if (!m_list)
        return;
    // The rows just added are laid out first, so that the end is where the last row is now.
    if (m_paintManager)
        m_paintManager->UpdateLayout();
    m_list->EndDown();
}

// One handler serves several controls and tells them apart by sender; notifications other than
// clicks are passed over.
bool ChatView::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    if (msg->pSender == m_closeButton) {
        Close();
    } else if (msg->pSender == m_settingButton) {
        chat_ui::SetVisibleIf(m_settings, true);
    } else if (msg->pSender == m_jumpButton) {
        HideSettings();
        ScrollToLatest();
        ShowJumpButton(false);
        if (m_list && GetRowCount() > 0)
            m_list->SelectItem(GetRowCount() - 1, true, false);
    }
    return true;
}

void ChatView::Close()
{
    SetVisible(false);
    // A reader goes back to where it was before the chat (the Chat button).
    ReaderFocus::KeepOnTop();
}

void ChatView::DoEvent(DuiLib::TEventUI& event)
{
    // Escape is used up here while the chat is visible and does not reach the base class. It
    // closes one level at a time, so with the settings open a second press is needed to close the
    // chat.
    if (event.Type == DuiLib::UIEVENT_KEYDOWN && event.chKey == VK_ESCAPE && IsVisible()) {
        if (m_settings && m_settings->IsVisible()) {
            HideSettings();
            // The focus goes back to the button that opens the panel, so keyboard users are not
            // left inside a hidden one.
            if (m_settingButton && m_paintManager)
                m_paintManager->SetFocus(m_settingButton);
        } else {
            Close();
        }
        return;
    }
    DuiLib::CContainerUI::DoEvent(event);
}

bool ChatView::OnListEvent(DuiLib::TEventUI* event)
{
    if (!event || !m_list)
        return true;
    // A glide that comes to rest after the chat was closed asks for nothing.
    if (!IsVisible())
        return true;
    if (event->Type == DuiLib::UIEVENT_LISTMOVE_BEGIN) {
        HideSettings();
    } else if (event->Type == DuiLib::UIEVENT_LISTMOVE_END) {
        // Coming to rest at the very top is the signal to fetch older messages. A list too short
        // to scroll also has position 0, so it asks too.
        if (GetRowCount() == 0 || m_list->GetScrollPos().cy == 0)
            OnUpdateChatView();
        else if (IsAtBottom())
            ShowJumpButton(false);
    }
    return true;
}

bool ChatView::OnRootEvent(DuiLib::TEventUI* event)
{
    if (!event || event->Type != DuiLib::UIEVENT_BUTTONDOWN || !m_settings || !m_settings->IsVisible())
        return true;
    const RECT rc = m_settings->GetPos();
    const POINT pt = event->ptMouse;
    // A press exactly on the panel's border counts as inside and leaves it open.
    if (pt.x < rc.left || pt.x > rc.right || pt.y < rc.top || pt.y > rc.bottom)
        HideSettings();
    return true;
}

// Stops the running timer first, so a member stands for one timer at most and arming again
// restarts the wait. Several messages within kScrollToLatestMs thus lead to a single scroll.
void ChatView::Arm(uintptr_t& timer, uint32_t ms)
{
    Kill(timer);
    timer = SetTimer(0, ms);
}

void ChatView::Kill(uintptr_t& timer)
{
    if (timer != 0)
        KillTimer(timer);
    // Zero means not armed; IsTimeoutArmed and the check above both depend on it.
    timer = 0;
}

// Each branch kills its timer first, since a timer set this way would otherwise fire again.
// Earlier messages pass through three stages: reveal the rows, show the list without the loading
// strip, then restore the scroll position. The pauses between them let one change settle before
// the next.
void ChatView::OnTimer(uintptr_t id)
{
    if (id == m_scrollTimer) {
        Kill(m_scrollTimer);
        ScrollToLatest();
        ShowJumpButton(false);
    } else if (id == m_revealTimer) {
        Kill(m_revealTimer);
        int revealed = 0;
        // Stops at the first row already visible, which is the old first row, so the cost follows
        // the number of new rows.
        for (int i = 0; i < GetRowCount(); ++i) {
            ChatItem* row = GetRow(i);
            if (!row || row->IsOwnVisible())
                break;
            row->SetVisible(true);
            ++revealed;
        }
        Arm(m_showListTimer, kShowListMs);
        // The list is hidden while it grows, so the reader does not see it jump; the next stage
        // shows it again.
        if (revealed > 0)
            chat_ui::SetVisibleIf(m_listLayout, false);
    } else if (id == m_showListTimer) {
        Kill(m_showListTimer);
        const bool none = GetRowCount() == 0;
        chat_ui::SetVisibleIf(m_noChatLayout, none);
        chat_ui::SetVisibleIf(m_loadingLayout, false);
        chat_ui::SetVisibleIf(m_listLayout, !none);
        ShowLoadingFormerImage(false);
        MoveChatListPositionVertical(0);
        Arm(m_restoreTimer, kRestoreScrollMs);
    } else if (id == m_restoreTimer) {
        Kill(m_restoreTimer);
        if (m_list) {
            if (m_paintManager)
                m_paintManager->UpdateLayout();
            // The layout has just been updated so that the new rows count in the scroll range.
            // With 600 pixels inserted the position is 600 - 47 = 553: the old first row sits 47
            // pixels below the top edge, with the end of the earlier messages above it.
            m_list->SetScrollPos(SIZE{m_list->GetScrollPos().cx, m_insertedHeight - kRevealedPeek});
        }
    } else if (id == m_timeoutTimer) {
        Kill(m_timeoutTimer);
        // What did arrive is fetched; the rest is asked for again when the top is reached next.
        FinishRequest(m_received);
    }
}
