/*
 * Runs the screen of one SIP phone call: who is on it, how long it has lasted, mute, volume,
 * keypad digits and hanging up. DoInit finds and sizes the controls and fills them from a call
 * that may already be running; after that, notifications, timer ticks and taps each lead to a
 * small update method. Those methods read what they show from SipPhoneMgr and QBTAppData, so the
 * page can be rebuilt in the middle of a call. One timer slot serves the running clock and, once a
 * call has failed, the delayed close. Hiding the page may destroy it, so a hide comes after the
 * last use of its members.
 */
#include "ui/pages/home/SipInCall.h"

#include <algorithm>
#include <cmath>

#include "bsx/BsxTime.h"
#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/TimeFormatUtils.h"
#include "duilib/UIHighDpi.h"
#include "reslib/reslib.h"
#include "services/sip/SipPhoneMgr.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"

namespace {

namespace K = QBTKeyConstants;

// The line that says who is on the call: the number, or the caller's line that shows it when
// there is no name; null while neither says anything yet.
DuiLib::CControlUI* LineThatNamesTheCall(DuiLib::CControlUI* number, DuiLib::CControlUI* caller)
{
    for (DuiLib::CControlUI* line : {number, caller})
        if (line && !line->GetText().empty())
            return line;
    return nullptr;
}

// That line is the Tab stop a reader reaches the call by (an emptied line is none), and the page
// starts from it (focus).
void KeepTheLineThatNamesTheCall(DuiLib::CControlUI* number, DuiLib::CControlUI* caller, bool focus)
{
    // When neither line has text this is null: both controls then lose their Tab stop and the
    // focus stays where it is.
    DuiLib::CControlUI* line = LineThatNamesTheCall(number, caller);
    for (DuiLib::CControlUI* each : {number, caller})
        if (each)
            each->SetTabStop(each == line);
    if (line && focus)
        line->SetFocus();
}

// Ties a keypad button's control name to the key it sends. DoInit stores the key in the button,
// and OnClick recognises the button by the same name.
struct KeyName {
    const wchar_t* control;
    const wchar_t* key;
};
// The names are matched as plain strings, and zero's begins with JoinMeeting, unlike the rest. A
// name that finds no control leaves that key without a click handler.
constexpr KeyName kKeys[] = {
    {L"SipInCall_One_Button", L"1"},      {L"SipInCall_Two_Button", L"2"},    {L"SipInCall_Three_Button", L"3"},
    {L"SipInCall_Four_Button", L"4"},     {L"SipInCall_Five_Button", L"5"},   {L"SipInCall_Six_Button", L"6"},
    {L"SipInCall_Seven_Button", L"7"},    {L"SipInCall_Eight_Button", L"8"},  {L"SipInCall_Nine_Button", L"9"},
    {L"SipInCall_Asterisk_Button", L"*"}, {L"JoinMeeting_Zero_Button", L"0"}, {L"SipInCall_JING_Button", L"#"},
};

constexpr const wchar_t* kMuteImage =
    L"res='sipincall_mute.png' restype='REVIRADAVAZ' dest='49,0,151,102' corner='0,0,0,0' source='0,0,0,0'";
constexpr const wchar_t* kMutedImage =
    L"res='sipincall_mute_hlight.png' restype='REVIRADAVAZ' dest='49,0,151,102' corner='0,0,0,0' source='0,0,0,0'";
constexpr const wchar_t* kKeypadImage =
    L"res='InCall_keypad.png' restype='REVIRADAVAZ' dest='49,0,151,102' corner='0,0,0,0' source='0,0,0,0'";
// The same picture and position as kKeypadImage with a fade added, so the button does not shift
// when it is enabled or disabled.
constexpr const wchar_t* kKeypadFadedImage = L"res='InCall_keypad.png' restype='REVIRADAVAZ' dest='49,0,151,102' "
                                             L"corner='0,0,0,0' source='0,0,0,0' fade='125'";
// UpdateVolumeControls may append a fade attribute to this string and the next, so both must stay
// plain attribute lists that can be extended at the end.
constexpr const wchar_t* kSliderFore =
    L"res='slider_fg.png' restype='REVIRADAVAZ' source='0,0,26,26' corner='5,12,0,13'";
constexpr const wchar_t* kSliderBack =
    L"res='slider_bg.png' restype='REVIRADAVAZ' source='0,0,80,26' corner='5,12,5,13'";
constexpr const wchar_t* kThumb = L"res='Phone_thumb_enable.png' restype='REVIRADAVAZ' source='0,0,26,26'";
constexpr const wchar_t* kThumbOff = L"res='slider_thumb.png' restype='REVIRADAVAZ' source='0,0,26,26'";

// Both the slider's upper end and the clamp in SendVolume, so a position on the slider is sent
// without conversion.
constexpr int kSipInCallMaxVolume = 255;
// Pixels kept free beside the typed digits when FitKeyPadInput checks whether they fit.
constexpr int kFitMargin = 20;
constexpr int kBackMargin = 10;
constexpr int kBackMinimum = 80;

// The states in which the status line says that the call is being placed.
bool IsSetupState(int state)
{
    return state == ToInt(SipCallStatus::Calling) || state == ToInt(SipCallStatus::Dialling);
}
// Connecting already counts as connected, so the call clock starts with whichever of the two
// states is seen first.
bool IsConnectedState(int state)
{
    return state == ToInt(SipCallStatus::Connecting) || state == ToInt(SipCallStatus::InProgress);
}
bool IsFailedEndState(int state)
{
    // A busy line (24) has its own text.
    return state == ToInt(SipCallStatus::Ended) || state == ToInt(SipCallStatus::EndedFirst) ||
           state == ToInt(SipCallStatus::Ended23) || state == ToInt(SipCallStatus::EndedLast);
}

// Keeps the spoken name equal to the visible text. A null control is skipped, so callers can pass
// lookup results unchecked.
void SetTextAndName(DuiLib::CControlUI* control, const std::wstring& text)
{
    if (!control)
        return;
    control->SetText(text);
    control->SetAccessibleName(text);
}

} // namespace

