/*
 * Builds and runs the participants panel of a meeting: it loads the layout, sizes it from the main
 * window, and keeps title, rows, bottom bar and menus in step with the participant store. The
 * constructor loads the layout, DoInit finds the controls and subscribes, and SetVisible refreshes
 * everything on show and closes dependents on hide. Clicks mostly turn into service calls or
 * confirmation dialogs, and labels change later, when notifications bring the new state back
 * through OnNotification. The user id of the last tapped row is shared state: the pin dialog and
 * the key pad open for that participant.
 */
#include "ui/pages/controls/participants/InMeetingParticipants.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/UIEventReport.h"
#include "ui/pages/controls/participants/ParticipantsPanels.h"
#include "ui/pages/controls/participants/ParticipantsTexts.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"

#include <cstdio>

namespace {

namespace texts = participants_text;

// The divisor with which ApplyWindowSize turns the panel height into a row count; changing it here
// changes only that count, not the height of a row.
constexpr int kInMeetingParticipantsRowHeight = 60;

// A key the store cannot deliver reads the same as one stored as false, so callers need no
// separate check for a missing value.
bool StoreFlag(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

// The index is not range checked, and a negative one would turn into a huge size_t; callers pass
// only MeetingCapabilityByte constants.
bool Capability(int index)
{
    return QBTAppData::GetInstance()->meetingCapabilities[static_cast<size_t>(index)] != 0;
}

// Accepts null because a lookup by name can find nothing in the layout; the bar code can then list
// its controls without testing each one.
void InMeetingParticipantsShow(DuiLib::CControlUI* control, bool visible)
{
    if (control)
        control->SetVisible(visible);
}

void SetTextOf(DuiLib::CControlUI* control, UINT id)
{
    if (control)
        control->SetText(LoadStringFromRes(id));
}

HWND MainHwnd()
{
    return MainWindow::GetInstance()->GetHWND();
}

// The format comes from the string resources, so each translation must hold exactly one integer
// conversion for the count. The output is bounded to 256 wide characters, terminator included.
std::wstring TitleText(int count)
{
    const std::wstring format = LoadStringFromRes(str::kParticipants2384);
    wchar_t buffer[256];
    std::swprintf(buffer, 256, format.c_str(), count);
    return buffer;
}

} // namespace

InMeetingParticipants::InMeetingParticipants()
{
    SetName(L"InMeetingParticipants");
    MainWindow* window = MainWindow::GetInstance();
    // The rectangle is taken once, at construction, and the panel, row and key pad sizes all
    // derive from it. Without a window it stays all zero, which ApplyWindowSize has to cope with.
    if (HWND hwnd = window->GetHWND())
        m_window = DuiLib::CHighDpi::GetWindowRectHdpi(hwnd);
    if (!page_kit::BuildLayout(this, kLayoutId, window, window->GetPaintManager())) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: InMeetingParticipants, InMeetingParticipants(), layout 115 is missing ";
    }
}

InMeetingParticipants::~InMeetingParticipants()
{
    // Unsubscribing comes first so that no notification reaches a half-destroyed dialog. The row
    // manager then lets go of the list and of this sink before the list is emptied, so it is no
    // longer attached to rows that are going away.
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    m_rows.Attach(nullptr, nullptr);
    if (m_list)
        m_list->RemoveAll();
}

// Derives the panel size from the window rectangle; the casts cut off fractions. A window of 1920
// by 1080 gives a width of 1440 and a height of 1036 (from 1036.8), and (1036 - 100) / 60 gives 15
// rows per page.
void InMeetingParticipants::ApplyWindowSize()
{
    const int width = static_cast<int>((m_window.right - m_window.left) * kWidthFactor);
    const int height = static_cast<int>((m_window.bottom - m_window.top) * kHeightFactor);
    if (DuiLib::CControlUI* panel = FindSubControl(L"InMeeting_Participants_Width_Panel"))
        panel->SetFixedWidth(width);
    if (DuiLib::CControlUI* panel = FindSubControl(L"InMeeting_Participants_Height_Panel")) {
        panel->SetFixedWidth(width);
        panel->SetFixedHeight(height);
    }
    // A static call, so the width applies to the row class as a whole and not to this dialog's
    // list alone.
    ParticipantsItem::SetRowWidth(width);
    m_rowsPerPage = (height - 100) / kInMeetingParticipantsRowHeight;
    // With an empty window rectangle the count is (0 - 100) / 60, which truncates to -1; such a
    // count is never handed to the row manager.
    if (m_rowsPerPage > 0)
        m_rows.SetRowsPerView(m_rowsPerPage);
}

