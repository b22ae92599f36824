/*
 * Lets the user pick contacts from a paged, searchable directory, then starts a meeting with them
 * or, in invite mode, invites them to the current one. The contact service holds the contacts, the
 * search key and the selection; the two lists are views that are filled again from it. A tap
 * changes the row and the service's selection, after which the invitee list and the button are
 * refreshed. Contacts asked for by a search or a scroll come back later through the
 * ContactsChanged notification. Showing the page resets it, so the controls must have been found
 * in DoInit by then.
 */
#include "ui/pages/home/MeetNowNew.h"

#include <algorithm>
#include <string>

#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "services/contacts/QBTContactList.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/UIEventReport.h"
#include "ui/pages/home/HomePageParts.h"
#include "ui/pages/home/MeetNowFields.h"

namespace {

// Notifications of the page, in the order it registers them.
constexpr QBTNotificationId kNotifications[] = {QBTNotificationId::ContactsChanged, QBTNotificationId::ReleaseNote,
                                                QBTNotificationId::WebSettingsUpdated,
                                                QBTNotificationId::MeetingCapability};

// Rich-edit change and mouse events.
constexpr DWORD kSearchEventMask = 0x20001;
constexpr int kCancelMargin = 8;
// Taken off half the window's width to get the left panel: 1920 / 2 - 96 = 864.
constexpr int kLeftPanelInset = 96;
// The right panel's side insets, its bottom bar's gaps and the bar's buttons at full width.
constexpr int kRightPanelInsets = 40 + 48;
constexpr int kBottomBarGap = 16;
constexpr int kBottomButtonWidth = 384;
// Lower limit for the start button when it gives up width to the room-system button.
constexpr int kBottomButtonMinWidth = 160;
constexpr int kBottomButtonTextMargin = 48;
// Height of the window that is not counted as room for rows.
constexpr int kRowsReserve = 200;
constexpr DWORD kMeetNowNewPrimaryColor = 0xFF0E72ED;
// The same colour as the enabled one with its alpha lowered from 0xFF to 0x66.
constexpr DWORD kMeetNowNewPrimaryDisabledColor = 0x660E72ED;

QBTContactList* Contacts()
{
    return QBTContactList::GetInstance();
}

// The event reports carry flags as these words, not as numbers.
Bsx::CStringT TrueOrFalse(bool value)
{
    return Bsx::CStringT(value ? L"true" : L"false");
}

} // namespace

// Opens a log line with the class prefix and leaves the stream open, so the caller goes on with <<
// and its own text.
#define QBT_MEETNOW_LOG(level)                                                                                         \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: MeetNowNew, "

MeetNowNew::MeetNowNew(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner, bool inviteMode)
    : m_paintManager(paintManager), m_owner(owner), m_inviteMode(inviteMode)
{
    SetName(L"MeetNow_Page");
    // A missing layout is logged and the page lives on without its controls, which is one reason
    // why the methods below test them for null.
    if (!home_ui::BuildLayout(kLayoutId, this, paintManager, owner))
        QBT_MEETNOW_LOG(3) << "MeetNowNew(), layout 105 missing ";
    // Registration happens here and not in DoInit, so a notification can arrive before the
    // controls are known; the handlers have to cope with that.
    RegisterNotifications();
}

MeetNowNew::~MeetNowNew() {}

// ----- Rules -------------------------------------------------------------------------------------

int MeetNowNew::CandidateAreaRows(int chosen, int rowsPerScreen)
{
    // The area grows with the choice up to one screenful and scrolls beyond it: with 7 rows per
    // screen, 2 chosen give 2 rows and 9 give 7. The minimum raises the limit, not the result, so
    // a short choice never gets blank rows.
    return std::min(chosen, std::max(rowsPerScreen, kMinCandidateRows));
}

int MeetNowNew::RowsPerScreen(int windowHeight)
{
    // Whole rows, the rest is dropped. A window lower than the reserve gives zero or a negative
    // number, which CandidateAreaRows replaces by its own minimum.
    return (windowHeight - kRowsReserve) / meetnow_rows::kRowHeight;
}