SipInCall::SipInCall(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager)
{
    SetName(L"SipInCall_Page");
    if (!page_kit::BuildLayout(this, kLayoutId, owner, paintManager))
        QBT_LOG(3) << "[WinQBT]"
                   << "class SipInCall: layout 175 missing ";
    if (paintManager) {
        const SIZE size = paintManager->GetClientSize();
        // An empty client area leaves the members at the values they already have.
        if (size.cx > 0 && size.cy > 0) {
            m_width = size.cx;
            m_height = size.cy;
        }
    }
    m_sharingReturnMode = SipPhoneMgr::GetInstance()->sharingPageVisible;
    // Sharing takes precedence, so at most one of the two modes is set. They decide the Back
    // button's text and which notification Back sends.
    m_meetingMode = !m_sharingReturnMode && QBTController::GetInstance()->IsInMeeting();
    // In either mode DoInit shows the top bar, so its height is taken off before ApplyLayout
    // divides the rest.
    if (m_sharingReturnMode || m_meetingMode)
        m_height -= kTopBarHeight;
    SetTag(TypeNumber(kPageType));
    // The call covers the room's dialogs, but a room still waiting for its host keeps that notice.
    if (DialogFactory* dialogs = DialogFactory::GetInstance(); dialogs->GetDialogContainer()) {
        dialogs->CloseAllDialogs(false);
        dialogs->ShowWaitingForHostDialog();
    }
}

SipInCall::~SipInCall()
{
    // The notification centre and the timer were both set up for this object, so both are released
    // before it goes.
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    KillRunningTimer();
}