void InMeetingParticipants::DoInit()
{
    // Lookup, delegates, menus and subscriptions are set up by the first call only; later calls
    // leave them untouched.
    if (m_inited)
        return;
    m_inited = true;
    ApplyWindowSize();
    m_container = page_kit::Find<DuiLib::CContainerUI>(this, L"InMeetingParticipants_Container");
    m_mainPanel = page_kit::Find<DuiLib::CContainerUI>(this, L"InMeetingParticipants_Main_Panel");
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"InMeeting_Participants_Title_Label");
    m_list = page_kit::Find<DuiLib::CListUI>(this, L"InMeeting_Participants_List");
    // A reader that lands on the list hears whose rows it holds.
    if (m_list)
        m_list->SetAccessibleName(LoadStringFromRes(str::kParticipants));
    m_done = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_Participants_Done_Button");
    m_more = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_Participants_More_Button");
    m_muteAll = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_Participants_MuteAll_Button");
    m_unmuteAll = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_Participants_UnmuteAll_Button");
    m_claimHost = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_Participants_ClaimHost_Button");
    m_showHideSelf = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_Participants_ShowHideSelf_Button");
    m_showAudio = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_Participants_ShowAudioParticipant_Button");
    m_lock = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_Participants_LockMeeting_Button");
    m_leftControl = FindSubControl(L"InMeeting_Participants_BottomBar_LeftControl");
    m_leftStar = FindSubControl(L"InMeeting_Participants_BottomBar_LeftStarControl");
    m_rightControl = FindSubControl(L"InMeeting_Participants_BottomBar_RightControl");
    m_rightStar = FindSubControl(L"InMeeting_Participants_BottomBar_RightStarControl");
    m_firstStar = FindSubControl(L"InMeeting_Participants_BottomBar_FirstStarControl");
    m_secondStar = FindSubControl(L"InMeeting_Participants_BottomBar_SecondStarControl");

    // Needs the list found above; passing this dialog as the sink is what brings row taps to
    // OnParticipantsItemClick.
    m_rows.Attach(m_list, this);
    if (m_title) {
        UpdateTitle();
        // SetVisible puts the focus on the title each time the dialog is shown, so the label is
        // made a tab stop here.
        m_title->SetTabStop(true);
    }
    if (m_list)
        m_list->OnEvent += DuiLib::MakeDelegate(this, &InMeetingParticipants::OnListEvent);
    m_userMenu.Init(MainHwnd());
    m_moreMenu.Init(MainHwnd());
    InitButtons();
    // Subscribing comes last, when the control pointers, menus and row manager that OnNotification
    // relies on are in place.
    RegisterNotifications();
}

// Ids that OnNotification has no case for, such as ParticipantListData, InitialParticipants and
// PinnedUsersChanged, are still needed: they are passed on to the row manager while the dialog is
// visible.
void InMeetingParticipants::RegisterNotifications()
{
    for (const QBTNotificationId id :
         {QBTNotificationId::MeetingLockStatus, QBTNotificationId::ParticipantStates,
          QBTNotificationId::ParticipantOptionFlags, QBTNotificationId::ParticipantsChanged,
          QBTNotificationId::PinnedUsersChanged, QBTNotificationId::DialogShown,
          QBTNotificationId::ParticipantMenuAction, QBTNotificationId::ParticipantListData,
          QBTNotificationId::ParticipantKeypad, QBTNotificationId::InitialParticipants})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

// Reads my own record afresh on each call, so a role change takes effect at once. An id below 1024
// counts as neither host nor co-host, whatever the role flags say.
bool InMeetingParticipants::IsRoomHostOrCoHost()
{
    const ParticipantRecord me = QBTParticipantsUtil::GetInstance()->GetMyParticipantInfo();
    return me.userId >= 1024 && (me.isHost || me.isCoHost);
}

void InMeetingParticipants::UpdateTitle()
{
    if (!m_title)
        return;
    // Remembers the count on display, so that OnParticipantsChanged can skip the title when the
    // number has not moved.
    m_shownCount = QBTParticipantsUtil::GetInstance()->GetDisplayedParticipantCount();
    m_title->SetText(TitleText(m_shownCount));
}

void InMeetingParticipants::InitButtons()
{
    SetTextOf(m_done, str::kDone);
    SetTextOf(m_more, str::kMore);
    SetTextOf(m_muteAll, str::kMuteAll);
    SetTextOf(m_unmuteAll, str::kUnmuteAll);
    SetTextOf(m_claimHost, str::kClaimHost);
    UpdateShowHideSelfButton();
    UpdateShowAudioButton();
    UpdateLockButton();
    // One handler serves all the buttons and tells them apart by sender, so a new button must be
    // added both to this list and to OnButtonClicked.
    for (DuiLib::CButtonUI* button :
         {m_done, m_more, m_muteAll, m_unmuteAll, m_claimHost, m_showHideSelf, m_showAudio, m_lock}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &InMeetingParticipants::OnButtonClicked);
    }
    LayOutBottomBar();
}

