/*
 * Shows the room's upcoming bookings as rows, next to a detail pane with one action button.
 * SetVisible, the notifications and the idle timer all lead to Reload, which takes the current
 * bookings from QBTAppData and passes them to RefreshMeetingList; that rebuilds the rows and ends
 * in ShowMeetingDetail. The rows' tags are indexes into m_meetings, while m_selected is a copy of
 * the booking shown, by which a rebuild finds it again. ApplyActionButton picks between the button
 * and the checked-in marker, and OnDetailButtonClick acts on the booking at m_selectedIndex. The
 * controls are looked up in DoInit, and nearly each use tolerates one the layout lacks.
 */
#include "ui/pages/home/MeetingList.h"

#include "bsx/BsxTime.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/TimeFormatUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/meetings/BookingActions.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/meetings/MeetingRecords.h"
#include "strings/StringIds.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/HomePageParts.h"
#include "ui/pages/home/MeetingTexts.h"

#include <ctime>
#include <utility>

namespace {

// Added to the measured caption width, so a caption must be wider than 80 px before the marker's
// box leaves the width its layout gave it (80 + 20 is not above 100).
constexpr int kCheckedInMargin = 20;
constexpr int kCheckedInMinWidth = 100;

} // namespace

MeetingList::MeetingList(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_owner(owner)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
    (void)home_ui::WindowSize(m_width, m_height);
    // Registered from the start, before the tab is first shown. A notification that comes while
    // the tab is hidden gets no further than the date label, because RefreshMeetingList returns
    // early then.
    RegisterNotifications();
}

MeetingList::~MeetingList()
{
    if (m_refreshGif)
        m_refreshGif->StopGif();
    KillAllTimers();
}

void MeetingList::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    center->RegisterNotification(QBTNotificationId::MeetingListUpdated, this);
    center->RegisterNotification(QBTNotificationId::RegionalFormatsChanged, this);
}

