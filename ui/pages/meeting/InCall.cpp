/*
 * Follows one telephone call from dialling to its end. DoInit finds the controls, hooks up their
 * events and works out which number to send as key tones; SetVisible then catches up with the call
 * as it stands, and OnNotification passes later room events to the handlers. Handlers change
 * m_mode, m_callees and m_autoDial, and UpdateView turns these into what is shown. The call's
 * number, meeting type and start time are kept in the QBTAppData store, outside the page. EndCall
 * reacts to a call that is over, HangUp to the user's tap; StopCall must come before ResetView,
 * because UpdateView leaves the number labels alone while auto-dial data is set.
 */
#include "ui/pages/meeting/InCall.h"

#include <algorithm>

#include "bsx/BsxTime.h"
#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppUtils.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "core/TimeFormatUtils.h"
#include "core/WebSettingsFields.h"
#include "duilib/UIAccessibility.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "win/TopLevelWindow.h"

namespace {

namespace K = QBTKeyConstants;

// The tab layout's height from which the hang-up button moves down, and by how much per step.
constexpr int kPlacementBaseHeight = 520;
constexpr int kPlacementDivisor = 7;
// The hide layout sits 10 below the hang-up button. OnTabLayoutSize adds the same offset to both,
// so the gap stays the same at any height.
constexpr int kHangUpBaseY = 440;
constexpr int kHideLayoutBaseY = 450;
constexpr int kPlacementFactor = 5;

// The store and the clock count whole seconds, while TimeFormatUtils::FormatDuration is given
// microseconds. The 64-bit type is needed: a present-day time in microseconds is far beyond 32
// bits.
int64_t Micros(int64_t seconds)
{
    return seconds * 1000000;
}

} // namespace

// Builds only the control tree. The member pointers stay null until DoInit looks them up, and the
// sharing variant is set between the two steps.
InCall::InCall(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* builderCallback)
    : m_paintManager(paintManager)
{
    SetName(L"InCall_Page");
    if (!page_kit::BuildLayout(this, kLayoutId, builderCallback ? builderCallback : this, paintManager))
        QBT_LOG(3) << "[WinQBT]"
                   << "class InCall: layout 169 missing ";
    // The same tag in every place the page shows, type 20 and the invite page included.
    SetTag(TypeNumber(kPageType));
}

// Handlers that may outlive the page hold their own copy of the m_alive pointer. The flag is
// cleared first, and their copy keeps it readable after the page's members are gone.
InCall::~InCall()
{
    *m_alive = false;
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->UnRegisterNotification(this);
    // The status label carries the call timer and the deferred end, the keys carry their own
    // timers. They are stopped here, while the child controls still exist: the base class
    // destructor that removes them runs after this body.
    if (m_paintManager) {
        if (m_status)
            m_paintManager->KillTimer(m_status);
        for (DuiLib::CButtonUI* key : m_keys)
            m_paintManager->KillTimer(key);
    }
    // A call page built later must not dial this call's key tones again.
    QBTAppData::GetInstance()->SetCallOutInfo(StringTriple{});
}

// Null tells the layout builder that the page has no control classes of its own to add. It matters
// when the constructor was given no callback and passes the page itself.
DuiLib::CControlUI* InCall::CreateControl(const wchar_t* /*className*/)
{
    return nullptr;
}

