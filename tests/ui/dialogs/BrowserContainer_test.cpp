// The browser container window: its own child window with the container's window filling it, the
// address it opened shown there, the main window out of the top-most band while the desktop's
// browser has the page, and a browser that fails reported back as a navigation error.

#include <cstdlib>
#include <string>

#include "DialogsFixture.h"
#include "browser/BrcAddressWindow.h"
#include "browser/BrcContainer.h"
#include "reslib/reslib.h"
#include "support/ScopedEnv.h"
#include "ui/framework/IEBrowserContainerWnd.h"
#include "ui/framework/MainWindow.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

namespace {

win::TopLevelWindow* WindowOf(HWND hwnd)
{
    return dynamic_cast<win::TopLevelWindow*>(win::FromHandle(hwnd));
}

class BrowserContainerTest : public DialogsFixture {
protected:
    // The privacy window's page area: under a 36-unit title strip.
    static constexpr RECT kPageArea{160, 126, 1760, 954};

    void OpenWindow(CIEBrowserContainerWnd& browser)
    {
        ASSERT_NE(browser.Create(Main()->GetHWND(), kPageArea), nullptr);
        browser.Show(true);
    }
    // Waits for the launches (a join) and lets their answers reach the UI thread.
    void Settle(CIEBrowserContainerWnd& browser, std::string* printed = nullptr)
    {
        ASSERT_NE(browser.GetContainer(), nullptr);
        const std::string out = browser.GetContainer()->WaitForLaunchesForTesting();
        if (printed)
            *printed = out;
        RunPending();
    }
    static MainWindow* Main() { return MainWindow::GetInstance(); }
    static bool MainTopMost()
    {
        return (Main()->GetExStyle() & DuiLib::UI_WS_EX_TOPMOST) != 0 && Main()->GetTopLevelWindow()->IsTopMost();
    }
    static BrcAddressWindow* AddressWindow(const CIEBrowserContainerWnd& browser)
    {
        return browser.GetContainer() ? browser.GetContainer()->GetAddressWindow() : nullptr;
    }
};

TEST(BrowserAddressCheck, OnlyWebAddressesAreOpened)
{
    for (const char* url :
         {"http://example.invalid", "HTTPS://example.invalid/a b;c", "https://h", "https://h?q", "https://h#top",
          "https://user:secret@h/x", "https://h:8443/x", "https://h:/x", "https://[::1]:8080/x", "http://10.0.0.1"})
        EXPECT_TRUE(BrcIsOpenableUrl(url)) << url;
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "-x http://a", "https://", "http:///x", "ftp://example.invalid",
          "https://a\nb", "", "https://?q", "https://#x", "https://h@/x", "https://@h@/x", "https://:443/x",
          "https://user@:80", "https://[]/x", "https://h:port/x", "https://a b/x", "https://\\evil.invalid/x"})
        EXPECT_FALSE(BrcIsOpenableUrl(url)) << url;
}

TEST_F(BrowserContainerTest, ItsWindowShowsTheAddressTheBrowserGotWhole)
{
    ScopedEnv browserCommand("BROWSER", "echo");
    CIEBrowserContainerWnd browser;
    OpenWindow(browser);
    ASSERT_TRUE(win::IsWindow(browser.GetHWND()));
    EXPECT_EQ(win::FromHandle(browser.GetHWND())->GetClassName(), CIEBrowserContainerWnd::kWindowClassName);
    // WM_CREATE made the container and its window, which fills this window.
    const HWND page = browser.GetBrowserWindow();
    ASSERT_NE(page, nullptr);
    const RECT outer = WindowOf(browser.GetHWND())->GetWindowRect();
    const RECT inner = WindowOf(page)->GetWindowRect();
    EXPECT_EQ(inner.left, outer.left);
    EXPECT_EQ(inner.top, outer.top);
    EXPECT_EQ(inner.right, outer.right);
    EXPECT_EQ(inner.bottom, outer.bottom);
    EXPECT_EQ(outer.right - outer.left, kPageArea.right - kPageArea.left);
    EXPECT_TRUE(WindowOf(page)->IsVisible());

    const std::string url = "https://example.invalid/privacy?a=1;touch /tmp/x&b=two words";
    browser.NavigateUrl(url);
    std::string printed;
    Settle(browser, &printed);
    EXPECT_NE(printed.find(url), std::string::npos) << printed;
    EXPECT_EQ(browser.GetLastUrl(), url);
    EXPECT_EQ(browser.GetNavigateErrorCount(), 0);
    BrcAddressWindow* shown = AddressWindow(browser);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetAddress(), Bsx::Utf8ToWide(url));
    EXPECT_EQ(shown->GetCaption(), std::wstring(LoadStringFromRes(CIEBrowserContainerWnd::kOpeningStringId)));
    EXPECT_FALSE(shown->GetCaption().empty());
    SaveScreenPicture("browser_open");

    // WM_SIZE keeps the container's window filling this one.
    ASSERT_TRUE(browser.MoveWindow(RECT{200, 200, 1000, 800}));
    RunPending();
    const RECT moved = WindowOf(page)->GetWindowRect();
    EXPECT_EQ(moved.left, 200);
    EXPECT_EQ(moved.right, 1000);
    EXPECT_EQ(moved.bottom, 800);

    // Anything but a web address is refused before it reaches the launcher.
    browser.NavigateUrl("file:///etc/passwd");
    Settle(browser, &printed);
    EXPECT_EQ(browser.GetNavigateErrorCount(), 1);
    EXPECT_EQ(printed.find("passwd"), std::string::npos);
    EXPECT_TRUE(shown->IsShowingFailure());

    // The window goes with its container.
    browser.DestroyWindow();
    EXPECT_EQ(browser.GetContainer(), nullptr);
    EXPECT_FALSE(win::IsWindow(page));
}