// Finds the controls, hooks up the four that send notifications, and sizes the panes from the
// window size the constructor read. The texts set here are fixed ones; those of a booking come
// later from ShowMeetingDetail.
void MeetingList::DoInit()
{
    m_noMeeting = page_kit::Find(this, L"MeetingList_NoMeeting_VerticalLayout");
    m_noMeetingLogo = page_kit::Find(this, L"MeetingList_NoMeetingLogo_VerticalLayout");
    m_noMeetingTips = page_kit::Find(this, L"MeetingList_NoMeetingTips_VerticalLayout");
    m_noMeetingTipsLabel = page_kit::Find(this, L"MeetingList_NoMeetingTips_Label");
    m_noMeetingRefresh = page_kit::Find(this, L"MeetingList_NoMeetingRefresh_VerticalLayout");
    m_refreshButton = page_kit::Find(this, L"MeetingList_NoMeetingRefresh_Button");
    m_meetingPanel = page_kit::Find(this, L"MeetingList_Meeting_HorizontalLayout");
    m_today = page_kit::Find(this, L"MeetingList_MeetingListToday_Label");
    m_refreshGif = page_kit::Find<DuiLib::CGifAnimUI>(this, L"MeetingList_MeetingListRefresh_Gif");
    m_list = page_kit::Find<DuiLib::CListUI>(this, L"MeetingList_MeetingList_List");
    // A reader that lands on the day's list hears what it lists.
    if (m_list)
        m_list->SetAccessibleName(home_ui::Text(str::kMeetings));
    m_detail = page_kit::Find(this, L"MeetingList_MeetingDetial_HorizontalLayout");
    m_row1 = page_kit::Find(this, L"MeetingList_MeetingDetial_Row1_VerticalLayout");
    m_row2 = page_kit::Find(this, L"MeetingList_MeetingDetial_Row2_VerticalLayout");
    m_row3 = page_kit::Find(this, L"MeetingList_MeetingDetial_Row3_VerticalLayout");
    m_topic = page_kit::Find(this, L"MeetingList_MeetingDetialTopic_Text");
    m_time = page_kit::Find(this, L"MeetingList_MeetingDetialTime_Text");
    m_number = page_kit::Find(this, L"MeetingList_MeetingDetialID_Text");
    m_service = page_kit::Find(this, L"MeetingList_MeetingDetialServerName_Text");
    m_creator = page_kit::Find(this, L"MeetingList_MeetingDetialCreator_Text");
    m_action = page_kit::Find(this, L"MeetingList_MeetingDetialButton_Button");
    m_checkedIn = page_kit::Find(this, L"MeetingList_CheckedIn_HorizontalLayout");
    m_checkedInLabel = page_kit::Find(this, L"MeetingList_CheckedIn_Label");

    // The casts give the braced list a single element type; with the mixed pointer types the loop
    // would not compile.
    for (DuiLib::CControlUI* control : {m_refreshButton, m_action, static_cast<DuiLib::CControlUI*>(m_list),
                                        static_cast<DuiLib::CControlUI*>(m_refreshGif)}) {
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &MeetingList::OnControlNotify);
    }

    home_ui::SetTextAndName(m_noMeetingTipsLabel, home_ui::Text(str::kNoMoreMeetingsToday));
    home_ui::SetTextAndName(m_refreshButton, home_ui::Text(str::kRefresh));
    if (m_refreshGif) {
        m_refreshGif->SetAccessibleName(home_ui::Text(str::kRefresh));
        // A finger taps the mark to refresh: a reader presses it as a button.
        m_refreshGif->GetAccProxyObject()->SetRole(DuiLib::AccRole::PushButton);
    }

    if (m_detail)
        m_detail->SetFixedWidth(m_width / 2);
    // The booking's details are one stop after the list, on its topic: a reader hears them whole
    // (the action button follows).
    if (m_topic)
        m_topic->SetTabStop(true);
    // Shares of the window height, cut to whole pixels. At 1080 the detail rows get 237, 604 and
    // 237, and the empty panel's parts 616, 153 and 309; each group adds up to 1078, so rounding
    // never makes it taller than the window.
    const std::pair<DuiLib::CControlUI*, double> heights[] = {{m_row1, 0.22},           {m_row2, 0.56},
                                                              {m_row3, 0.22},           {m_noMeetingLogo, 0.571},
                                                              {m_noMeetingTips, 0.142}, {m_noMeetingRefresh, 0.287}};
    for (const auto& [control, factor] : heights) {
        if (control)
            control->SetFixedHeight(static_cast<int>(m_height * factor));
    }
    // Starts on the empty-state panel until RefreshMeetingList brings bookings. Bookings already
    // held leave both panels as they are.
    if (m_meetings.empty()) {
        if (m_noMeeting)
            m_noMeeting->SetVisible(true);
        if (m_meetingPanel)
            m_meetingPanel->SetVisible(false);
    }
    if (m_checkedInLabel) {
        const Bsx::CStringT text = home_ui::Text(str::kCheckedIn);
        home_ui::SetTextAndName(m_checkedInLabel, text);
        // A caption of 90 px gives 110 and widens the parent to that; one of 70 px gives 90 and
        // leaves the layout's own width.
        const int width = home_ui::TextWidth(m_checkedInLabel, text) + kCheckedInMargin;
        if (width > kCheckedInMinWidth && m_checkedInLabel->GetParent())
            m_checkedInLabel->GetParent()->SetFixedWidth(width);
    }
    UpdateTodayLabel();
}

// Hiding stops the idle timer and the notifications; showing starts both again and reloads, which
// makes up for updates missed in between. The timer is killed first in either case, so showing a
// tab that is already visible does not leave a second one running.
void MeetingList::SetVisible(bool visible)
{
    KillIdleTimer();
    // Must come before Reload: RefreshMeetingList checks IsVisible and would drop the bookings
    // while the tab still counts as hidden.
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        CNotificationCenter::GetInstance()->UnRegisterNotification(this);
        return;
    }
    m_idleTimer = SetTimer(0, kIdleMs);
    Reload();
    // With no bookings the list's panel is hidden and RefreshMeetingList has already put the focus
    // on the refresh button, so the list takes it just when it can be seen.
    if (m_list && m_list->IsVisible())
        m_list->SetFocus();
    EnsureRegistered();
}

