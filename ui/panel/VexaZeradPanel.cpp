/*
 * Runs the page that shows the room name, the clock, today's bookings and whether the room is in
 * use. RefreshPanel redraws it from the stored settings and the QBVReserveMeeting model, whose
 * reference time is the moment the clock and the room status go by. The timer runs while the page
 * is visible; it redraws at each new minute and drives calendar refreshes and timeouts.
 * Notifications bring in new lists and the results of deletions, and m_shownBookings carries the
 * bookings from the list to the room status.
 */
#include "ui/panel/VexaZeradPanel.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/TimeFormatUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "services/schedule/ScheduleWindow.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/settings/SettingsInMeetingDialog.h"
#include "ui/panel/PanelFields.h"
#include "ui/panel/PanelLayout.h"
#include "ui/panel/QBVReserveMeeting.h"

namespace {

namespace K = QBTKeyConstants;

// Both periods are in seconds: ten minutes normally, one hour while the schedule window is active.
constexpr int64_t kRefreshPeriod = 600;
constexpr int64_t kRefreshPeriodQuiet = 3600;
// Tried from first to last by ChooseRoomNameFont; kRoomNameLastFont is taken without measuring
// when none of them fits.
constexpr int kRoomNameFonts[] = {59, 51, 44};
constexpr int kRoomNameLastFont = 35;

} // namespace

VexaZeradPanel::VexaZeradPanel(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_owner(owner), m_lastCalendarRefresh(Bsx::CTime::GetTickCount())
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(kPageType));
    RegisterNotifications();
}

VexaZeradPanel::~VexaZeradPanel()
{
    KillAllTimers();
    // The image service was handed this panel as a sink and m_root as a target, so both are
    // withdrawn before they go, or a late download could reach destroyed objects.
    QBVBackgroundImage::GetInstance()->ForgetSink(this);
    if (m_root)
        QBVBackgroundImage::GetInstance()->ForgetControl(m_root);
}

void VexaZeradPanel::DoInit()
{
    m_root = page_kit::Find<DuiLib::CContainerUI>(this, L"VexaZeradPanel_Container");
    m_mainLayout = FindSubControl(L"VexaZeradPanel_MainPage_Layout");
    m_settingButton = page_kit::Find<DuiLib::CButtonUI>(this, L"VexaZeradPanel_Setting_Button");
    m_topInterval = FindSubControl(L"VexaZeradPanel_TopInterval_Control");
    m_timeLayout = FindSubControl(L"VexaZeradPanel_Time_Layout");
    m_timeLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"VexaZeradPanel_Time_Label");
    m_dateLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"VexaZeradPanel_Date_Label");
    m_roomNameLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"VexaZeradPanel_RoomName_Label");
    m_errorLayout = FindSubControl(L"VexaZeradPanel_ErrorTips_Layout");
    m_errorLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"VexaZeradPanel_ErrorTips_Label");
    m_list = page_kit::Find<DuiLib::CListUI>(this, L"VexaZeradPanel_Meeting_List");
    // A reader that lands on the day's list hears what it lists.
    if (m_list)
        m_list->SetAccessibleName(LoadStringFromRes(str::kMeetings));
    m_statusLayout = FindSubControl(L"VexaZeradPanel_RoomStatus_Layout");
    m_statusLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"VexaZeradPanel_RoomStatus_Label");
    m_reserveButton = page_kit::Find<DuiLib::CButtonUI>(this, L"VexaZeradPanel_Reserve_Button");
    m_refreshGif = page_kit::Find<DuiLib::CGifAnimUI>(this, L"VexaZeradPanel_MeetingRefresh_Gif");
    if (m_settingButton) {
        m_settingButton->SetText(LoadStringFromRes(str::kSettings));
        DuiLib::OnClick(m_settingButton, this, &VexaZeradPanel::OnSettingClick);
    }
    DuiLib::OnClick(m_reserveButton, this, &VexaZeradPanel::OnReserveClick);
    if (m_list)
        m_list->OnEvent += DuiLib::MakeDelegate(this, &VexaZeradPanel::OnListEvent);
    ApplyBackground();
}