// The order matters: everything is hidden first, then the role's controls are shown, and last
// comes the choice between more and lock. The two later steps mostly only show controls, so
// without the first one buttons of a former role would stay on the bar.
void InMeetingParticipants::LayOutBottomBar()
{
    HideBottomBarControls();
    UpdateBottomBar();
    UpdateMoreOrLockButton();
}

// The first and second star spacers are left out because UpdateBottomBar sets both of them for
// every role.
void InMeetingParticipants::HideBottomBarControls()
{
    for (DuiLib::CControlUI* c :
         {static_cast<DuiLib::CControlUI*>(m_muteAll), static_cast<DuiLib::CControlUI*>(m_unmuteAll),
          static_cast<DuiLib::CControlUI*>(m_claimHost), static_cast<DuiLib::CControlUI*>(m_showHideSelf),
          static_cast<DuiLib::CControlUI*>(m_showAudio), static_cast<DuiLib::CControlUI*>(m_lock),
          static_cast<DuiLib::CControlUI*>(m_more), m_leftControl, m_leftStar, m_rightControl, m_rightStar})
        InMeetingParticipantsShow(c, false);
}

// Hosts and co-hosts get the fixed pair of mute buttons. Others get up to three optional buttons,
// and the spacers around them depend on how many are shown.
void InMeetingParticipants::UpdateBottomBar()
{
    if (IsRoomHostOrCoHost()) {
        for (DuiLib::CControlUI* c :
             {static_cast<DuiLib::CControlUI*>(m_muteAll), static_cast<DuiLib::CControlUI*>(m_unmuteAll), m_leftControl,
              m_rightControl, m_firstStar, m_secondStar})
            InMeetingParticipantsShow(c, true);
        return;
    }
    InMeetingParticipantsShow(m_firstStar, false);
    InMeetingParticipantsShow(m_secondStar, false);
    // Each optional button brings its own spacer and raises the count. Claim host alone shows the
    // left and right stars; claim host with hide self adds the second star.
    int shown = 0;
    // Claim host needs the meeting's capability and is withheld in join-only mode; a button absent
    // from the layout is not counted, so the spacing stays right.
    if (Capability(MeetingCapabilityByte::kClaimHost) && !StoreFlag(QBTKeyConstants::Key_IsJoinOnlyMode) &&
        m_claimHost) {
        InMeetingParticipantsShow(m_claimHost, true);
        InMeetingParticipantsShow(m_leftStar, true);
        ++shown;
    }
    if (StoreFlag(QBTKeyConstants::Key_SupportHideSelfVideoInMeeting) && m_showHideSelf) {
        InMeetingParticipantsShow(m_showHideSelf, true);
        InMeetingParticipantsShow(m_secondStar, true);
        ++shown;
    }
    if (QBTParticipantsUtil::GetInstance()->showAudioParticipantsState != -1 && m_showAudio) {
        InMeetingParticipantsShow(m_showAudio, true);
        InMeetingParticipantsShow(m_firstStar, true);
        ++shown;
    }
    // One or two buttons are closed off by the right star. With three, the left star shown for
    // claim host is taken back and the plain left and right controls frame the row, while the
    // first and second stars stay between the buttons. With none, no spacer is shown.
    if (shown == 1 || shown == 2) {
        InMeetingParticipantsShow(m_rightStar, true);
    } else if (shown == 3) {
        InMeetingParticipantsShow(m_leftStar, false);
        InMeetingParticipantsShow(m_leftControl, true);
        InMeetingParticipantsShow(m_rightControl, true);
    }
}