// Turns the visible row numbers into the range of contacts to ask the room for: the visible span
// with one more span on either side. The caller passes the room's own count as contacts. With
// contacts 4 and a front list of 3, row 10 counts as 7, while row 5 lies inside the front list and
// counts as 4.
MeetNowNew::QueryWindow MeetNowNew::VisibleContactsWindow(int first, int last, int contacts, int frontCount)
{
    // The front list sits in the rows right after the room systems but is not part of the room's
    // directory, so rows below it are shifted back by its size.
    if (first >= contacts + frontCount)
        first -= frontCount;
    else if (first >= contacts)
        first = contacts;
    QueryWindow window;
    window.count = last - first;
    // A window of one row would ask for no contacts at all.
    if (window.count <= 0)
        window.count = kDefaultQueryCount;
    // Starts one span earlier but not below zero. Without a front list, rows 20 to 26 give a span
    // of 6, so the offset is 14 and the tripled count 18, which covers 14 to 31. Rows 2 to 8 give
    // offset 0 and again 18.
    window.offset = first < window.count ? 0 : first - window.count;
    window.count *= 3;
    return window;
}

// Where the room supports call-out only, either account switch is enough and tone support is not
// asked about. Elsewhere both the H.323 switch and tone support are needed. So H.323 enabled
// without tone support shows the button in the first case and hides it in the second.
bool MeetNowNew::ShowsRoomSystemButton(bool supportsCrcCalloutOnly, bool crcCalloutOnlyEnabled, bool h323Enabled,
                                       bool supportsH323Dtmf)
{
    if (supportsCrcCalloutOnly)
        return crcCalloutOnlyEnabled || h323Enabled;
    return h323Enabled && supportsH323Dtmf;
}

// ----- Page --------------------------------------------------------------------------------------