void InCall::DoInit()
{
    // SetVisible does its call work only once this flag is set, so a show that comes before DoInit
    // does not run on controls that have not been looked up.
    m_initialised = true;
    PageController* pages = PageController::GetInstance();
    // Decided once, from the page that is current while this one is set up. UpdateView later hides
    // or shows controls by it, and never turns the hidden ones back on, since the answer is taken
    // as fixed.
    m_inMeetingContext = pages->IsCurrentPage(PageType::InvitePage) || pages->IsCurrentPage(PageType::InMeeting);

    // A name missing from the layout leaves its pointer null, which is why direct calls on these
    // controls are guarded here and in the other methods.
    m_sharingHead = FindSubControl(L"InCall_ShareingPage_Head_Layout");
    m_returnButton = Find<DuiLib::CButtonUI>(L"InCall_SharingPage_Return_Button");
    m_sharingLabel = Find<DuiLib::CLabelUI>(L"InCall_SharingPage_Label");
    m_tabLayout = Find<DuiLib::CTabLayoutUI>(L"InCall_TabLayout");
    m_roomName = Find<DuiLib::CLabelUI>(L"InCall_RoomName_Label");
    m_audioMeetingNumber = Find<DuiLib::CLabelUI>(L"InCall_AudioMeetingNumber_Label");
    m_phoneNumber = Find<DuiLib::CLabelUI>(L"InCall_PhoneNumber_Label");
    m_status = Find<DuiLib::CLabelUI>(L"InCall_PhoneStatus_Label");
    m_hideButtonLayout = FindSubControl(L"InCall_Hide_Button_Layout");
    m_hangUp = Find<DuiLib::CButtonUI>(L"InCall_Hungup_Calling_Button");
    m_mute = Find<DuiLib::COptionUI>(L"InCall_Mute_Option");
    m_mutePadding = FindSubControl(L"InCall_Mute_Padding_Control");
    m_keypadButton = Find<DuiLib::CButtonUI>(L"InCall_Keypad_Button");
    m_volumePanel = FindSubControl(L"InCall_Volume_Pannel");
    m_lockedPanel = FindSubControl(L"InCall_Volume_Locked_By_Admin_Pannel");
    m_slider = Find<DuiLib::CSliderUI>(L"InCall_Volume_Slider");
    // The slider shows no words: a reader hears what it sets.
    if (m_slider)
        m_slider->SetAccessibleName(LoadStringFromRes(str::kVolume));
    m_volumeDown = Find<DuiLib::CButtonUI>(L"InCall_Volume_Decrease_Button");
    m_volumeUp = Find<DuiLib::CButtonUI>(L"InCall_Volume_Increase_Button");
    m_lockedLabel = Find<DuiLib::CLabelUI>(L"InCall_VolumeControlLockedByAdmin");
    m_keypadPhone = Find<DuiLib::CLabelUI>(L"InCall_KeypadPhone_Label");
    m_callTime = Find<DuiLib::CLabelUI>(L"InCall_CallTime_Label");
    m_input = Find<DuiLib::CEditUI>(L"InCall_InputNumber_Edit");
    // The line of tones sent has no prompt: a reader hears it as the key pad's.
    if (m_input)
        m_input->SetAccessibleName(LoadStringFromRes(str::kKeypad));
    m_hideButton = Find<DuiLib::CButtonUI>(L"InCall_Hide_Button");
    m_startMeeting = Find<DuiLib::CButtonUI>(L"InCall_StartMeeting_Button");

    if (m_sharingHead)
        m_sharingHead->SetVisible(m_sharingVariant);
    SetLabel(m_returnButton, LoadStringFromRes(str::kSharing));
    SetLabel(m_sharingLabel, LoadStringFromRes(str::kPhone));
    if (m_tabLayout)
        m_tabLayout->OnSize += DuiLib::MakeDelegate(this, &InCall::OnTabLayoutSize);
    if (m_hangUp)
        m_hangUp->SetAccessibleName(LoadStringFromRes(str::kHangUp));
    // A reader hears "Mute" and whether it is pressed (the label says what a tap does next).
    page_kit::ShowMuteToggle(m_mute, false);
    if (m_keypadButton) {
        m_keypadButton->SetEnabled(false);
        SetLabel(m_keypadButton, LoadStringFromRes(str::kKeypad));
    }
    if (m_volumeDown)
        m_volumeDown->SetAccessibleName(LoadStringFromRes(str::kVolumeDown));
    if (m_volumeUp)
        m_volumeUp->SetAccessibleName(LoadStringFromRes(str::kVolumeUp));
    if (m_lockedLabel)
        m_lockedLabel->SetTextColor(0x80FFFFFF);
    // The words shown and the words read aloud are two different strings here, so SetLabel, which
    // uses one text for both, does not fit.
    if (m_hideButton) {
        m_hideButton->SetText(LoadStringFromRes(str::kHideKeypad));
        m_hideButton->SetAccessibleName(LoadStringFromRes(str::kHideKeypad2731));
    }
    SetLabel(m_startMeeting, LoadStringFromRes(str::kStartMeeting));
    // Timers set on the status label come back as events of that label, so this hook is what
    // drives both the running call time and the deferred end.
    if (m_status)
        m_status->OnEvent += DuiLib::MakeDelegate(this, &InCall::OnStatusLabelEvent);
    if (m_slider) {
        // One scale end to end: the slider runs over the room's own 0 to 255.
        m_slider->SetMinValue(0);
        m_slider->SetMaxValue(kMaxVolume);
    }
    DuiLib::OnChanged(m_mute, this, &InCall::OnMuteChanged);
    DuiLib::OnChanged(m_slider, this, &InCall::OnVolumeChanged);
    // These buttons share one click handler; OnNotify tells them apart by comparing the sender
    // with the member pointers.
    for (DuiLib::CControlUI* control : std::initializer_list<DuiLib::CControlUI*>{
             m_returnButton, m_hangUp, m_keypadButton, m_volumeDown, m_volumeUp, m_hideButton, m_startMeeting})
        DuiLib::OnClick(control, this, &InCall::OnNotify);
    SetUpKeypad();

    // Clears the labels and the input line, so it has to run before the status, the number and the
    // restored digits are filled in below.
    ResetView();
    SetLabel(m_status, LoadStringFromRes(str::kCalling));
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT number = store->GetStringValue(K::Key_CalloutPhoneNumber);
    if (!number.IsEmpty())
        SetLabel(m_phoneNumber, std::wstring(number));
    store->SetBoolValue(true, K::Key_IsInPhoneCallPage);

    if (m_sharingVariant)
        RestoreTypedDigits();

    // A stored call-out entry wins over the booking. Its first field is the number to send as
    // tones; when that is empty the booking is tried, and if that has no number either, m_autoDial
    // stays unset and nothing is dialled automatically.
    const StringTriple stored = store->GetInCallInfo();
    if (stored.first.IsEmpty()) {
        // Only a booking of another service carries a number to dial in with: the room's own
        // meeting number means nothing to the telephone it called.
        const ThirdPartyMeetingInfo& other = store->GetMeetingInfo().scheduledMeeting.thirdParty;
        if (!other.joinText.empty()) {
            const Bsx::CStringT meetingNumber = Bsx::Utf8ToWide(other.joinText);
            m_autoDial = StringTriple{meetingNumber, MeetingListHelper::GetThirdPartyJoinText(other),
                                      MeetingListHelper::FormatMeetingNumber(meetingNumber)};
        }
    } else {
        // Remembered so that SetVisible does not call ShowAutoDialTexts for a number that came
        // from the store.
        m_fromStoredCallOutInfo = true;
        m_autoDial = stored;
    }
    // Registration comes last, when the controls and the auto-dial data that the handlers use are
    // in place.
    RegisterNotifications();
}

