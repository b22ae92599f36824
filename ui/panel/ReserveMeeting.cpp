/*
 * Runs the booking page: hour rows, layers above them for the day's bookings, the current time and
 * a movable new block, and a side panel with topic and buttons. RefreshPage is the centre: showing
 * the page, a changed meeting list and the timer lead there, and it renews the reference time, the
 * bookings and the new block's place. Drag steps set a pending range, the drag's end commits it,
 * and OnReserveClick sends the committed one. The answer arrives as a notification, or the
 * one-second timer gives up waiting. DoInit has to find the controls before the rest can show
 * anything.
 */
#include "ui/panel/ReserveMeeting.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/panel/PanelLayout.h"
#include "ui/panel/ReserveMeetingTimeLine.h"

namespace {

namespace K = QBTKeyConstants;
namespace R = ReserveMeetingRules;

constexpr int kReserveMeetingTipSeconds = 3;
constexpr DWORD kRichEditEventMask = 0x20001;
constexpr int kTopicExtraWidth = 120;
// Room left between the buttons and the on-screen keyboard's top edge.
constexpr int kKeyboardClearance = 24;

// As tall as the whole time line, so padding inside the layer works as a position on the day.
DuiLib::CVerticalLayoutUI* NewLayer()
{
    auto* layer = new DuiLib::CVerticalLayoutUI();
    // Over the rows from y = 0: the layer takes no room of its own in the list.
    layer->SetPadding({0, -R::kTimeLineHeight, 0, 0});
    layer->SetFixedHeight(R::kTimeLineHeight);
    return layer;
}

} // namespace

ReserveMeeting::ReserveMeeting(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
    : m_paintManager(paintManager), m_callback(callback)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    SetTag(TypeNumber(kPageType));
    RegisterNotifications();
}

ReserveMeeting::~ReserveMeeting()
{
    KillAllTimers();
}

void ReserveMeeting::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : {QBTNotificationId::VirtualKeyboard, QBTNotificationId::BookingMade,
                                 QBTNotificationId::MeetingListUpdated, QBTNotificationId::RegionalFormatsChanged})
        center->RegisterNotification(id, this);
}

void ReserveMeeting::DoInit()
{
    m_list = static_cast<DuiLib::CListUI*>(FindSubControl(L"ReserveMeeting_Calendar_List"));
    // A reader that lands on the day's list hears what it lists.
    if (m_list)
        m_list->SetAccessibleName(LoadStringFromRes(str::kMeetings));
    m_rangeLabel = static_cast<DuiLib::CLabelUI*>(FindSubControl(L"ReserveMeeting_ReserveTime_Label"));
    m_noEditLayout = FindSubControl(L"ReserveMeeting_NoEdit_Layout");
    m_noEditContent = FindSubControl(L"ReserveMeeting_NoEditContent_Layout");
    m_topicLabel = static_cast<DuiLib::CLabelUI*>(FindSubControl(L"ReserveMeeting_MeetingTopic_Label"));
    m_editButton = static_cast<DuiLib::CButtonUI*>(FindSubControl(L"ReserveMeeting_EditMeetingTopic_Button"));
    m_editLayout = FindSubControl(L"ReserveMeeting_Edit_Layout");
    m_topicEdit = static_cast<DuiLib::CRichEditUI*>(FindSubControl(L"ReserveMeeting_MeetingTopic_Edit"));
    m_reserveButton = static_cast<DuiLib::CButtonUI*>(FindSubControl(L"ReserveMeeting_Reserve_Button"));
    m_cancelButton = static_cast<DuiLib::CButtonUI*>(FindSubControl(L"ReserveMeeting_Cancel_Button"));
    m_rightPanel = dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"ReserveMeeting_RightPanel_Layout"));
    // The inset as first laid out is kept here; MakeWayForKeyboard starts from it, so repeated
    // keyboard openings do not add up.
    if (m_rightPanel)
        m_rightPanelInset = m_rightPanel->GetInset();
    if (m_reserveButton) {
        m_reserveButton->SetText(LoadStringFromRes(str::kReserve));
        DuiLib::OnClick(m_reserveButton, this, &ReserveMeeting::OnReserveClick);
    }
    if (m_cancelButton) {
        m_cancelButton->SetText(LoadStringFromRes(str::kCancel));
        DuiLib::OnClick(m_cancelButton, this, &ReserveMeeting::OnCancelClick);
    }
    if (m_editButton) {
        m_editButton->SetAccessibleName(LoadStringFromRes(str::kRename));
        DuiLib::OnClick(m_editButton, this, &ReserveMeeting::OnEditClick);
    }
    if (m_topicEdit) {
        // The entry the pencil opens is spoken by what the pencil does.
        m_topicEdit->SetAccessibleName(LoadStringFromRes(str::kRename));
        m_topicEdit->SetEventMask(kRichEditEventMask);
        DuiLib::OnNotifyType(m_topicEdit, DuiLib::DUI_MSGTYPE_RETURN, this, &ReserveMeeting::OnTopicReturn);
        DuiLib::OnChanged(m_topicEdit, this, &ReserveMeeting::OnTopicChanged);
    }
    if (m_topicLabel)
        m_topicLabel->SetText(LoadStringFromRes(str::kRoomBooking));
    DuiLib::OnNotifyType(m_list, DuiLib::DUI_MSGTYPE_LISTUPDATED, this, &ReserveMeeting::OnListNotify);
    BuildTimeLine();
}

