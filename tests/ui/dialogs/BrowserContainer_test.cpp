// The browser container window on the headless back-end: its own child window with the
// container's window filling it, and the web view's stand-in told where that window is, what to
// show and when; what the web view reports back (a page that failed, its program ending) comes
// to the window as a navigation error, and a web view that ended is started again.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "DialogsFixture.h"
#include "browser/BrcContainer.h"
#include "browser/BrcHelperProtocol.h"
#include "browser/BrcPageWindow.h"
#include "support/LogCapture.h"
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
    // What the web view was told since the last call, one line each.
    static std::string Told(CIEBrowserContainerWnd& browser, size_t& seen)
    {
        const std::string all = browser.GetContainer()->WaitForLaunchesForTesting();
        const std::string fresh = all.substr(std::min(seen, all.size()));
        seen = all.size();
        return fresh;
    }
    static MainWindow* Main() { return MainWindow::GetInstance(); }
    static bool MainTopMost()
    {
        return (Main()->GetExStyle() & DuiLib::UI_WS_EX_TOPMOST) != 0 && Main()->GetTopLevelWindow()->IsTopMost();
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

// The web view follows only the site it was asked for: scheme, host and port all match.
TEST(BrowserAddressCheck, ASiteIsSchemeHostAndPort)
{
    const struct {
        const char* url;
        const char* site;
    } cases[] = {
        {"https://Example.INVALID/privacy", "https://example.invalid:443"},
        {"https://example.invalid:443/x", "https://example.invalid:443"},
        {"https://example.invalid:0443/x", "https://example.invalid:443"},
        {"https://user@example.invalid:8443?q", "https://example.invalid:8443"},
        {"http://example.invalid#top", "http://example.invalid:80"},
        {"HTTP://127.0.0.1:8080/privacy", "http://127.0.0.1:8080"},
        {"https://[::1]:9000/x", "https://[::1]:9000"},
        {"file:///etc/passwd", ""},
        {"https://", ""},
    };
    for (const auto& each : cases)
        EXPECT_EQ(brc::SiteOf(each.url), each.site) << each.url;
    // Another port or scheme on the same host is another site.
    EXPECT_NE(brc::SiteOf("http://127.0.0.1:8080/a"), brc::SiteOf("http://127.0.0.1:8081/a"));
    EXPECT_NE(brc::SiteOf("http://example.invalid/a"), brc::SiteOf("https://example.invalid/a"));
    EXPECT_EQ(brc::SiteOf("http://example.invalid/a"), brc::SiteOf("http://EXAMPLE.invalid:80/b?c"));
}

// The engine loads every module in the guard's folder into its page processes: the folder and each
// module in it must be the user's or the system's and writable by no one else, and the guard must
// be there; anything else is refused, and the web view then shows no page.
TEST(BrowserGuardFolder, OnlyAFolderAndModulesNoOneElseMayChangeAreTrusted)
{
    char templ[] = "/tmp/qbt_guard_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::filesystem::path root = templ;
    const std::filesystem::path folder = root / brc::kGuardFolder;
    const std::filesystem::path guard = folder / brc::kGuardModule;
    const unsigned int user = getuid();
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string problem; // empty: trusted
    };
    const Case cases[] = {
        {"the folder as built", [] {}, ""},
        {"the folder writable by its group", [&] { chmod(folder.c_str(), 0775); },
         folder.string() + " is writable by others"},
        {"the folder writable by anyone", [&] { chmod(folder.c_str(), 0777); },
         folder.string() + " is writable by others"},
        {"the guard writable by anyone", [&] { chmod(guard.c_str(), 0666); },
         guard.string() + " is writable by others"},
        {"another module writable by its group",
         [&] {
             std::ofstream(folder / "libother.so") << "x";
             chmod((folder / "libother.so").c_str(), 0664);
         },
         (folder / "libother.so").string() + " is writable by others"},
        {"a link among the modules", [&] { std::filesystem::create_symlink(guard, folder / "liblink.so"); },
         (folder / "liblink.so").string() + " is no regular file"},
        {"the guard missing", [&] { std::filesystem::remove(guard); },
         folder.string() + " holds no " + brc::kGuardModule},
        {"the folder a link",
         [&] {
             std::filesystem::rename(folder, root / "elsewhere");
             std::filesystem::create_directory_symlink(root / "elsewhere", folder);
         },
         folder.string() + " is no folder"},
        {"the folder missing", [&] { std::filesystem::remove_all(folder); }, folder.string() + " is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(folder);
        chmod(root.c_str(), 0700);
        chmod(folder.c_str(), 0755);
        std::ofstream(guard) << "module";
        chmod(guard.c_str(), 0755);
        c.spoil();
        EXPECT_EQ(brc::GuardFolderProblem(folder.string(), user), c.problem);
    }
    // Owned by someone else than the user or the system (only root can make such a file here).
    if (user == 0) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(folder);
        chmod(folder.c_str(), 0755);
        std::ofstream(guard) << "module";
        chmod(guard.c_str(), 0755);
        ASSERT_EQ(chown(guard.c_str(), 65534, 65534), 0);
        EXPECT_EQ(brc::GuardFolderProblem(folder.string(), 1000), guard.string() + " belongs to another user");
        EXPECT_EQ(brc::GuardFolderProblem(folder.string(), 65534), "");
    }
    std::filesystem::remove_all(root);
}