// Hiding the page only passes the call on. Showing it reads the participants, the call-out status,
// the volume and the room name afresh, because OnNotification drops most events while the page is
// hidden.
void InCall::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible || !m_initialised)
        return;
    // A call going out comes to the front of whatever else the desktop shows.
    if (win::TopLevelWindow* window = MainWindow::GetInstance()->GetTopLevelWindow())
        window->Raise();
    QBTAppData* store = QBTAppData::GetInstance();
    if (QBTStateMachine::GetInstance()->GetState() == QBTCallState::kJoiningMeeting)
        m_muteChoicePending = true;
    QBTParticipantsUtil::GetInstance()->GetParticipantList(m_callees);
    if (NoCallLeft()) {
        // Ending now would switch pages in the middle of this page's own show.
        if (m_paintManager && m_status)
            m_paintManager->SetTimer(m_status, kDeferredEndTimerId, 1);
        // Nothing below may run for a call that is already over. The timer fires about a
        // millisecond later, and OnStatusLabelEvent then ends the call outside this show.
        return;
    }
    UpdateMuteOption();

    // Sharing and phone-call types show a running time, so a telephone participant already present
    // starts the timer. Other types show a status word, so the last stored status is replayed
    // instead.
    const int meetingType = MeetingType();
    if (meetingType == kMeetingTypeSharing || meetingType == kMeetingTypePhoneCall) {
        if (m_notifiedNumber.empty() && QBTParticipantsUtil::GetInstance()->HasPhoneParticipant()) {
            // The start time is set only when it is still zero. A page shown again in the middle
            // of a call therefore goes on counting from the first start and not from the moment it
            // reappeared.
            if (store->callOutStartTime == 0)
                store->callOutStartTime = Bsx::Time::Now().ToTimeT();
            StartCallTimer();
        }
    } else {
        // Zero or less means that no status is stored yet, so the "calling" text set by DoInit
        // stays.
        const int status = store->GetIntValue(K::Key_QBTPSTNCallOutStatus);
        if (status > 0 && IsVisible())
            OnCallOutStatus(status);
    }
    UpdateVolumeControls();
    UpdateVolumeSlider();
    UpdateRoomName();
    UpdateView();
    // m_mode is 0 for the call view and 1 for the key pad. Focus goes to the number label of the
    // view that is showing.
    if (m_mode == 0 && m_phoneNumber)
        m_phoneNumber->SetFocus();
    else if (m_mode == 1 && m_keypadPhone)
        m_keypadPhone->SetFocus();

    // Without a user name the store gets the phone number in its place, but m_calleeName itself
    // stays empty, and so does the m_dialUserName copied from it below.
    m_calleeName = std::wstring(store->GetStringValue(K::Key_CalloutUserName));
    if (m_calleeName.empty())
        store->SetStringValue(K::Key_CalloutUserName, store->GetStringValue(K::Key_CalloutPhoneNumber));
    if (!m_fromStoredCallOutInfo && m_autoDial)
        ShowAutoDialTexts();
    // While a number waits to be sent as tones the key pad button stays off. UpdateView respects
    // this by not touching the button as long as auto-dial data with a number is set.
    if (m_autoDial && !m_autoDial->first.IsEmpty()) {
        m_dialUserName = m_calleeName;
        if (m_keypadButton)
            m_keypadButton->SetEnabled(false);
    }
}

