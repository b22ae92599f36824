/*
 * Runs the phone page: it takes a number from the dial pad or the recent calls and sends it out by
 * one of three routes. GetRoute picks the route afresh from the account data each time, and the
 * panel, the recall button and the history type all follow it. DoInit looks up the controls and
 * registers for notifications, whose handlers then redraw from the stored state. Calls pass
 * through CallOut, which hands the number to the room's phone or to PstnCallOut. The number
 * formatter is one module for the whole process, bound by QBTPhoneNumberInit and released by
 * QBTPhoneNumberUnInit.
 */
#include "ui/pages/home/Phone.h"

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "core/IQBTUltraSonicPlayer.h"
#include "core/PageType.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "duilib/UIHighDpi.h"
#include "phonenumber/PhoneNumberFormatter.h"
#include "reslib/reslib.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/framework/history/HistoryPopupSurface.h"
#include "ui/framework/history/QBTRecentHistoryListView.h"

namespace {

namespace K = QBTKeyConstants;

// Index into webSettingsSwitches; a nonzero entry hides the tab bar of the Pbx route.
constexpr size_t kSwitchHidePbxTabBar = 30;
// Despite its name this is the state without a meeting: PstnCallOut has to launch one before it
// can dial.
constexpr int kCallStateConnected = QBTCallState::kNoMeeting;
constexpr int kCallStateInMeeting = QBTCallState::kInMeeting;
constexpr int kCallStateLaunching = QBTCallState::kJoiningMeeting;
// Values kept under Key_QBTMeetingType. With 1 PstnCallOut launches a sharing meeting; with any
// other value it stores 2 and launches a call-out meeting.
constexpr int kPhoneMeetingTypeSharing = 1;
constexpr int kPhoneMeetingTypePhoneCall = 2;
// Compared with the service type. On the Pbx route 6 shows the numbers, 5 the error text and the
// rest a third tab; the Sip route treats whatever is not 6 as unavailable.
constexpr int kServiceRegistered = 6;
constexpr int kServiceFailed = 5;

// Notifications of the page, in the order it registers them.
constexpr QBTNotificationId kPhoneNotifications[] = {QBTNotificationId::SipServiceUpdated,
                                                     QBTNotificationId::CallPageAction,
                                                     QBTNotificationId::WebSettingsUpdated,
                                                     QBTNotificationId::PhoneWebSetting,
                                                     QBTNotificationId::ReleaseNote,
                                                     QBTNotificationId::ContactsChanged,
                                                     QBTNotificationId::CallHungUp,
                                                     QBTNotificationId::VirtualKeyboard,
                                                     QBTNotificationId::RegionalFormatsChanged};

// Empty unless a test fills it, in which case ShowCallHistory passes a null surface to the pop-up.
// Being a static inside a function, it is constructed on first use, whoever comes first.
std::function<std::unique_ptr<IHistoryPopupSurface>()>& HistorySurfaceFactory()
{
    static std::function<std::unique_ptr<IHistoryPopupSurface>()> factory;
    return factory;
}

} // namespace

#define QBT_PHONE_LOG(level)                                                                                           \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: Phone, "

