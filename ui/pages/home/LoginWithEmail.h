#pragma once

#include <array>

// The e-mail sign-in page (page type 1): address and password, Sign In enabled only for a
// plausible address and a password, the error line of a refused sign-in, Back, the sign-up link
// (hidden in this build), a hidden field for another service domain, and lower controls that make
// way for the on-screen keyboard. Rebuilt on every show; the page controller then hands it the
// show parameter as its error text.

#include <functional>
#include <string>
#include <vector>

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/MainWindowEventBase.h"

// The service address typed into the domain field, or read back from "conf.webserver" (which the
// room also writes): a plain host name ("rooms.example.com", a port allowed) or an https address
// of such a host. Anything else is refused.
[[nodiscard]] bool IsAcceptableServiceAddress(const std::wstring& text);
// The sign-up address for a stored service address: https only; empty when the stored value is
// not acceptable.
[[nodiscard]] std::wstring BuildSignUpUrl(const std::wstring& webServer, bool roomHosted);

class LoginWithEmail : public DuiLib::CContainerUI, public MainWindowEventBase, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 102;
    // Who opens an address in the browser: given one https address, off the UI thread.
    using UrlOpener = std::function<void(const std::string& url)>;

    LoginWithEmail(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~LoginWithEmail() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnMainWindowChar(WPARAM) override {}

    void ShowInvalidInfo(const std::wstring& text);

    // The browser hand-off; the default runs "xdg-open <url>" without a shell on a worker thread.
    static void SetUrlOpener(UrlOpener opener);
    static void OpenUrl(const std::string& url);

private:
    bool OnTitleEvent(DuiLib::TEventUI* event);
    bool OnDomainNotify(DuiLib::TNotifyUI* msg);
    bool OnBackNotify(DuiLib::TNotifyUI* msg);
    bool OnUserNameEvent(DuiLib::TEventUI* event);
    bool OnPasswordEvent(DuiLib::TEventUI* event);
    bool OnUserNameNotify(DuiLib::TNotifyUI* msg);
    bool OnPasswordNotify(DuiLib::TNotifyUI* msg);
    bool OnSignInNotify(DuiLib::TNotifyUI* msg);
    bool OnSignUpNotify(DuiLib::TNotifyUI* msg);
    bool OnClearNotify(DuiLib::TNotifyUI* msg);
    bool OnFieldEvent(DuiLib::TEventUI* event, DuiLib::CRichEditUI* field, DuiLib::CControlUI* clear);
    void OnFieldTextChanged(DuiLib::CRichEditUI* field, DuiLib::CControlUI* clear);

    void UpdateSignInButton();
    void SignIn();
    void SignUp();
    // shown: the page is being shown; otherwise a sign-in result arrived.
    void RefreshState(bool shown);
    void OnUrlSchemeEmail();
    void OnKeyboardChanged(bool shown);
    void HideClearButtons();
    void SetBackText();

    Bsx::CStringT m_className{L"LoginWithEmail"};
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CRichEditUI* m_userName = nullptr;
    DuiLib::CRichEditUI* m_password = nullptr;
    DuiLib::CControlUI* m_userNameClear = nullptr;
    DuiLib::CControlUI* m_passwordClear = nullptr;
    DuiLib::CLabelUI* m_invalidInfo = nullptr;
    DuiLib::CButtonUI* m_signIn = nullptr;
    DuiLib::CControlUI* m_signUp = nullptr;
    DuiLib::CControlUI* m_signUpSplit = nullptr;
    DuiLib::CRichEditUI* m_domain = nullptr;
    DuiLib::CLabelUI* m_backLabel = nullptr;
    DuiLib::CControlUI* m_backLayout = nullptr;
    DuiLib::CControlUI* m_backRoot = nullptr;
    DuiLib::CControlUI* m_version = nullptr;
    std::vector<DuiLib::CControlUI*> m_bottomControls;
    DuiLib::CControlUI* m_keyboardSpacer = nullptr;
    bool m_keyboardCovered = false;
    // The gaps that close, in this order, to lift Sign In clear of the keyboard on a low screen,
    // with their heights at rest and closed (layout units).
    struct LiftGap {
        DuiLib::CControlUI* control = nullptr;
        int open = 0;
        int closed = 0;
    };
    std::array<LiftGap, 4> m_liftGaps{};
    void LiftAboveKeyboard(int overlap);
    bool m_registered = false;
};
