/*
 * The join page: a meeting number or link name is entered with the dial pad, the keyboard or the
 * recent-meetings pop-up, and then joined. Each way in changes m_joinText and then calls
 * UpdateMeetingNumber, which redraws the label and recomputes the buttons from that text. The
 * rules in joinrules work on the text alone and keep no state. DoJoin checks the text again, shows
 * the connecting dialog and passes the text to the controller.
 */
#include "ui/pages/home/JoinMeeting.h"

#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/framework/history/PopupWindowHistorySurface.h"
#include "ui/framework/history/QBTRecentHistoryListView.h"
#include "ui/pages/home/MainRoadUi.h"

namespace K = QBTKeyConstants;

namespace {

constexpr int kPopupClearButtonHeight = 40;
constexpr int kPopupRowHeight = 50;
constexpr const wchar_t* kEllipsis = L"...";
constexpr const wchar_t* kJoinEnabledImage = L"res='joinmeetingKeyJoin_enable.png' restype='REVIRADAVAZ'";
constexpr const wchar_t* kJoinDisabledImage = L"res='joinmeetingKeyJoin_disable.png' restype='REVIRADAVAZ'";
constexpr const wchar_t* kDeleteEnabledImage = L"res='joinmeetingKeyDelete_enable.png' restype='REVIRADAVAZ' ";
constexpr const wchar_t* kDeleteDisabledImage = L"res='joinmeetingKeyDelete_disable.png' restype='REVIRADAVAZ'";

// DoInit stores the digit as the button's user data, and OnClick appends that data, so one handler
// serves all ten keys.
constexpr struct {
    const wchar_t* name;
    const wchar_t* digit;
} kDialKeys[] = {
    {L"JoinMeeting_One_Button", L"1"},   {L"JoinMeeting_Two_Button", L"2"},   {L"JoinMeeting_Three_Button", L"3"},
    {L"JoinMeeting_Four_Button", L"4"},  {L"JoinMeeting_Five_Button", L"5"},  {L"JoinMeeting_Six_Button", L"6"},
    {L"JoinMeeting_Seven_Button", L"7"}, {L"JoinMeeting_Eight_Button", L"8"}, {L"JoinMeeting_Nine_Button", L"9"},
    {L"JoinMeeting_Zero_Button", L"0"},
};

bool JoinMeetingIsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

std::wstring JoinMeetingLower(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

} // namespace

namespace joinrules {

// The first character decides the kind of the whole text: a leading digit makes it a meeting
// number, anything else a link name.
bool BeginsWithDigit(const std::wstring& text)
{
    return !text.empty() && JoinMeetingIsDigit(text.front());
}

// A number is limited to kMaxNumber characters and a name to kMaxText; an empty text passes, since
// its first digit is what makes it a number.
bool CanAppendDialKey(const std::wstring& text)
{
    return text.size() < kMaxText && (!BeginsWithDigit(text) || text.size() < kMaxNumber);
}

// Letters go into names only and are stored in lower case, so "my." plus "A" gives "my.a". A digit
// fits both kinds, while a dot needs a name already begun. When false is returned, the text is
// unchanged.
bool AppendTypedCharacter(std::wstring& text, wchar_t c)
{
    if (IsLetter(c)) {
        if (text.size() >= kMaxText || BeginsWithDigit(text))
            return false;
        text.push_back(c);
        text = JoinMeetingLower(text);
        return true;
    }
    if (JoinMeetingIsDigit(c)) {
        if (!CanAppendDialKey(text))
            return false;
        text.push_back(c);
        return true;
    }
    if (c == L'.') {
        if (text.empty() || BeginsWithDigit(text) || text.size() >= kMaxText)
            return false;
        text.push_back(c);
        return true;
    }
    return false;
}

// A number needs at least 9 digits. A name needs at least 5 characters and must also pass the
// link-name check.
bool IsValidJoinText(const std::wstring& text)
{
    if (text.empty())
        return false;
    if (BeginsWithDigit(text))
        return text.size() >= 9 && text.size() <= kMaxNumber;
    return text.size() >= 5 && QBTUtils::IsValidLinkName(Bsx::CStringT(text));
}

// Computes the button states from the text alone. "12345678" has 8 digits, so it can be deleted
// from but not joined; a ninth digit enables Join. A text with fewer than 5 characters that is no
// number keeps the default states apart from delete.
ButtonStates ComputeButtonStates(const std::wstring& text)
{
    ButtonStates states;
    if (text.empty())
        return states;
    states.del = true;
    if (BeginsWithDigit(text)) {
        states.join = text.size() >= 9;
        states.dialKeys = text.size() < kMaxNumber;
        return states;
    }
    if (text.size() < 5)
        return states;
    states.join = QBTUtils::IsValidLinkName(Bsx::CStringT(text));
    // The keys of a name go off when it is both valid and full; a number's keys go off at its
    // length limit alone.
    states.dialKeys = !(states.join && text.size() >= kMaxText);
    return states;
}

// Groups the digits for display; m_joinText itself stays without hyphens. "1234" becomes "123-4"
// and "1234567890" becomes "123-456-7890". A number of kMaxNumber digits is split after the third
// and seventh digits, and a name is returned as it is.
std::wstring FormatMeetingNumber(const std::wstring& text)
{
    if (!BeginsWithDigit(text))
        return text;
    std::wstring shown = text;
    if (text.size() <= 10) {
        // The later hyphen goes in first; inserting at 3 first would shift the digits and put the
        // second hyphen one place too early.
        if (shown.size() > 6)
            shown.insert(6, L"-");
        if (shown.size() > 3)
            shown.insert(3, L"-");
    } else if (text.size() == kMaxNumber) {
        shown.insert(7, L"-");
        shown.insert(3, L"-");
    }
    return shown;
}

} // namespace joinrules

// Builds the layout, then signs up for notifications and for the main window's characters. The
// destructor has to take the listener off again, as the window would otherwise keep a pointer to a
// destroyed page.
JoinMeeting::JoinMeeting(DuiLib::IDialogBuilderCallback* owner, DuiLib::CPaintManagerUI* paintManager)
    : m_paintManager(paintManager)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    RegisterNotifications();
    MainWindow::GetInstance()->AddListener(this);
}