// Rebuilds the list from nothing. The rows go in first and the layers follow; later children are
// drawn over earlier ones, so the new block lies above the current-time row, and that above the
// bookings. m_hourRows is cleared along with the list because it points at the rows just removed.
void ReserveMeeting::BuildTimeLine()
{
    if (!m_list)
        return;
    m_list->RemoveAll();
    m_hourRows.clear();
    const std::vector<std::wstring> labels = QBVReserveMeeting::GetInstance()->BuildHourLabels();
    for (int i = 0; i < R::kRowCount; ++i) {
        auto* row = new ReserveMeetingTimeLine(m_paintManager, m_callback, false, i);
        row->SetTimeText(i < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(i)] : std::wstring());
        m_list->Add(row);
        m_hourRows.push_back(row);
    }
    m_layerBookings = NewLayer();
    m_list->Add(m_layerBookings);
    m_layerNow = NewLayer();
    m_list->Add(m_layerNow);
    m_currentTimeRow = new ReserveMeetingTimeLine(m_paintManager, m_callback, true);
    m_layerNow->Add(m_currentTimeRow);
    m_currentTimeRow->SetVisible(true);
    const int nowMin = NowMinute();
    m_savedScrollPosition = R::CurrentTimeScroll(nowMin);
    m_layerNew = NewLayer();
    m_list->Add(m_layerNew);
    m_newBlock = new ReserveMeetingNewTimeBlock(m_paintManager, m_callback, this);
    m_layerNew->Add(m_newBlock);
    // Hidden until UpdateCurrentReserveTimeBlock has a valid range to place it at.
    m_newBlock->SetVisible(false);
}

// The timer runs while the page is shown. The touch time is renewed before the first tick, as an
// old one would make OnTimer leave the page at once; a timer still set is killed first, so showing
// the page twice does not leave two.
void ReserveMeeting::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        if (m_timer)
            KillTimer(kTimerId);
        m_timer = 0;
        return;
    }
    QBVReserveMeeting::GetInstance()->lastTouchTime = Bsx::CTime::GetTickCount();
    RefreshPage();
    if (m_timer)
        KillTimer(kTimerId);
    m_timer = SetTimer(kTimerId, 1000);
}

// The minute of the last refresh rather than of this moment, so the scroll position and the drag
// rules work from one value until RefreshPage moves referenceTime on.
int ReserveMeeting::NowMinute() const
{
    const QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    return model->MinuteOfDay(model->referenceTime.GetTime() == -1 ? QBVReserveMeeting::Now()
                                                                   : model->referenceTime.GetTime());
}