void SipInCall::DoInit()
{
    m_caller = Find<DuiLib::CLabelUI>(L"SipInCall_CallerID_Label");
    m_peerNumber = Find<DuiLib::CLabelUI>(L"SipInCall_PeerNumber_Label");
    m_status = Find<DuiLib::CLabelUI>(L"SipInCall_Status_Label");
    m_roomName = Find<DuiLib::CLabelUI>(L"SipInCall_RoomName_Label");
    m_lockedLabel = Find<DuiLib::CLabelUI>(L"SipInCall_VolumeControlLockedByAdmin_Label");
    m_topTitle = Find<DuiLib::CLabelUI>(L"SipInCall_Phone_Label");
    m_topBar = FindSubControl(L"SipInCall_ShareTopTitle_HorizontalLayout");
    m_back = Find<DuiLib::CButtonUI>(L"SipInCall_Back_BubbleButton");
    m_hangUp = Find<DuiLib::CButtonUI>(L"SipInCall_HangUp_Button");
    m_mute = Find<DuiLib::CButtonUI>(L"SipInCall_Mute_Button");
    m_keypadButton = Find<DuiLib::CButtonUI>(L"SipInCall_Keypad_Button");
    m_slider = Find<DuiLib::CSliderUI>(L"SipInCall_Voice_Slider");
    // The slider shows no words: a reader hears what it sets.
    if (m_slider)
        m_slider->SetAccessibleName(LoadStringFromRes(str::kVolume));
    m_volumeDown = Find<DuiLib::CButtonUI>(L"SipInCall_VolumeDown_Button");
    m_volumeUp = Find<DuiLib::CButtonUI>(L"SipInCall_VolumeUp_Button");
    m_callView = FindSubControl(L"SipInCall_InCallView_VerticalLayout");
    m_keyPadView = FindSubControl(L"SipInCall_KeyPad_HorizontalLayout");
    m_hideKeyPad = Find<DuiLib::CButtonUI>(L"SipInCall_HideKeyPad_Button");
    m_blankLeft = FindSubControl(L"SipInCall_BlankLeft_Control");
    m_keyPadCaller = Find<DuiLib::CLabelUI>(L"SipInCall_KeyPadCallerId_Label");
    m_keyPadNumber = Find<DuiLib::CLabelUI>(L"SipInCall_KeyPadPeerNumber_Label");
    m_keyPadTimer = Find<DuiLib::CLabelUI>(L"SipInCall_KeyPadCallTimer_Label");
    m_keyPadInput = Find<DuiLib::CLabelUI>(L"SipInCall_KeyPadInput_Label");

    for (const KeyName& key : kKeys)
        if (auto* button = Find<DuiLib::CButtonUI>(key.control)) {
            // OnClick reads the key back from here: the JING button, for example, carries "#",
            // which is also what a reader speaks.
            button->SetUserData(key.key);
            button->SetAccessibleName(key.key);
            DuiLib::OnClick(button, this, &SipInCall::OnClick);
        }
    if (m_hideKeyPad) {
        m_hideKeyPad->SetAccessibleName(LoadStringFromRes(str::kHideKeypad));
        DuiLib::OnClick(m_hideKeyPad, this, &SipInCall::OnClick);
        const std::wstring text = LoadStringFromRes(str::kHideKeypad);
        if (m_paintManager && m_hideKeyPad->GetFont() >= 0) {
            const int width = DuiLib::CRenderEngine::MeasureText(text, m_paintManager->GetFont(m_hideKeyPad->GetFont()),
                                                                 m_hideKeyPad->GetTextStyle(), 0, 1.0)
                                  .cx;
            // The button grows only when its text needs it. A text 95 wide gives 105, which is
            // above 80, so both the button and the blank control on the left become 105; a text 60
            // wide gives 70 and the layout's widths stay.
            if (width + kBackMargin > kBackMinimum) {
                m_hideKeyPad->SetFixedWidth(width + kBackMargin);
                if (m_blankLeft)
                    m_blankLeft->SetFixedWidth(width + kBackMargin);
            }
        }
    }
    for (DuiLib::CButtonUI* button : {m_hangUp, m_mute, m_keypadButton, m_volumeDown, m_volumeUp, m_back})
        DuiLib::OnClick(button, this, &SipInCall::OnClick);
    if (m_hangUp)
        m_hangUp->SetAccessibleName(LoadStringFromRes(str::kHangUp));
    if (m_volumeDown)
        m_volumeDown->SetAccessibleName(LoadStringFromRes(str::kVolumeDown));
    if (m_volumeUp)
        m_volumeUp->SetAccessibleName(LoadStringFromRes(str::kVolumeUp));
    if (m_slider) {
        // The range is set before InitState, which puts a speaker volume on the 0 to 255 scale
        // into the slider.
        m_slider->SetMinValue(0);
        m_slider->SetMaxValue(kSipInCallMaxVolume);
        DuiLib::OnChanged(m_slider, this, &SipInCall::OnVolumeChanged);
        m_slider->OnEvent += DuiLib::MakeDelegate(this, &SipInCall::OnVolumeSliderEvent);
    }
    if (m_topBar)
        m_topBar->SetVisible(m_sharingReturnMode || m_meetingMode);
    ApplyLayout();
    RegisterNotifications();
    InitState();
    // Must follow InitState: the line is chosen by which label has text, and UpdateCallerLabels
    // has only just filled them.
    KeepTheLineThatNamesTheCall(m_peerNumber, m_caller, true);
}

