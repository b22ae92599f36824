/*
 * Tells the user that the room cannot be reached, shows connection details on request and tries
 * again by itself after a delay. DoInit finds the controls and writes the fixed texts; SetVisible
 * clears other dialogs, refreshes the details and starts the timer. The Retry button and the timer
 * both lead to Reconnect, while Sign Out either asks for the passcode first or logs out.
 * m_retryTimer is the one timer id, with 0 meaning none, and m_detailShown drives the details area
 * and its button.
 */
#include "ui/pages/home/ConnectZeradFailed.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTUtils.h"
#include "qbt_sdk/HomeLoginFields.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/pages/home/HomePageParts.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr int kLineHeight = 22;
constexpr int kStartWidth = 100;
constexpr int kStartHeight = 158;
constexpr int kHeightWithMiddleTip = 180;
constexpr int kTipMargin = 10;

std::wstring TrimLeft(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    return text.substr(i);
}

// The position is not moved on after an erase, so a match formed where the text closed up is found
// too. The part must not be empty: find would match it at the same place without end.
void EraseAll(std::wstring& text, const std::wstring& part)
{
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// Splits at the first line break: the part before, and the rest after it (empty without one).
std::wstring NextLine(std::wstring& text)
{
    const size_t at = text.find(L'\n');
    std::wstring line = at == std::wstring::npos ? text : text.substr(0, at);
    text = at == std::wstring::npos ? std::wstring() : text.substr(at + 1);
    return line;
}

// A key that is not stored reads as false, the same as one stored as false.
bool ConnectZeradFailedStoreFlag(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

// Empty text counts as not digits, so an address that ends in a bare colon is shown with it.
bool IsAllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::wstring ConnectZeradFailed::RoomAddressForDisplay(const std::string& address)
{
    std::string host = address;
    // The scheme goes first: its own colon would otherwise count as a second one and a port after
    // the host would be kept. "room:9090" is shown as "room", with or without a scheme before it.
    if (const size_t scheme = host.find("://"); scheme != std::string::npos)
        host = host.substr(scheme + 3);
    if (!host.empty() && host.front() == '[') {
        // "[v6]:port": the bracketed address whole.
        const size_t close = host.find(']');
        if (close != std::string::npos)
            host = host.substr(0, close + 1);
        return Bsx::Utf8ToWide(host);
    }
    const size_t colon = host.find(':');
    // One ":" followed by digits only is a port; more colons make an IPv6 address, kept whole.
    if (colon != std::string::npos && host.find(':', colon + 1) == std::string::npos &&
        IsAllDigits(host.substr(colon + 1)))
        host = host.substr(0, colon);
    return Bsx::Utf8ToWide(host);
}

ConnectZeradFailed::ConnectZeradFailed(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
    SetTag(TypeNumber(kPageType));
}

ConnectZeradFailed::~ConnectZeradFailed()
{
    // Covers a page destroyed while still shown; hiding it has already stopped the timer.
    StopRetryTimer();
}

// The order matters at the end: FillDetails measures the texts set by SetTipLines and limits them
// by m_widestLabel, so both have to be ready before it runs. Later code checks the controls for
// null, so a layout without one of them still works.
void ConnectZeradFailed::DoInit()
{
    m_content = page_kit::Find(this, L"ConnectRoomFailed_Container");
    m_title = page_kit::Find(this, L"ConnectRoomFailed_Title_Label");
    m_contactIt = page_kit::Find(this, L"ConnectRoomFailed_ContactIT_Label");
    m_topTips = page_kit::Find(this, L"ConnectRoomFailed_TopTips_Label");
    m_middleTipsLayout = page_kit::Find(this, L"ConnectRoomFailed_MiddleTips_Layout");
    m_middleTips = page_kit::Find(this, L"ConnectRoomFailed_MiddleTips_Label");
    m_bottomTips = page_kit::Find(this, L"ConnectRoomFailed_BottomTips_Label");
    m_showDetail = page_kit::Find<DuiLib::CButtonUI>(this, L"ConnectRoomFailed_ShowDetail_Button");
    m_detail = page_kit::Find(this, L"ConnectRoomFailed_Detail_Layout");
    m_detailContent = page_kit::Find(this, L"ConnectRoomFailed_DetailContent_Layout");
    m_roomName = page_kit::Find(this, L"ConnectRoomFailed_RoomName_Label");
    m_support = page_kit::Find(this, L"ConnectRoomFailed_Support_Label");
    m_roomIp = page_kit::Find(this, L"ConnectRoomFailed_RoomIP_Label");
    m_localIp = page_kit::Find(this, L"ConnectRoomFailed_LocalIP_Label");
    m_version = page_kit::Find(this, L"ConnectRoomFailed_Version_Label");
    m_signOut = page_kit::Find(this, L"ConnectRoomFailed_SignOut_Button");
    m_retry = page_kit::Find(this, L"ConnectRoomFailed_Retry_Button");

    home_ui::SetTextAndName(m_title, home_ui::Text(str::kCannotConnectToTheRoom));
    home_ui::SetTextAndName(m_contactIt, home_ui::Text(str::kStillNoLuckContactYourIT));
    // SignOut later compares this caption to learn which of the two modes the button leaves, so
    // both places have to use the same string.
    home_ui::SetTextAndName(m_signOut, home_ui::Text(ConnectZeradFailedStoreFlag(QBTKeyConstants::Key_IsJoinOnlyMode)
                                                         ? str::kLeaveJoinOnlyMode
                                                         : str::kSignOut));
    home_ui::SetTextAndName(m_retry, home_ui::Text(str::kRetry));
    SetTipLines();
    for (DuiLib::CControlUI* button : {static_cast<DuiLib::CControlUI*>(m_showDetail), m_signOut, m_retry}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &ConnectZeradFailed::OnButtonNotify);
    }
    int width = 0;
    int height = 0;
    // Ten less than the window leaves room for the tip margin: in a window 800 wide a label is
    // limited to 790, and a tip with its margin of 10 takes 800 at most. Without a window size the
    // limit is 1000.
    m_widestLabel = home_ui::WindowSize(width, height) ? width - 10 : 1000;
    FillDetails();
}

// Splits one resource text into three tips at its line breaks. The bullet is in the text as a
// literal backslash sequence, which is erased before the split; trimming then removes the space
// that followed it.
void ConnectZeradFailed::SetTipLines()
{
    std::wstring text = home_ui::Text(str::kU2022MakeSureTheRoomPC);
    EraseAll(text, L"\\U2022");
    std::wstring first = TrimLeft(NextLine(text));
    std::wstring second = TrimLeft(NextLine(text));
    std::wstring rest = TrimLeft(text);
    // With this flag set the second tip is left out and "Mac/PC" in the others becomes "PC".
    if (ConnectZeradFailedStoreFlag(QBTKeyConstants::Key_IPC_IsSupportIPC)) {
        EraseAll(first, L"Mac/");
        EraseAll(rest, L"Mac/");
        if (m_middleTipsLayout)
            m_middleTipsLayout->SetVisible(false);
        if (m_middleTips) {
            m_middleTips->SetVisible(false);
            // The text is emptied as well as hidden, because FillDetails looks at the text, not
            // the visibility, to choose the starting height.
            m_middleTips->SetText(L"");
        }
    } else {
        if (m_middleTipsLayout)
            m_middleTipsLayout->SetVisible(true);
        if (m_middleTips)
            m_middleTips->SetVisible(true);
        home_ui::SetTextAndName(m_middleTips, second);
    }
    home_ui::SetTextAndName(m_topTips, first);
    home_ui::SetTextAndName(m_bottomTips, rest);
}

// Gives the text width plus the label's side padding, limited to m_widestLabel. A missing label or
// empty text gives 1, which never wins against the starting width in the callers' maximum.
int ConnectZeradFailed::MeasuredWidth(const DuiLib::CControlUI* label, const std::wstring& text) const
{
    if (!label || text.empty())
        return 1;
    const RECT pad = label->GetTextPadding();
    return std::min(home_ui::TextWidth(label, text) + pad.left + pad.right, m_widestLabel);
}

// An empty text folds the line away and adds nothing to the totals. Otherwise the shared width
// grows to fit the text and the height gains one line; a null height is for a line that should not
// be counted.
void ConnectZeradFailed::SetDetailLine(DuiLib::CControlUI* label, const std::wstring& text, int& width, int* height)
{
    if (!label)
        return;
    if (text.empty()) {
        label->SetFixedHeight(0);
        label->SetVisible(false);
        return;
    }
    home_ui::SetTextAndName(label, text);
    label->SetFixedHeight(kLineHeight);
    label->SetVisible(true);
    if (height)
        *height += kLineHeight;
    width = std::max(width, MeasuredWidth(label, text));
}

// Computes the size of the details area from the starting values on each call, so repeated calls
// do not add up. With a middle tip and both address lines the height is 180 + 22 + 22 = 224;
// without the tip it is 158 + 44 = 202.
void ConnectZeradFailed::FillDetails()
{
    int width = kStartWidth;
    int height = kStartHeight;
    if (m_topTips) {
        const int top = MeasuredWidth(m_topTips, m_topTips->GetText()) + kTipMargin;
        if (top >= kStartWidth)
            width = top;
    }
    if (m_middleTips && !m_middleTips->GetText().empty()) {
        width = std::max(width, MeasuredWidth(m_middleTips, m_middleTips->GetText()) + kTipMargin);
        height = kHeightWithMiddleTip;
    }
    if (m_bottomTips)
        width = std::max(width, MeasuredWidth(m_bottomTips, m_bottomTips->GetText()) + kTipMargin);

    const LoginInfo login = QBTAppData::GetInstance()->GetLoginInfo();
    // Holds the e-mail, the phone or both with two spaces between them. With neither it stays
    // empty and SetDetailLine hides the label.
    std::wstring support;
    const std::string& email = HomeLoginFields::SupportEmail(login);
    const std::string& phone = HomeLoginFields::SupportPhone(login);
    if (!email.empty())
        support = home_ui::Format(str::kEMail2261, Bsx::Utf8ToWide(email));
    if (!phone.empty()) {
        if (!support.empty())
            support += L"  ";
        support += home_ui::Format(str::kPhone2260, Bsx::Utf8ToWide(phone));
    }
    SetDetailLine(m_support, support, width, nullptr);

    const std::wstring roomName =
        home_ui::Format(str::kRoom, Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName()));
    home_ui::SetTextAndName(m_roomName, roomName);
    if (m_roomName)
        width = std::max(width, MeasuredWidth(m_roomName, roomName));

    const std::string& address = login.roomAddress;
    SetDetailLine(m_roomIp,
                  address.empty() ? std::wstring() : home_ui::Format(str::kRoomAddress, RoomAddressForDisplay(address)),
                  width, &height);
    const Bsx::CStringT local = QBTUtils::GetLocalIPAddress();
    SetDetailLine(m_localIp, local.empty() ? std::wstring() : home_ui::Format(str::kThisController, local), width,
                  &height);
    home_ui::SetTextAndName(m_version,
                            home_ui::Format(str::kVersion, QBTController::GetInstance()->GetQBTDisplayVersion()));

    if (m_detail)
        m_detail->SetFixedHeight(height);
    if (m_detailContent)
        m_detailContent->SetFixedWidth(width);
    // Comes last so the button and the visibility of the details follow m_detailShown after the
    // sizes are set.
    ApplyDetailShown();
}