void MeetingList::KillIdleTimer()
{
    if (m_idleTimer != 0) {
        (void)KillTimer(m_idleTimer);
        m_idleTimer = 0;
    }
}

// Both events need the same full rebuild: new bookings change the rows, and a new regional format
// changes the time texts inside rows and details that are otherwise the same.
void MeetingList::OnNotification(QBTNotificationId id, int, int)
{
    if (id == QBTNotificationId::MeetingListUpdated || id == QBTNotificationId::RegionalFormatsChanged)
        Reload();
}

void MeetingList::Reload()
{
    RefreshMeetingList(QBTAppData::GetInstance()->GetUpcomingMeetingList());
}

// Handles the clicks of the buttons and the refresh mark, and the list's own selection event. A
// selection made through the list does the same display work as a tapped row, but does not restart
// the idle timer.
bool MeetingList::OnControlNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg)
        return true;
    if (msg->sType == L"click") {
        if (msg->pSender == m_refreshButton) {
            RequestCalendarRefresh();
        } else if (m_refreshGif && msg->pSender == m_refreshGif) {
            m_refreshGif->PlayGif();
            m_refreshTimer = SetTimer(m_refreshTimer, kRefreshAnimationMs);
            // The mark turns, and takes no second tap, for the refresh's whole time, however soon
            // the room's list lands.
            m_refreshGif->SetEnabled(false);
            RequestCalendarRefresh();
        } else if (msg->pSender == m_action) {
            OnDetailButtonClick();
        }
    } else if (msg->sType == L"itemselect" && m_list && msg->pSender == m_list) {
        m_selectedIndex = m_list->GetCurSel();
        SetRowBackgrounds();
        ShowMeetingDetail(m_selectedIndex);
    }
    return true;
}

// Asks for new data without waiting for it. The bookings on screen stay until a MeetingListUpdated
// notification leads to Reload; the date label is renewed at once, whether or not there is a
// service.
void MeetingList::RequestCalendarRefresh()
{
    UpdateTodayLabel();
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->RefreshCalendar();
}

// Gives the mark back for tapping and forgets the timer id. Zeroing the id matters, as OnTimer
// takes 0 to mean that no refresh animation is running.
void MeetingList::StopRefreshAnimation()
{
    if (m_refreshGif) {
        m_refreshGif->StopGif();
        m_refreshGif->SetEnabled(true);
    }
    if (m_refreshTimer != 0) {
        (void)KillTimer(m_refreshTimer);
        m_refreshTimer = 0;
    }
}

// Called from inside the tapped row's DoEvent, so nothing here may rebuild the list: that would
// remove the row while its own handler is still running. Changing the selection, the colours and
// the detail pane is enough.
void MeetingList::OnMeetingListItemClick(int index)
{
    m_selectedIndex = index;
    // The list's own current row follows: Tab and arrows go on from the booking shown.
    if (m_list)
        (void)m_list->SelectItem(index, false, false);
    SetRowBackgrounds();
    // Each tap starts the idle minute over, so the list goes back to its first row 60 seconds
    // after the last tap, not after the tab was opened.
    m_idleTimer = SetTimer(m_idleTimer, kIdleMs);
    ShowMeetingDetail(index);
}

// The refresh timer ends the animation. The idle timer sets m_resetSelection and reloads, so the
// jump to the first row happens inside the normal rebuild and shows current bookings as well.
void MeetingList::OnTimer(uintptr_t id)
{
    if (m_refreshTimer != 0 && id == m_refreshTimer) {
        StopRefreshAnimation();
        return;
    }
    if (id == m_idleTimer) {
        m_resetSelection = true;
        Reload();
    }
}