// The order matters. Minutes are measured against the reference time, so it comes first;
// FitToWindow sets the panel width that SetTopicEditing uses; RebuildExistingBlocks renews the
// bookings from which RefreshFreeTime gets the gaps. The list is scrolled at once, and
// m_scrollPending has SetPos scroll it again after layout, as the rows may not have been laid out
// yet.
void ReserveMeeting::RefreshPage()
{
    QBVReserveMeeting::GetInstance()->referenceTime = Bsx::CTime::GetTickCount();
    FitToWindow();
    for (ReserveMeetingTimeLine* row : m_hourRows)
        row->SetVisible(true);
    if (m_currentTimeRow)
        m_currentTimeRow->SetVisible(true);
    m_savedScrollPosition = R::CurrentTimeScroll(NowMinute());
    RebuildExistingBlocks();
    SetTopicEditing(false);
    RefreshFreeTime();
    m_scrollPending = true;
    if (m_list)
        m_list->SetScrollPos({0, m_savedScrollPosition});
}

void ReserveMeeting::SetPos(RECT rc, bool needInvalidate)
{
    DuiLib::CContainerUI::SetPos(rc, needInvalidate);
    // The scroll range exists only once the rows are laid out, so the first scroll waits for it.
    if (!m_scrollPending || !m_list || m_list->GetScrollRange().cy <= 0)
        return;
    // Cleared so that later layouts leave the user's own scrolling alone.
    m_scrollPending = false;
    m_list->SetScrollPos({0, m_savedScrollPosition});
}

// Without a valid window size the former values stay. Otherwise the right panel gets what the time
// line leaves: 1920 less 1200 is 720.
void ReserveMeeting::FitToWindow()
{
    const PanelLayout::WindowSize size = PanelLayout::MainWindowSize();
    if (!size.valid)
        return;
    const int width = PanelLayout::TimeLineWidth(size.width, size.height);
    if (m_list)
        m_list->SetFixedWidth(width);
    m_rightPanelWidth = size.width - width;
    m_viewportHeight = size.height;
}

// The bookings are refreshed even with no layer to draw them on, since Context takes its busy
// ranges from m_pageBookings. lastBlockEndMinute follows the blocks as they are added, and stays 0
// when there are none.
void ReserveMeeting::RebuildExistingBlocks()
{
    QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    model->lastBlockEndMinute = 0;
    m_pageBookings = model->RefreshTodayBookings();
    if (!m_layerBookings)
        return;
    m_layerBookings->RemoveAll();
    for (const R::StackedBooking& stacked : R::StackBookings(m_pageBookings, *model)) {
        auto* block = new ReserveMeetingExistTimeBlock(m_paintManager, m_callback);
        block->SetBooking(stacked.booking);
        m_layerBookings->Add(block);
        block->Layout(stacked.topPadding, stacked.height, stacked.topBorder);
        model->lastBlockEndMinute = stacked.endMinute;
    }
}

// A fresh snapshot for one step of the rules. The committed range in it does not change during a
// drag, whose steps set the pending one, so steps do not add up. Busy ranges and gaps agree
// because RefreshTodayBookings stores in the model the same list it returns to the page.
R::DragContext ReserveMeeting::Context() const
{
    R::DragContext c;
    const QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    c.committed = m_committedRange;
    c.nowMin = NowMinute();
    c.busy = R::BusyRanges(m_pageBookings, *model);
    c.gaps = model->ComputeFreeGaps();
    return c;
}

// With no gap left, the new block's layer is hidden and the button disabled, so a range committed
// earlier is not sent by a click.
void ReserveMeeting::RefreshFreeTime()
{
    const bool free = !QBVReserveMeeting::GetInstance()->ComputeFreeGaps().empty();
    if (m_layerNew)
        m_layerNew->SetVisible(free);
    if (m_reserveButton)
        m_reserveButton->SetEnabled(free);
    if (!free) {
        if (m_rangeLabel)
            m_rangeLabel->SetText(LoadStringFromRes(str::kNoFreeTimeLeftToday));
        return;
    }
    PlaceNewBlock();
}