void VexaZeradPanel::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        RefreshPanel();
        StartTimer();
        return;
    }
    // No redraw, poll or timeout runs from the timer while the page is hidden. Clearing m_timer
    // tells StartTimer that there is nothing to kill.
    if (m_timer)
        KillTimer(kTimerId);
    m_timer = 0;
}

void VexaZeradPanel::SetContentEnabled(bool enabled)
{
    if (m_mainLayout)
        m_mainLayout->SetEnabled(enabled);
}

void VexaZeradPanel::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : {QBTNotificationId::MeetingListUpdated, QBTNotificationId::BookingDeleted,
                                 QBTNotificationId::WebSettingsUpdated, QBTNotificationId::ReleaseNote,
                                 QBTNotificationId::PanelMeetingState, QBTNotificationId::RegionalFormatsChanged})
        center->RegisterNotification(id, this);
}

void VexaZeradPanel::OnNotification(QBTNotificationId id, int /*a*/, int /*b*/)
{
    switch (id) {
    case QBTNotificationId::MeetingListUpdated:
        OnMeetingListChanged();
        return;
    case QBTNotificationId::BookingDeleted:
        OnDeleteCalendarResult();
        return;
    case QBTNotificationId::WebSettingsUpdated:
        if (!IsVisible())
            return;
        RefreshPanel();
        ApplyBackground();
        StartTimer();
        return;
    case QBTNotificationId::ReleaseNote:
    case QBTNotificationId::RegionalFormatsChanged:
        // Nothing is lost while hidden, since SetVisible makes the same two calls at the next
        // show.
        if (!IsVisible())
            return;
        RefreshPanel();
        StartTimer();
        return;
    case QBTNotificationId::PanelMeetingState:
        if (!IsVisible())
            return;
        UpdateClock();
        RefreshMeetingList();
        return;
    default:
        return;
    }
}

void VexaZeradPanel::RefreshPanel()
{
    // The order matters. The reference time comes first because the clock and the room status read
    // it. ApplyWebSettings decides whether the list is visible, and RefreshMeetingList skips a
    // hidden list. The list fills m_shownBookings, which UpdateRoomStatus goes through.
    // AdjustLayout is last because it measures the texts set before it.
    QBVReserveMeeting::GetInstance()->referenceTime = Bsx::CTime::GetTickCount();
    if (m_roomNameLabel)
        m_roomNameLabel->SetText(Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName()));
    UpdateClock();
    ApplyWebSettings();
    RefreshMeetingList();
    UpdateRoomStatus();
    AdjustLayout();
}

void VexaZeradPanel::UpdateClock()
{
    const int64_t reference = QBVReserveMeeting::GetInstance()->referenceTime.GetTime();
    // Whole minutes of the reference time, which OnTimer compares with the current minute. A
    // reference of 125 seconds gives 2, so the first tick at or after 180 redraws the page.
    m_clockMinute = reference / 60;
    const TimeFormatUtils* time = TimeFormatUtils::GetInstance();
    if (m_timeLabel)
        m_timeLabel->SetText(time->FormatTimeOfDay(reference));
    if (m_dateLabel)
        m_dateLabel->SetText(time->FormatWithPattern(reference, LoadStringFromRes(str::kId2631)));
}

void VexaZeradPanel::ApplyWebSettings()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const LoginInfo login = store->GetLoginInfo();
    // Type 0 means the room has no calendar: the error text takes the place of the list, and the
    // reserve button is hidden whatever the device.
    const int calendarType = PanelFields::CalendarType(login);
    const std::wstring error =
        calendarType == 0 ? std::wstring(LoadStringFromRes(str::kThisRoomHasNoCalendarConnect)) : std::wstring();
    if (m_errorLayout)
        m_errorLayout->SetVisible(!error.empty());
    if (m_list)
        m_list->SetVisible(error.empty());
    if (m_errorLabel && !error.empty())
        m_errorLabel->SetText(error);
    if (!m_reserveButton)
        return;
    bool show = false;
    // Booking must not be disabled and there must be a calendar. A panel device then shows the
    // button at once; other devices show it only if the capability byte is not zero.
    if (!PanelFields::ReserveDisabled(login) && calendarType != 0) {
        if (PanelFields::PanelDevice(login)) {
            show = true;
        } else {
            const bool outRoom = store->meetingCapabilities[MeetingCapabilityByte::kOutRoomDisplay] != 0;
            QBT_LOG(1) << "[WinQBT]"
                       << "QBV Check: supportOutRoomDisplay = " << (outRoom ? 1 : 0);
            show = outRoom;
        }
    }
    m_reserveButton->SetVisible(show);
}