void MeetNowNew::DoInit()
{
    m_searchEdit = page_kit::Find<DuiLib::CRichEditUI>(this, L"MeetNow_Search_Edit");
    m_noOneInvited = page_kit::Find<DuiLib::CLabelUI>(this, L"MeetNow_NoOneInvite_Label");
    m_start = page_kit::Find<DuiLib::CButtonUI>(this, L"MeetNow_Start_Button");
    m_searchCancel = page_kit::Find<DuiLib::CButtonUI>(this, L"MeetNow_Search_Cancel_Button");
    m_searchClear = page_kit::Find<DuiLib::CButtonUI>(this, L"MeetNow_Search_Clear_Button");
    m_bottomBar = page_kit::Find(this, L"MeetNow_BottomBar_Layout");
    m_roomSystem = page_kit::Find<DuiLib::CButtonUI>(this, L"MeetNow_RoomSystem_Button");
    m_leftLayout = page_kit::Find(this, L"MeetNow_Left_Layout");
    m_contactList = page_kit::Find<DuiLib::CListUI>(this, L"MeetNow_Contact_List");
    // A reader that lands on the directory hears what it lists.
    if (m_contactList)
        m_contactList->SetAccessibleName(home_ui::Text(str::kContacts));
    m_candidateList = page_kit::Find<DuiLib::CListUI>(this, L"MeetNow_Candidate_List");
    m_candidateLayout = page_kit::Find(this, L"MeetNow_Candidate_Layout");

    if (m_searchEdit) {
        const Bsx::CStringT prompt = home_ui::Text(str::kSearch);
        // An empty string would wipe the prompt the layout may carry, so it is not set.
        if (!prompt.IsEmpty())
            m_searchEdit->SetAttribute(L"prompttext", prompt);
        // A rich edit reports just the events in its mask. The new bits are added to the old ones
        // so that events already switched on stay on.
        m_searchEdit->SetEventMask(m_searchEdit->GetEventMask() | kSearchEventMask);
        DuiLib::OnChanged(m_searchEdit, this, &MeetNowNew::OnSearchNotify);
        m_searchEdit->OnEvent += DuiLib::MakeDelegate(this, &MeetNowNew::OnSearchEvent);
    }
    home_ui::SetTextAndName(m_noOneInvited, home_ui::Text(str::kNoOneInvitedYet));
    if (m_start) {
        home_ui::SetTextAndName(m_start, home_ui::Text(m_inviteMode ? str::kInvite : str::kMeetNow));
        DuiLib::OnClick(m_start, this, &MeetNowNew::OnStartNotify);
    }
    if (m_searchCancel) {
        const Bsx::CStringT cancel = home_ui::Text(str::kCancel);
        home_ui::SetTextAndName(m_searchCancel, cancel);
        const RECT padding = m_searchCancel->GetTextPadding();
        // The button is fitted to the translated label. As in the contact row, an empty label gets
        // 1, because 0 would mean no fixed width.
        m_searchCancel->SetFixedWidth(cancel.IsEmpty() ? 1
                                                       : home_ui::TextWidth(m_searchCancel, cancel) + padding.left +
                                                             padding.right + kCancelMargin);
        DuiLib::OnClick(m_searchCancel, this, &MeetNowNew::OnCancelNotify);
    }
    DuiLib::OnClick(m_searchClear, this, &MeetNowNew::OnClearNotify);
    // Hiding the bar also tells SetPos that the start button has the row to itself.
    if (m_bottomBar && m_inviteMode)
        m_bottomBar->SetVisible(false);
    if (m_roomSystem && !m_inviteMode) {
        home_ui::SetTextAndName(m_roomSystem, home_ui::Text(str::kCallARoomSystem2740));
        DuiLib::OnClick(m_roomSystem, this, &MeetNowNew::OnRoomSystemNotify);
    }
    int width = 0;
    int height = 0;
    if (home_ui::WindowSize(width, height)) {
        // A window of 193 or less would leave no positive width, and then the layout's own width
        // stays. SetPos later reads this width back to find what the right panel has left.
        if (m_leftLayout && width / 2 - kLeftPanelInset > 0)
            m_leftLayout->SetFixedWidth(width / 2 - kLeftPanelInset);
        m_rowsPerScreen = RowsPerScreen(height);
    }
    // The list's raw events are needed for paging, which depends on where a drag began and ended.
    if (m_contactList)
        m_contactList->OnEvent += DuiLib::MakeDelegate(this, &MeetNowNew::OnContactListEvent);
    // The invitee list can be scrolled to its end only after its rows are laid out, so that step
    // waits for this message.
    DuiLib::OnNotifyType(m_candidateList, DuiLib::DUI_MSGTYPE_LISTUPDATED, this, &MeetNowNew::OnListUpdatedNotify);
}

void MeetNowNew::SetPos(RECT rc, bool needInvalidate)
{
    // The bottom bar's buttons share what the right panel leaves them, at most their full width
    // (a 1366-wide screen gives them less than 384 each); where halves would cut the room-system
    // call's label, the start button keeps what its own label needs and the call takes the rest.
    const int width = Unscaled(static_cast<int>(rc.right - rc.left));
    const int left = m_leftLayout ? m_leftLayout->GetFixedWidth() : 0;
    const int room = width - left - 1 - kRightPanelInsets;
    const bool two = m_bottomBar && m_bottomBar->IsVisible();
    // Example for two buttons: a page 1270 wide with a left panel of 587 leaves 1270 - 587 - 1 -
    // 88 = 594, and (594 - 32) / 2 = 281 for each. A single button would get 578 and is held at
    // 384. The lower limit of 1 keeps a narrow page from producing zero or a negative width.
    int start = std::clamp(two ? (room - 2 * kBottomBarGap) / 2 : room - kBottomBarGap, 1, kBottomButtonWidth);
    int call = start;
    const auto needs = [](DuiLib::CButtonUI* button) {
        return button ? home_ui::TextWidth(button, button->GetText()) + kBottomButtonTextMargin : 0;
    };
    if (two && m_roomSystem && m_roomSystem->IsVisible() && needs(m_roomSystem) > call) {
        // Going on with the 594 above: if the call's label needs 330 and the start label 180,
        // start becomes 180 and call 594 - 32 - 180 = 382. The inner min matters when start is
        // already below 160, because std::clamp is undefined if its lower limit exceeds the upper
        // one.
        start = std::clamp(needs(m_start), std::min(kBottomButtonMinWidth, start), start);
        call = std::clamp(room - 2 * kBottomBarGap - start, 1, kBottomButtonWidth);
    }
    // Setting a fixed width asks for a new layout, which leads back into SetPos. The comparison
    // ends that circle once the widths have settled.
    if (m_start && m_start->GetFixedWidth() != start)
        m_start->SetFixedWidth(start);
    if (m_bottomBar && m_bottomBar->GetFixedWidth() != call)
        m_bottomBar->SetFixedWidth(call);
    if (m_roomSystem && m_roomSystem->GetFixedWidth() != call)
        m_roomSystem->SetFixedWidth(call);
    // Comes last so that the children are placed with the widths just chosen.
    DuiLib::CContainerUI::SetPos(rc, needInvalidate);
}