// The user's adjustment flag goes into the rules and comes back from them, so they decide whether
// a choice made by hand still stands after a refresh.
void ReserveMeeting::PlaceNewBlock()
{
    const R::Placement placement = R::PlaceNewBlock(Context(), m_userAdjusted);
    if (placement.commit)
        UpdateCurrentReserveTimeBlock(placement.range, true);
    m_userAdjusted = placement.userAdjusted;
}

// A committed range is what gets booked and where the next drag starts; a pending one is shown
// during a drag and waits for OnDragEnd. An invalid range, such as one whose end is not after its
// start, changes nothing.
void ReserveMeeting::UpdateCurrentReserveTimeBlock(MinuteRange range, bool commit)
{
    if (!range.IsValid()) {
        QBT_LOG(1) << "[WinQBT]"
                   << "ReserveMeeting UpdateCurrentReserveTimeBlock is invalid";
        return;
    }
    if (range == m_committedRange) {
        QBT_LOG(1) << "[WinQBT]"
                   << "ReserveMeeting UpdateCurrentReserveTimeBlock not change";
        return;
    }
    QBT_LOG(1) << "[WinQBT]"
               << "ReserveMeeting UpdateCurrentReserveTimeBlock startTime = " << range.start
               << " endTime = " << range.end;
    if (commit)
        m_committedRange = range;
    else
        m_pendingRange = range;
    if (m_newBlock) {
        if (!m_newBlock->IsVisible())
            m_newBlock->SetVisible(true);
        // The layer spans the whole time line, so the two paddings carry the range to the screen.
        const R::BlockPadding padding = R::NewBlockPadding(range);
        m_newBlock->SetPadding({0, padding.top, 0, padding.bottom});
    }
    ShowReserveTimeRange(range);
}

void ReserveMeeting::ShowReserveTimeRange(const MinuteRange& range)
{
    if (!range.IsValid() || !m_rangeLabel)
        return;
    const QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    m_rangeLabel->SetText(model->FormatMinuteOfDay(range.start) + L"-" + model->FormatMinuteOfDay(range.end));
}

// Opening copies the label into the edit box and selects it, so typing replaces the old topic.
// Closing takes the box's text back, or the default topic when it is empty, and fits the label to
// it.
void ReserveMeeting::SetTopicEditing(bool editing)
{
    if (m_noEditLayout)
        m_noEditLayout->SetVisible(!editing);
    if (m_editLayout)
        m_editLayout->SetVisible(editing);
    if (editing) {
        if (m_topicEdit && m_topicLabel) {
            m_topicEdit->SetText(m_topicLabel->GetText());
            m_topicEdit->SetFocus();
            m_topicEdit->SetSelAll();
        }
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
        return;
    }
    std::wstring text = m_topicEdit ? m_topicEdit->GetText() : std::wstring();
    if (text.empty())
        text = LoadStringFromRes(str::kRoomBooking);
    if (m_topicLabel) {
        m_topicLabel->SetText(text);
        const int width = m_topicLabel->MeasureText(99999).cx;
        if (width > 0 && m_rightPanelWidth > kTopicExtraWidth) {
            // In a panel 700 wide, a topic measuring 640 is held to 580 so the extra 120 still
            // fits; one measuring 200 keeps its width and the content around it gets 320.
            const int fixed = std::min(width, m_rightPanelWidth - kTopicExtraWidth);
            m_topicLabel->SetFixedWidth(fixed);
            if (m_noEditContent)
                m_noEditContent->SetFixedWidth(fixed + kTopicExtraWidth);
        }
    }
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
}