// Each id in this list has a matching case in OnNotification. A new event needs both: without the
// registration it does not arrive, without the case it falls into the default and is ignored.
void InCall::RegisterNotifications()
{
    for (QBTNotificationId id :
         {QBTNotificationId::CallOutNumber, QBTNotificationId::PstnCallOutStatus, QBTNotificationId::StartMeetingResult,
          QBTNotificationId::MeetingAudioStatus, QBTNotificationId::WebSettingsUpdated, QBTNotificationId::ReleaseNote,
          QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::ParticipantsChanged,
          QBTNotificationId::InitialParticipants, QBTNotificationId::SpeakerVolume})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

// The meaning of a and b depends on the id: for the call-out status a is the status, for a start
// result a of 0 is the failure, and for the first participants b is a count. Other cases ignore
// them and read the store.
void InCall::OnNotification(QBTNotificationId id, int a, int b)
{
    // Handled ahead of the visibility check, so the slider follows the room's volume even while
    // the page is hidden.
    if (id == QBTNotificationId::SpeakerVolume) {
        UpdateVolumeSlider();
        return;
    }
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::MeetingAudioStatus:
        OnAudioStatus();
        break;
    case QBTNotificationId::ReleaseNote:
        UpdateRoomName();
        UpdateVolumeControls();
        UpdateVolumeSlider();
        break;
    case QBTNotificationId::WebSettingsUpdated:
        if (QBTAppData::GetInstance()->webSettingsSwitches[14] != 0) {
            UpdateVolumeControls();
            UpdateVolumeSlider();
        }
        // Only settings that renamed the room change the shown name.
        if (WebSettingsFields::RenamedRoom())
            UpdateRoomName();
        break;
    case QBTNotificationId::DeviceSettingsUpdated:
        UpdateVolumeControls();
        UpdateVolumeSlider();
        break;
    case QBTNotificationId::StartMeetingResult:
        if (a == 0)
            EndCall(false);
        break;
    case QBTNotificationId::InitialParticipants:
    case QBTNotificationId::ParticipantsChanged: {
        // The first participants count only when a is not 0 and b equals the number already held.
        // With b = 5 and 3 participants held, the event is skipped: judging a half-filled list
        // could find no callee and end a live call.
        if (id == QBTNotificationId::InitialParticipants &&
            (a == 0 || b != QBTParticipantsUtil::GetInstance()->GetTotalCount()))
            break;
        // UpdateCallees may end the call, and the page can be destroyed inside it. The local copy
        // of the pointer lives on the stack, so it can still be read afterwards to decide whether
        // members may be touched.
        const std::shared_ptr<bool> alive = m_alive;
        UpdateCallees();
        if (*alive)
            UpdateHangUpEnabled();
        break;
    }
    case QBTNotificationId::PstnCallOutStatus:
        OnCallOutStatus(a);
        break;
    case QBTNotificationId::CallOutNumber:
        OnCallOutNumber();
        break;
    default:
        break;
    }
}

// ----- Views ------------------------------------------------------------------------------------