void MeetNowNew::SetVisible(bool visible)
{
    // The base goes first because later steps, such as the notification handler, ask IsVisible for
    // the new state.
    DuiLib::CContainerUI::SetVisible(visible);
    // Hiding closes the keyboard and nothing more; the search text is cleared by the reset at the
    // next showing, and the selection stays in the service.
    if (!visible) {
        ShowSearchKeyboard(false);
        return;
    }
    // Before DoInit the controls are null and there is nothing to reset yet.
    if (!IsInited())
        return;
    ResetPage();
    if (m_inviteMode)
        UpdateInviteButton();
    else
        CheckH323SipButton();
    // Gives a screen reader a starting point on the page. This is done after the reset, which may
    // change the search box.
    if (m_searchEdit && FrameworkServices::IsScreenReaderRunning())
        m_searchEdit->SetFocus();
}

void MeetNowNew::RegisterNotifications()
{
    for (QBTNotificationId id : kNotifications)
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

// For ContactsChanged, a tells what came: 0 for contacts, which refills the directory, and 1 for a
// batch of presence updates, which touches rows already there. The other notifications matter
// outside invite mode, and a hidden page skips them because showing it runs the same reset and
// button check.
void MeetNowNew::OnNotification(QBTNotificationId id, int a, int b)
{
    (void)b;
    switch (id) {
    case QBTNotificationId::ContactsChanged:
        // A page that arrives while the page is hidden still ends the wait for it; otherwise the
        // page would never ask for another page once it is shown again.
        if (a == 0)
            m_paging = false;
        if (!IsVisible())
            return;
        if (a == 0)
            RefreshContactList();
        else if (a == 1)
            OnPresenceChanged();
        break;
    case QBTNotificationId::ReleaseNote:
    case QBTNotificationId::WebSettingsUpdated:
        if (!IsVisible() || m_inviteMode)
            return;
        // New settings can change the directory-off flag as well as the room-system switches, so
        // both the page and the button are worked out again.
        ResetPage();
        CheckH323SipButton();
        break;
    case QBTNotificationId::MeetingCapability:
        if (IsVisible() && !m_inviteMode)
            CheckH323SipButton();
        break;
    default:
        break;
    }
}

void MeetNowNew::ResetPage()
{
    // Both the invitee area and the "no one invited" label start hidden; RefreshCandidateList then
    // shows the one that fits, and with the directory off neither comes back.
    if (m_candidateLayout)
        m_candidateLayout->SetVisible(false);
    if (m_noOneInvited)
        m_noOneInvited->SetVisible(false);
    QBTContactList* contacts = Contacts();
    if (m_searchEdit && !m_searchEdit->GetText().empty()) {
        m_searchEdit->SetText(L"");
        // Emptying the box is a change of the search text, as typing is.
        SearchContacts();
    }
    // Done even when the box was empty, since the key lives in the service and not in the box.
    contacts->ClearSearchKey();
    if (MeetNowFields::DirectoryOff(QBTAppData::GetInstance()->GetLoginInfo())) {
        if (m_leftLayout)
            m_leftLayout->SetVisible(false);
        // With the directory hidden the user could not see or remove a choice, so none is kept for
        // the start button to use.
        contacts->ClearSelection();
        return;
    }
    // Has to come before RefreshCandidateList, which does nothing while this panel is hidden.
    if (m_leftLayout)
        m_leftLayout->SetVisible(true);
    RefreshContactList();
    RefreshCandidateList();
    ScrollContactListToTop();
}

const std::vector<ContactItem>& MeetNowNew::ShownContacts() const
{
    QBTContactList* contacts = Contacts();
    // Search results stand in for the directory as long as a search is active, so filling the list
    // works the same way for both.
    return contacts->searchActive ? contacts->GetSearchContacts() : contacts->GetContacts();
}

void MeetNowNew::RefreshContactList()
{
    if (!m_contactList)
        return;
    // Outside paging the list is built from nothing. In paging the old rows stay, which keeps the
    // scroll position, and the loop starts behind them: 50 rows and 80 contacts add rows for
    // indexes 50 to 79. This relies on new contacts being appended to the source.
    if (!Contacts()->nextPageMode)
        m_contactList->RemoveAll();
    // Rows already shown stay; only contacts past them get a row.
    const std::vector<ContactItem>& source = ShownContacts();
    for (size_t i = static_cast<size_t>(m_contactList->GetCount()); i < source.size(); ++i) {
        auto* row = new MeetNowContactItem(m_paintManager, m_owner, this);
        // The contact goes in before the row joins the list, so that the row's DoInit can look up
        // its id among the chosen contacts.
        row->SetContact(source[i]);
        // The list owns a row it has taken; a refused one has no owner and is deleted here.
        if (!m_contactList->Add(row))
            delete row;
    }
}

void MeetNowNew::RefreshCandidateList()
{
    if (!m_leftLayout || !m_leftLayout->IsVisible())
        return;
    const std::vector<ContactItem>& chosen = Contacts()->selectedContacts;
    if (m_noOneInvited)
        m_noOneInvited->SetVisible(chosen.empty());
    if (m_candidateLayout)
        m_candidateLayout->SetVisible(!chosen.empty());
    // With nobody chosen the layout is hidden and its old rows stay in it until the next choice
    // rebuilds the list.
    if (chosen.empty() || !m_candidateList)
        return;
    const int rows = CandidateAreaRows(static_cast<int>(chosen.size()), m_rowsPerScreen);
    const int height = rows * meetnow_rows::kRowHeight;
    if (m_candidateLayout)
        m_candidateLayout->SetFixedHeight(height);
    m_candidateList->SetFixedHeight(height);
    // Destroys the old rows, including one whose tap may have led here, so callers must not hold
    // on to row pointers or references into a row.
    m_candidateList->RemoveAll();
    for (const ContactItem& contact : chosen) {
        auto* row = new MeetNowCandidateItem(m_paintManager, m_owner, this);
        row->SetContact(contact);
        if (!m_candidateList->Add(row))
            delete row;
    }
}

// Null is an ordinary result: a chosen contact has no directory row while a search filters it out
// or its page is not loaded.
MeetNowContactItem* MeetNowNew::ContactRowOf(const std::string& id) const
{
    if (!m_contactList)
        return nullptr;
    for (int i = 0; i < m_contactList->GetCount(); ++i) {
        auto* row = dynamic_cast<MeetNowContactItem*>(m_contactList->GetItemAt(i));
        if (row && row->GetContact().id == id)
            return row;
    }
    return nullptr;
}

// ----- Choosing and removing ---------------------------------------------------------------------

void MeetNowNew::OnContactItemCheck(MeetNowContactItem* item)
{
    if (!item || item->IsRoomSystem())
        return;
    // The row reports the tap without changing its tick, so the new state is the opposite of what
    // it shows.
    const bool checked = !item->IsChecked();
    item->SetChecked(checked);
    Contacts()->ToggleSelectedContact(item->GetContact(), checked);
    // Set before the list is rebuilt, because the rebuild leads to the update message that uses
    // the flag. Removing a contact leaves it alone, so the list does not jump.
    if (checked)
        m_scrollToEnd = true;
    RefreshCandidateList();
    UpdateInviteButton();
    ShowSearchKeyboard(false);
    ReportChoice();
}

// Invite mode reports a different set of values, which also includes text0 of the current meeting
// record.
void MeetNowNew::ReportChoice()
{
    if (!m_inviteMode) {
        ReportUIEvent(1, 40, 108, BuildUIEventParams(97, TrueOrFalse(true)));
        return;
    }
    const MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
    ReportUIEvent(2, 40, 108,
                  BuildUIEventParams(97, 11, TrueOrFalse(true), Bsx::CStringT(Bsx::Utf8ToWide(meeting.text0))));
}

void MeetNowNew::OnCandidateItemClick(MeetNowCandidateItem* item)
{
    if (!item)
        return;
    // A copy: the row goes with the rebuilt invitee list.
    RemoveCandidate(item->GetContact());
}

// Takes the contact out of the selection even if no directory row shows it. The reference must not
// point into an invitee row or the selection, as both change before the method ends; the callers
// pass copies.
void MeetNowNew::RemoveCandidate(const ContactItem& contact)
{
    if (MeetNowContactItem* row = ContactRowOf(contact.id))
        row->SetChecked(false);
    Contacts()->ToggleSelectedContact(contact, false);
    RefreshCandidateList();
    UpdateInviteButton();
    ShowSearchKeyboard(false);
}

void MeetNowNew::OnPresenceChanged()
{
    // A copy of the batch, so that removing a candidate inside the loop cannot disturb the walk
    // over it.
    const std::vector<ContactItem> batch = Contacts()->GetPresenceBatch();
    for (const ContactItem& contact : batch) {
        // The directory row unticks itself if the update makes the contact a room system; the
        // invitee list is dealt with separately below.
        if (MeetNowContactItem* row = ContactRowOf(contact.id))
            row->SetContact(contact);
        if (!m_candidateList)
            continue;
        for (int i = 0; i < m_candidateList->GetCount(); ++i) {
            auto* row = dynamic_cast<MeetNowCandidateItem*>(m_candidateList->GetItemAt(i));
            if (!row || row->GetContact().id != contact.id)
                continue;
            // A contact that turned out to be a room system cannot be invited this way.
            if (contact.kind == MeetNowContactItem::kRoomSystemKind)
                RemoveCandidate(contact);
            else
                row->SetContact(contact);
            // RemoveCandidate may have rebuilt the list being walked, so neither the row nor the
            // index can be used any more. The contact has been found in any case.
            break;
        }
    }
}

// Called after each change of the selection. Outside invite mode it returns at once, so the start
// button is not switched off when nobody is chosen.
void MeetNowNew::UpdateInviteButton()
{
    if (!m_inviteMode || !m_start)
        return;
    const bool enabled = !Contacts()->selectedContacts.empty();
    m_start->SetEnabled(enabled);
    m_start->SetBkColor(enabled ? kMeetNowNewPrimaryColor : kMeetNowNewPrimaryDisabledColor);
}

void MeetNowNew::OnListUpdatedNotify()
{
    if (!m_scrollToEnd || !m_candidateList)
        return;
    // Cleared at the first update after a choice, so later updates leave the user's scroll
    // position alone.
    m_scrollToEnd = false;
    const SIZE range = m_candidateList->GetScrollRange();
    // The horizontal position is kept; a range of zero means that everything fits and no scrolling
    // is needed.
    if (range.cy > 0)
        m_candidateList->SetScrollPos(SIZE{m_candidateList->GetScrollPos().cx, range.cy});
}

// ----- Search ------------------------------------------------------------------------------------

void MeetNowNew::OnSearchNotify()
{
    SearchContacts();
}

bool MeetNowNew::OnSearchEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP)
        ShowSearchKeyboard(true);
    // True lets the edit box go on to handle the event itself; false would swallow it.
    return true;
}