// Writes today's date in the UI language's pattern. When that yields nothing, strftime builds a
// text such as "Mon, Jan 05, 2026 (Today)"; should that fail too, the label is left blank rather
// than with an old date.
void MeetingList::UpdateTodayLabel()
{
    if (!m_today)
        return;
    const int64_t now = Bsx::Time::Now().ToTimeT();
    std::wstring date = TimeFormatUtils::GetInstance()->FormatWithPattern(now, home_ui::Text(str::kId2121));
    std::wstring text;
    if (!date.empty()) {
        text = home_ui::Format(str::kToday, date);
    } else {
        // The plain C form when the UI language's pattern cannot be applied.
        char buffer[64] = {};
        const std::time_t t = static_cast<std::time_t>(now);
        std::tm local{};
        if (localtime_r(&t, &local) && std::strftime(buffer, sizeof buffer, "%a, %b %d, %Y (Today)", &local) > 0)
            text = Bsx::Utf8ToWide(buffer);
    }
    home_ui::SetTextAndName(m_today, text);
}

// Replaces all rows while keeping the chosen booking and the scroll position where it can. The
// date label is renewed even when the tab is hidden; the bookings passed in are dropped then,
// since SetVisible reloads on showing.
void MeetingList::RefreshMeetingList(std::vector<MeetingItem> meetings)
{
    UpdateTodayLabel();
    if (!m_list || !IsVisible())
        return;
    // Read before RemoveAll, because an emptied list has no position left to restore.
    SIZE scroll = m_list->GetScrollPos();
    m_list->RemoveAll();
    // Leaves m_selected and a pending m_resetSelection untouched. A booking that comes back in a
    // later update is therefore selected again, and a reset that was due is applied to the next
    // list that has rows.
    if (meetings.empty()) {
        m_meetings.clear();
        if (m_noMeeting)
            m_noMeeting->SetVisible(true);
        if (m_meetingPanel)
            m_meetingPanel->SetVisible(false);
        if (m_refreshButton)
            m_refreshButton->SetFocus();
        return;
    }
    if (m_noMeeting)
        m_noMeeting->SetVisible(false);
    if (m_meetingPanel)
        m_meetingPanel->SetVisible(true);
    m_meetings = std::move(meetings);

    int selected = -1;
    for (size_t i = 0; i < m_meetings.size(); ++i) {
        auto* row = new MeetingListItemElem(m_paintManager, m_meetings[i], this, m_owner);
        // The tag is the index the row reports when tapped, so it has to match the booking's place
        // in m_meetings. Rows and vector are therefore built in the same loop and never changed
        // separately.
        row->SetTag(static_cast<UINT_PTR>(i));
        m_list->Add(row);
        row->SetFixedHeight(kRowHeight);
        // The row builds its spoken text in DoInit through FillItem, so the text is fetched after
        // the row has joined the list.
        row->SetAccessibleName(row->GetAccessibleText());
        // Matches by booking, not by position. If the fourth row was chosen and the first booking
        // drops out, the match is now at index 2 and stays selected. The first match wins when
        // several rows fit.
        if (selected < 0 && MeetingRecords::IsSameMeetingRecord(m_meetings[i], m_selected))
            selected = static_cast<int>(i);
    }
    // A chosen booking that is gone falls back to the first row. The scroll position is kept in
    // that case, unlike with the idle reset below, which also scrolls to the top.
    m_selectedIndex = selected < 0 ? 0 : selected;
    if (m_selectedIndex > m_list->GetCount() - 1 || m_resetSelection) {
        m_selectedIndex = 0;
        m_resetSelection = false;
        scroll = {0, 0};
    }
    (void)m_list->SelectItem(m_selectedIndex, false, false);
    m_list->SetScrollPos(scroll);
    // Our list reports no event for its own selection, so the highlight and the details of the
    // kept selection are put up here.
    SetRowBackgrounds();
    ShowMeetingDetail(m_selectedIndex);
}