void SipInCall::ApplyLayout()
{
    const double h = m_height;
    // 60 pixels are set aside and the rest is split 0.846 to 0.154 between the view and the
    // hang-up row. A height of 1080 leaves 1020: the view gets 862 and the hang-up row 157 after
    // the cut to whole pixels. The call view and the keypad view have the same height because they
    // take turns in ShowKeyPad. The keypad's own parts, 0.108, 0.118, 0.064, 0.676 and 0.034, add
    // up to 1, so enlarging one means shrinking another.
    const double H = (h - 60) * 0.846;
    const struct {
        const wchar_t* name;
        double height;
    } heights[] = {
        {L"SipInCall_InCallView_VerticalLayout", H},
        {L"SipInCall_KeyPad_HorizontalLayout", H},
        {L"SipInCall_Topmargin_Control", H * 0.108},
        {L"SipInCall_KeyPadTop_Control", H * 0.108},
        {L"SipInCall_CallerID_Label", H * 0.135},
        {L"SipInCall_TwoButtonTopMargin_Control", H * 0.135},
        {L"SipInCall_Status_Label", H * 0.054},
        {L"SipInCall_SilderTopMargin_Control", H * 0.054},
        {L"SipInCall_TwoButton_VerticalLayout", H * 0.351},
        {L"SipInCall_Silder_HorizontalLayout", H * 0.081},
        {L"SipInCall_HangUp_VerticalLayout", (h - 60) * 0.154},
        {L"SipInCall_KeyPadTopTitle_HorizontalLayout", H * 0.118},
        {L"SipInCall_KeyPadInput_Label", H * 0.064},
        {L"JoinMeeting_DialPad_Pannel", H * 0.676},
        {L"SipInCall_KeyPadBottom_Control", H * 0.034},
    };
    for (const auto& entry : heights)
        if (DuiLib::CControlUI* control = FindSubControl(entry.name))
            control->SetFixedHeight(static_cast<int>(entry.height));
    // Multiplied before dividing, since these are integers: a width of 1280 gives 373, while 560 /
    // 1920 on its own would be 0. FitKeyPadInput uses the same formula, so the digits are cut to
    // the width of this column.
    for (const wchar_t* name : {L"SipInCall_KeyPadMiddleLayout_VerticalLayout", L"SipInCall_HangUp_HorizontalLayout"})
        if (DuiLib::CControlUI* control = FindSubControl(name))
            control->SetFixedWidth(m_width * 560 / 1920);
}

void SipInCall::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    // Stops the clock as well as a pending close. Showing the page again starts neither of them.
    if (!visible)
        KillRunningTimer();
}