void VexaZeradPanel::RefreshMeetingList()
{
    if (!m_list || !m_list->IsVisible())
        return;
    // Any refill of the visible list counts as the answer to a pull, and clearing the flag lets
    // the next pull start a refresh.
    if (m_pullRefreshing) {
        m_pullRefreshing = false;
        ShowRefreshIndicator(false);
    }
    m_list->RemoveAll();
    const std::vector<MeetingItem> bookings = QBVReserveMeeting::GetInstance()->RefreshTodayBookings();
    // A day without bookings still gets one row, a placeholder, so that the list is not left
    // blank.
    if (bookings.empty()) {
        auto* row = new QBPanelMeetingListItem(m_paintManager, m_owner, this);
        row->SetPlaceholder(true);
        m_list->Add(row);
    }
    for (const MeetingItem& booking : bookings) {
        auto* row = new QBPanelMeetingListItem(m_paintManager, m_owner, this);
        row->SetMeeting(booking);
        m_list->Add(row);
    }
    m_shownBookings = bookings;
}

void VexaZeradPanel::UpdateRoomStatus()
{
    if (!m_statusLayout || !m_statusLabel || !m_reserveButton)
        return;
    QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    const int64_t reference = model->referenceTime.GetTime();
    // A meeting number on its own makes the room in use; the bookings are looked at only when
    // there is none.
    bool inUse = !QBTAppData::GetInstance()->GetMeetingInfo().meetingNumber.empty();
    for (const MeetingItem& booking : m_shownBookings) {
        if (inUse)
            break;
        if (model->GetBookingState(booking) == BookingInProgress) {
            inUse = true;
            break;
        }
        const int64_t start = QBVReserveMeeting::ParseTime(booking.startTime);
        const int64_t end = QBVReserveMeeting::ParseTime(booking.endTime);
        // A time of -1 is unusable and rules the booking out. Both ends are excluded: for 10:00 to
        // 10:30 this holds at 10:01 but not at exactly 10:00 or 10:30, where only GetBookingState
        // can make the room in use.
        inUse = start != -1 && end != -1 && start < reference && reference < end;
    }
    m_roomInUse = inUse;
    m_statusLayout->SetBkColor(inUse ? kInUseColor : kAvailableColor);
    m_statusLabel->SetText(LoadStringFromRes(inUse ? str::kInUse : str::kAvailable));
    m_reserveButton->SetText(LoadStringFromRes(inUse ? str::kReserveLater : str::kReserve));
}

SIZE VexaZeradPanel::MeasureRoomName(int font) const
{
    if (!m_roomNameLabel || m_roomNameLabel->GetText().empty())
        return {1, 88};
    const int previous = m_roomNameLabel->GetFont();
    // The label itself does the measuring, so its font is switched and then put back. The huge
    // width keeps the name on one line, and the text padding is taken off the result: 640 with
    // paddings of 20 and 20 gives 600.
    m_roomNameLabel->SetFont(font);
    SIZE size = m_roomNameLabel->MeasureText(99999);
    m_roomNameLabel->SetFont(previous);
    const RECT padding = m_roomNameLabel->GetTextPadding();
    size.cx -= padding.left + padding.right;
    return size;
}

void VexaZeradPanel::ChooseRoomNameFont(int nameWidth)
{
    if (!m_roomNameLabel)
        return;
    // The first font in which the name fits on one line wins. If the three measure 900, 780 and
    // 670 wide and nameWidth is 700, 44 is taken; at 600 none fits and the last font is used.
    for (int font : kRoomNameFonts) {
        if (MeasureRoomName(font).cx <= nameWidth) {
            m_roomNameLabel->SetFont(font);
            return;
        }
    }
    m_roomNameLabel->SetFont(kRoomNameLastFont);
}

