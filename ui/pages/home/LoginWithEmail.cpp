/*
 * Runs the e-mail sign-in page: it watches the address and password boxes, keeps the sign-in
 * button in step with them and starts the login through the controller. The credentials travel as
 * shared app data: SignIn stores them and calls the controller without arguments, and a refusal
 * comes back as flags that RefreshState turns into an error line. Both a showing and the
 * login-finished notification end in RefreshState. A service address is checked before it is
 * stored from the domain box and again before a sign-up address is built from it. The page also
 * closes up its gaps when the on-screen keyboard would cover the sign-in button.
 */
#include "ui/pages/home/LoginWithEmail.h"

#include <algorithm>
#include <cwctype>

#include "QbtBuildConfig.h"
#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/CustomizationHook.h"
#include "ui/pages/home/MainRoadUi.h"

namespace K = QBTKeyConstants;

namespace {

constexpr int kBackToPairingFont = 16;
constexpr int kBackLabelMargin = 10;
constexpr int kBackLayoutMargin = 35;
// The room kept between the button's bottom edge and the keyboard's top. It counts both in the
// test for covering and in the overlap to be lifted, so the two must use the same value.
constexpr int kKeyboardClearance = 15;
constexpr int kKeyboardSpacerReserve = 165;
constexpr int kDomainTipSeconds = 3;
constexpr DWORD kRichEditNotifyBits = 0x20001;
// How long the browser hand-off may take before its child is stopped.
constexpr int kOpenUrlTimeoutMs = 30000;
// The DNS limits: 253 characters for a whole host name and 63 for one label between dots.
constexpr size_t kMaxHostLength = 253;
constexpr size_t kMaxLabelLength = 63;
constexpr const wchar_t* kHttpsPrefix = L"https://";
// Both are ARGB values of the same blue; the disabled one has an alpha of 0x66, 102 of 255, which
// is 40 percent.
constexpr DWORD kPrimary = 0xFF0E72ED;
constexpr DWORD kPrimaryDisabled = 0x660E72ED;

// True only when the lookup succeeds and the value it gives is true, so a flag that was never set
// reads as false.
bool LoginWithEmailReadFlag(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

// The ranges are spelled out because iswalnum depends on the locale and could let accented letters
// into a host name.
bool IsAsciiAlnum(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// Letters, digits and inner hyphens, dot-separated; an optional ":port" of 1 to 65535.
bool IsHostWithPort(const std::wstring& text)
{
    std::wstring host = text;
    const size_t colon = text.find(L':');
    if (colon != std::wstring::npos) {
        const std::wstring port = text.substr(colon + 1);
        // At most five digits keeps std::stol far from overflow: the largest value it can meet is
        // 99999, which the range check then refuses. A second colon lands in the port text and
        // fails the digit test.
        if (port.empty() || port.size() > 5)
            return false;
        for (wchar_t c : port)
            if (c < L'0' || c > L'9')
                return false;
        const long value = std::stol(port);
        if (value < 1 || value > 65535)
            return false;
        host = text.substr(0, colon);
    }
    if (host.empty() || host.size() > kMaxHostLength)
        return false;
    size_t start = 0;
    // The bound is <= so that a trailing dot is caught: in "example.com." the start reaches 12,
    // the size of the text, and the label there is empty and refused. For "example.com" the labels
    // are 0 to 7 and 8 to 11, and the second one ends at the size and leaves the loop.
    while (start <= host.size()) {
        size_t end = host.find(L'.', start);
        if (end == std::wstring::npos)
            end = host.size();
        const std::wstring label = host.substr(start, end - start);
        if (label.empty() || label.size() > kMaxLabelLength || label.front() == L'-' || label.back() == L'-')
            return false;
        for (wchar_t c : label)
            if (!IsAsciiAlnum(c) && c != L'-')
                return false;
        start = end + 1;
        if (end == host.size())
            break;
    }
    return true;
}

// An allow list for the part from the first slash on. A question mark, a hash sign, a blank or a
// quote fails, so "/a?b" is refused. A percent sign passes without a look at the two characters
// after it.
bool IsSafePath(const std::wstring& path)
{
    for (wchar_t c : path) {
        const bool allowed = IsAsciiAlnum(c) || std::wstring_view(L"/-._~%").find(c) != std::wstring_view::npos;
        if (!allowed)
            return false;
    }
    return true;
}

// One opener for the whole process, made at the first call. It is returned by reference so that
// SetUrlOpener can replace the very object OpenUrl calls.
LoginWithEmail::UrlOpener& Opener()
{
    static LoginWithEmail::UrlOpener opener;
    return opener;
}

} // namespace

bool IsAcceptableServiceAddress(const std::wstring& text)
{
    if (text.rfind(kHttpsPrefix, 0) != 0)
        return IsHostWithPort(text);
    const std::wstring rest = text.substr(std::wstring(kHttpsPrefix).size());
    const size_t slash = rest.find(L'/');
    // Without a slash the position is npos, and substr then takes the whole rest as host and port.
    const std::wstring authority = rest.substr(0, slash);
    if (!IsHostWithPort(authority))
        return false;
    return slash == std::wstring::npos || IsSafePath(rest.substr(slash));
}

std::wstring BuildSignUpUrl(const std::wstring& webServer, bool roomHosted)
{
    if (!IsAcceptableServiceAddress(webServer))
        return {};
    std::wstring base = webServer.rfind(kHttpsPrefix, 0) == 0 ? webServer : kHttpsPrefix + webServer;
    while (!base.empty() && base.back() == L'/')
        base.pop_back();
    return base + L"/signup?from_app=" + (roomHosted ? L"vexaroom" : L"vexarooms");
}

void LoginWithEmail::SetUrlOpener(UrlOpener opener)
{
    Opener() = std::move(opener);
}

void LoginWithEmail::OpenUrl(const std::string& url)
{
    // Only an https address goes out, as the one argument of the opener, never through a shell.
    if (url.rfind("https://", 0) != 0) {
        QBT_LOG(3) << "[WinQBT]"
                   << "LoginWithEmail: OpenUrl() refused an address that is not https ";
        return;
    }
    // An opener that was set takes the whole job. While none is set the stored one is empty and
    // the desktop's xdg-open gets the address.
    if (Opener()) {
        Opener()(url);
        return;
    }
    QBTUtils::RunCommandInBackground({"xdg-open", url}, kOpenUrlTimeoutMs);
}

LoginWithEmail::LoginWithEmail(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    MainWindow::GetInstance()->AddListener(this);
    SetTag(TypeNumber(PageType::LoginWithEmail));
}

// The notification center and the main window were both handed this page's pointer, so both have
// to drop it before the page is gone.
LoginWithEmail::~LoginWithEmail()
{
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    MainWindow::GetInstance()->RemoveListener(this);
}

void LoginWithEmail::DoInit()
{
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"Login_SignIn_Title");
    m_userName = mainroad::FindAs<DuiLib::CRichEditUI>(this, L"Login_UserName_Edit");
    m_password = mainroad::FindAs<DuiLib::CRichEditUI>(this, L"Login_Password_Edit");
    m_userNameClear = mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_UserName_Clear_Button");
    m_passwordClear = mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_Password_Clear_Button");
    m_invalidInfo = mainroad::FindAs<DuiLib::CLabelUI>(this, L"Login_InvalidInfo_Label");
    m_signIn = mainroad::FindAs<DuiLib::CButtonUI>(this, L"Login_SignIn_Button");
    m_signUp = mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_SignUp_Button");
    m_signUpSplit = mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_SignUp_SplitLine_Control");
    m_backLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"Login_Back_Label");
    m_backLayout = mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_Back_ButtonLayout");
    m_backRoot = mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_BackRootLayout");
    m_version = mainroad::FindAs<DuiLib::CControlUI>(this, L"LoginWithEmail_QBTVersion_Text");
    // Emptied first so that a second run would not double the list. OnKeyboardChanged does nothing
    // unless all five controls were found.
    m_bottomControls.clear();
    for (int i = 1; i <= 5; ++i) {
        const std::wstring name = L"Login_Bottom_Control_" + std::to_wstring(i);
        if (auto* control = mainroad::FindAs<DuiLib::CControlUI>(this, name.c_str()))
            m_bottomControls.push_back(control);
    }
    m_keyboardSpacer = mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_Placeholder_For_Keyboard");
    // Each entry holds a control with its open and its closed height, in the order in which
    // LiftAboveKeyboard uses them up. The most they can give is 24 + 32 + 16 + 8 = 80 units.
    m_liftGaps = {LiftGap{mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_Gap_Above_Title"), 24, 0},
                  LiftGap{mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_Gap_Below_Title"), 40, 8},
                  LiftGap{mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_Gap_Between_Boxes"), 24, 8},
                  LiftGap{mainroad::FindAs<DuiLib::CControlUI>(this, L"Login_Gap_Above_SignIn"), 8, 0}};

    if (m_invalidInfo) {
        mainroad::SetTextById(m_invalidInfo, str::kTheEMailAddressOrThe);
        m_invalidInfo->SetTabStop(true);
    }
    mainroad::SetTextById(m_title, str::kSignIn2519);
    mainroad::SetAccessibleText(m_title, mainroad::Text(str::kSignIn2519));

    IQBTAppService* service = QBTController::GetInstance()->GetService();
    // The domain box is looked up only in domain login mode. Its handlers, and SignIn when it
    // hides the box, allow for a null pointer in the other case.
    if (service && service->IsDomainLoginMode()) {
        m_domain = mainroad::FindAs<DuiLib::CRichEditUI>(this, L"Login_Domain_Edit");
        mainroad::SetVisibleIf(m_domain, false);
        if (m_title)
            m_title->OnEvent += DuiLib::MakeDelegate(this, &LoginWithEmail::OnTitleEvent);
        if (m_domain)
            m_domain->OnNotify += DuiLib::MakeDelegate(this, &LoginWithEmail::OnDomainNotify);
    }
    if (m_backLayout)
        m_backLayout->OnNotify += DuiLib::MakeDelegate(this, &LoginWithEmail::OnBackNotify);

    if (m_userName) {
        m_userName->SetPromptText(mainroad::Text(str::kEMailAddress));
        // The bits are added to the mask the box already has, so that notices it was set up to
        // send are not lost.
        m_userName->SetEventMask(m_userName->GetEventMask() | kRichEditNotifyBits);
        m_userName->OnEvent += DuiLib::MakeDelegate(this, &LoginWithEmail::OnUserNameEvent);
        m_userName->OnNotify += DuiLib::MakeDelegate(this, &LoginWithEmail::OnUserNameNotify);
    }
    if (m_password) {
        m_password->SetPromptText(mainroad::Text(str::kPassword));
        m_password->SetEventMask(m_password->GetEventMask() | kRichEditNotifyBits);
        m_password->OnEvent += DuiLib::MakeDelegate(this, &LoginWithEmail::OnPasswordEvent);
        m_password->OnNotify += DuiLib::MakeDelegate(this, &LoginWithEmail::OnPasswordNotify);
    }
    SetBackText();

    if (m_signIn) {
        mainroad::SetTextById(m_signIn, str::kSignIn2519);
        m_signIn->OnNotify += DuiLib::MakeDelegate(this, &LoginWithEmail::OnSignInNotify);
    }
    if (m_signUp) {
        mainroad::SetTextById(m_signUp, str::kSignUpFree);
        m_signUp->OnNotify += DuiLib::MakeDelegate(this, &LoginWithEmail::OnSignUpNotify);
    }
    for (DuiLib::CControlUI* clear : {m_userNameClear, m_passwordClear})
        if (clear)
            clear->OnNotify += DuiLib::MakeDelegate(this, &LoginWithEmail::OnClearNotify);
    if (LoginWithEmailReadFlag(K::Key_IPC_IsIoTDevice)) {
        mainroad::SetVisibleIf(m_signUp, false);
        mainroad::SetVisibleIf(m_signUpSplit, false);
    }
    CustomizationHook(kCustomizationAreaSignIn, kCustomizationHookSignUp, 2, this, m_signUpSplit);
    // Sets the button's first state from the boxes, since no text-changed notice need have come by
    // now.
    UpdateSignInButton();
}

void LoginWithEmail::SetBackText()
{
    if (!m_backLabel)
        return;
    const bool toMain = LoginWithEmailReadFlag(K::Key_IPC_IsSupportIPC) ||
                        LoginWithEmailReadFlag(K::Key_IsJoinOnlyMode) ||
                        LoginWithEmailReadFlag(K::Key_IsPairedWithRoom);
    const std::wstring text = mainroad::Text(toMain ? str::kBack : str::kBackToPairing);
    // The font has to be set before the text is measured, or the widths below would be those of
    // the old font.
    if (!toMain)
        m_backLabel->SetFont(kBackToPairingFont);
    const SIZE size = mainroad::MeasureInControl(m_backLabel, text);
    // A text 60 wide makes the label 70 and the layout around it 95. When nothing could be
    // measured the widths stay as the layout file set them.
    if (size.cx > 0) {
        m_backLabel->SetFixedWidth(static_cast<int>(size.cx) + kBackLabelMargin);
        if (m_backLayout)
            m_backLayout->SetFixedWidth(static_cast<int>(size.cx) + kBackLayoutMargin);
    }
    m_backLabel->SetText(text);
    mainroad::SetAccessibleText(m_backLayout, text);
}

// Showing registers for notifications only once, however often the page is hidden and shown. The
// state is refreshed before the base class makes the page visible, so old texts do not appear
// first, and the focus moves only after that and only when the page has a paint manager.
void LoginWithEmail::SetVisible(bool visible)
{
    if (visible) {
        if (!m_registered) {
            RegisterNotifications();
            m_registered = true;
        }
        DialogFactory::GetInstance()->CloseConnectingDialog();
        RefreshState(true);
        DuiLib::CContainerUI::SetVisible(true);
        if (m_title && GetManager())
            m_title->SetFocus();
        return;
    }
    if (m_userName)
        QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
    DuiLib::CContainerUI::SetVisible(false);
}

void LoginWithEmail::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    center->RegisterNotification(QBTNotificationId::WebLoginFinished, this);
    center->RegisterNotification(QBTNotificationId::UrlSchemeEmail, this);
    center->RegisterNotification(QBTNotificationId::VirtualKeyboard, this);
}

// The first parameter matters to the keyboard notification alone, where 1 means that the keyboard
// is up.
void LoginWithEmail::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::WebLoginFinished)
        RefreshState(false);
    else if (id == QBTNotificationId::UrlSchemeEmail)
        OnUrlSchemeEmail();
    else if (id == QBTNotificationId::VirtualKeyboard)
        OnKeyboardChanged(a == 1);
}