// With a window 1080 high and the keyboard's top at 700, the bottom inset becomes 1080 - 700 + 24
// = 404, unless the layout's own is larger. A hidden keyboard, or a top at or below the window's
// height, brings the first inset back.
void ReserveMeeting::MakeWayForKeyboard(bool shown)
{
    if (!m_rightPanel)
        return;
    RECT inset = m_rightPanelInset;
    const int top = shown ? QBTAppData::GetInstance()->GetIntValue(K::Key_VirtualKeyboard_Top) : 0;
    const PanelLayout::WindowSize size = PanelLayout::MainWindowSize();
    if (top > 0 && size.valid && top < size.height)
        inset.bottom = std::max<LONG>(inset.bottom, size.height - top + kKeyboardClearance);
    m_rightPanel->SetInset(inset);
}

void ReserveMeeting::RefreshHourLabels()
{
    const std::vector<std::wstring> labels = QBVReserveMeeting::GetInstance()->BuildHourLabels();
    for (size_t i = 0; i < m_hourRows.size() && i < labels.size(); ++i)
        m_hourRows[i]->SetTimeText(labels[i]);
}

int ReserveMeeting::GetScrollY() const
{
    return m_list ? m_list->GetScrollPos().cy : 0;
}

// Returns the pixels the list really moved, read back after the scroll in case the list stopped
// short of the target. The drag handlers add them to the mouse offset, as the day has slid by that
// much under the pointer.
int ReserveMeeting::AutoScroll(int offset)
{
    if (!m_newBlock || !m_list || m_viewportHeight <= 0 || offset == 0)
        return 0;
    R::ScrollState s;
    s.scrollY = GetScrollY();
    s.blockTopPadding = m_newBlock->GetPadding().top;
    s.blockBottomPadding = m_newBlock->GetPadding().bottom;
    s.viewportHeight = m_viewportHeight;
    s.lastDragOffset = m_lastDragOffset;
    const int target = R::AutoScrollTarget(s, offset);
    if (target == s.scrollY)
        return 0;
    m_list->SetScrollPos({m_list->GetScrollPos().cx, target});
    return GetScrollY() - s.scrollY;
}

// Without a range the block stays as it is, yet the offset is stored for the next AutoScroll. A
// range marks the block as placed by the user, which PlaceNewBlock passes on at the next refresh.
void ReserveMeeting::ApplyDrag(const std::optional<MinuteRange>& range, int offset)
{
    if (range) {
        UpdateCurrentReserveTimeBlock(*range, false);
        m_userAdjusted = true;
    }
    m_lastDragOffset = offset;
}

// The mouse offset plus what the list scrolled becomes minutes. Below the threshold the range is
// left alone, so a shaky press does not shift the start.
void ReserveMeeting::OnStartHandleMove(ReserveMeetingNewTimeBlock*, int offset)
{
    const int d = offset + AutoScroll(offset);
    if (std::abs(d) < R::kDragThreshold)
        return;
    ApplyDrag(R::StartHandleMove(Context(), R::PixelsToMinutes(d)), offset);
}

void ReserveMeeting::OnEndHandleMove(ReserveMeetingNewTimeBlock*, int offset)
{
    const int d = offset + AutoScroll(offset);
    if (std::abs(d) < R::kDragThreshold)
        return;
    ApplyDrag(R::EndHandleMove(Context(), R::PixelsToMinutes(d)), offset);
}

void ReserveMeeting::OnBlockMove(ReserveMeetingNewTimeBlock*, int offset)
{
    const int d = offset + AutoScroll(offset);
    if (std::abs(d) < R::kDragThreshold)
        return;
    int scrollPixels = 0;
    const std::optional<MinuteRange> range = R::BlockMove(Context(), R::PixelsToMinutes(d), scrollPixels);
    if (range && scrollPixels != 0 && m_list) {
        // The floor of 0 covers a viewport taller than the time line: std::clamp needs an upper
        // limit that is not below the lower one.
        const int maxY = std::max(0, R::kTimeLineHeight - m_viewportHeight);
        m_list->SetScrollPos({m_list->GetScrollPos().cx, std::clamp(GetScrollY() + scrollPixels, 0, maxY)});
    }
    ApplyDrag(range, offset);
}