// The image and caption name what the next click does, not the present state. The image is drawn
// in the leftmost 10 units of the button, and the caption's leading spaces keep it clear of that.
void ConnectZeradFailed::ApplyDetailShown()
{
    if (m_showDetail) {
        m_showDetail->SetNormalImage(std::wstring(L"res='") +
                                     (m_detailShown ? L"connection_hideDetail.png" : L"connection_showDetail.png") +
                                     L"' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' dest='0,22,10,27'");
        home_ui::SetTextAndName(m_showDetail,
                                L"   " + home_ui::Text(m_detailShown ? str::kHideDetails : str::kShowDetails));
    }
    if (m_detail)
        m_detail->SetVisible(m_detailShown);
}

void ConnectZeradFailed::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        // A hidden page must not reconnect behind the page that took its place.
        StopRetryTimer();
        return;
    }
    RestartRetryTimer();
    DialogFactory* dialogs = DialogFactory::GetInstance();
    // During a meeting the in-meeting dialogs stay open; otherwise every shown dialog in
    // kDialogTypes is closed.
    if (QBTController::GetInstance()->IsInMeeting()) {
        dialogs->CloseDialogsExceptInMeeting();
    } else {
        for (DialogType type : kDialogTypes) {
            if (dialogs->IsDialogShown(type))
                dialogs->CloseDialog(type);
        }
    }
    dialogs->CloseConnectingDialog();
    // Reset before FillDetails, which ends by applying it, so the page opens with the details
    // folded. The details are filled again because the login data or local address may have
    // changed since DoInit.
    m_detailShown = false;
    FillDetails();
    QBTController::GetInstance()->ResetConnectionState();
    // Shown again under a reader who was on it (its retry failed once more and closed the passcode
    // dialog Sign Out opened): the focus goes back where they were, not to Retry.
    if (ReaderFocus::KeepsAPlaceIn(this))
        ReaderFocus::KeepOnTop();
    else if (m_retry)
        m_retry->SetFocus();
}