TEST(BrowserProtocol, LinesSurviveTheTripAndNoAddressBreaksOne)
{
    brc::Command create;
    create.kind = brc::Command::Create;
    create.parent = 4194305;
    create.x = 160;
    create.y = -20;
    create.width = 1600;
    create.height = 828;
    create.zoomPercent = 150;
    brc::Command read;
    ASSERT_TRUE(brc::ParseCommand(brc::FormatCommand(create), read));
    EXPECT_EQ(brc::FormatCommand(read), "create 4194305 160 -20 1600 828 150");

    brc::Command navigate;
    navigate.kind = brc::Command::Navigate;
    navigate.url = "https://h/a b?x=1;y\nclose";
    EXPECT_EQ(brc::FormatCommand(navigate), "navigate https://h/a b?x=1;yclose");
    ASSERT_TRUE(brc::ParseCommand(brc::FormatCommand(navigate), read));
    EXPECT_EQ(read.url, "https://h/a b?x=1;yclose");

    brc::Answer answer;
    ASSERT_TRUE(brc::ParseAnswer("error 4 -2 https://h/a b", answer));
    EXPECT_EQ(answer.kind, brc::Answer::Error);
    EXPECT_EQ(answer.error, 4);
    EXPECT_EQ(answer.nativeCode, -2);
    EXPECT_EQ(answer.text, "https://h/a b");
    ASSERT_TRUE(brc::ParseAnswer("refused file:///etc/passwd", answer));
    EXPECT_EQ(answer.kind, brc::Answer::Refused);
    EXPECT_EQ(answer.text, "file:///etc/passwd");
    for (const char* line : {"", "error", "error x 1 u", "hello", "place 1 2"}) {
        EXPECT_FALSE(brc::ParseAnswer(line, answer)) << line;
        EXPECT_FALSE(brc::ParseCommand(line, read)) << line;
    }
}

TEST_F(BrowserContainerTest, TheWebViewLiesOverTheWindowAndFollowsIt)
{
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

    // The web view was started with the container, then told where the window is (on the
    // screen: the headless main window has no window-system window) and to show.
    size_t seen = 0;
    EXPECT_EQ(Told(browser, seen), "start\ncreate 0 160 126 1600 828 100\nshow\n");

    const std::string url = "https://example.invalid/privacy?a=1;touch /tmp/x&b=two words";
    browser.NavigateUrl(url);
    EXPECT_EQ(Told(browser, seen), "navigate " + url + "\n") << "the address whole, as one line";
    EXPECT_EQ(browser.GetLastUrl(), url);
    EXPECT_EQ(browser.GetNavigateErrorCount(), 0);
    // Headless, the window shows the blank page.
    const std::vector<uint32_t> blank = WindowOf(page)->ReadPresentedPixels();
    ASSERT_FALSE(blank.empty());
    EXPECT_EQ(blank[blank.size() / 2] | 0xFF000000u, BrcPageWindow::kBlankPixel);
    SaveScreenPicture("browser_open");

    // WM_SIZE keeps the container's window filling this one, and the web view over it.
    ASSERT_TRUE(browser.MoveWindow(RECT{200, 200, 1000, 800}));
    RunPending();
    const RECT moved = WindowOf(page)->GetWindowRect();
    EXPECT_EQ(moved.left, 200);
    EXPECT_EQ(moved.right, 1000);
    EXPECT_EQ(moved.bottom, 800);
    EXPECT_NE(Told(browser, seen).find("place 200 200 800 600 100\n"), std::string::npos);

    browser.Show(false);
    EXPECT_EQ(Told(browser, seen), "hide\n");
    browser.Show(true);
    EXPECT_EQ(Told(browser, seen), "show\n");

    // Anything but a web address is refused before it reaches the web view.
    browser.NavigateUrl("file:///etc/passwd");
    EXPECT_EQ(browser.GetNavigateErrorCount(), 1);
    EXPECT_EQ(Told(browser, seen), "");

    // The window goes with its container.
    browser.DestroyWindow();
    EXPECT_EQ(browser.GetContainer(), nullptr);
    EXPECT_FALSE(win::IsWindow(page));
}