// Commits the pending range, from which the next drag then starts, and clears the offset so that
// drag does not inherit it.
void ReserveMeeting::OnDragEnd(ReserveMeetingNewTimeBlock*)
{
    m_lastDragOffset = 0;
    UpdateCurrentReserveTimeBlock(m_pendingRange, true);
}

// The list's top comes off the mouse position and the scrolled part is added: y 300, top 50 and
// scroll 400 give 650 on the time line. A tap commits at once, with no pending step.
void ReserveMeeting::OnBlockTap(ReserveMeetingNewTimeBlock*, int y)
{
    const int listTop = m_list ? m_list->GetPos().top : 0;
    const int tapMin = R::TapMinute(y - listTop + GetScrollY());
    const std::optional<MinuteRange> range = R::BlockTap(Context(), tapMin);
    if (!range)
        return;
    UpdateCurrentReserveTimeBlock(*range, true);
    m_userAdjusted = true;
}

// A press that reaches the page renews the touch time and so puts off the idle return. On the new
// block's layer, a press and a release within the tolerance on both axes make a tap; events sent
// by that layer end here and do not reach the base class.
void ReserveMeeting::DoEvent(DuiLib::TEventUI& event)
{
    if (event.Type == DuiLib::UIEVENT_BUTTONDOWN)
        QBVReserveMeeting::GetInstance()->lastTouchTime = Bsx::CTime::GetTickCount();
    const bool onNewLayer = m_layerNew && event.pSender == m_layerNew;
    if (onNewLayer && event.Type == DuiLib::UIEVENT_BUTTONDOWN) {
        m_tapPressed = true;
        m_tapPoint = event.ptMouse;
        return;
    }
    if (onNewLayer && event.Type == DuiLib::UIEVENT_BUTTONUP) {
        const bool tap = m_tapPressed && std::abs(event.ptMouse.x - m_tapPoint.x) <= R::kTapTolerance &&
                         std::abs(event.ptMouse.y - m_tapPoint.y) <= R::kTapTolerance;
        m_tapPressed = false;
        if (tap)
            OnBlockTap(nullptr, event.ptMouse.y);
        return;
    }
    if (onNewLayer)
        return;
    DuiLib::CContainerUI::DoEvent(event);
}

void ReserveMeeting::OnListNotify()
{
    if (m_list)
        m_list->SetScrollPos({0, m_savedScrollPosition});
}

void ReserveMeeting::OnEditClick()
{
    SetTopicEditing(true);
}

void ReserveMeeting::OnTopicReturn()
{
    // Enter (the on-screen keyboard's too) ends the editing, as a tap beside the box would.
    SetTopicEditing(false);
}

// The label follows the box during typing, so OnReserveClick can read the topic from the label
// even while editing is still open.
void ReserveMeeting::OnTopicChanged()
{
    if (!m_topicEdit || !m_topicLabel)
        return;
    const std::wstring text = m_topicEdit->GetText();
    m_topicLabel->SetText(text.empty() ? std::wstring(LoadStringFromRes(str::kRoomBooking)) : text);
}

void ReserveMeeting::OnCancelClick()
{
    BackToPanel();
}