void InCall::SetLabel(DuiLib::CControlUI* control, const std::wstring& text)
{
    // Accepts null, so callers can pass looked-up controls unchecked. Text and accessible name are
    // set together, so a screen reader does not speak an old text.
    if (!control)
        return;
    control->SetText(text);
    control->SetAccessibleName(text);
}

int InCall::MeetingType() const
{
    // Read from the store on each call and not kept in a member, because StartMeetingFromCall
    // changes the type while the page exists.
    return QBTAppData::GetInstance()->GetIntValue(K::Key_QBTMeetingType);
}

bool InCall::MeetingKeypadAllowed() const
{
    return QBTAppData::GetInstance()->meetingCapabilities[MeetingCapabilityByte::kCallKeypad] != 0;
}

bool InCall::IsRoomHostOrCoHost() const
{
    return QBTParticipantsUtil::GetInstance()->IsHostOrCoHost();
}

// Goes back to the call view and empties the labels. The closing UpdateView fills the two number
// labels again unless auto-dial data with a number is set, so the status and the call time are
// what stays blank.
void InCall::ResetView()
{
    m_mode = 0;
    if (m_input)
        m_input->SetText(L"");
    for (DuiLib::CControlUI* label : std::initializer_list<DuiLib::CControlUI*>{
             m_keypadPhone, m_callTime, m_audioMeetingNumber, m_phoneNumber, m_status})
        SetLabel(label, L"");
    UpdateView();
}

// Picks the best text known: a head count for two or more callees, the name of a single one, then
// the number the room reported, then the stored number. With three callees the text is the people
// string formatted with 3.
std::wstring InCall::CalleeText() const
{
    if (m_callees.size() >= 2) {
        // swprintf takes the size in characters, not bytes: the division gives 128. The people
        // string must hold exactly one integer placeholder, to match the one argument.
        wchar_t text[128];
        (void)swprintf(text, sizeof text / sizeof text[0], std::wstring(LoadStringFromRes(str::kPeople)).c_str(),
                       static_cast<int>(m_callees.size()));
        return text;
    }
    if (m_callees.size() == 1)
        return Bsx::Utf8ToWide(m_callees.front().userName);
    if (!m_notifiedNumber.empty())
        return m_notifiedNumber;
    return std::wstring(QBTAppData::GetInstance()->GetStringValue(K::Key_CalloutPhoneNumber));
}

// Brings the controls in line with m_mode, m_callees, m_autoDial and the meeting context. It
// changes none of these members, so it can be called again after each change.
void InCall::UpdateView()
{
    if (m_tabLayout)
        m_tabLayout->SelectItem(m_mode);
    if (m_hideButton)
        m_hideButton->SetVisible(m_mode == 1);
    if (m_hideButtonLayout)
        m_hideButtonLayout->SetVisible(m_mode == 1);

    const std::wstring callee = CalleeText();
    // While this holds, the number labels and the key pad button are left as they are; otherwise
    // the callee text would overwrite what is shown for auto-dial.
    const bool dialling = m_autoDial && !m_autoDial->first.IsEmpty();
    if (!dialling) {
        SetLabel(m_phoneNumber, callee);
        SetLabel(m_keypadPhone, callee);
        if (m_keypadButton)
            m_keypadButton->SetEnabled(!m_callees.empty());
    }
    const bool capability = MeetingKeypadAllowed();
    // Inside a meeting the mute, room name and volume controls are hidden here, and the key pad
    // button depends on the meeting's capability. Outside a meeting this block leaves their
    // visibility alone.
    if (m_inMeetingContext) {
        for (DuiLib::CControlUI* control : std::initializer_list<DuiLib::CControlUI*>{m_mute, m_mutePadding, m_roomName,
                                                                                      m_volumePanel, m_lockedPanel})
            if (control)
                control->SetVisible(false);
        if (m_keypadButton)
            m_keypadButton->SetVisible(capability);
    }
    if (m_callTime)
        m_callTime->SetVisible(!m_inMeetingContext);
    if (m_keypadPhone)
        m_keypadPhone->SetAttribute(L"align", m_inMeetingContext ? L"center" : L"left");
    // Offered only for a plain phone call with at least one callee, when the capability allows it.
    // Here the mere presence of m_autoDial is enough to hide the button, even if its number is
    // empty.
    if (m_startMeeting)
        m_startMeeting->SetVisible(!m_autoDial && MeetingType() == kMeetingTypePhoneCall && capability &&
                                   !m_callees.empty());
}