void MeetNowNew::SearchContacts()
{
    if (!m_searchEdit || !m_contactList)
        return;
    // A page still awaited belongs to the old key, and waiting for it would block paging in the
    // new results.
    m_paging = false;
    const Bsx::CStringT text(m_searchEdit->GetText());
    QBTContactList* contacts = Contacts();
    contacts->SetSearchKey(text);
    // Empty text brings back contacts the service already has, so the list is refilled at once;
    // paging mode is switched off first, or the search rows would stay. For other text the
    // contacts are requested, and the rows change when ContactsChanged arrives.
    if (text.IsEmpty()) {
        contacts->nextPageMode = false;
        RefreshContactList();
        if (m_searchClear)
            m_searchClear->SetVisible(false);
    } else {
        (void)contacts->LoadNextPage(0, text, false);
        if (m_searchClear)
            m_searchClear->SetVisible(true);
    }
    ScrollContactListToTop();
}

void MeetNowNew::ScrollContactListToTop()
{
    if (m_contactList)
        m_contactList->SetScrollPos(SIZE{0, 0});
}

void MeetNowNew::OnCancelNotify()
{
    if (m_searchEdit && !m_searchEdit->GetText().empty()) {
        m_searchEdit->SetText(L"");
        SearchContacts();
    }
    // Runs for an empty box too, so cancel can be used just to put the keyboard away.
    ShowSearchKeyboard(false);
}