// Repaints every row, not just the new one, so that the former selection loses its highlight;
// colour 0 takes it away.
void MeetingList::SetRowBackgrounds()
{
    if (!m_list)
        return;
    for (int i = 0; i < m_list->GetCount(); ++i) {
        if (DuiLib::CControlUI* row = m_list->GetItemAt(i))
            row->SetBkColor(i == m_selectedIndex ? kSelectedRowColor : 0);
    }
}

// Fills the pane from a copy of the booking, which also becomes the one the next rebuild looks
// for. An index outside the list gives an empty MeetingItem and so blank details; with no bookings
// at all the pane is left alone, as its panel is hidden.
void MeetingList::ShowMeetingDetail(int index)
{
    if (m_meetings.empty())
        return;
    m_selected = index >= 0 && static_cast<size_t>(index) < m_meetings.size() ? m_meetings[static_cast<size_t>(index)]
                                                                              : MeetingItem{};
    const MeetingItem& m = m_selected;
    home_ui::SetTextAndName(m_topic, MeetingListHelper::GetMeetingDisplayTopic(m));
    home_ui::SetTextAndName(m_time, MeetingTexts::TimeText(m, true));

    // One privacy decision covers both number and organizer. The topic, time and service name do
    // not depend on it here.
    const bool hidePrivate = MeetingTexts::HidesPrivateDetails(m);
    Bsx::CStringT number;
    if (!hidePrivate && !MeetingListHelper::HasShortMeetingNumber(m) && !MeetingListHelper::IsVexaMeeting(m.thirdParty))
        number = MeetingListHelper::GetMeetingNumberLine(MeetingTexts::NumberText(m), m);
    home_ui::SetTextAndName(m_number, number);
    if (m_number)
        m_number->SetVisible(!number.empty());

    const Bsx::CStringT service = MeetingListHelper::GetThirdPartyProviderName(m.thirdParty);
    home_ui::SetTextAndName(m_service, service);
    if (m_service)
        m_service->SetVisible(!service.empty());

    const Bsx::CStringT organizer = MeetingListHelper::GetOrganizerName(m);
    const bool showOrganizer = !organizer.empty() && !hidePrivate;
    home_ui::SetTextAndName(m_creator, showOrganizer ? home_ui::Format(str::kOrganizer, organizer) : Bsx::CStringT());
    if (m_creator)
        m_creator->SetVisible(showOrganizer);

    // Has to run before the spoken name is put together, since it decides whether the checked-in
    // marker is visible and so read out. The name takes the visible labels alone, which keeps a
    // hidden number or organizer out of it.
    ApplyActionButton(m);
    if (m_topic) {
        const auto shown = [](DuiLib::CControlUI* label) {
            return label && label->IsVisible() ? std::wstring(label->GetText()) : std::wstring();
        };
        m_topic->SetAccessibleName(
            page_kit::SpokenName({shown(m_topic), shown(m_time), shown(m_number), shown(m_service), shown(m_creator),
                                  m_checkedIn && m_checkedIn->IsVisible() ? shown(m_checkedInLabel) : std::wstring()}));
    }
}

void MeetingList::HideActionButton()
{
    if (!m_action)
        return;
    m_action->SetText(L"");
    m_action->SetVisible(false);
}

// Button and marker exclude each other, so showing the one hides the other. ApplyCheckInRules does
// the reverse when it shows the marker.
void MeetingList::ShowActionButton(const MeetingItem& m)
{
    if (m_action) {
        // An empty caption means the booking offers nothing to do: no button, rather than one
        // that says nothing and does nothing.
        const Bsx::CStringT caption = MeetingListHelper::GetMeetingButtonText(m);
        home_ui::SetTextAndName(m_action, caption);
        m_action->SetVisible(!caption.empty());
    }
    if (m_checkedIn)
        m_checkedIn->SetVisible(false);
}