// Shifts the lower buttons as the page gets taller. At height 590 d is (590 - 520) / 7 = 10, so
// the hang-up button goes to 440 + 5 * 10 = 490 and the hide layout to 500. Up to 520, d is 0 and
// the base positions hold.
bool InCall::OnTabLayoutSize(DuiLib::CControlUI* tab)
{
    if (!tab)
        return true;
    const RECT rc = tab->GetPos();
    const int h = static_cast<int>(rc.bottom - rc.top);
    const int d = h > kPlacementBaseHeight ? (h - kPlacementBaseHeight) / kPlacementDivisor : 0;
    if (m_hangUp) {
        const SIZE xy = m_hangUp->GetFixedXY();
        // Setting a position asks for a new layout, which can raise the size event again. Writing
        // only a changed value stops the two from feeding each other.
        if (xy.cy != kHangUpBaseY + kPlacementFactor * d)
            m_hangUp->SetFixedXY(SIZE{xy.cx, kHangUpBaseY + kPlacementFactor * d});
    }
    if (m_hideButtonLayout) {
        const SIZE xy = m_hideButtonLayout->GetFixedXY();
        if (xy.cy != kHideLayoutBaseY + kPlacementFactor * d)
            m_hideButtonLayout->SetFixedXY(SIZE{xy.cx, kHideLayoutBaseY + kPlacementFactor * d});
    }
    return true;
}

void InCall::UpdateRoomName()
{
    SetLabel(m_roomName, Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName()));
}

// Opening the key pad starts with an empty line, dropping digits typed before. Closing it keeps
// m_typedDigits until the next opening or StopCall. The view is switched before the focus moves,
// so the focused label is on the visible tab.
void InCall::ShowKeypadView(bool show)
{
    if (show) {
        m_typedDigits.clear();
        if (m_input)
            m_input->SetText(L"");
    }
    m_mode = show ? 1 : 0;
    UpdateView();
    if (show && m_keypadPhone)
        m_keypadPhone->SetFocus();
    else if (!show && m_phoneNumber)
        m_phoneNumber->SetFocus();
}

// ----- Callees and status -----------------------------------------------------------------------

void InCall::UpdateCallees()
{
    QBTParticipantsUtil::GetInstance()->GetParticipantList(m_callees);
    if (NoCallLeft()) {
        QBT_LOG(1) << "[WinQBT]"
                   << "UpdatecalloutParticipantList, callee has hangup call, no calls left.";
        // The page may be gone after this, so the method returns without refreshing the view, and
        // OnNotification checks its alive flag before going on.
        EndCall(true);
        return;
    }
    UpdateView();
}

bool InCall::NoCallLeft() const
{
    // Both signs are needed. While the called party has not yet joined, the list is empty but the
    // stored number is still there, and the call must not count as over.
    return QBTAppData::GetInstance()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty() && m_callees.empty();
}

// Changes the button only on the invite page, during a phone call, in an ordinary meeting with the
// key pad capability. There only a host or co-host may hang up; in other cases the button keeps
// its state.
void InCall::UpdateHangUpEnabled()
{
    if (!PageController::GetInstance()->IsCurrentPage(PageType::InvitePage) ||
        !QBTController::GetInstance()->IsInPhoneCall())
        return;
    if (MeetingType() != kMeetingTypeOrdinary || !MeetingKeypadAllowed() || !m_hangUp)
        return;
    m_hangUp->SetEnabled(IsRoomHostOrCoHost());
}

// Statuses 1 to 3 only change the text; status 8 is the one that starts the timer and the
// auto-dial. A failure status ends the call, after which the page may no longer exist.
void InCall::OnCallOutStatus(int status)
{
    QBT_LOG(1) << "[WinQBT]"
               << "pstn call out notification, status = " << status;
    switch (status) {
    case 1:
        SetLabel(m_status, LoadStringFromRes(str::kCalling));
        break;
    case 2:
        SetLabel(m_status, LoadStringFromRes(str::kRinging));
        break;
    case 3:
        SetLabel(m_status, LoadStringFromRes(str::kConnected));
        break;
    case 8:
        OnCallConnected();
        break;
    default:
        // 10 to 12 and anything newer change nothing.
        if (qbt_calls::IsCallOutFailure(status))
            EndCall(true);
        break;
    }
}