void ReserveMeeting::OnReserveClick()
{
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
    const QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    const std::wstring start = QBVReserveMeeting::FormatIsoUtc(model->TimeFromMinuteOfDay(m_committedRange.start));
    const std::wstring end = QBVReserveMeeting::FormatIsoUtc(model->TimeFromMinuteOfDay(m_committedRange.end));
    // A time that could not be formed comes back as an empty text, and nothing is sent then.
    if (start.empty() || end.empty() || !m_committedRange.IsValid())
        return;
    std::wstring topic = LoadStringFromRes(str::kRoomBooking);
    if (m_topicLabel && !m_topicLabel->GetText().empty())
        topic = m_topicLabel->GetText();
    MeetingItem booking;
    booking.topic = Bsx::WideToUtf8(topic);
    booking.startTime = Bsx::WideToUtf8(start);
    booking.endTime = Bsx::WideToUtf8(end);
    booking.auxFlag = false;
    booking.reservationType = ToInt(ReservationType::Endable);
    booking.roomName = QBTAppData::GetInstance()->GetRoomDisplayName();
    // A booking that starts right away is sent as checked in. With the reference at minute 600, a
    // start at 601 still qualifies and one at 602 does not.
    if (m_committedRange.start <= model->MinuteOfDay(model->referenceTime.GetTime()) + 1)
        booking.checkInStatus.assign(1, '1');
    (void)QBTController::GetInstance()->ReserveMeeting(booking);
    // The dialog closes by itself if no answer comes, and the page then says the booking failed.
    DialogFactory::GetInstance()->ShowConnectingDialog(LoadStringFromRes(str::kReservingTheRoom), {.transparent = true},
                                                       kBookingWaitSeconds);
    // Starts the count that OnTimer carries on; -1 stands for no booking waiting.
    m_waitTicks = 0;
}

// The wait ends first, so the timer does not report a failure on top of this answer. A result of 0
// leads back to the panel; any other keeps the page open with its range for another try.
void ReserveMeeting::OnScheduleCalendarResult()
{
    m_waitTicks = -1;
    DialogFactory::GetInstance()->CloseConnectingDialog();
    const int result = QBTAppData::GetInstance()->GetIntValue(K::Key_ScheduleCalendarResult);
    if (result != 0) {
        DialogFactory::GetInstance()->ShowNormalTipDialog(kReserveMeetingTipSeconds, false,
                                                          LoadStringFromRes(str::kTheRoomCouldNotBeReserved));
        return;
    }
    BackToPanel();
}

void ReserveMeeting::BackToPanel()
{
    PageController::GetInstance()->ShowPage(PageType::VexaZeradPanel, true, {});
}

// Notifications also arrive while the page is hidden. A list change can be ignored then, because
// SetVisible refreshes on the next showing. A keyboard that closes also ends the topic's editing.
void ReserveMeeting::OnNotification(QBTNotificationId id, int a, int /*b*/)
{
    switch (id) {
    case QBTNotificationId::MeetingListUpdated:
        if (IsVisible())
            RefreshPage();
        return;
    case QBTNotificationId::VirtualKeyboard:
        MakeWayForKeyboard(a != 0);
        if (a == 0)
            SetTopicEditing(false);
        return;
    case QBTNotificationId::BookingMade:
        OnScheduleCalendarResult();
        return;
    case QBTNotificationId::RegionalFormatsChanged:
        if (!IsVisible())
            return;
        RefreshHourLabels();
        RefreshPage();
        // If the range has not changed, the refresh returns early and leaves the label in the old
        // format, so it is written again here.
        ShowReserveTimeRange(m_committedRange);
        return;
    default:
        return;
    }
}

// One tick a second. The wait is counted first: with a limit of 30, the 31st tick gives up and
// reports the failure. The refresh at second 0 and the idle return are both held back while a
// booking waits, so the timer neither moves the block nor leaves the page before the outcome is
// known.
void ReserveMeeting::OnTimer(uintptr_t id)
{
    if (id != kTimerId)
        return;
    if (m_waitTicks >= 0 && ++m_waitTicks > kBookingWaitSeconds) {
        m_waitTicks = -1;
        DialogFactory::GetInstance()->CloseConnectingDialog();
        DialogFactory::GetInstance()->ShowNormalTipDialog(kReserveMeetingTipSeconds, false,
                                                          LoadStringFromRes(str::kTheRoomCouldNotBeReserved));
    }
    const Bsx::CTime now = Bsx::CTime::GetTickCount();
    if (now.GetSecond() == 0 && m_waitTicks < 0)
        RefreshPage();
    if (now - QBVReserveMeeting::GetInstance()->lastTouchTime > kIdleSeconds && m_waitTicks < 0)
        BackToPanel();
}