void SipInCall::RegisterNotifications()
{
    // Each id here has its case in OnNotification; a new one must be added in both places.
    for (QBTNotificationId id :
         {QBTNotificationId::SipCallAudioStatus, QBTNotificationId::SipCallStatus, QBTNotificationId::SipCallTerminated,
          QBTNotificationId::WebSettingsUpdated, QBTNotificationId::ReleaseNote, QBTNotificationId::SpeakerVolume})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

void SipInCall::OnNotification(QBTNotificationId id, int a, int b)
{
    switch (id) {
    case QBTNotificationId::SipCallAudioStatus:
        UpdateMuteButton();
        break;
    case QBTNotificationId::SipCallStatus:
        OnSIPCallStatusNotification();
        break;
    case QBTNotificationId::SipCallTerminated:
        OnSIPCallTerminated();
        break;
    case QBTNotificationId::WebSettingsUpdated:
        OnWebSettingsChanged();
        break;
    // This id also refreshes the room name and the volume controls.
    case QBTNotificationId::ReleaseNote:
        OnAccountInfoUpdated();
        break;
    case QBTNotificationId::SpeakerVolume:
        UpdateVolumeSlider();
        break;
    default:
        break;
    }
}

void SipInCall::KillRunningTimer()
{
    if (m_timer != 0)
        KillTimer(m_timer);
    // m_closeTimer is only a copy of m_timer, so the two are cleared together. A leftover copy
    // could make OnTimer take a later clock tick for the close.
    m_timer = 0;
    m_closeTimer = 0;
}

void SipInCall::OnTimer(uintptr_t id)
{
    // m_closeTimer is 0 while no close is pending, so an id of 0 must not match it. Other ids are
    // ticks of the call clock.
    if (id == m_closeTimer && id != 0) {
        // Leaves only while it is the page shown; under another page it waits for the next tick.
        PageController* pages = PageController::GetInstance();
        if (pages->IsCurrentPage(kPageType))
            pages->HideCurrentPage();
        // The hide may have destroyed the page, and while it still waits the clock must not write
        // over the status line.
        return;
    }
    UpdateCallTime();
}

// ----- Fill and state ---------------------------------------------------------------------------

void SipInCall::InitState()
{
    if (m_sharingReturnMode)
        SetTextAndName(m_topTitle, LoadStringFromRes(str::kPhone));
    SetTextAndName(m_back, LoadStringFromRes(m_sharingReturnMode ? str::kSharing : str::kBack));
    SetTextAndName(m_keypadButton, LoadStringFromRes(str::kKeypad2727));
    QBTAppData::GetInstance()->SetBoolValue(true, K::Key_IsInSipPhoneCallPage);
    SetTextAndName(m_roomName, Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName()));
    // Comes before StartCallTimer: outside the setup states it writes an empty text, which would
    // wipe the first time shown.
    InitStatusText();
    // In state 28 the clock runs at once, from the start time kept in QBTAppData, so a page opened
    // again during a call does not count from zero. In other states the keypad button stays faded
    // until a status notification enables it.
    if (QBTAppData::GetInstance()->sipCallState == 28)
        StartCallTimer();
    else
        SetKeypadButtonEnabled(false);
    UpdateVolumeControls();
    UpdateCallerLabels();
    UpdateMuteButton();
    UpdateVolumeSlider();
}

void SipInCall::InitStatusText()
{
    const std::wstring text =
        IsSetupState(QBTAppData::GetInstance()->sipCallState) ? LoadStringFromRes(str::kCalling) : std::wstring();
    SetStatusText(text);
}

void SipInCall::SetStatusText(const std::wstring& text)
{
    // The call view and the keypad view each have a line for this. Both are written, so the text
    // is right whichever view is shown.
    SetTextAndName(m_status, text);
    SetTextAndName(m_keyPadTimer, text);
}

void SipInCall::SetKeypadButtonEnabled(bool enabled)
{
    if (!m_keypadButton)
        return;
    m_keypadButton->SetEnabled(enabled);
    m_keypadButton->SetNormalImage(enabled ? kKeypadImage : kKeypadFadedImage);
}

void SipInCall::OnSIPCallStatusNotification()
{
    UpdateCallerLabels();
    // The state is read from SipPhoneMgr; the notification's own arguments are not used. Each
    // group of states below returns, so one notification takes one branch.
    const int state = SipPhoneMgr::GetInstance()->lastSipCallStatus;
    if (IsConnectedState(state)) {
        // A mute tapped before the call connected is kept in QBTAppData and sent again here. This
        // happens on each connected status, not only on the first.
        if (QBTAppData::GetInstance()->sipMicrophoneMuted) {
            QBT_LOG(1) << "[WinQBT]"
                       << "class SipInCall:OnSIPCallStatusNotification() bAudioMuted:" << true;
            (void)QBTController::GetInstance()->MuteSipCallAudio(true);
        }
        if (m_caller && m_caller->GetText().empty())
            UpdateCallerLabels();
        // Only the first connected status sets the start time. When InProgress follows Connecting,
        // or the page was opened with the clock running, the flag is already set and the count
        // goes on.
        if (!m_timerStarted) {
            QBTAppData::GetInstance()->SetPhoneCallStartTime(Bsx::Time::Now());
            StartCallTimer();
        }
        return;
    }
    if (IsSetupState(state)) {
        SetTextAndName(m_status, LoadStringFromRes(str::kCalling));
        return;
    }
    // Enables the keypad without touching the clock or the status text.
    if (state == ToInt(SipCallStatus::KeypadReady)) {
        SetKeypadButtonEnabled(true);
        return;
    }
    if (state == ToInt(SipCallStatus::Busy)) {
        // The text has to be set before OnCallEnded, which shows it in the tip.
        m_endText = LoadStringFromRes(str::kTheLineIsBusyPleaseTry);
        OnCallEnded();
        return;
    }
    if (IsFailedEndState(state)) {
        m_endText = LoadStringFromRes(str::kTheCallCouldNotBeMade);
        OnCallEnded();
    }
}