void LoginWithEmail::ShowInvalidInfo(const std::wstring& text)
{
    // An empty parameter leaves the line as the show left it (a refused sign-in keeps its text).
    if (!m_invalidInfo || text.empty())
        return;
    m_invalidInfo->SetText(text);
    m_invalidInfo->SetVisible(true);
}

// Both boxes need text and the address must look like an e-mail address. The password is trimmed
// for this test only, so one made of blanks alone counts as missing, while SignIn sends it
// untrimmed.
void LoginWithEmail::UpdateSignInButton()
{
    if (!m_signIn)
        return;
    const std::wstring address = m_userName ? mainroad::Trimmed(m_userName->GetText()) : std::wstring();
    const std::wstring password = m_password ? mainroad::Trimmed(m_password->GetText()) : std::wstring();
    const bool enabled = !address.empty() && !password.empty() && QBTUtils::IsValidEmail(Bsx::CStringT(address));
    m_signIn->SetEnabled(enabled);
    m_signIn->SetBkColor(enabled ? kPrimary : kPrimaryDisabled);
}

void LoginWithEmail::HideClearButtons()
{
    mainroad::SetVisibleIf(m_userNameClear, false);
    mainroad::SetVisibleIf(m_passwordClear, false);
}

bool LoginWithEmail::OnFieldEvent(DuiLib::TEventUI* event, DuiLib::CRichEditUI* field, DuiLib::CControlUI* clear)
{
    if (!event || !field)
        return true;
    if (event->Type == DuiLib::UIEVENT_BUTTONUP) {
        QBTUtils::ShowVirtualKeyboard();
    } else if (event->Type == DuiLib::UIEVENT_SETFOCUS) {
        // Both clear buttons are hidden before the focused box's own is shown, so moving from one
        // box to the other leaves no button behind, and an empty box shows none.
        HideClearButtons();
        mainroad::SetVisibleIf(clear, !field->GetText().empty());
    }
    return true;
}