JoinMeeting::~JoinMeeting()
{
    // The remembered input goes with the page, so a page built later does not start with it.
    QBTAppData::GetInstance()->RemoveStringValue(K::Key_MeetingNumberLastInput);
    MainWindow::GetInstance()->RemoveListener(this);
}

void JoinMeeting::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : {QBTNotificationId::VirtualKeyboard, QBTNotificationId::WebSettingsUpdated,
                                 QBTNotificationId::ReleaseNote, QBTNotificationId::MeetingPasswordRequired,
                                 QBTNotificationId::WaitingForHost, QBTNotificationId::RoomSignedOut})
        center->RegisterNotification(id, this);
}

void JoinMeeting::DoInit()
{
    m_joinText.clear();
    m_joinEnabled = false;
    m_deleteEnabled = false;
    // The list holds raw pointers to buttons of the layout, so it is emptied before being filled
    // again. Buttons the layout lacks are skipped.
    m_dialKeys.clear();
    for (const auto& key : kDialKeys) {
        if (auto* button = mainroad::FindAs<DuiLib::CButtonUI>(this, key.name)) {
            button->SetUserData(key.digit);
            button->OnNotify += DuiLib::MakeDelegate(this, &JoinMeeting::OnClick);
            m_dialKeys.push_back(button);
        }
    }
    m_delete = mainroad::FindAs<DuiLib::CButtonUI>(this, L"JoinMeeting_Delete_Button");
    m_deleteLabel = mainroad::FindAs<DuiLib::CControlUI>(this, L"JoinMeeting_Delete_Label");
    m_join = mainroad::FindAs<DuiLib::CButtonUI>(this, L"JoinMeeting_Join_Button");
    m_joinLabel = mainroad::FindAs<DuiLib::CControlUI>(this, L"JoinMeeting_Join_Label");
    m_number = mainroad::FindAs<DuiLib::CLabelUI>(this, L"JoinMeeting_MeetingNumber_Label");
    m_placeHolder = mainroad::FindAs<DuiLib::CControlUI>(this, L"JoinMeeting_PlaceHolder_Control");
    m_history = mainroad::FindAs<DuiLib::CButtonUI>(this, L"JoinMeeting_JoinHistory_Button");
    m_keyboardText = mainroad::FindAs<DuiLib::CControlUI>(this, L"JoinMeeting_ShowKeyboard_Text_Button");
    m_keyboardImage = mainroad::FindAs<DuiLib::CControlUI>(this, L"JoinMeeting_ShowKeyboard_Image_Button");
    m_dialPad = mainroad::FindAs<DuiLib::CControlUI>(this, L"JoinMeeting_DialPad_Pannel");
    m_center = mainroad::FindAs<DuiLib::CControlUI>(this, L"JoinMeeting_Center_Pannel");
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"JoinMeeting_Title_Label");

    mainroad::SetAccessibleText(m_delete, mainroad::Text(str::kDelete));
    mainroad::SetTextById(m_deleteLabel, str::kDelete);
    mainroad::SetAccessibleText(m_join, mainroad::Text(str::kJoin));
    mainroad::SetTextById(m_joinLabel, str::kJoin);
    mainroad::SetAccessibleText(m_history, mainroad::Text(str::kRecentMeetings));
    mainroad::SetTextById(m_keyboardText, str::kTypeWithTheKeyboard);
    mainroad::SetAccessibleText(m_keyboardText, mainroad::Text(str::kTypeWithTheKeyboard));
    // The keyboard picture beside it does the same and is spoken the same.
    mainroad::SetAccessibleText(m_keyboardImage, mainroad::Text(str::kTypeWithTheKeyboard));
    // The picture and its text are one control to a keyboard: Tab stops at the text only.
    if (m_keyboardImage)
        m_keyboardImage->SetKeyboardEnabled(false);
    mainroad::SetTextById(m_title, str::kJoinAMeeting);
    for (DuiLib::CControlUI* control :
         {static_cast<DuiLib::CControlUI*>(m_delete), static_cast<DuiLib::CControlUI*>(m_join),
          static_cast<DuiLib::CControlUI*>(m_history)})
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &JoinMeeting::OnClick);
    for (DuiLib::CControlUI* control : {m_keyboardText, m_keyboardImage})
        if (control)
            control->OnEvent += DuiLib::MakeDelegate(this, &JoinMeeting::OnShowKeyboardEvent);

    // Picks up text kept by StoreText; the update that follows gives the label and the buttons
    // their first state, even for an empty text.
    m_joinText = std::wstring(QBTAppData::GetInstance()->GetStringValue(K::Key_MeetingNumberLastInput));
    UpdateMeetingNumber();
}