// Counts the entries that apply to my role and the meeting; UpdateMoreOrLockButton only asks
// whether there are any. A co-host who may claim host, with mute on entry available, one raised
// hand, an audio state of 0 and the other two conditions false, gets 1 + 1 + 1 + 1 = 4.
int InMeetingParticipants::MoreMenuEntryCount()
{
    QBTParticipantsUtil* util = QBTParticipantsUtil::GetInstance();
    const ParticipantRecord me = util->GetMyParticipantInfo();
    // The same test as IsRoomHostOrCoHost, made on the local record because the co-host flag is
    // needed again below.
    if (me.userId < 1024 || !(me.isHost || me.isCoHost))
        return 0;
    int n = me.isCoHost && Capability(MeetingCapabilityByte::kClaimHost) ? 1 : 0;
    n += Capability(MeetingCapabilityByte::kMuteOnEntry) ? 1 : 0;
    n += StoreFlag(QBTKeyConstants::Key_SupportHideSelfVideoInMeeting) ? 1 : 0;
    n += util->GetRaisedHandCount() > 0 ? 1 : 0;
    n += util->participantsOption ? 1 : 0;
    n += util->showAudioParticipantsState != -1 ? 1 : 0;
    return n;
}

// Exactly one of the two buttons is shown to a host or co-host: with an empty menu, lock takes the
// place of more. For anyone else both stay hidden, as HideBottomBarControls left them.
void InMeetingParticipants::UpdateMoreOrLockButton()
{
    if (!IsRoomHostOrCoHost())
        return;
    const bool more = MoreMenuEntryCount() > 0;
    InMeetingParticipantsShow(m_more, more);
    InMeetingParticipantsShow(m_lock, !more);
}

// The label and the click handler read the same stored flag, so the button asks to unlock when the
// meeting is stored as locked.
void InMeetingParticipants::UpdateLockButton()
{
    SetTextOf(m_lock, StoreFlag(QBTKeyConstants::Key_MeetingLockStatus) ? str::kUnlock : str::kLockMeeting);
}

void InMeetingParticipants::UpdateShowAudioButton()
{
    // A state of -1 means the button is not offered (UpdateBottomBar leaves it hidden), so its
    // text is not touched. 0 offers to show audio participants and any other value offers to hide
    // them.
    const int state = QBTParticipantsUtil::GetInstance()->showAudioParticipantsState;
    if (state != -1)
        SetTextOf(m_showAudio, state == 0 ? str::kShowAudioParticipants : str::kHideAudioParticipants);
}

void InMeetingParticipants::UpdateShowHideSelfButton()
{
    // Flag 0 being set means the next action is to show my video again; the click handler sends
    // the matching request, hiding only when the flag is 0.
    if (StoreFlag(QBTKeyConstants::Key_SupportHideSelfVideoInMeeting))
        SetTextOf(m_showHideSelf,
                  QBTAppData::GetInstance()->participantOptionFlags[0] ? str::kShowSelfVideo : str::kHideSelfVideo);
}

// Showing refreshes all that may have gone stale, since OnNotification skips most updates while
// the dialog is hidden. Hiding closes the menus, the pin dialog and the confirmations opened from
// here.
void InMeetingParticipants::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        // The page size is set before the update, so that the rows are filled for the current
        // panel height.
        if (m_rowsPerPage > 0)
            m_rows.SetRowsPerView(m_rowsPerPage);
        m_rows.Update(true, true);
        LayOutBottomBar();
        UpdateTitle();
        UpdateLockButton();
        if (m_title)
            m_title->SetFocus();
        return;
    }
    m_moreMenu.Close();
    if (m_userMenu.IsVisible())
        m_userMenu.Close();
    // The screen choice goes with the dialog, and the room is told.
    if (m_pinDialog && m_pinDialog->IsOwnVisible())
        m_pinDialog->SetVisible(false);
    DialogFactory* dialogs = DialogFactory::GetInstance();
    dialogs->CloseDialog(DialogType::ClaimHost);
    dialogs->CloseDialog(DialogType::ParticipantActionConfirm);
    dialogs->CloseDialog(DialogType::ParticipantsMenuConfirm);
    // However the dialog goes (its buttons, the page hiding its dialogs, a far-end camera start),
    // the meeting page gets its panel back.
    if (m_mainPanel)
        m_mainPanel->SetEnabled(true);
    PageController::GetInstance()->SetMeetingPageEnabled(true);
}