// Stopping first keeps at most one timer alive. Overwriting the id of a running timer would leave
// no way to kill it, and OnTimer would ignore it.
void ConnectZeradFailed::RestartRetryTimer()
{
    StopRetryTimer();
    m_retryTimer = SetTimer(0, kRetryMs);
}

// Setting the id back to 0 makes a second call harmless, so callers need not know whether a timer
// is running.
void ConnectZeradFailed::StopRetryTimer()
{
    if (m_retryTimer != 0) {
        (void)KillTimer(m_retryTimer);
        m_retryTimer = 0;
    }
}

bool ConnectZeradFailed::OnButtonNotify(DuiLib::TNotifyUI* msg)
{
    if (!home_ui::IsClick(msg))
        return true;
    if (m_showDetail && msg->pSender == m_showDetail) {
        m_detailShown = !m_detailShown;
        ApplyDetailShown();
    } else if (msg->pSender == m_retry) {
        // A manual retry gives the automatic one a full new delay. It is restarted before
        // Reconnect because that call may hide the page, which stops the timer; a restart
        // afterwards would leave it running on a hidden page.
        RestartRetryTimer();
        // May show this page anew: the old one is destroyed after this handler.
        (void)QBTController::GetInstance()->Reconnect();
    } else if (msg->pSender == m_signOut) {
        SignOut();
    }
    return true;
}