void SipInCall::OnSIPCallTerminated()
{
    SipPhoneMgr* sip = SipPhoneMgr::GetInstance();
    sip->HangupSipPhone();
    const int state = sip->lastSipCallStatus;
    // A failed or busy call has its tip and its close timer from OnCallEnded, so the page stays up
    // until that timer hides it. After a normal end it is hidden right away.
    if (IsFailedEndState(state) || state == ToInt(SipCallStatus::Busy))
        return;
    PageController* pages = PageController::GetInstance();
    if (pages->IsCurrentPage(kPageType))
        pages->HideCurrentPage();
}

void SipInCall::StartCallTimer()
{
    m_timerStarted = true;
    QBTAppData::GetInstance()->SetBoolValue(true, K::Key_IsInSipPhoneCalling);
    SetKeypadButtonEnabled(true);
    SetTextAndName(m_status, L"");
    (void)QBTAppData::GetInstance()->GetPhoneCallStartTime();
    // Writes the first time at once; otherwise the line would stay empty until the first tick.
    UpdateCallTime();
    // Drops an earlier clock or pending close first, so that only one timer runs for the page.
    KillRunningTimer();
    m_timer = SetTimer(0, kCallTimerMs);
}

void SipInCall::UpdateCallTime()
{
    // Worked out from the stored start on each tick, so late or missed ticks add no error. Seconds
    // are scaled to microseconds: a start at 100 and a present time of 165 are passed as 100000000
    // and 165000000, which are 65 seconds apart.
    const Bsx::Time start = QBTAppData::GetInstance()->GetPhoneCallStartTime();
    const std::wstring text =
        TimeFormatUtils::FormatDuration(start.ToTimeT() * 1000000, Bsx::Time::Now().ToTimeT() * 1000000);
    SetStatusText(text);
}

void SipInCall::OnCallEnded()
{
    // Lets a later connected status set a new start time and run the clock again.
    m_timerStarted = false;
    KillRunningTimer();
    if (DialogFactory* dialogs = DialogFactory::GetInstance(); dialogs->GetDialogContainer())
        dialogs->ShowNormalTipDialog(kEndTipSeconds, false, m_endText);
    m_timer = SetTimer(0, kCloseTimerMs);
    // The copy tells OnTimer that this tick closes the page instead of updating the clock.
    m_closeTimer = m_timer;
}

void SipInCall::UpdateCallerLabels()
{
    const SipCallInfo call = SipPhoneMgr::GetInstance()->GetCurrentCall();
    // With no number known yet the labels keep what they show.
    if (call.peerNumber.empty())
        return;
    // The number as the call carries it: the caller's own digits, never regrouped.
    const std::wstring number = Bsx::Utf8ToWide(call.peerNumber);
    const std::wstring name = Bsx::Utf8ToWide(call.callerId);
    // Two lines are used only when the name adds something: "Reception" with 1234 fills both,
    // while a caller ID of "1234" with the number 1234 takes the branch below and shows it once.
    if (!name.empty() && name != number) {
        SetTextAndName(m_caller, name);
        SetTextAndName(m_keyPadCaller, name);
        SetTextAndName(m_peerNumber, number);
        SetTextAndName(m_keyPadNumber, number);
        KeepTheLineThatNamesTheCall(m_peerNumber, m_caller, false);
        return;
    }
    SetTextAndName(m_caller, number);
    SetTextAndName(m_keyPadCaller, number);
    SetTextAndName(m_peerNumber, L"");
    SetTextAndName(m_keyPadNumber, L"");
    // The number went to the caller's line: a focus on the emptied line goes with it.
    KeepTheLineThatNamesTheCall(m_peerNumber, m_caller, m_peerNumber && m_peerNumber->IsFocused());
}

void SipInCall::UpdateMuteButton()
{
    if (!m_mute)
        return;
    const bool muted = SipPhoneMgr::GetInstance()->muted;
    m_mute->SetNormalImage(muted ? kMutedImage : kMuteImage);
    // A reader hears "Mute" and whether it is pressed (the label says what a tap does next).
    page_kit::ShowMuteToggle(m_mute, muted);
}