void MeetNowNew::OnClearNotify()
{
    if (!m_searchEdit)
        return;
    m_searchEdit->SetText(L"");
    SearchContacts();
    // Unlike cancel, clear leaves the user in the box, ready to type the next search.
    m_searchEdit->SetFocus();
}

void MeetNowNew::ShowSearchKeyboard(bool show)
{
    if (!m_searchEdit)
        return;
    if (show)
        FrameworkServices::ShowVirtualKeyboard();
    else
        FrameworkServices::CloseVirtualKeyboard();
    // The cancel button follows the focus and not the show argument, so it stays while the box is
    // focused even if the keyboard is closed.
    if (m_searchCancel)
        m_searchCancel->SetVisible(m_searchEdit->IsFocused());
}

// ----- Paging and presence -----------------------------------------------------------------------

bool MeetNowNew::OnContactListEvent(DuiLib::TEventUI* event)
{
    if (!event || !m_contactList)
        return true;
    const int position = m_contactList->GetScrollPos().cy;
    // Remembers the scroll position and the finger's height at the start of a drag, which the end
    // of the drag is compared with.
    if (event->Type == DuiLib::UIEVENT_LISTMOVE_BEGIN) {
        m_pressPosition = position;
        m_pressY = event->ptMouse.y;
        ShowSearchKeyboard(false);
        return true;
    }
    // While a page is awaited, the end of a drag neither asks for another page nor queries the
    // visible contacts. A ContactsChanged with a of 0 or a new search ends the wait.
    if (event->Type != DuiLib::UIEVENT_LISTMOVE_END || m_paging)
        return true;
    // A flick glides on after the release, so it may reach the end only after this check; a
    // finger pushing the rows up at the end is scrolling down as well, though nothing moves.
    const bool scrolledDown = position > m_pressPosition || event->ptMouse.y < m_pressY - meetnow_rows::kTapSlop;
    if (!scrolledDown)
        return true;
    // The distance left to the end: at position 2900 in a range of 3000 it is 100. A list that
    // fits has range 0 and always counts as near its end, so short lists load more as well.
    if (m_contactList->GetScrollRange().cy - position < kLoadMoreDistance) {
        QBTContactList* contacts = Contacts();
        // Waits for the page only when one was asked for: with every contact in, nothing comes.
        m_paging = contacts->LoadNextPage(0, contacts->GetSearchKey(), true);
    }
    QueryVisibleContacts();
    return true;
}