TEST_F(BrowserContainerTest, WhatTheWebViewReportsIsLoggedAsANavigationError)
{
    LogCapture capture("browser_errors");
    CIEBrowserContainerWnd browser;
    OpenWindow(browser);
    browser.NavigateUrl("https://example.invalid/privacy");
    IBrcContainer* container = browser.GetContainer();
    container->SimulateHelperAnswerForTesting("loaded https://example.invalid/privacy");
    EXPECT_EQ(browser.GetNavigateErrorCount(), 0);
    container->SimulateHelperAnswerForTesting("error 4 -2 https://example.invalid/privacy");
    EXPECT_EQ(browser.GetNavigateErrorCount(), 1);
    // Without its guard the web view shows no page: each one asked for is an error, said once in
    // the log beside.
    container->SimulateHelperAnswerForTesting("error 7 0 https://example.invalid/privacy");
    container->SimulateHelperAnswerForTesting("error 7 0 https://example.invalid/privacy#2");
    EXPECT_EQ(browser.GetNavigateErrorCount(), 3);

    // The web view's program ends: an error too, and the next navigation starts it again and
    // gives it the window.
    size_t seen = 0;
    (void)Told(browser, seen);
    container->SimulateHelperEndForTesting(128 + 9);
    EXPECT_EQ(browser.GetNavigateErrorCount(), 4);
    EXPECT_EQ(Told(browser, seen), "") << "nothing is told to a program that is gone";
    browser.NavigateUrl("https://example.invalid/privacy#again");
    EXPECT_EQ(Told(browser, seen),
              "start\ncreate 0 160 126 1600 828 100\nshow\nnavigate https://example.invalid/privacy#again\n");
    EXPECT_EQ(browser.GetNavigateErrorCount(), 4);
    browser.DestroyWindow();

    const std::string logged = capture.Text();
    EXPECT_EQ(LogCapture::Occurrences(logged, "BrcContainer: the web view shows no page: its guard"), 1u) << logged;
    EXPECT_NE(logged.find("[WinQBT][CIEBrowserContainerWnd::NotifyNavigateError] URL:https://example.invalid/privacy "
                          "error:4 Original error code:-2"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("[CIEBrowserContainerWnd::NotifyNavigateError] URL:https://example.invalid/privacy error:3 "
                          "Original error code:137"),
              std::string::npos)
        << logged;
}

// A web view that stops answering (stopped, or stuck in its page) is noticed within a few
// seconds by its pings, killed, and reported as its crash; one that answers is left alone.
TEST_F(BrowserContainerTest, AHungWebViewIsKilledAndReportedAsItsCrash)
{
    LogCapture capture("browser_hung");
    CIEBrowserContainerWnd browser;
    OpenWindow(browser);
    browser.NavigateUrl("https://example.invalid/privacy");
    IBrcContainer* container = browser.GetContainer();
    size_t seen = 0;
    (void)Told(browser, seen);
    m_clock->AdvanceMs(20000);
    EXPECT_EQ(browser.GetNavigateErrorCount(), 0) << "a web view that answers is alive";
    EXPECT_EQ(Told(browser, seen), "");

    container->SimulateHelperHangForTesting();
    m_clock->AdvanceMs(1000);
    EXPECT_EQ(browser.GetNavigateErrorCount(), 0) << "a few seconds are given";
    m_clock->AdvanceMs(6000);
    EXPECT_EQ(Told(browser, seen), "kill\n");
    EXPECT_EQ(browser.GetNavigateErrorCount(), 1);
    EXPECT_EQ(container->HelperProcessIdForTesting(), 0);
    // The next navigation starts a new one.
    browser.NavigateUrl("https://example.invalid/privacy#again");
    EXPECT_EQ(Told(browser, seen),
              "start\ncreate 0 160 126 1600 828 100\nshow\nnavigate https://example.invalid/privacy#again\n");
    browser.DestroyWindow();
    EXPECT_NE(capture.Text().find("URL:https://example.invalid/privacy error:3 Original error code:137"),
              std::string::npos)
        << capture.Text();
}

// Hiding the page is confirmed by the web view: one that does not confirm within a few seconds
// is killed, so that its page cannot stay on the screen over what follows.
TEST_F(BrowserContainerTest, AHideTheWebViewDoesNotConfirmKillsIt)
{
    CIEBrowserContainerWnd browser;
    OpenWindow(browser);
    browser.NavigateUrl("https://example.invalid/privacy");
    size_t seen = 0;
    (void)Told(browser, seen);
    browser.Show(false);
    EXPECT_EQ(Told(browser, seen), "hide\n");
    m_clock->AdvanceMs(3500);
    EXPECT_EQ(browser.GetNavigateErrorCount(), 0) << "a confirmed hide";

    browser.Show(true);
    browser.GetContainer()->SimulateHelperHangForTesting();
    browser.Show(false);
    EXPECT_EQ(Told(browser, seen), "show\nhide\n");
    m_clock->AdvanceMs(3500);
    EXPECT_EQ(Told(browser, seen), "kill\n") << "within a few seconds of the hide";
    EXPECT_EQ(browser.GetNavigateErrorCount(), 1);
    browser.DestroyWindow();
}

TEST_F(BrowserContainerTest, TheMainWindowKeepsItsPlaceWhileThePageShowsInsideIt)
{
    // The sign-in page's call puts the window itself into the top-most band; the page shows in
    // the program, so nothing needs to come in front of it.
    Main()->SetTopMost();
    ASSERT_TRUE(MainTopMost());
    CIEBrowserContainerWnd browser;
    OpenWindow(browser);
    browser.NavigateUrl("https://example.invalid/privacy");
    EXPECT_TRUE(MainTopMost());
    browser.DestroyWindow();
    EXPECT_TRUE(MainTopMost());
}

} // namespace