void InCall::OnCallConnected()
{
    QBTAppData* store = QBTAppData::GetInstance();
    store->SetBoolValue(true, K::Key_IsInPhoneCalling);
    // An ordinary meeting shows the word "connected". The other two types write the running time
    // into the same status label, so no word is set for them.
    const int meetingType = MeetingType();
    if (meetingType == kMeetingTypeOrdinary) {
        SetLabel(m_status, LoadStringFromRes(str::kConnected));
        if (MeetingKeypadAllowed() && m_hangUp)
            m_hangUp->SetEnabled(IsRoomHostOrCoHost());
    } else if (meetingType == kMeetingTypeSharing || meetingType == kMeetingTypePhoneCall) {
        if (store->callOutStartTime == 0)
            store->callOutStartTime = Bsx::Time::Now().ToTimeT();
        StartCallTimer();
    }
    // Tones are sent only from here, once the call is up: before that there is nobody on the line
    // to receive them.
    StartAutoDial();
}

// Keeps the reported number for CalleeText, which prefers it to the stored one. Only the label of
// the current view is updated; the other gets its text from UpdateView when the view changes.
void InCall::OnCallOutNumber()
{
    m_notifiedNumber = std::wstring(QBTAppData::GetInstance()->GetStringValue(K::Key_CalloutPhoneNumber));
    if (m_notifiedNumber.empty())
        return;
    SetLabel(m_mode == 0 ? m_phoneNumber : m_keypadPhone, m_notifiedNumber);
}

// ----- Call timer ------------------------------------------------------------------------------

void InCall::StartCallTimer()
{
    if (!m_status || !m_paintManager)
        return;
    m_paintManager->SetTimer(m_status, kCallTimerId, kCallTimerMs);
    m_callTimerRunning = true;
    // The first tick comes only after a full second, so the time is shown once right away.
    ShowCallTime();
}

void InCall::ShowCallTime()
{
    // The duration is worked out from the clock on each tick instead of counting ticks, so late
    // ticks cause no drift. A start of 1000 and a present time of 1065 give a duration of 65
    // seconds.
    const int64_t start = QBTAppData::GetInstance()->callOutStartTime;
    const std::wstring text = TimeFormatUtils::FormatDuration(Micros(start), Micros(Bsx::Time::Now().ToTimeT()));
    SetLabel(m_status, text);
    SetLabel(m_callTime, text);
}

bool InCall::OnStatusLabelEvent(DuiLib::TEventUI* event)
{
    // Returning true lets the label go on to handle the event itself, so painting and the rest are
    // not blocked by this hook.
    if (!event || event->Type != DuiLib::UIEVENT_TIMER)
        return true;
    if (event->wParam == kCallTimerId) {
        ShowCallTime();
    } else if (event->wParam == kDeferredEndTimerId) {
        // A timer repeats until it is killed. This one is meant to fire once, and it is stopped
        // before EndCall because the page may not survive that call.
        if (m_paintManager)
            m_paintManager->KillTimer(m_status, kDeferredEndTimerId);
        QBT_LOG(1) << "[WinQBT]"
                   << "UpdatecalloutParticipantList, callee has hangup call, no calls left.";
        EndCall(true);
    }
    return true;
}

// Stops the timers and forgets the digits and the auto-dial data. The callees, the reported number
// and the store are left alone, and the room is not told anything: ending the call itself is up to
// HangUp.
void InCall::StopCall()
{
    if (m_paintManager && m_status)
        m_paintManager->KillTimer(m_status);
    m_callTimerRunning = false;
    KillAutoDialTimers();
    m_typedDigits.clear();
    m_autoDial.reset();
}

// With afterCall false the meeting start failed, and the main page is shown whatever the meeting
// type. With true the type decides where to go. The cleaning up comes first because a page switch
// may destroy this page.
void InCall::EndCall(bool afterCall)
{
    StopCall();
    ResetView();
    PageController* pages = PageController::GetInstance();
    if (!afterCall) {
        QBT_LOG(1) << "[WinQBT]"
                   << "onError, is not out in meeting";
        // The event handler of the failed start has already forgotten the call-out and said why.
        pages->ShowPage(PageType::MainPage, true, Bsx::CStringT());
        return;
    }
    switch (MeetingType()) {
    case kMeetingTypePhoneCall:
        QBT_LOG(1) << "[WinQBT]"
                   << "onError, is pstn call out";
        pages->ShowPage(PageType::MainPage, true, Bsx::CStringT());
        break;
    case kMeetingTypeSharing:
        QBT_LOG(1) << "[WinQBT]"
                   << "onError, is pstn call out in sharing";
        pages->HideCurrentPage();
        break;
    case kMeetingTypeOrdinary:
        QBT_LOG(1) << "[WinQBT]"
                   << "onError, is pstn call out in meeting";
        // In an ordinary meeting the page sits in a tab of another page, so leaving it means
        // selecting that tab layout's first item. GetInterface gives null for a parent of another
        // kind, and then nothing is switched.
        if (DuiLib::CControlUI* parent = GetParent(); parent && parent->GetInterface(L"TabLayout"))
            static_cast<DuiLib::CTabLayoutUI*>(parent->GetInterface(L"TabLayout"))->SelectItem(0);
        break;
    default:
        break;
    }
}