void InMeetingParticipants::Close()
{
    SetVisible(false);
}

// Labels are not changed here. Each request goes to the service, and the text follows when a
// notification reports the new state, so a refused request leaves the button as it was.
bool InMeetingParticipants::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    QBTAppData* store = QBTAppData::GetInstance();
    if (sender == m_done) {
        Close();
    } else if (sender == m_more) {
        ShowMoreMenu();
    } else if (sender == m_muteAll || sender == m_unmuteAll) {
        // The service may be absent, and the click is then ignored. Both buttons share the call: 1
        // mutes all, 0 unmutes all.
        if (service)
            service->MuteAllParticipants(sender == m_muteAll ? 1 : 0);
    } else if (sender == m_claimHost) {
        DialogFactory::GetInstance()->ShowDialog(DialogType::ClaimHost, {.force = true},
                                                 LoadStringFromRes(str::kTheHostKeyIsA6));
    } else if (sender == m_showHideSelf) {
        if (service)
            service->SetHideSelfVideo(store->participantOptionFlags[0] == 0);
    } else if (sender == m_showAudio) {
        // State 0 means audio participants are hidden, so the request is to show them; any other
        // state asks to hide them.
        if (service)
            service->SetShowAudioParticipants(QBTParticipantsUtil::GetInstance()->showAudioParticipantsState == 0);
    } else if (sender == m_lock) {
        // Locking is never sent directly: the user confirms it first, and kNoUser marks an action
        // that concerns no single participant.
        AskParticipantActionConfirm(
            StoreFlag(QBTKeyConstants::Key_MeetingLockStatus) ? texts::kActionUnlock : texts::kActionLock, kNoUser);
    }
    return true;
}

// Anchors the menu at the horizontal centre of the button and at its top edge. The position is in
// client coordinates, so both centre and rectangle are converted to screen coordinates before the
// anchor is put together.
void InMeetingParticipants::ShowMoreMenu()
{
    if (!m_more)
        return;
    const RECT rc = m_more->GetPos();
    POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    RECT screen = rc;
    const HWND hwnd = MainHwnd();
    DuiLib::CHighDpi::ClientToScreenHdpi(hwnd, &centre);
    DuiLib::CHighDpi::ClientToScreenHdpi(hwnd, &screen);
    POINT anchor{centre.x, screen.top};
    m_moreMenu.BuildMenuItems(anchor);
}

void InMeetingParticipants::OnParticipantsItemClick(ParticipantsItem* row)
{
    if (!row)
        return;
    const ParticipantRecord record = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(row->GetUserId());
    // A participant in the waiting room gets no menu here, and the earlier selection stays as it
    // was.
    if (record.isInWaitingRoom)
        return;
    const RECT rc = row->GetPos();
    POINT middle{rc.right, rc.top + (rc.bottom - rc.top) / 2};
    const HWND hwnd = MainHwnd();
    DuiLib::CHighDpi::ClientToScreenHdpi(hwnd, &middle);
    POINT cursor{middle.x, middle.y};
    // The menu opens at the cursor's horizontal position but at the row's vertical middle, so it
    // lines up with the row wherever in it the tap fell. If the cursor position cannot be read,
    // the right edge of the row is used.
    if (!DuiLib::CHighDpi::GetCursorPosHdpi(&cursor))
        cursor = middle;
    const POINT anchor{cursor.x, middle.y};
    if (hwnd && win::IsWindow(hwnd)) {
        // The id is set before the menu is shown, so that the menu opens for the tapped row and
        // not for the previous one.
        m_userMenu.SetUserId(row->GetUserId());
        m_userMenu.ShowForParticipant(anchor);
    }
    // Kept after the menu closes: the pin dialog and the key pad, requested later by notification,
    // take their participant from here.
    m_selectedUserId = row->GetUserId();
}