// Showing the page puts the focus on its title and refreshes the number line. Hiding it also
// closes the history pop-up and the on-screen keyboard, which would otherwise stay over the next
// page.
void JoinMeeting::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        if (m_title && GetManager())
            m_title->SetFocus();
        UpdateMeetingNumber();
        return;
    }
    if (m_historyPopup)
        m_historyPopup->Hide();
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
}

void JoinMeeting::OnNotification(QBTNotificationId id, int a, int)
{
    switch (id) {
    case QBTNotificationId::VirtualKeyboard:
        // The dial pad gives way to the on-screen keyboard: 0 brings the pad back, any other value
        // hides it.
        ShowDialPad(a == 0);
        return;
    case QBTNotificationId::WebSettingsUpdated:
    case QBTNotificationId::ReleaseNote:
    case QBTNotificationId::MeetingPasswordRequired:
    case QBTNotificationId::WaitingForHost:
        // The history button follows the recent-join list, whichever of these changed it.
        UpdateJoinHistoryButton();
        return;
    case QBTNotificationId::RoomSignedOut:
        m_joinText.clear();
        UpdateMeetingNumber();
        return;
    default:
        return;
    }
}

// Handles characters passed on by the main window. They are dropped while the page is hidden or a
// passcode dialog is up, so a typed passcode does not also end up in the meeting number.
void JoinMeeting::OnMainWindowChar(WPARAM value)
{
    if (!IsVisible())
        return;
    const DialogFactory* factory = DialogFactory::GetInstance();
    if (factory->IsDialogVisible(DialogType::MeetingPassword) || factory->IsDialogVisible(DialogType::ConfirmPasscode))
        return;
    const auto c = static_cast<wchar_t>(value);
    // 8 is the backspace character and 13, below, is Enter.
    if (c == 8) {
        if (!m_joinText.empty())
            m_joinText.pop_back();
        UpdateMeetingNumber();
        ReaderFocus::FollowTyping(m_number);
        return;
    }
    if (c == 13) {
        if (m_joinText.empty()) {
            UpdateMeetingNumber();
            return;
        }
        QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
        ShowDialPad(true);
        StoreText();
        // This update recomputes m_joinEnabled from the text, and the test below relies on the
        // fresh value.
        UpdateMeetingNumber();
        if (m_joinEnabled) {
            DoJoin();
            UpdateMeetingNumber();
        }
        return;
    }
    const bool letterOrDigit = IsLetter(c) || JoinMeetingIsDigit(c);
    // A refused letter or digit ends here. A dot or any other character goes on to the refresh,
    // accepted or not, but the screen reader is not told to follow it.
    if (!joinrules::AppendTypedCharacter(m_joinText, c) && letterOrDigit)
        return;
    UpdateMeetingNumber();
    if (letterOrDigit)
        ReaderFocus::FollowTyping(m_number);
}