TEST_F(BrowserContainerTest, TheMainWindowLeavesTheTopMostBandWhileTheBrowserHasThePage)
{
    ScopedEnv browserCommand("BROWSER", "true");
    // The sign-in page's call puts the window itself into the top-most band.
    Main()->SetTopMost();
    ASSERT_TRUE(MainTopMost());
    {
        CIEBrowserContainerWnd browser;
        OpenWindow(browser);
        EXPECT_TRUE(MainTopMost()) << "nothing opened yet";
        browser.NavigateUrl("https://example.invalid/privacy");
        EXPECT_FALSE(MainTopMost());
        Settle(browser);
        EXPECT_FALSE(MainTopMost()) << "the browser still has the page";
        browser.DestroyWindow();
        EXPECT_TRUE(MainTopMost()) << "back when the container goes";
    }
    {
        // Destroying the object with its container still there gives it back too.
        CIEBrowserContainerWnd browser;
        OpenWindow(browser);
        browser.NavigateUrl("https://example.invalid/privacy");
        Settle(browser);
        EXPECT_FALSE(MainTopMost());
    }
    EXPECT_TRUE(MainTopMost());

    // A main window that was not top-most is not made so.
    static_cast<DuiLib::CWindowWnd*>(Main())->SetTopMost(false);
    CIEBrowserContainerWnd browser;
    OpenWindow(browser);
    browser.NavigateUrl("https://example.invalid/privacy");
    Settle(browser);
    browser.DestroyWindow();
    EXPECT_FALSE(MainTopMost());
}

TEST_F(BrowserContainerTest, ABrowserThatFailsComesBackAsANavigationError)
{
    static_cast<DuiLib::CWindowWnd*>(Main())->SetTopMost(true);
    {
        // The browser command fails: xdg-open ends with an error.
        ScopedEnv browserCommand("BROWSER", "false");
        CIEBrowserContainerWnd browser;
        OpenWindow(browser);
        browser.NavigateUrl("https://example.invalid/privacy");
        EXPECT_FALSE(MainTopMost());
        Settle(browser);
        EXPECT_EQ(browser.GetNavigateErrorCount(), 1);
        BrcAddressWindow* shown = AddressWindow(browser);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->IsShowingFailure());
        EXPECT_EQ(shown->GetCaption(), std::wstring(LoadStringFromRes(CIEBrowserContainerWnd::kFailedStringId)));
        EXPECT_TRUE(MainTopMost()) << "no browser stands in front of the main window";
        SaveScreenPicture("browser_failed");
    }
    {
        // xdg-open itself cannot be started.
        ScopedEnv path("PATH", "/nonexistent-launcher-folder");
        CIEBrowserContainerWnd browser;
        OpenWindow(browser);
        browser.NavigateUrl("https://example.invalid/privacy");
        Settle(browser);
        EXPECT_EQ(browser.GetNavigateErrorCount(), 1);
        EXPECT_TRUE(AddressWindow(browser)->IsShowingFailure());
    }
}

} // namespace