void VexaZeradPanel::AdjustLayout()
{
    const PanelLayout::WindowSize size = PanelLayout::MainWindowSize();
    if (!size.valid)
        return;
    const PanelLayout::PanelMetrics m = PanelLayout::ForPanel(size.width, size.height);
    if (m_roomNameLabel)
        m_roomNameLabel->SetPadding({m.left, 0, m.right, 0});
    if (m_errorLabel)
        m_errorLabel->SetPadding({m.columnWidth + m.left, 100, m.right, 0});
    // The font must be set before the name's height is measured below, as the wrapped height
    // depends on it.
    ChooseRoomNameFont(m.nameWidth);
    // The header is as high as the taller of the room name (in its chosen font, wrapped to its
    // width) and the time over the date; the heights are compared, not the texts' widths.
    int nameHeight = 1;
    if (m_roomNameLabel) {
        const SIZE measured =
            m_roomNameLabel->GetText().empty() ? SIZE{1, 88} : m_roomNameLabel->MeasureText(std::max(1, m.nameWidth));
        nameHeight = measured.cx > 0 ? measured.cy : 0;
    }
    // The heights of time and date are added, each at least its label's fixed height. With 80 and
    // 40 the column is 120 high: a name of 88 leaves the header at 120, a wrapped name of 140
    // raises it to 140.
    int columnHeight = 0;
    for (DuiLib::CLabelUI* label : {m_timeLabel, m_dateLabel})
        columnHeight +=
            label ? std::max(label->GetFixedHeight(), static_cast<int>(label->MeasureText(m.columnWidth).cy)) : 1;
    const int headerHeight = std::max(nameHeight, columnHeight);
    if (m_topInterval)
        m_topInterval->SetFixedHeight(m.topHeight);
    // Our layouts size a row by its own height, so the header row follows its columns.
    if (DuiLib::CControlUI* title = FindSubControl(L"VexaZeradPanel_Title_Layout"))
        title->SetFixedHeight(headerHeight);
    if (m_timeLayout) {
        m_timeLayout->SetFixedWidth(m.columnWidth);
        m_timeLayout->SetFixedHeight(headerHeight);
    }
    if (m_roomNameLabel) {
        m_roomNameLabel->SetFixedWidth(std::max(1, m.nameWidth));
        m_roomNameLabel->SetFixedHeight(headerHeight);
    }
    if (m_statusLabel)
        m_statusLabel->SetPadding({m.statusInset, 0, 0, 0});
    if (m_reserveButton)
        m_reserveButton->SetPadding({0, 0, m.reserveInset, 0});
}

void VexaZeradPanel::ApplyBackground()
{
    const std::string url = PanelFields::BackgroundUrl(QBTAppData::GetInstance()->GetWebSettings());
    if (url.empty()) {
        if (m_root)
            m_root->SetBkImage(QBVBackgroundImage::kBuiltInBackground);
        return;
    }
    QBVBackgroundImage::GetInstance()->RequestBackgroundImage(this, url);
}

void VexaZeradPanel::OnBackgroundImageDownloaded(const Bsx::CStringT& localPath)
{
    QBVBackgroundImage::GetInstance()->ApplyBackgroundImage(m_paintManager, m_root, localPath);
}

void VexaZeradPanel::ShowRefreshIndicator(bool show)
{
    if (m_list)
        m_list->SetHeaderVisible(show);
    if (!m_refreshGif)
        return;
    m_refreshGif->SetVisible(show);
    if (show)
        m_refreshGif->PlayGif();
    else
        m_refreshGif->StopGif();
}

void VexaZeradPanel::RequestCalendarRefresh()
{
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->RefreshCalendar();
    // Stamped even when there is no service, so the periodic refresh waits a full period after a
    // pull.
    m_lastCalendarRefresh = Bsx::CTime::GetTickCount();
}

void VexaZeradPanel::OnPress(POINT point)
{
    m_pullStartPoint = point;
    m_pullPressed = true;
}