void SipInCall::UpdateVolumeSlider()
{
    if (!m_slider)
        return;
    const float volume = QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume;
    // The fraction is dropped, so 128.7 is shown as 128, and a slider already at that value is
    // left alone.
    if (static_cast<int>(volume) != m_slider->GetValue())
        m_slider->SetValue(static_cast<int>(volume));
}

void SipInCall::UpdateVolumeControls()
{
    QBTController* controller = QBTController::GetInstance();
    // This only picks the wording of the notice. Whether the controls work at all depends on
    // adjustable.
    const bool locked = controller->IsVolumeControlLocked();
    const bool adjustable = controller->CanAdjustVolume();
    if (m_slider) {
        m_slider->SetEnabled(adjustable);
        // Has to be a std::wstring, because the image constants are plain pointers and two
        // pointers cannot be joined with +. The leading space separates the attribute from the one
        // before it.
        const std::wstring fade = adjustable ? L"" : L" fade='125'";
        m_slider->SetForeImage(kSliderFore + fade);
        m_slider->SetBkImage(kSliderBack + fade);
        m_slider->SetThumbImage(adjustable ? kThumb : kThumbOff);
    }
    for (DuiLib::CButtonUI* button : {m_volumeDown, m_volumeUp})
        if (button)
            button->SetEnabled(adjustable);
    if (m_lockedLabel) {
        m_lockedLabel->SetVisible(!adjustable);
        if (!adjustable)
            SetTextAndName(m_lockedLabel, LoadStringFromRes(locked ? str::kTheVolumeIsLockedByYour
                                                                   : str::kTheVolumeCannotBeChangedOn));
    }
}

void SipInCall::OnAccountInfoUpdated()
{
    SetTextAndName(m_roomName, Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName()));
    UpdateVolumeControls();
    UpdateVolumeSlider();
}

void SipInCall::OnWebSettingsChanged()
{
    // While this switch is 0, the notification leaves the volume controls as they are.
    if (QBTAppData::GetInstance()->webSettingsSwitches[14] != 0) {
        UpdateVolumeControls();
        UpdateVolumeSlider();
    }
}

// ----- Input ---------------------------------------------------------------------------------------

void SipInCall::SendVolume(float level)
{
    // One scale end to end: the slider runs from 0 to 255, as the room's speaker volume does.
    const float clamped = std::clamp(level, 0.0f, static_cast<float>(kSipInCallMaxVolume));
    QBTController::GetInstance()->SetSpeakerVolume(0, clamped);
}

bool SipInCall::OnVolumeSliderEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP && m_slider) {
        // The release sends the value at once and marks the next change as the user's, so
        // OnVolumeChanged sends the slider's value once more if it moves after this.
        m_userVolume = true;
        SendVolume(static_cast<float>(m_slider->GetValue()));
    }
    // True lets the slider go on to handle the event itself.
    return true;
}

void SipInCall::OnVolumeChanged()
{
    // Only a move the user made is sent; the page's own moves of the slider send nothing.
    if (!m_userVolume)
        return;
    // Cleared before sending, so one release allows one send from here.
    m_userVolume = false;
    SendVolume(static_cast<float>(m_slider->GetValue()));
}