// Returns what was put on screen, as the caller may have shown a button beforehand. Button and
// Marker mean the display is already settled; Nothing means that no check-in applies; SameIdFailed
// means that the id test failed and the display was not touched.
MeetingList::CheckIn MeetingList::ApplyCheckInRules(const MeetingItem& m)
{
    if (!MeetingListHelper::IsMeetingCreatorRoom(m))
        return CheckIn::Nothing;
    if (MeetingListHelper::NeedsCheckIn(m)) {
        if (!MeetingListHelper::IsInCheckInWindow(*CalendarSettings::GetInstance(), Bsx::Utf8ToWide(m.startTime)))
            return CheckIn::Nothing;
        ShowActionButton(m);
        return CheckIn::Button;
    }
    if (!MeetingListHelper::IsSameMeetingId(m))
        return CheckIn::SameIdFailed;
    if (!MeetingListHelper::IsTimeNotPassed(Bsx::Utf8ToWide(m.endTime)))
        return CheckIn::Nothing;
    HideActionButton();
    if (m_checkedIn)
        m_checkedIn->SetVisible(true);
    return CheckIn::Marker;
}

// Starts from a clean state with neither button nor marker, then adds what the booking allows.
// Each early return below keeps what has been shown up to that point.
void MeetingList::ApplyActionButton(const MeetingItem& m)
{
    HideActionButton();
    if (m_checkedIn)
        m_checkedIn->SetVisible(false);
    if (!MeetingListHelper::ShowMeetingDetails(m))
        return;
    // These bookings get a button through check-in or not at all. The result can be ignored
    // because nothing was shown before, so both Nothing and SameIdFailed leave the button hidden.
    if (MeetingListHelper::HasShortMeetingNumber(m) || MeetingListHelper::IsVexaMeeting(m.thirdParty)) {
        (void)ApplyCheckInRules(m);
        return;
    }
    // Shown first as the default and taken back below if need be. It stays for an unsupported
    // provider, an empty join text, a room whose settings pass the third-party test, and a booking
    // that cannot be joined.
    ShowActionButton(m);
    const ThirdPartyMeetingInfo& tp = m.thirdParty;
    if (!IsSupportedProvider(tp.provider) || tp.joinText.empty())
        return;
    if (MeetingListHelper::TestRoomSettingsForThirdParty(tp) || !MeetingListHelper::CanJoinThirdPartyMeeting(tp))
        return;
    const CheckIn outcome = ApplyCheckInRules(m);
    // Check-in decides for the bookings that get this far: outside the check-in window, for
    // example, the default button goes away again. SameIdFailed is left out on purpose, so there
    // the default button remains.
    if (outcome == CheckIn::Nothing)
        HideActionButton();
}

// The first test that fits decides, so a long meeting number wins over a pending check-in, and
// check-in over the two ways into another service's meeting. If none fits, the click has no
// effect.
void MeetingList::OnDetailButtonClick()
{
    // The index is not cleared when the list runs empty, so it can point past the end here.
    if (m_selectedIndex < 0 || static_cast<size_t>(m_selectedIndex) >= m_meetings.size())
        return;
    // A copy, so that a list update during the calls below cannot pull the booking away from under
    // them.
    const MeetingItem m = m_meetings[static_cast<size_t>(m_selectedIndex)];
    if (MeetingListHelper::HasLongMeetingNumber(m)) {
        (void)BookingActions::StartBooking(m);
        return;
    }
    if (MeetingListHelper::NeedsCheckIn(m)) {
        (void)QBTController::GetInstance()->JoinScheduledMeeting(m);
        return;
    }
    if (MeetingListHelper::TestRoomSettingsForThirdParty(m.thirdParty)) {
        (void)BookingActions::StartThirdPartyBooking(m);
        return;
    }
    if (MeetingListHelper::ShowThirdPartyJoin(*CalendarSettings::GetInstance(), m.thirdParty))
        QBTController::GetInstance()->CallOut(m);
}