bool LoginWithEmail::OnUserNameEvent(DuiLib::TEventUI* event)
{
    return OnFieldEvent(event, m_userName, m_userNameClear);
}

bool LoginWithEmail::OnPasswordEvent(DuiLib::TEventUI* event)
{
    return OnFieldEvent(event, m_password, m_passwordClear);
}

// Any edit takes the error line away, whichever box it was made in. Code that empties a box and
// wants the line seen must therefore show the line afterwards, as RefreshState does.
void LoginWithEmail::OnFieldTextChanged(DuiLib::CRichEditUI* field, DuiLib::CControlUI* clear)
{
    UpdateSignInButton();
    mainroad::SetVisibleIf(m_invalidInfo, false);
    mainroad::SetVisibleIf(clear, field && !field->GetText().empty());
}

bool LoginWithEmail::OnUserNameNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg)
        return true;
    if (msg->sType == DuiLib::DUI_MSGTYPE_TEXTCHANGED)
        OnFieldTextChanged(m_userName, m_userNameClear);
    else if (msg->sType == DuiLib::DUI_MSGTYPE_RETURN_KEYUP && m_password)
        m_password->SetFocus();
    return true;
}

bool LoginWithEmail::OnPasswordNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg)
        return true;
    if (msg->sType == DuiLib::DUI_MSGTYPE_TEXTCHANGED) {
        OnFieldTextChanged(m_password, m_passwordClear);
    } else if (msg->sType == DuiLib::DUI_MSGTYPE_RETURN_KEYUP && m_signIn && m_signIn->IsEnabled()) {
        m_signIn->SetFocus();
        SignIn();
    }
    return true;
}