// Tells the buttons apart by pointer, and a dial key by its non-empty user data. The enabled flags
// are tested here as well, so a click arriving on a disabled Join or Delete has no effect.
bool JoinMeeting::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || !msg->pSender)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    if (sender == m_delete) {
        if (m_deleteEnabled && !m_joinText.empty())
            DeleteLast();
    } else if (sender == m_join) {
        if (m_joinEnabled)
            DoJoin();
    } else if (sender == m_history) {
        ShowJoinHistory();
    } else if (!sender->GetUserData().empty()) {
        AppendDialKey(sender->GetUserData());
    }
    return true;
}

bool JoinMeeting::OnShowKeyboardEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP) {
        ShowDialPad(false);
        // A meeting number is digits; a link name's letters are one key away.
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard(kbd::OnScreenKeyboard::Page::Digits);
    }
    return true;
}

// Adds a dial-pad digit to a number or a name. At the length limit the press is ignored and
// nothing is stored.
void JoinMeeting::AppendDialKey(const std::wstring& digit)
{
    if (!joinrules::CanAppendDialKey(m_joinText))
        return;
    m_joinText += digit;
    StoreText();
    UpdateMeetingNumber();
}

// The text must not be empty, as pop_back on an empty string is undefined; OnClick checks this
// before calling.
void JoinMeeting::DeleteLast()
{
    m_joinText.pop_back();
    StoreText();
    UpdateMeetingNumber();
}

// Keeps the text for DoInit to read back. Dial keys, Delete and Enter store it; other typed
// characters stay in m_joinText until one of those follows.
void JoinMeeting::StoreText()
{
    QBTAppData::GetInstance()->SetStringValue(K::Key_MeetingNumberLastInput, Bsx::CStringT(m_joinText));
}