void SipInCall::OnClick(DuiLib::CControlUI* sender)
{
    // The keypad buttons are recognised by name, the others by the pointers found in DoInit.
    for (const KeyName& key : kKeys)
        if (sender->GetName() == key.control) {
            SendDigit(sender->GetUserData());
            return;
        }
    if (sender == m_hideKeyPad) {
        ShowKeyPad(false);
    } else if (sender == m_keypadButton) {
        ShowKeyPad(true);
    } else if (sender == m_mute) {
        // The new state goes to both places before the button is redrawn: UpdateMuteButton reads
        // the SipPhoneMgr flag, while the toggle here and the resend on connecting read the one in
        // QBTAppData.
        const bool muted = !QBTAppData::GetInstance()->sipMicrophoneMuted;
        QBTAppData::GetInstance()->sipMicrophoneMuted = muted;
        SipPhoneMgr::GetInstance()->muted = muted;
        UpdateMuteButton();
        (void)QBTController::GetInstance()->MuteSipCallAudio(muted);
    } else if (sender == m_hangUp) {
        QBT_LOG(1) << "[WinQBT]"
                   << "class SipInCall: hangup the call";
        // The page is not hidden here; that is left to OnSIPCallTerminated or to the close timer.
        SipPhoneMgr::GetInstance()->HangupSipPhone();
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::CallHungUp, TypeNumber(kPageType), 0);
        DialogFactory::GetInstance()->ShowWaitingForHostDialog();
    } else if (sender == m_volumeDown) {
        const float volume = QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume;
        const float level = QBTController::VolumeToSliderValue(volume);
        // The level goes to the room and straight to the slider, which moves without waiting for
        // the SpeakerVolume notification. Volume up works the same way.
        SendVolume(level);
        if (m_slider)
            m_slider->SetValue(static_cast<int>(level));
    } else if (sender == m_volumeUp) {
        const float volume = QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume;
        const float level = QBTController::SliderValueToVolume(volume);
        SendVolume(level);
        if (m_slider)
            m_slider->SetValue(static_cast<int>(level));
    } else if (sender == m_back) {
        // The page may be destroyed by the hide: read what is needed first, touch nothing after.
        const bool sharingReturn = m_sharingReturnMode;
        const bool meeting = m_meetingMode;
        PageController* pages = PageController::GetInstance();
        // Back only leaves the page: nothing in this branch hangs up, so the call goes on.
        if (pages->IsCurrentPage(kPageType))
            pages->HideCurrentPage();
        // On SipCallPageAction, SilentModePage closes an open invite page and updates its button
        // for returning to the call. When neither mode is set, nothing is sent.
        if (sharingReturn)
            CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::CallPageAction, 0, 0);
        else if (meeting)
            CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::SipCallPageAction, 0, 0);
    }
}

void SipInCall::ShowKeyPad(bool show)
{
    // Exactly one of the two views is shown at a time.
    if (m_keyPadView)
        m_keyPadView->SetVisible(show);
    if (m_callView)
        m_callView->SetVisible(!show);
    if (m_hideKeyPad) {
        // Without the keypad this button has nothing to hide, so it loses its text and its spoken
        // name and is disabled.
        SetTextAndName(m_hideKeyPad, show ? LoadStringFromRes(str::kHideKeypad) : std::wstring());
        m_hideKeyPad->SetEnabled(show);
    }
    if (show) {
        // Each opening starts with an empty line. Digits typed earlier have already been sent, so
        // only the display is reset.
        m_typedKeys.clear();
        if (m_keyPadInput)
            m_keyPadInput->SetText(L"");
    }
}

void SipInCall::SendDigit(const std::wstring& key)
{
    if (key.empty())
        return;
    // Keeps every digit since the keypad was opened. Only the displayed text is shortened, so each
    // new fit starts from the full string.
    m_typedKeys += key;
    SipPhoneMgr::GetInstance()->SendSipDTMF(Bsx::CStringT(key));
    if (m_keyPadInput) {
        auto [text, cut] = FitKeyPadInput(m_typedKeys);
        m_keyPadInput->SetText(cut ? L"..." + text : text);
    }
}

std::pair<std::wstring, bool> SipInCall::FitKeyPadInput(const std::wstring& text) const
{
    // At a width of 1920 the limit is 560, which leaves 540 for the text after the margin.
    const int limit = m_width * 560 / 1920;
    std::wstring rest = text;
    bool cut = false;
    // Measured as the line draws it: in its font, at its window's scale.
    auto width = [&](const std::wstring& t) {
        // Without a font to measure with, each character is taken as 24 wide.
        if (!m_paintManager || !m_keyPadInput || m_keyPadInput->GetFont() < 0)
            return static_cast<int>(t.size()) * 24;
        return DuiLib::CRenderEngine::MeasureText(t, m_paintManager->GetFont(m_keyPadInput->GetFont()),
                                                  m_keyPadInput->GetTextStyle(), 0, m_keyPadInput->GetScale())
            .cx;
    };
    // Once cut, the line shows "..." before the tail, and the two together must fit.
    while (!rest.empty() && width(cut ? L"..." + rest : rest) + kFitMargin > limit) {
        rest.erase(0, 1);
        cut = true;
    }
    // The dots are not part of the returned text; the flag tells SendDigit to put them in front.
    return {rest, cut};
}