// Finds the first and last directory rows on screen and asks the service for the contacts around
// them.
void MeetNowNew::QueryVisibleContacts()
{
    if (!m_contactList)
        return;
    const RECT& view = m_contactList->GetPos();
    int first = -1;
    int last = -1;
    for (int i = 0; i < m_contactList->GetCount(); ++i) {
        DuiLib::CControlUI* row = m_contactList->GetItemAt(i);
        const RECT& rc = row->GetPos();
        // A row that shows partly counts, one that just touches the edge does not: in a view from
        // 100 to 500, a row ending at 100 is out and one ending at 101 is in.
        if (!row->IsVisible() || rc.bottom <= view.top || rc.top >= view.bottom)
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    // No row on screen, as in an empty list, means nothing to ask for; -1 must not reach the
    // window calculation.
    if (first < 0)
        return;
    QBTContactList* contacts = Contacts();
    const QueryWindow window =
        VisibleContactsWindow(first, last, contacts->roomCount, static_cast<int>(contacts->FrontList().size()));
    contacts->QueryContacts(window.offset, window.count);
}

// ----- Start and room systems ----------------------------------------------------------------------

void MeetNowNew::OnStartNotify()
{
    QBTContactList* contacts = Contacts();
    // Scroll position and search state are read for the report before the invite or the start can
    // change them.
    const bool scrolled = m_contactList && m_contactList->GetScrollPos().cy > 0;
    const bool hasResults = contacts->searchActive && !contacts->GetSearchContacts().empty();
    ShowSearchKeyboard(false);
    ReportUIEvent(1, 40, 63, BuildUIEventParams(91, 92, TrueOrFalse(scrolled), TrueOrFalse(hasResults)));
    if (m_inviteMode) {
        contacts->InviteSelectedContacts();
        // Closes the invite page, this page with it; nothing of the page is touched after it.
        PageController::GetInstance()->HideCurrentPage();
        return;
    }
    // The waiting dialog only for a start that went out, and never without an end: a room that
    // does not answer leaves it after the time-out.
    if (contacts->StartMeetingWithSelected())
        DialogFactory::GetInstance()->ShowConnectingDialog(home_ui::Text(str::kStartingTheMeeting),
                                                           {.transparent = true}, kStartWaitSeconds);
    else
        QBT_MEETNOW_LOG(2) << "OnStartNotify(), the start could not be sent ";
}

// Needs both sources: what the room supports comes from the capability block, what the account
// allows from the sign-in record. It is run again whenever either may have changed.
void MeetNowNew::CheckH323SipButton()
{
    if (!m_roomSystem)
        return;
    const QBTAppData* store = QBTAppData::GetInstance();
    const LoginInfo login = store->GetLoginInfo();
    const bool supportsCrcCalloutOnly = MeetNowFields::SupportsCrcCalloutOnly(*store);
    const bool supportsH323Dtmf = MeetNowFields::SupportsH323Dtmf(*store);
    const bool crcCalloutOnlyEnabled = MeetNowFields::CrcCalloutOnlyEnabled(login);
    const bool h323Enabled = MeetNowFields::H323Enabled(login);
    QBT_MEETNOW_LOG(1) << "CheckH323SipButton supportsCrcCalloutOnly = " << supportsCrcCalloutOnly
                       << ", crcCalloutOnlyEnabled = " << crcCalloutOnlyEnabled;
    QBT_MEETNOW_LOG(1) << "CheckH323SipButton supportsH323Dtmf = " << supportsH323Dtmf
                       << ", h323Enabled = " << h323Enabled;
    m_roomSystem->SetVisible(
        ShowsRoomSystemButton(supportsCrcCalloutOnly, crcCalloutOnlyEnabled, h323Enabled, supportsH323Dtmf));
}

void MeetNowNew::OnRoomSystemNotify()
{
    // Puts an empty record in the store before the dialog opens, so that details of an earlier
    // alert meeting are not left there for it.
    QBTAppData::GetInstance()->SetAlertMeeting(ThirdPartyMeetingInfo{});
    DialogFactory::GetInstance()->ShowDialog(DialogType::CallRoomSystem, {.closeCurrent = true, .force = true},
                                             Bsx::CStringT());
}