bool LoginWithEmail::OnSignInNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg)
        return true;
    if (msg->sType == DuiLib::DUI_MSGTYPE_CLICK)
        SignIn();
    else if (msg->sType == DuiLib::DUI_MSGTYPE_SETFOCUS)
        HideClearButtons();
    return true;
}

bool LoginWithEmail::OnSignUpNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg)
        return true;
    if (msg->sType == DuiLib::DUI_MSGTYPE_CLICK)
        SignUp();
    else if (msg->sType == DuiLib::DUI_MSGTYPE_SETFOCUS)
        HideClearButtons();
    return true;
}

bool LoginWithEmail::OnClearNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    // The sender decides which box is emptied; any other sender gives null and nothing happens.
    DuiLib::CRichEditUI* field = msg->pSender == m_userNameClear   ? m_userName
                                 : msg->pSender == m_passwordClear ? m_password
                                                                   : nullptr;
    if (!field)
        return true;
    field->SetText(std::wstring());
    // Focus follows the emptying, so the focus event finds an empty box and leaves its clear
    // button hidden.
    field->SetFocus();
    QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    return true;
}

// Reached from the button and from Return in the password box. Address and password must be stored
// before LoginWithEmail is called, because it takes no arguments. When the button is disabled the
// login is skipped, but the keyboard still closes, the domain box is still hidden and the event is
// still reported.
void LoginWithEmail::SignIn()
{
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
    if (m_signIn && m_signIn->IsEnabled() && m_userName && m_password) {
        // The address is trimmed; the password goes as typed: blanks at its ends are part of it.
        QBTAppData::GetInstance()->SetStringValue(K::Key_WorkEmail,
                                                  Bsx::CStringT(mainroad::Trimmed(m_userName->GetText())));
        QBTAppData::GetInstance()->SetStringValue(K::Key_Password, Bsx::CStringT(m_password->GetText()));
        (void)QBTController::GetInstance()->LoginWithEmail();
    }
    mainroad::SetVisibleIf(m_domain, false);
    (void)QBTController::GetInstance()->ReportUIEvent(6, 1, 144, Bsx::CStringT());
}