void JoinMeeting::ShowDialPad(bool show)
{
    mainroad::SetVisibleIf(m_dialPad, show);
}

// Starts the join. The text is validated here because a choice from the history calls this without
// looking at m_joinEnabled. The history entry, the waiting dialog and the meeting type are all set
// up before the request goes to the controller.
void JoinMeeting::DoJoin()
{
    if (!joinrules::IsValidJoinText(m_joinText))
        return;
    QBTController* controller = QBTController::GetInstance();
    if (!controller->GetService()) {
        // Nothing can be sent, so nothing would ever close a waiting dialog.
        QBT_LOG(2) << "[WinQBT]"
                   << "Class: JoinMeeting, DoJoin(), no service ";
        return;
    }
    QBTAppData* store = QBTAppData::GetInstance();
    store->PrepareJoinHistory(Bsx::CStringT(m_joinText));
    DialogFactory::GetInstance()->ShowConnectingDialog(mainroad::Text(str::kJoiningTheMeeting), {.transparent = true},
                                                       kJoinWaitSeconds);
    store->SetIntValue(0, K::Key_QBTMeetingType);
    controller->JoinMeeting(Bsx::CStringT(m_joinText));
}

void JoinMeeting::UpdateMeetingNumber()
{
    UpdateMeetingNumberLabel();
}

int JoinMeeting::MeasureLabelWidth(const std::wstring& text) const
{
    return static_cast<int>(mainroad::MeasureInControl(m_number, text).cx);
}

// Drops characters from the front until the rest fits. For "abcdefgh", if "...defgh" is the first
// version narrower than the label, the result is 5. A text of up to kMaxText characters that never
// fits gives 0.
size_t JoinMeeting::CountFittingCharacters(const std::wstring& text) const
{
    // The longest end part of the text that, followed by "...", is narrower than the label.
    std::wstring tail = text;
    for (size_t dropped = 0; dropped < joinrules::kMaxText && !tail.empty(); ++dropped) {
        if (MeasureLabelWidth(tail + kEllipsis) < kLabelFitWidth)
            return tail.size();
        tail.erase(0, 1);
    }
    return tail.size();
}

std::wstring JoinMeeting::NumberLineName(const std::wstring& text)
{
    // An empty line is named by what it takes.
    return text.empty() ? mainroad::Text(str::kMeetingID) : text;
}

// Shows a number with its hyphens and a name shortened at the front, so the end being typed stays
// visible. The accessible name of a shortened link name is still the full text. Without the label
// control it returns early, and the buttons are not updated either.
void JoinMeeting::UpdateMeetingNumberLabel()
{
    if (!m_number)
        return;
    if (joinrules::BeginsWithDigit(m_joinText)) {
        const std::wstring shown = joinrules::FormatMeetingNumber(m_joinText);
        m_number->SetText(shown);
        mainroad::SetAccessibleText(m_number, NumberLineName(shown));
    } else if (m_joinText.size() <= joinrules::kMaxText) {
        std::wstring shown = m_joinText;
        // The width is tested with the dots included, so a name that would just fit without them
        // is shortened too.
        if (MeasureLabelWidth(m_joinText + kEllipsis) >= kLabelFitWidth) {
            const size_t fit = CountFittingCharacters(m_joinText);
            // With 20 characters of which 15 fit, the first 5 are replaced by the dots.
            shown = kEllipsis + m_joinText.substr(m_joinText.size() - fit);
        }
        m_number->SetText(shown);
        mainroad::SetAccessibleText(m_number, NumberLineName(m_joinText));
    }
    UpdateButtons();
}

// Applies the states derived from the current text, and brings the history button in line with the
// recent-join list.
void JoinMeeting::UpdateButtons()
{
    UpdateJoinHistoryButton();
    const joinrules::ButtonStates states = joinrules::ComputeButtonStates(m_joinText);
    SetJoinEnabled(states.join);
    SetDeleteEnabled(states.del);
    for (DuiLib::CButtonUI* key : m_dialKeys)
        key->SetEnabled(states.dialKeys);
}