Phone::Phone(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_formatterBuffer(new char[kFormatterBufferSize])
{
    SetName(L"Phone_Page");
    // A missing layout is logged and construction goes on, so lookups in DoInit may give null;
    // that is why the methods test their controls before use.
    if (!page_kit::BuildLayout(this, kLayoutId, owner, paintManager))
        QBT_PHONE_LOG(3) << "Phone(), layout 168 missing ";
    SetTag(TypeNumber(kPageType));
    // Digits typed on a keyboard go into the number as the dial pad's do.
    MainWindow::GetInstance()->AddListener(this);
}

Phone::~Phone()
{
    // The window and the notification centre were both given this object's pointer, so both must
    // drop it before the object is gone.
    MainWindow::GetInstance()->RemoveListener(this);
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    if (m_countryDialog)
        m_countryDialog->Hide();
    if (m_historyPopup)
        m_historyPopup->Hide();
}

void Phone::SetHistorySurfaceFactoryForTesting(std::function<std::unique_ptr<IHistoryPopupSurface>()> factory)
{
    // Takes effect for a pop-up created afterwards; a page that already has its pop-up keeps the
    // surface it was built with.
    HistorySurfaceFactory() = std::move(factory);
}

// ----- Routes ------------------------------------------------------------------------------------

Phone::Route Phone::GetRoute() const
{
    // The order decides: a page opened in a meeting stays on Pstn whatever the account offers, and
    // Pbx wins over Sip when both are available. Nothing is cached, so two calls may differ once
    // the account data has changed.
    if (m_inMeetingMode)
        return Route::Pstn;
    const QBTAppData* store = QBTAppData::GetInstance();
    if (store->meetingCapabilities[MeetingCapabilityByte::kCloudPbxCallOut] != 0 && store->IsCallOutEnabled())
        return Route::Pbx;
    if (!store->GetSipServiceInfo().serviceText1.empty() &&
        store->meetingCapabilities[MeetingCapabilityByte::kSipPhone] != 0)
        return Route::Sip;
    return Route::Pstn;
}

int Phone::GetCallType() const
{
    // The number is the key of the call history: a call made by the room's Pbx phone is stored
    // under 3 and is listed again only while that route is in force.
    switch (GetRoute()) {
    case Route::Pbx:
        return 3;
    case Route::Sip:
        return 2;
    case Route::Pstn:
        break;
    }
    return 1;
}

bool Phone::HasCallOutCountries() const
{
    // Pstn needs both a chosen country code and a non-empty list of numbers from the account; one
    // without the other leaves the keypad unusable.
    return !m_country.second.IsEmpty() && !QBTAppData::GetInstance()->GetCallInNumberList().empty();
}

bool Phone::CanUseKeypad() const
{
    if (m_inMeetingMode)
        return HasCallOutCountries();
    // The room's own phone depends on its service state alone; the country list plays no part in
    // it.
    if (GetRoute() != Route::Pstn)
        return QBTAppData::GetInstance()->IsSipServiceTypeSix();
    return HasCallOutCountries();
}

Bsx::CStringT Phone::GetUnavailableText() const
{
    if (!m_inMeetingMode) {
        const Route route = GetRoute();
        if (route == Route::Pbx) {
            // Traced for the Pbx route: 0 gives an empty text, 403 the message that the phone was
            // refused, and 503 the one that it could not sign in.
            const int code = QBTAppData::GetInstance()->GetSipServiceInfo().value;
            if (code <= 0)
                return {};
            if (code == 401 || code == 403 || code == 407)
                return LoadStringFromRes(str::kTheRoomsPhoneWasRefusedBy);
            return LoadStringFromRes(str::kTheRoomsPhoneCouldNotSign);
        }
        if (route == Route::Sip)
            return LoadStringFromRes(str::kTheRoomsPhoneIsNotAvailable);
    }
    return LoadStringFromRes(str::kCallingOutIsNotAvailableFor);
}

void Phone::ShowTip(const Bsx::CStringT& text)
{
    // Without a dialog container the tip is dropped silently, so callers need no check of their
    // own.
    if (DialogFactory* dialogs = DialogFactory::GetInstance(); dialogs->GetDialogContainer())
        dialogs->ShowNormalTipDialog(kTipSeconds, false, text);
}

void Phone::ShowCallOutFailedTip()
{
    ShowTip(LoadStringFromRes(str::kTheCallCouldNotBeMade));
}

// ----- Initialisation and visibility --------------------------------------------------------------

void Phone::DoInit()
{
    PageController* pages = PageController::GetInstance();
    // Decided once, from the page that is current while DoInit runs. Routing, the panel and the
    // page shown after a call all rely on it later, so DoInit must run before the page changes.
    m_inMeetingMode = pages->IsCurrentPage(PageType::InvitePage) || pages->IsCurrentPage(PageType::InMeeting);

    m_sharingHead = FindSubControl(L"Phone_ShareingPage_Head_Layout");
    m_returnButton = Find<DuiLib::CButtonUI>(L"Phone_SharingPage_Return_Button");
    m_sharingLabel = Find<DuiLib::CLabelUI>(L"Phone_SharingPage_Label");
    m_pbxTitle = FindSubControl(L"PbxPhone_Title_Layout");
    m_padding = FindSubControl(L"Phone_padding_control");
    m_mainTab = Find<DuiLib::CTabLayoutUI>(L"Phone_Main_TabLayout");
    m_keypadOption = Find<DuiLib::COptionUI>(L"Phone_Keypad_Option");
    m_contactOption = Find<DuiLib::COptionUI>(L"Phone_Contact_Option");
    m_searchEdit = Find<DuiLib::CEditUI>(L"Phone_Search_Edit");
    m_searchCancel = Find<DuiLib::CButtonUI>(L"Phone_Search_Cancel_Button");
    m_searchClear = Find<DuiLib::CButtonUI>(L"Phone_Search_Clear_Button");
    m_contactList = Find<DuiLib::CListUI>(L"Phone_Contact_List");
    m_numberLabel = Find<DuiLib::CLabelUI>(L"Phone_PhoneNumber_Label");
    m_countryButton = Find<DuiLib::CButtonUI>(L"Phone_Country_Button");
    m_backspace = Find<DuiLib::CButtonUI>(L"Phone_Backspace_Button");
    m_recall = Find<DuiLib::CButtonUI>(L"Phone_Recall_Button");
    m_recallSpacer = Find<DuiLib::CControlUI>(L"Phone_Recall_Spacer");
    m_call = Find<DuiLib::CButtonUI>(L"Phone_Call_Button");
    m_roomPanel = FindSubControl(L"Phone_Room_Panel");
    m_roomTab = Find<DuiLib::CTabLayoutUI>(L"Phone_Room_TabLayout");
    m_roomDisplay = Find<DuiLib::CLabelUI>(L"Phone_Room_Display_Label");
    m_roomNumber = Find<DuiLib::CLabelUI>(L"Phone_Room_Number_Label");
    m_extNumber = Find<DuiLib::CLabelUI>(L"PbxPhone_ExtNumber_Label");
    m_directNumber = Find<DuiLib::CLabelUI>(L"PbxPhone_DirectNumber_Label");
    m_regFailed = Find<DuiLib::CLabelUI>(L"PbxPhone_Reg_Failed_Label");

    // The sharing mode is read here and again below for the saved number, so it has to be set
    // before DoInit.
    if (m_sharingHead)
        m_sharingHead->SetVisible(m_sharingPageMode);
    if (m_returnButton) {
        m_returnButton->SetText(LoadStringFromRes(str::kSharing));
        DuiLib::OnClick(m_returnButton, this, &Phone::OnReturnClick);
    }
    if (m_sharingLabel)
        m_sharingLabel->SetText(LoadStringFromRes(str::kPhone));
    if (m_pbxTitle)
        m_pbxTitle->SetVisible(false);
    if (DuiLib::CControlUI* hide = FindSubControl(L"Phone_Hide_Button"))
        hide->SetVisible(false);
    if (m_keypadOption)
        m_keypadOption->SetText(LoadStringFromRes(str::kKeypad2727));
    if (m_contactOption)
        m_contactOption->SetText(LoadStringFromRes(str::kContacts));
    if (m_countryButton) {
        m_countryButton->SetAccessibleName(LoadStringFromRes(str::kCountryOrRegion));
        DuiLib::OnClick(m_countryButton, this, &Phone::OnCountryClick);
    }
    if (m_backspace)
        m_backspace->SetAccessibleName(LoadStringFromRes(str::kDelete));
    if (m_recall) {
        m_recall->SetAccessibleName(LoadStringFromRes(str::kRecentCalls));
        DuiLib::OnClick(m_recall, this, &Phone::OnRecallClick);
    }
    if (m_call) {
        m_call->SetAccessibleName(LoadStringFromRes(str::kCall));
        DuiLib::OnClick(m_call, this, &Phone::OnCallClick);
    }
    for (DuiLib::CLabelUI* label : {m_roomDisplay, m_roomNumber, m_extNumber, m_directNumber, m_regFailed})
        if (label)
            label->SetText(L"");
    if (m_keypadOption)
        m_keypadOption->Selected(true, false);
    SetUpContactsTab();

    // Brings back a number typed earlier but not dialled: CallOut removes the saved value as soon
    // as a call is tried.
    if (m_sharingPageMode)
        m_number = QBTAppData::GetInstance()->GetStringValue(K::Key_PhoneLastInput);
    BindKeys();
    InitCountry();
    SyncCountryFromList();
    ApplyCountry();
    RefreshNumberDisplay(m_number, false);
    RefreshServicePanel();
    // Comes last, so that the controls are looked up and filled before the first notification can
    // reach a handler.
    RegisterNotifications();
}

void Phone::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    // Asks IsVisible rather than the argument, because a page switched on inside a hidden parent
    // is still not on the screen.
    if (IsVisible())
        OnShown();
    if (!visible)
        OnHidden();
}