void VexaZeradPanel::OnRelease(POINT point)
{
    // The pull must be longer than kPullDistance; an equal one does nothing. m_pullPressed demands
    // a press before it, and m_pullRefreshing blocks a second request until RefreshMeetingList has
    // cleared it.
    if (point.y - m_pullStartPoint.y > kPullDistance && m_pullPressed && !m_pullRefreshing) {
        m_pullRefreshing = true;
        ShowRefreshIndicator(true);
        RequestCalendarRefresh();
    }
    m_pullPressed = false;
}

bool VexaZeradPanel::OnListEvent(DuiLib::TEventUI* event)
{
    if (!event || event->pSender != m_list)
        return true;
    if (event->Type == DuiLib::UIEVENT_LISTMOVE_BEGIN)
        OnPress(event->ptMouse);
    else if (event->Type == DuiLib::UIEVENT_LISTMOVE_END)
        OnRelease(event->ptMouse);
    // DuiLib goes on to the list's own handling when a delegate returns true, so watching the pull
    // does not take the event away from the list.
    return true;
}

void VexaZeradPanel::DoEvent(DuiLib::TEventUI& event)
{
    // Presses on the list or on a direct child reach the same two handlers as the list's move
    // events. They are consumed here and not passed to the base class.
    const bool fromList = m_list && event.pSender && (event.pSender == m_list || event.pSender->GetParent() == m_list);
    if (fromList && event.Type == DuiLib::UIEVENT_BUTTONDOWN) {
        OnPress(event.ptMouse);
        return;
    }
    if (fromList && event.Type == DuiLib::UIEVENT_BUTTONUP) {
        OnRelease(event.ptMouse);
        return;
    }
    DuiLib::CContainerUI::DoEvent(event);
}

void VexaZeradPanel::OnReserveClick()
{
    if (QBVReserveMeeting::GetInstance()->ComputeFreeGaps().empty()) {
        DialogFactory::GetInstance()->ShowDialog(DialogType::PanelNotice, {.closeCurrent = true, .force = true}, {});
        return;
    }
    PageController::GetInstance()->ShowPage(PageType::ReserveMeeting, true, {});
}

void VexaZeradPanel::OnSettingClick()
{
    ShowSettings();
}

void VexaZeradPanel::ShowSettings()
{
    if (!m_root)
        return;
    if (!m_settingsDialog) {
        m_settingsDialog = new SettingsInMeetingDialog();
        // Added hidden: its first show is then a change of visibility like every later one.
        m_settingsDialog->SetVisible(false);
        m_root->Add(m_settingsDialog);
    }
    m_settingsDialog->SetVisible(true);
    // The dialog gives the content back when it hides (PageController::SetMeetingPageEnabled).
    SetContentEnabled(false);
}

void VexaZeradPanel::OnMeetingItemClick(QBPanelMeetingListItem* item)
{
    if (!item)
        return;
    // Copied, so the steps below do not depend on the row. The selection is stored for each
    // clicked booking, though only two reservation types open the dialog.
    const MeetingItem booking = item->GetMeeting();
    QBTAppData::GetInstance()->SetSelectedMeeting(booking);
    const auto type = static_cast<ReservationType>(booking.reservationType);
    if (type == ReservationType::DescribedOnly || type == ReservationType::Endable)
        DialogFactory::GetInstance()->ShowDialog(DialogType::EndBookingConfirm, {.closeCurrent = true, .force = true},
                                                 {});
}

void VexaZeradPanel::OnMeetingListChanged()
{
    RefreshMeetingList();
    UpdateRoomStatus();
    // A list that has just arrived counts as a refresh and puts off the next periodic one.
    m_lastCalendarRefresh = Bsx::CTime::GetTickCount();
}