// Updates of visible content are skipped while the dialog is hidden, because SetVisible redoes
// them on show. The pin and key pad requests need only the container, and a dialog being shown
// closes the menus in either case.
void InMeetingParticipants::OnNotification(QBTNotificationId id, int a, int b)
{
    const bool visible = IsVisible();
    // The rows first: what follows finds the participants where the list now shows them.
    if (visible)
        m_rows.OnNotification(id, b);
    switch (id) {
    case QBTNotificationId::MeetingLockStatus:
        if (visible)
            UpdateLockButton();
        break;
    case QBTNotificationId::ParticipantsChanged:
        if (visible)
            OnParticipantsChanged();
        break;
    case QBTNotificationId::ParticipantStates:
        if (visible)
            UpdateShowAudioButton();
        break;
    case QBTNotificationId::ParticipantOptionFlags:
        if (visible)
            UpdateShowHideSelfButton();
        break;
    case QBTNotificationId::ParticipantMenuAction:
        if (m_container)
            ShowPinVideoDialog();
        break;
    case QBTNotificationId::ParticipantKeypad:
        if (m_container)
            OnKeypadRequest(a);
        break;
    case QBTNotificationId::DialogShown:
        CloseMenus();
        break;
    default:
        break;
    }
}

void InMeetingParticipants::CloseMenus()
{
    if (m_userMenu.IsVisible())
        m_userMenu.Close();
    m_moreMenu.Close();
}

void InMeetingParticipants::ShowPinVideoDialog()
{
    // A new pin dialog for every request, for the participant tapped last; the one it replaces
    // leaves the container, so that nothing of it stays behind the new one.
    if (m_pinDialog)
        m_container->Remove(m_pinDialog);
    m_pinDialog = new InMeetingParticipantsPinVideoDialog();
    m_container->Add(m_pinDialog);
    // The participant is set before the dialog becomes visible; it is -1 if no row has been tapped
    // yet.
    m_pinDialog->SetUserId(m_selectedUserId);
    m_pinDialog->SetVisible(true);
}

void InMeetingParticipants::OnKeypadRequest(int a)
{
    if (!m_mainPanel)
        return;
    // The key pad is created at the first request, with the same size factors as the panel, and
    // kept for later ones. It is hidden right after being added, so that only a request with 0
    // brings it up.
    if (!m_keypad) {
        const int width = static_cast<int>((m_window.right - m_window.left) * kWidthFactor);
        const int height = static_cast<int>((m_window.bottom - m_window.top) * kHeightFactor);
        m_keypad = new ParticipantsKeypad(width, height);
        m_container->Add(m_keypad);
        m_keypad->SetVisible(false);
    }
    // 0 opens the key pad for the selected participant and blocks the panel behind it, 1 gives the
    // panel back, and 2 gives it back and closes the whole dialog. Each way out must enable the
    // panel that 0 disabled.
    if (a == 0) {
        m_keypad->SetUserId(m_selectedUserId);
        m_keypad->SetVisible(true);
        m_mainPanel->SetEnabled(false);
    } else if (a == 1) {
        m_mainPanel->SetEnabled(true);
    } else if (a == 2) {
        m_mainPanel->SetEnabled(true);
        Close();
    }
}