void LoginWithEmail::SignUp()
{
    (void)QBTController::GetInstance()->ReportUIEvent(6, 1, 154, Bsx::CStringT());
    const std::wstring webServer = std::wstring(QBTAppData::GetInstance()->GetStringValue(K::kConfWebServer));
    if (webServer.empty()) {
        QBT_LOG(3) << "[WinQBT]"
                   << "LoginWithEmail: SignUp() get web domain failed";
        return;
    }
    const std::wstring url = BuildSignUpUrl(webServer, LoginWithEmailReadFlag(K::Key_IPC_IsSupportIPC));
    if (url.empty()) {
        QBT_LOG(3) << "[WinQBT]"
                   << "LoginWithEmail: SignUp() the web domain is not a host name or an https address";
        return;
    }
    OpenUrl(Bsx::WideToUtf8(url));
}

bool LoginWithEmail::OnBackNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK) {
        if (msg && msg->sType == DuiLib::DUI_MSGTYPE_SETFOCUS)
            HideClearButtons();
        return true;
    }
    const bool toMain =
        LoginWithEmailReadFlag(K::Key_IPC_IsSupportIPC) || LoginWithEmailReadFlag(K::Key_IsJoinOnlyMode);
    // This page goes away inside the call; its deletion waits for the click to end.
    PageController::GetInstance()->ShowPage(toMain ? PageType::MainPage : PageType::PairingCode, true, Bsx::CStringT());
    return true;
}