void VexaZeradPanel::OnDeleteCalendarResult()
{
    QBTAppData* store = QBTAppData::GetInstance();
    bool waiting = false;
    store->GetBoolValue(K::Key_DidTapToDeleteCalendar, waiting);
    const int result = store->GetIntValue(K::Key_DeleteCalendarResult);
    // The same notification answers a deletion tapped by the user and an automatic release. While
    // the tap flag is set the answer goes to the user's deletion; otherwise it belongs to the
    // oldest pending release.
    if (!waiting && !m_pendingReleases.empty()) {
        // The answer to an automatic release: its notice goes out only when it was given back.
        const PendingRelease pending = m_pendingReleases.front();
        // Removed before the result is checked, so a refused release also uses up its entry and
        // the next answer meets the next release.
        m_pendingReleases.pop_front();
        if (result != 0) {
            QBT_LOG(1) << "[WinQBT]Class: VexaZeradPanel, OnDeleteCalendarResult(), release refused, result = "
                       << result << ", no notice sent";
            return;
        }
        switch (pending.action.kind) {
        case PanelAutoRelease::ReleaseKind::Single:
            SendReleasedNotice(pending.action.booking);
            break;
        case PanelAutoRelease::ReleaseKind::Occurrence:
            SendOccurrenceReleasedNotice(pending.action.booking, pending.action.missedCount);
            break;
        case PanelAutoRelease::ReleaseKind::Series:
            SendSeriesReleasedNotice(pending.action.booking);
            break;
        }
        return;
    }
    // Clearing the flag also stops the count in CheckDeleteTimeout. The tip appears only for a
    // non-zero result, so success just closes the dialog.
    DialogFactory::GetInstance()->CloseConnectingDialog();
    store->SetBoolValue(false, K::Key_DidTapToDeleteCalendar);
    if (result != 0)
        QBVReserveMeeting::GetInstance()->ShowDeleteCalendarResultTip(result);
}

void VexaZeradPanel::StartTimer()
{
    // Several callers start a timer that is already running; the old one is killed first so that
    // two never run side by side.
    if (m_timer)
        KillTimer(kTimerId);
    m_timer = SetTimer(kTimerId, kTimerMs);
    // A release pass covers the seconds since the previous one; a new run starts from now.
    m_lastReleaseCheck = -1;
}

void VexaZeradPanel::OnTimer(uintptr_t id)
{
    if (id != kTimerId)
        return;
    // A tick the loop runs late can miss a minute's first second: turn over on the minute itself.
    if (Bsx::CTime::GetTickCount().GetTime() / 60 != m_clockMinute)
        RefreshPanel();
    CheckDeleteTimeout();
    CheckPeriodicRefresh();
    CheckScheduleWindow();
    CheckAutoRelease();
    CheckReleaseAnswers();
}

void VexaZeradPanel::CheckDeleteTimeout()
{
    QBTAppData* store = QBTAppData::GetInstance();
    bool waiting = false;
    store->GetBoolValue(K::Key_DidTapToDeleteCalendar, waiting);
    if (!waiting) {
        m_deleteWaitTicks = 0;
        return;
    }
    // The count grows by one per tick while an answer is awaited, and the limit itself still
    // waits: with a limit of 10, the eleventh tick gives up and shows the tip for result 3.
    if (++m_deleteWaitTicks <= kDeleteWaitTicks)
        return;
    DialogFactory::GetInstance()->CloseConnectingDialog();
    store->SetBoolValue(false, K::Key_DidTapToDeleteCalendar);
    m_deleteWaitTicks = 0;
    QBVReserveMeeting::GetInstance()->ShowDeleteCalendarResultTip(3);
}

void VexaZeradPanel::CheckPeriodicRefresh()
{
    if (!PanelFields::PanelDevice(QBTAppData::GetInstance()->GetLoginInfo()))
        return;
    const int64_t period = ScheduleWindow::GetInstance()->IsActive() ? kRefreshPeriodQuiet : kRefreshPeriod;
    const Bsx::CTime now = Bsx::CTime::GetTickCount();
    // A refresh is due once the full period has passed: after one at 1000 seconds with a period of
    // 600, a tick at 1599 waits and a tick at 1600 refreshes.
    if (now - m_lastCalendarRefresh < period)
        return;
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->RefreshCalendar();
    // Moved on even without a service, so the next attempt comes a period later and not on the
    // next tick.
    m_lastCalendarRefresh = now;
}

void VexaZeradPanel::CheckScheduleWindow()
{
    if (!PanelFields::PanelDevice(QBTAppData::GetInstance()->GetLoginInfo()))
        return;
    ScheduleWindow* window = ScheduleWindow::GetInstance();
    // OnTimer runs this on each tick, so Activate is called again on every tick for which both
    // conditions hold.
    if (window->IsNowOutside() && window->IsInForce())
        window->Activate();
}