void JoinMeeting::SetJoinEnabled(bool enabled)
{
    // The flag is kept apart from the control because OnClick and the Enter key read it; it is set
    // even when the layout has no Join button.
    m_joinEnabled = enabled;
    mainroad::SetEnabledIf(m_join, enabled);
    mainroad::SetEnabledIf(m_joinLabel, enabled);
    if (m_join)
        m_join->SetNormalImage(enabled ? kJoinEnabledImage : kJoinDisabledImage);
}

void JoinMeeting::SetDeleteEnabled(bool enabled)
{
    m_deleteEnabled = enabled;
    mainroad::SetEnabledIf(m_delete, enabled);
    mainroad::SetEnabledIf(m_deleteLabel, enabled);
    if (m_delete)
        m_delete->SetNormalImage(enabled ? kDeleteEnabledImage : kDeleteDisabledImage);
}

// Shows the history button and its placeholder together while there are recent joins. Once the
// list is empty, the pop-up is closed and released.
void JoinMeeting::UpdateJoinHistoryButton()
{
    const bool empty = QBTAppData::GetInstance()->GetRecentJoinList().empty();
    mainroad::SetVisibleIf(m_placeHolder, !empty);
    mainroad::SetVisibleIf(m_history, !empty);
    mainroad::SetEnabledIf(m_history, !empty);
    if (empty && m_historyPopup) {
        // Not from inside the pop-up's own loop: the loop's caller still holds it.
        if (m_historyPopup->IsTracking()) {
            // The object survives this call; the update after TrackPopup returns finds it no
            // longer tracking and releases it.
            m_historyPopup->Hide();
            return;
        }
        m_historyPopup->Hide();
        m_historyPopup.reset();
    }
}

// Opens the recent-meetings pop-up below its button and waits in TrackPopup for a choice. A valid
// choice replaces the text and is joined at once; otherwise just the buttons are refreshed.
void JoinMeeting::ShowJoinHistory()
{
    if (!m_paintManager || !m_history)
        return;
    // Messages still arrive while the pop-up runs its loop, so a second click must not start
    // another one inside it.
    if (m_historyPopup && m_historyPopup->IsTracking())
        return;
    if (!m_historyPopup)
        m_historyPopup = std::make_unique<QBTRecentHistoryListView>(QBTRecentHistoryListView::kJoinHistory,
                                                                    CreatePopupWindowHistorySurface());
    m_historyPopup->SetClearButtonHeight(kPopupClearButtonHeight);
    m_historyPopup->SetRowHeight(kPopupRowHeight);
    m_historyPopup->SetWidth(m_history->GetWidth() + kPopupExtraWidth);
    m_historyPopup->SetHeightLimit(kPopupHeightLimit);
    const RECT button = m_history->GetPos();
    // The button's position is in window coordinates, while the pop-up is placed on the screen,
    // hence the conversion below.
    POINT anchor{button.left - kPopupOffsetX, button.bottom + 1};
    if (HWND hwnd = m_paintManager->GetPaintWindow())
        (void)DuiLib::CHighDpi::ClientToScreenHdpi(hwnd, &anchor);
    const int chosen = m_historyPopup->TrackPopup(anchor);

    // The list is read after the pop-up has closed, since it may have changed meanwhile. The index
    // is checked against this fresh copy, and a negative one means nothing was chosen.
    const std::vector<RecentJoinEntry> list = QBTAppData::GetInstance()->GetRecentJoinList();
    if (chosen >= 0 && static_cast<size_t>(chosen) < list.size() &&
        !list[static_cast<size_t>(chosen)].meetingId.empty()) {
        m_joinText = std::wstring(list[static_cast<size_t>(chosen)].meetingId);
        UpdateMeetingNumber();
        DoJoin();
        return;
    }
    UpdateButtons();
}