// With a lock passcode set, this only stores the action type, opens the passcode dialog and
// returns; no logout happens here. Without one it logs out directly and, when leaving join-only
// mode, goes on to the pairing code page.
void ConnectZeradFailed::SignOut()
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (!store->GetLoginInfo().roomLockPasscode.empty()) {
        store->SetIntValue(0, QBTKeyConstants::Key_DialogActionType);
        DialogFactory::GetInstance()->ShowDialog(DialogType::ConfirmPasscode, {.closeCurrent = true, .force = true},
                                                 Bsx::CStringT());
        return;
    }
    // Read before Logout, which replaces this page. Without the button the caption is empty and
    // the action is taken as a plain sign-out.
    const std::wstring caption = m_signOut ? m_signOut->GetText() : std::wstring();
    const bool leavesJoinOnly = caption == home_ui::Text(str::kLeaveJoinOnlyMode);
    // Signing out shows another page and removes this one (after this handler has returned).
    QBTController::GetInstance()->Logout();
    if (leavesJoinOnly)
        PageController::GetInstance()->ShowPage(PageType::PairingCode, true, Bsx::CStringT());
}

// Fires once for each start: the timer is stopped here, and another automatic try needs the page
// to be shown again or Retry to be clicked. Ids of other timers are ignored.
void ConnectZeradFailed::OnTimer(uintptr_t id)
{
    if (id != m_retryTimer)
        return;
    StopRetryTimer();
    // The lambda captures nothing from the page, so it does not depend on the page still existing
    // when it runs.
    home_ui::RunInDispatch(m_paintManager, [] {
        (void)QBTController::GetInstance()->Reconnect();
        DialogFactory::GetInstance()->CloseDialog(DialogType::ConfirmPasscode);
    });
}