// ----- Buttons ---------------------------------------------------------------------------------

void InCall::OnNotify(DuiLib::CControlUI* sender)
{
    // The key pad's buttons are checked first. They need no branch of their own because each
    // carries its key as user data, which goes straight to SendKey.
    if (std::find(m_keys.begin(), m_keys.end(), sender) != m_keys.end()) {
        SendKey(sender->GetUserData());
        return;
    }
    if (sender == m_hangUp) {
        HangUp();
    } else if (sender == m_keypadButton) {
        ShowKeypadView(true);
    } else if (sender == m_hideButton) {
        ShowKeypadView(false);
    } else if (sender == m_startMeeting) {
        StartMeetingFromCall();
    } else if (sender == m_returnButton) {
        ReturnToSharingPage();
    } else if (sender == m_volumeDown) {
        OnVolumeStep(false);
    } else if (sender == m_volumeUp) {
        OnVolumeStep(true);
    }
}

// Unlike EndCall, this asks the room to end the call. A plain phone call then stays on the page
// with a "hanging up" text, while the other types leave at once without waiting for the room.
void InCall::HangUp()
{
    QBT_LOG(1) << "[WinQBT]"
               << "class InCall: hang up the call";
    // The page may be destroyed by the page switch: read what is needed first.
    const int meetingType = MeetingType();
    const auto tag = static_cast<int>(GetTag());
    QBTController::GetInstance()->EndPhoneCall();
    StopCall();
    PageController* pages = PageController::GetInstance();
    switch (meetingType) {
    case kMeetingTypePhoneCall:
        // The room's status events close the page once the call has ended.
        SetLabel(m_status, LoadStringFromRes(str::kHangingUp));
        break;
    case kMeetingTypeSharing:
        // StopCall has already dropped the auto-dial data, so this reset is free to refresh the
        // number labels.
        ResetView();
        pages->HideCurrentPage();
        pages->ShowPage(PageType::SharingPage, true, Bsx::CStringT());
        break;
    case kMeetingTypeOrdinary:
        ResetView();
        if (DuiLib::CControlUI* parent = GetParent(); parent && parent->GetInterface(L"TabLayout"))
            static_cast<DuiLib::CTabLayoutUI*>(parent->GetInterface(L"TabLayout"))->SelectItem(0);
        break;
    default:
        ResetView();
        pages->HideCurrentPage();
        pages->ShowPage(PageType::MainPage, true, Bsx::CStringT());
        break;
    }
    // Uses only the tag read at the start and no member, so it works even if the page switch above
    // has destroyed the page.
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::CallHungUp, tag, 0);
}

void InCall::StartMeetingFromCall()
{
    // Any result other than 0 is a failure: the page, the meeting type and the running call view
    // stay as they were.
    if (QBTController::GetInstance()->SwitchCallToMeeting() != 0) {
        QBT_LOG(2) << "[WinQBT]"
                   << "class InCall: the call could not be turned into a meeting";
        return;
    }
    // Changed before the page switch, so code that reads the type while the meeting page opens
    // already finds an ordinary meeting.
    QBTAppData::GetInstance()->SetIntValue(kMeetingTypeOrdinary, K::Key_QBTMeetingType);
    PageController::GetInstance()->ShowPage(PageType::InMeeting, true, Bsx::CStringT());
}

void InCall::ReturnToSharingPage()
{
    // Only the page is left: neither EndPhoneCall nor StopCall is called, so the call goes on. No
    // member is used after the page has been hidden.
    PageController::GetInstance()->HideCurrentPage();
    CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::CallPageAction, 0, 0);
}