// A double click on the title shows or hides the domain box. Each time the text goes back to the
// built-in domain, so something typed but not confirmed with Return is lost.
bool LoginWithEmail::OnTitleEvent(DuiLib::TEventUI* event)
{
    if (!event || event->Type != DuiLib::UIEVENT_DBLCLICK || !m_domain)
        return true;
    m_domain->SetVisible(!m_domain->IsOwnVisible());
    m_domain->SetText(QBT_DEFAULT_WEB_DOMAIN);
    m_domain->SetPromptText(QBT_DEFAULT_WEB_DOMAIN);
    return true;
}

// Return in the domain box takes the address over. An empty text fails the check like any other
// bad address, and the box then stays open with what was typed.
bool LoginWithEmail::OnDomainNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_RETURN_KEYUP || !m_domain)
        return true;
    const std::wstring text = mainroad::Trimmed(m_domain->GetText());
    if (!IsAcceptableServiceAddress(text)) {
        // The service address decides where the room signs in: only a host or an https address.
        QBT_LOG(2) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", OnDomainNotify(), refused a service address ";
        return true;
    }
    // Stored twice: in the app data, where SignUp reads it, and in the local settings file.
    QBTAppData::GetInstance()->SetStringValue(K::kConfWebServer, Bsx::CStringT(text));
    (void)QBTAppData::GetInstance()->SetValueToLocalConfig(K::kConfWebServer, Bsx::CStringT(text),
                                                           K::kSettingsFileName);
    m_domain->SetVisible(false);
    DialogFactory::GetInstance()->ShowNormalTipDialog(kDomainTipSeconds, false, Bsx::CStringT(text));
    return true;
}

// SetVisible passes true and the login-finished notification passes false. After a refusal the
// showing puts up the error and keeps the flags, the notification puts it up again and removes
// them, and the next showing finds no flag and empties both boxes.
void LoginWithEmail::RefreshState(bool shown)
{
    if (LoginWithEmailReadFlag(K::Key_LoginFailed_Wrong)) {
        const bool handOver = LoginWithEmailReadFlag(K::Key_LoginFailed_HandOver);
        const bool savedSignIn = LoginWithEmailReadFlag(K::Key_LoginFailed_SavedSignIn);
        // The refusal's notification follows the showing it asked for: the flags stay until
        // then, so that its refresh shows the error again rather than wiping it.
        if (!shown) {
            QBTAppData::GetInstance()->RemoveBoolValue(K::Key_LoginFailed_Wrong);
            QBTAppData::GetInstance()->RemoveBoolValue(K::Key_LoginFailed_HandOver);
            QBTAppData::GetInstance()->RemoveBoolValue(K::Key_LoginFailed_SavedSignIn);
        }
        // The password is emptied before the line is shown: the text change goes through
        // OnFieldTextChanged, which hides the line. The address stays, so only the password has to
        // be typed again.
        if (m_password)
            m_password->SetText(std::wstring());
        if (m_invalidInfo) {
            // Nobody typed the refused sign-in when it was the room's saved one or the room
            // application's: the line says what happened instead of blaming a typing error.
            const unsigned int text = handOver      ? str::kTheServiceRefusedTheRoomApplications
                                      : savedSignIn ? str::kTheServiceNoLongerAcceptsThis
                                                    : str::kTheEMailAddressOrThe;
            mainroad::SetTextById(m_invalidInfo, text);
            m_invalidInfo->SetVisible(true);
        }
    } else {
        mainroad::SetVisibleIf(m_invalidInfo, false);
        if (m_userName)
            m_userName->SetText(std::wstring());
        if (m_password)
            m_password->SetText(std::wstring());
    }
    if (m_version) {
        const std::wstring version = std::wstring(QBTController::GetInstance()->GetQBTDisplayVersion());
        std::wstring text;
        if (!version.empty()) {
            text = mainroad::Text(str::kVersion2598);
            // The version takes the place of the first "%s"; a text without one is shown as it is.
            // With no version known the label becomes empty.
            const size_t at = text.find(L"%s");
            if (at != std::wstring::npos)
                text.replace(at, 2, version);
        }
        m_version->SetText(text);
    }
    HideClearButtons();
}