void Phone::SetInternVisible(bool visible)
{
    // DuiLib comes this way when a parent is shown or hidden, for instance on a tab switch;
    // without this override the page would miss it and leave its pop-ups open.
    DuiLib::CContainerUI::SetInternVisible(visible);
    if (IsVisible())
        OnShown();
    if (!visible)
        OnHidden();
}

void Phone::OnShown()
{
    // Visibility can change before DoInit has run, when no control has been looked up yet.
    if (!IsInited())
        return;
    if (m_numberLabel)
        m_numberLabel->SetFocus();
    RefreshNumberDisplay(m_number, false);
    RefreshServicePanel();
}

void Phone::OnHidden()
{
    // Both pop-ups are surfaces of their own and would stay on the screen after the page has gone.
    if (m_countryDialog)
        m_countryDialog->Hide();
    if (m_historyPopup)
        m_historyPopup->Hide();
    if (m_searchEdit) {
        QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
        if (m_searchCancel)
            m_searchCancel->SetVisible(false);
    }
    // Leaves the Pbx page on its keypad, so that the next show does not open on the contacts.
    if (!m_inMeetingMode && GetRoute() == Route::Pbx && !HidesPbxTabBar() && m_keypadOption)
        m_keypadOption->Selected(true);
}

void Phone::RegisterNotifications()
{
    for (QBTNotificationId id : kPhoneNotifications)
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

bool Phone::HidesPbxTabBar() const
{
    return QBTAppData::GetInstance()->webSettingsSwitches[kSwitchHidePbxTabBar] != 0;
}

// ----- Notifications ---------------------------------------------------------------------------------

void Phone::OnNotification(QBTNotificationId id, int a, int b)
{
    switch (id) {
    case QBTNotificationId::ReleaseNote:
        OnAccountInfoUpdated();
        break;
    case QBTNotificationId::SipServiceUpdated:
        RefreshNumberDisplay(m_number, false);
        RefreshServicePanel();
        break;
    case QBTNotificationId::WebSettingsUpdated:
        OnWebSettingsChanged();
        break;
    case QBTNotificationId::PhoneWebSetting:
        // Single setting changes are acted on only while the page is on the screen, unlike the
        // general settings update above.
        if (IsVisible())
            OnWebSettingItemChanged(a, b);
        break;
    case QBTNotificationId::ContactsChanged:
        OnContactsChanged(a);
        break;
    case QBTNotificationId::VirtualKeyboard:
        OnKeyboardChanged();
        break;
    case QBTNotificationId::CallPageAction:
        ReturnToSharingPage();
        break;
    case QBTNotificationId::CallHungUp:
        // Nothing is lost by skipping this while hidden, since OnShown makes the same two calls.
        if (IsVisible()) {
            RefreshNumberDisplay(m_number, false);
            RefreshServicePanel();
        }
        break;
    case QBTNotificationId::RegionalFormatsChanged:
        RefillCallHistory();
        break;
    default:
        break;
    }
}

void Phone::OnAccountInfoUpdated()
{
    // Outside the Pbx route the title is left alone here; RefreshServicePanel is what hides it for
    // the others.
    if (!m_inMeetingMode && GetRoute() == Route::Pbx && m_pbxTitle)
        m_pbxTitle->SetVisible(!HidesPbxTabBar());
    InitCountry();
    SyncCountryFromList();
    UpdateRecallButton();
}

void Phone::OnWebSettingsChanged()
{
    if (m_inMeetingMode || GetRoute() != Route::Pbx || !m_pbxTitle)
        return;
    // Back to the keypad before the bar may disappear, so that hiding it cannot leave the page on
    // the contacts tab.
    if (m_keypadOption)
        m_keypadOption->Selected(true);
    m_pbxTitle->SetVisible(!HidesPbxTabBar());
}

void Phone::OnWebSettingItemChanged(int which, int state)
{
    switch (which) {
    case 14:
        UpdateRecallButton();
        // A nonzero state for item 14 also takes down a history pop-up that is open at that
        // moment.
        if (state != 0 && m_historyPopup)
            m_historyPopup->Hide();
        break;
    case 17:
        InitCountry();
        break;
    case 18:
        SyncCountryFromList();
        InitCountry();
        break;
    default:
        break;
    }
}

// ----- Call-out ------------------------------------------------------------------------------------

void Phone::OnCallClick()
{
    // Tested before the number, so a phone that cannot call explains itself even when nothing has
    // been typed.
    if (!CanUseKeypad()) {
        ShowTip(GetUnavailableText());
        return;
    }
    // What is dialled is the label's user data, not the text it displays; m_number stands in only
    // when the layout has no such label.
    const Bsx::CStringT dial = m_numberLabel ? Bsx::CStringT(m_numberLabel->GetUserData()) : m_number;
    if (!dial.IsEmpty())
        CallOut(dial);
}

void Phone::CallOut(const Bsx::CStringT& number)
{
    QBTAppData* store = QBTAppData::GetInstance();
    // Forgotten before dialling, whatever the outcome, so a later sharing page does not start with
    // a number already used.
    store->RemoveStringValue(K::Key_PhoneLastInput);
    const Route route = GetRoute();
    if (route != Route::Pstn) {
        SipPhoneMgr* sip = SipPhoneMgr::GetInstance();
        // Set before the number is handed over, so the flag already matches this page when the
        // phone starts to dial.
        sip->sharingPageVisible = m_sharingPageMode;
        // The history records a number only once the room has dialled it.
        if (sip->SetCallOutNumber(number) == 0) {
            // The time on the program's clock, the one the recent calls tell it against.
            (void)QBTCallOutHistory::GetInstance()->AddHistory(number, GetCallType(), qbt::Clock::WallTimeMs() / 1000);
        } else {
            QBT_PHONE_LOG(3) << "CallOut(), the room's phone cannot dial now ";
            ShowTip(GetUnavailableText());
        }
        if (m_searchEdit)
            m_searchEdit->SetText(L"");
    } else {
        PstnCallOut(number);
    }
    // The entry is emptied on both routes, and after a refused call as well. The redraw that
    // follows then works on an empty number.
    if (m_numberLabel)
        m_numberLabel->SetText(L"");
    m_number.clear();
    RefreshNumberDisplay(m_number, false);
}

void Phone::PstnCallOut(const Bsx::CStringT& number)
{
    if (number.IsEmpty())
        return;
    QBTAppData* store = QBTAppData::GetInstance();
    QBTController* controller = QBTController::GetInstance();
    // Read before the branch below may overwrite the stored type, so the choice rests on what was
    // set when the call was asked for.
    const int meetingType = store->GetIntValue(K::Key_QBTMeetingType);
    QBTStateMachine* machine = QBTStateMachine::GetInstance();
    // A meeting is launched only when none is there; otherwise the call joins the one already
    // running or starting.
    if (machine->GetState() == kCallStateConnected) {
        int result = 0;
        if (meetingType == kPhoneMeetingTypeSharing) {
            result = controller->LaunchSharingMeeting(meetingType, 2, Bsx::CStringT());
            if (result == 0) {
                // The state moves on only after a launch that returned 0; a failed one leaves the
                // machine without a meeting, and the next call tries to launch again.
                machine->SetState(kCallStateLaunching);
                if (IQBTUltraSonicPlayer::HasInstance())
                    IQBTUltraSonicPlayer::GetInstance()->CheckPlayUltrasound();
            }
        } else {
            store->SetIntValue(kPhoneMeetingTypePhoneCall, K::Key_QBTMeetingType);
            result = controller->LaunchCallOutMeeting(MeetingItem{});
        }
        if (result != 0) {
            QBT_PHONE_LOG(3) << "CallOut, launch meeting failed when try to call out.";
            // The room did not start the meeting that carries the call: say so, as for a refused call.
            ShowCallOutFailedTip();
            return;
        }
    }
    // Asked for straight after a successful launch, with no wait here for the state to become
    // in-meeting.
    if (controller->StartPhoneCallOut(number, false, true) != 0) {
        ShowCallOutFailedTip();
        return;
    }
    // A muted room would leave the other side hearing nothing. This applies to the sharing page,
    // and only when the meeting is already under way.
    if (m_sharingPageMode && machine->GetState() == kCallStateInMeeting && store->meetingAudioStatus.muted)
        controller->SetAudioMuted(false);
    // Stored once the call has been accepted, so a refused one does not replace the number of the
    // call before it.
    store->SetStringValue(K::Key_CalloutPhoneNumber, number);
    // In a meeting the page normally sits in a tab layout, and switching that to its second tab is
    // enough. If the parent is absent or is no tab layout, control falls through to ShowPage.
    if (m_inMeetingMode) {
        if (GetParent())
            if (auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(GetParent()->GetInterface(L"TabLayout"))) {
                tabs->SelectItem(1);
                return;
            }
    }
    PageController::GetInstance()->ShowPage(m_sharingPageMode ? PageType::InCallSecond : PageType::InCall, false,
                                            Bsx::CStringT());
}

// ----- Status panel ------------------------------------------------------------------------------------

void Phone::RefreshServicePanel()
{
    // A page opened in a meeting dials by Pstn alone, so the room's panel and the controls tied to
    // it keep the state DoInit gave them.
    if (m_inMeetingMode || !m_roomPanel)
        return;
    const Route route = GetRoute();
    m_roomPanel->SetVisible(route != Route::Pstn);
    if (route == Route::Pbx)
        FillPbxPanel();
    else if (route == Route::Sip)
        FillSipPanel();
    if (m_countryButton)
        m_countryButton->SetVisible(route == Route::Pstn);
    if (m_pbxTitle)
        m_pbxTitle->SetVisible(route == Route::Pbx && !HidesPbxTabBar());
    if (m_padding)
        m_padding->SetVisible(route != Route::Pbx);
    // The tab bar belongs to the Pbx route; on the others nobody could switch back from the
    // contacts, so the dial pad is brought up.
    if (route != Route::Pbx)
        ShowDialPadTab();
    SetZeroKeyFace(route == Route::Pbx);
}

void Phone::FillPbxPanel()
{
    // The tabs of the room panel are shared by both phones: 0 holds the Pbx numbers, 1 the failure
    // text, 2 a Pbx phone in neither state and 3 the Sip number.
    if (!m_roomTab)
        return;
    const SipServiceInfo service = QBTAppData::GetInstance()->GetSipServiceInfo();
    if (service.serviceType == kServiceRegistered) {
        m_roomTab->SelectItem(0);
        // Adds up the labels that are really shown: with widths of 120 and 160 the row becomes 280
        // wide, and without an extension just 160.
        int width = 0;
        const Bsx::CStringT extension = QBTAppData::GetInstance()->GetCallOutDefaultText();
        if (m_extNumber) {
            m_extNumber->SetVisible(!extension.IsEmpty());
            m_extNumber->SetText(LoadStringFromRes(str::kExtension) + L" " + extension);
            if (!extension.IsEmpty())
                width += m_extNumber->GetFixedWidth();
        }
        const std::vector<CallOutInfo> list = QBTAppData::GetInstance()->GetCallOutCountryList();
        // The first entry counts as the direct number; an empty list gives an empty text, which
        // hides the label.
        const std::string direct = list.empty() ? std::string() : list.front().number;
        if (m_directNumber) {
            m_directNumber->SetVisible(!direct.empty());
            m_directNumber->SetText(Bsx::Utf8ToWide(direct));
            if (!direct.empty())
                width += m_directNumber->GetFixedWidth();
        }
        if (auto* item = dynamic_cast<DuiLib::CContainerUI*>(m_roomTab->GetItemAt(0)))
            if (DuiLib::CControlUI* first = item->GetItemAt(0))
                first->SetFixedWidth(width);
        return;
    }
    if (service.serviceType == kServiceFailed) {
        m_roomTab->SelectItem(1);
        if (m_regFailed)
            m_regFailed->SetText(Bsx::Utf8ToWide(service.serviceText0));
        return;
    }
    m_roomTab->SelectItem(2);
}

void Phone::FillSipPanel()
{
    if (!m_roomTab)
        return;
    const SipServiceInfo service = QBTAppData::GetInstance()->GetSipServiceInfo();
    if (service.serviceType == kServiceRegistered) {
        // Both routes write to this label, so an old failure is wiped from its text and from what
        // a reader speaks.
        if (m_regFailed) {
            m_regFailed->SetText(L"");
            m_regFailed->SetAccessibleName(L"");
        }
        std::wstring display = LoadStringFromRes(str::kRoomNumber);
        // Trims spaces at both ends: " Room " becomes "Room". For a text of spaces alone the first
        // erase removes everything, and the second then starts at 0 on an empty string, which is
        // allowed.
        display.erase(0, display.find_first_not_of(L' '));
        display.erase(display.find_last_not_of(L' ') + 1);
        if (m_roomDisplay)
            m_roomDisplay->SetText(display);
        if (m_roomNumber)
            m_roomNumber->SetText(Bsx::Utf8ToWide(service.text));
        m_roomTab->SelectItem(3);
        int width =
            (m_roomDisplay ? m_roomDisplay->GetFixedWidth() : 0) + (m_roomNumber ? m_roomNumber->GetFixedWidth() : 0);
        if (auto* item = dynamic_cast<DuiLib::CContainerUI*>(m_roomTab->GetItemAt(3)))
            if (DuiLib::CControlUI* first = item->GetItemAt(0))
                first->SetFixedWidth(width);
        return;
    }
    // Whatever the reason, a Sip phone that is not registered shows the manager's text in the
    // failure tab.
    const Bsx::CStringT text = SipPhoneMgr::GetInstance()->GetSipPhoneNumber();
    if (m_regFailed) {
        m_regFailed->SetText(text);
        m_regFailed->SetAccessibleName(text);
    }
    m_roomTab->SelectItem(1);
}

// ----- Recall and the history pop-up ------------------------------------------------------------------

void Phone::UpdateRecallButton()
{
    if (!m_recall)
        return;
    // Looked up by the current call type, so a change of route can show or hide the button
    // although no call was made.
    const bool hasHistory = !QBTCallOutHistory::GetInstance()->GetHistory(GetCallType()).empty();
    // All three must hold: calls on record, nothing typed yet, and a login that does not disable
    // the history.
    const bool shown =
        hasHistory && m_number.IsEmpty() && !QBTAppData::GetInstance()->GetLoginInfo().disableCallHistory;
    m_recall->SetVisible(shown);
    // The recall button takes the spacer's column, so the call button stays where it was.
    if (m_recallSpacer)
        m_recallSpacer->SetVisible(!shown);
}

void Phone::OnRecallClick()
{
    // The same gate as for the call button, because picking a row dials at once.
    if (!CanUseKeypad()) {
        ShowTip(GetUnavailableText());
        return;
    }
    ShowCallHistory();
}

POINT Phone::HistoryAnchor() const
{
    const RECT rc = m_recall ? m_recall->GetPos() : RECT{0, 0, 0, 0};
    // Just below the button and 120 to its left: a button with left 500 and bottom 300 gives the
    // point 380, 301.
    return POINT{rc.left - 120, rc.bottom + 1};
}

void Phone::ShowCallHistory()
{
    if (!m_paintManager || !m_recall)
        return;
    const int type = GetCallType();
    // Created on first use and kept for later ones, which is why the list kind is set again each
    // time: the route may have changed since.
    if (!m_historyPopup) {
        auto factory = HistorySurfaceFactory();
        m_historyPopup = std::make_unique<QBTRecentHistoryListView>(
            type, factory ? factory() : std::unique_ptr<IHistoryPopupSurface>());
    }
    m_historyPopup->SetListKind(type);
    m_historyPopup->SetClearButtonHeight(40);
    m_historyPopup->SetRowHeight(50);
    m_historyPopup->SetWidth(m_recall->GetWidth() + 316);
    m_historyPopup->SetHeightLimit(429);
    // Returns when the pop-up has closed, with the chosen row; a value outside the list means that
    // none was picked.
    const int row = m_historyPopup->TrackPopup(HistoryAnchor());
    // Read after the pop-up closes, so the row is checked against the list as it is now. If the
    // list was emptied meanwhile, its size is 0 and no row passes.
    const std::vector<CallOutHistoryEntry> history = QBTCallOutHistory::GetInstance()->GetHistory(type);
    if (row >= 0 && row < static_cast<int>(history.size())) {
        CallOut(history[static_cast<size_t>(row)].number);
        return;
    }
    // CallOut redraws the page by itself; this is for a pop-up closed without a choice, after
    // which the list may have changed.
    RefreshNumberDisplay(m_number, false);
    RefreshServicePanel();
}

void Phone::RefillCallHistory()
{
    // The regional settings changed while the pop-up shows: its rows are filled again in place,
    // inside the loop that already runs (a second loop would close the same pop-up twice).
    if (!m_historyPopup || !m_historyPopup->IsTracking())
        return;
    (void)m_historyPopup->TrackPopup(HistoryAnchor());
}

// ----- Sharing page ------------------------------------------------------------------------------------

void Phone::OnReturnClick()
{
    PageController::GetInstance()->ShowPage(PageType::SharingPage, true, Bsx::CStringT());
}

void Phone::ReturnToSharingPage()
{
    PageController* pages = PageController::GetInstance();
    // Takes down whichever page is current before showing the sharing page; the Return button's
    // handler leaves that step out.
    pages->HideCurrentPage();
    pages->ShowPage(PageType::SharingPage, true, Bsx::CStringT());
}

// ----- Formatter binding -----------------------------------------------------------------------------------

namespace {
// Returns a reference to the pointer, so the same function serves to read and to set it. All phone
// pages share this one binding.
const phonenumber::FormatterModule*& BoundModule()
{
    static const phonenumber::FormatterModule* module = nullptr;
    return module;
}
} // namespace

void Phone::QBTPhoneNumberInit()
{
    // Repeated calls cost nothing once a module is bound. After a failed load the pointer stays
    // null, so a later call tries again.
    if (BoundModule())
        return;
    const phonenumber::FormatterModule* module = phonenumber::LoadFormatterModule();
    if (!module) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Phone::QBTPhoneNumberInit(), load qbtphonenumber.dll failed";
        return;
    }
    const std::pair<const char*, const void*> functions[] = {
        {"ResetFormatter", reinterpret_cast<const void*>(module->ResetFormatter)},
        {"FormatAsYouType", reinterpret_cast<const void*>(module->FormatAsYouType)},
        {"ResetInputDigit", reinterpret_cast<const void*>(module->ResetInputDigit)},
        {"FormatNationalNumber", reinterpret_cast<const void*>(module->FormatNationalNumber)},
    };
    // The names serve the log alone: a function that was not found is reported, and the module is
    // bound all the same.
    for (const auto& [name, function] : functions)
        if (!function)
            QBT_LOG(3) << "[WinQBT]"
                       << "Phone::QBTPhoneNumberInit(), GetProcAddress " << name << " failed";
    BoundModule() = module;
}

void Phone::QBTPhoneNumberUnInit()
{
    QBT_LOG(1) << "[WinQBT]"
               << "Phone::QBTPhoneNumberUnInit(), begin";
    if (BoundModule())
        phonenumber::FreeFormatterModule(BoundModule());
    // Reset after the release, so IsFormatterBound turns false and a later init loads the module
    // anew.
    BoundModule() = nullptr;
}

bool Phone::IsFormatterBound()
{
    return BoundModule() != nullptr;
}

const phonenumber::FormatterModule* PhoneFormatterModule()
{
    // Null before the init and after the uninit. Ask for it at each use, since a kept pointer
    // would outlive the module.
    return BoundModule();
}

PhoneFormatterCountry& LastFormatterCountry()
{
    // One record for the whole process, handed out by reference: what one caller writes, the next
    // one reads, even from another page.
    static PhoneFormatterCountry country;
    return country;
}