// Compares each open question, menu and sub-dialog with the new participant list and closes those
// whose participant or role no longer fits. The action and its user are read once at the top, so
// every step judges the same pending action even after an earlier step has closed its dialog.
void InMeetingParticipants::OnParticipantsChanged()
{
    QBTParticipantsUtil* util = QBTParticipantsUtil::GetInstance();
    DialogFactory* dialogs = DialogFactory::GetInstance();
    QBTAppData* store = QBTAppData::GetInstance();
    const ParticipantRecord me = util->GetMyParticipantInfo();
    const bool hostOrCo = IsRoomHostOrCoHost();
    const int action = store->GetIntValue(QBTKeyConstants::Key_DialogActionType);
    const int actionUser = store->GetIntValue(QBTKeyConstants::Key_DialogActionData);
    const bool userAction = action == texts::kActionRemove || action == texts::kActionRemoveOther ||
                            action == texts::kActionMakeHost || action == texts::kActionMakeCoHost;

    // 1. A role that no longer needs, or allows, the open question closes it.
    if (me.isHost) {
        dialogs->CloseDialog(DialogType::ClaimHost);
    } else if (hostOrCo) {
        if (action == texts::kActionMakeCoHost || action == texts::kActionMakeHost)
            dialogs->CloseDialog(DialogType::ParticipantActionConfirm);
    } else {
        dialogs->CloseDialog(DialogType::ParticipantActionConfirm);
    }
    // 2. The participant of an open confirmation left.
    if (hostOrCo && dialogs->GetCurrentDialogType() == DialogType::ParticipantActionConfirm && userAction &&
        util->GetParticipantByUserId(actionUser).userId != actionUser)
        dialogs->CloseDialog(DialogType::ParticipantActionConfirm);
    // 3. The bottom bar follows the role.
    LayOutBottomBar();
    // 4. The title, when the count changed.
    if (m_title && util->GetDisplayedParticipantCount() != m_shownCount)
        UpdateTitle();
    // 5. The open action menu follows its participant's row, or closes when the row is gone.
    if (m_userMenu.IsVisible()) {
        if (ParticipantsItem* row = m_rows.Find(m_userMenu.GetUserId())) {
            RECT rc = row->GetPos();
            // The row position is in client coordinates while the menu is placed on the screen, so
            // it is converted before the menu moves.
            DuiLib::CHighDpi::ClientToScreenHdpi(MainHwnd(), &rc);
            m_userMenu.RefreshAt(rc);
        } else {
            m_userMenu.Close();
        }
    }
    // 6. The key pad's participant left or went to the waiting room.
    if (m_keypad && m_keypad->IsOwnVisible()) {
        const ParticipantRecord record = util->GetParticipantByUserId(m_keypad->GetUserId());
        // An id of 0 or less stands for a participant who was not found. Hiding the key pad must
        // go with enabling the panel, which was disabled when the pad opened.
        if (record.userId <= 0 || record.isInWaitingRoom) {
            m_keypad->SetVisible(false);
            if (m_mainPanel)
                m_mainPanel->SetEnabled(true);
        }
    }
    // 7. The pin dialog's participant went to a waiting room hidden from attendees. One who left
    // does not close it: the choice stays until the user closes it, and a pin then changes nothing.
    if (m_pinDialog && m_pinDialog->IsOwnVisible()) {
        const ParticipantRecord record = util->GetParticipantByUserId(m_pinDialog->GetUserId());
        // The id must be above 0 here, so a participant who is not found does not count as being
        // in the waiting room.
        if (QBTParticipantsUtil::IsHiddenFromAttendees() && record.userId > 0 && record.isInWaitingRoom)
            m_pinDialog->SetVisible(false);
    }
    // 8. The participant of an open confirmation went to the waiting room.
    if (dialogs->IsDialogShown(DialogType::ParticipantActionConfirm) &&
        (action == texts::kActionRemove || action == texts::kActionMakeHost || action == texts::kActionMakeCoHost)) {
        const ParticipantRecord record = util->GetParticipantByUserId(actionUser);
        if (QBTParticipantsUtil::IsHiddenFromAttendees() && record.userId > 0 && record.isInWaitingRoom)
            dialogs->CloseDialog(DialogType::ParticipantActionConfirm);
    }
}

bool InMeetingParticipants::OnListEvent(DuiLib::TEventUI* event)
{
    // The list is moved by a finger (the end of its movement, glide included) or by the wheel;
    // either way the rows that came into view are filled.
    if (event && (event->Type == DuiLib::UIEVENT_LISTMOVE_END || event->Type == DuiLib::UIEVENT_SCROLLWHEEL)) {
        // Unlike the refresh in SetVisible, the second argument is false here: only the view
        // moved.
        m_rows.Update(true, false);
        ReportUIEvent(2, 16, 107,
                      BuildUIEventParams(
                          96, std::to_wstring(QBTParticipantsUtil::GetInstance()->GetDisplayedParticipantCount())));
    }
    // DuiLib goes on to the list's own event handling only when the delegate returns true, so
    // returning false would stop the list from reacting to the event.
    return true;
}

// Has to run before the in-meeting page asks for this kind of dialog. Each call of the factory
// function makes a new dialog and hands it to the caller; the paint manager argument is ignored
// because the constructor takes the main window's own.
void RegisterParticipantsDialogs()
{
    RegisterHostedMeetingDialog(HostedDialogKind::Participants, [](DuiLib::CPaintManagerUI*) -> DuiLib::CControlUI* {
        return new InMeetingParticipants();
    });
}