// An empty or malformed address is dropped before anything happens, so it neither raises the
// window nor overwrites what was typed. A good one fills the address box and leaves only the
// password to enter.
void LoginWithEmail::OnUrlSchemeEmail()
{
    const Bsx::CStringT address = QBTAppData::GetInstance()->GetStringValue(K::Key_UrlScheme_Email);
    if (address.IsEmpty() || !QBTUtils::IsValidEmail(address))
        return;
    MainWindow::GetInstance()->SetTopMost();
    if (m_userName)
        m_userName->SetText(std::wstring(address));
    if (m_password)
        m_password->SetFocus();
}

void LoginWithEmail::OnKeyboardChanged(bool shown)
{
    // A repeated notice changes nothing: once the page is lifted, a further "shown" is ignored, so
    // the button's place is not judged again from its lifted position. A keyboard that covered
    // nothing leaves the state false, so its closing has nothing to undo.
    if (m_bottomControls.size() != 5 || !m_keyboardSpacer || !m_signIn || shown == m_keyboardCovered)
        return;
    const int top = QBTAppData::GetInstance()->GetIntValue(K::Key_VirtualKeyboard_Top);
    // The keyboard's top is in layout units, as the spacer's height is; the button's place pixels.
    const bool covered = shown && top < m_signIn->Unscaled(m_signIn->GetPos().bottom) + kKeyboardClearance;
    for (DuiLib::CControlUI* control : m_bottomControls)
        control->SetVisible(!covered);
    m_keyboardSpacer->SetVisible(covered);
    m_keyboardCovered = covered;
    if (covered)
        m_keyboardSpacer->SetFixedHeight(mainroad::MainWindowRect().bottom - top - kKeyboardSpacerReserve);
    // An overlap of 0 opens all the gaps again, which is how the page returns to its normal place
    // when the keyboard goes.
    LiftAboveKeyboard(covered ? m_signIn->Unscaled(m_signIn->GetPos().bottom) + kKeyboardClearance - top : 0);
}

void LoginWithEmail::LiftAboveKeyboard(int overlap)
{
    // The gaps close one after another until the overlap is taken up; none is left closed when
    // the keyboard goes.
    int left = std::max(0, overlap);
    for (const LiftGap& gap : m_liftGaps) {
        if (!gap.control)
            continue;
        // Each gap gives no more than its open height less its closed one. For an overlap of 35
        // the first gives all 24 and is hidden, the second gives 11 and shrinks from 40 to 29, and
        // the other two stay open. Whatever exceeds 80 is not made up.
        const int taken = std::min(left, gap.open - gap.closed);
        left -= taken;
        // A height of 0 would share the spare room: a closed gap is hidden instead.
        const int height = gap.open - taken;
        // Height and visibility are set only when they differ from what the gap already has.
        if (height > 0 && gap.control->GetFixedHeight() != height)
            gap.control->SetFixedHeight(height);
        if (gap.control->IsVisible() != (height > 0))
            gap.control->SetVisible(height > 0);
    }
}
