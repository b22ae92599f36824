// The privacy-policy window's page, shown by the real web view (qbt_browser) on an X server of
// our own (Xvfb): a page served from a loopback web server in the test is read back from the X
// screen inside the container's area, and a web view ended in the middle of a page comes back
// as the window's navigation error, after which the page shows again. Skipped, with the reason,
// when no X server can be started.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "browser/BrcContainer.h"
#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTStateMachine.h"
#include "core/startup/QBTStartup.h"
#include "duilib/UIManager.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "support/FrameworkTearDown.h"
#include "support/LogCapture.h"
#include "support/RecordingQBTAppService.h"
#include "support/TempHome.h"
#include "support/TestResources.h"
#include "support/XLeakSuppressions.h"
#include "support/XvfbServer.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkRegistration.h"
#include "ui/framework/IEBrowserContainerWnd.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/settings/PrivacyPolicyDialog.h"
#include "ui/pages/settings/SettingsMainPage.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/VideoSystem.h"
#include "win/Window.h"
#include "win_room/RoomInclude/MonitorData.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

// SDL's headers by their full path: the test programs do not get SDL's include folder.
#include <SDL2/SDL.h>
// X's last: its macros would rename the names above. Only its types are used; the calls are
// looked up at run time (the build links no X library).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/XSession.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// The page's one colour, and how long a page may take to show (the engine's first start).
constexpr uint32_t kPageColour = 0x1F8A70;
constexpr int kPageWaitMs = 60000;

// A web server of the test on the loopback address: "/privacy..." is the page, all one colour;
// under "/slow/" the page starts and never ends, until the server stops.
class PageServer {
public:
    bool Start()
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_listen, 8) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            pipe(m_stop) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
        return true;
    }
    ~PageServer()
    {
        if (m_thread.joinable()) {
            (void)!write(m_stop[1], "x", 1);
            m_thread.join();
        }
        for (int fd : {m_listen, m_stop[0], m_stop[1]})
            if (fd >= 0)
                close(fd);
    }
    [[nodiscard]] std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    [[nodiscard]] int SlowRequests() const { return m_slow.load(); }
    // How often each redirect was asked for, and how often the server was asked for anything
    // under its other host name.
    [[nodiscard]] int ToFileRequests() const { return m_toFile.load(); }
    [[nodiscard]] int ToSiteRequests() const { return m_toSite.load(); }
    [[nodiscard]] int OtherHostRequests() const { return m_otherHost.load(); }

private:
    void Serve()
    {
        std::vector<int> held;
        for (;;) {
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (poll(fds, 2, -1) <= 0 || fds[1].revents)
                break;
            const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::string request;
            char buffer[2048];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd in{client, POLLIN, 0};
                const ssize_t n = poll(&in, 1, 2000) > 0 ? recv(client, buffer, sizeof(buffer), 0) : 0;
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            std::ostringstream colour;
            colour << std::hex << std::setw(6) << std::setfill('0') << kPageColour;
            const std::string page = "<!DOCTYPE html><html><body style=\"margin:0;background:#" + colour.str() +
                                     "\"><p>Privacy policy</p></body></html>";
            if (request.find("\r\nHost: localhost") != std::string::npos)
                ++m_otherHost;
            // "/to-file/" sends the view on to a file, "/to-site/" to the same server under
            // another host name (another site).
            const bool toFile = request.rfind("GET /to-file/", 0) == 0;
            if (toFile || request.rfind("GET /to-site/", 0) == 0) {
                ++(toFile ? m_toFile : m_toSite);
                const std::string target =
                    toFile ? "file:///etc/passwd" : "http://localhost:" + std::to_string(m_port) + "/privacy";
                const std::string away = "HTTP/1.0 302 Found\r\nLocation: " + target + "\r\nContent-Length: 0\r\n\r\n";
                (void)send(client, away.data(), away.size(), MSG_NOSIGNAL);
                close(client);
                continue;
            }
            if (request.rfind("GET /with-images/", 0) == 0) {
                const std::string body = "<!DOCTYPE html><html><body style=\"margin:0;background:#" + colour.str() +
                                         "\"><img src=\"/to-file/a.png\"><img src=\"/to-site/b.png\"></body></html>";
                const std::string reply =
                    "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n" + body;
                (void)send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
                close(client);
                continue;
            }
            const bool slow = request.rfind("GET /slow/", 0) == 0;
            const bool found = slow || request.rfind("GET /privacy", 0) == 0;
            std::string reply =
                std::string("HTTP/1.0 ") + (found ? "200 OK" : "404 Not Found") +
                "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(found ? page.size() : 0) +
                "\r\n\r\n";
            if (found)
                reply += slow ? page.substr(0, 20) : page;
            (void)send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            if (slow) {
                ++m_slow;
                held.push_back(client); // the rest never comes
            } else {
                close(client);
            }
        }
        for (int fd : held)
            close(fd);
    }

    int m_listen = -1;
    int m_stop[2] = {-1, -1};
    int m_port = 0;
    std::atomic<int> m_slow{0};
    std::atomic<int> m_toFile{0};
    std::atomic<int> m_toSite{0};
    std::atomic<int> m_otherHost{0};
    std::thread m_thread;
};

// What the X server shows, read from its root window.
class XScreen {
public:
    bool Open(const std::string& display)
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_x11)
            return false;
        m_openDisplay = reinterpret_cast<decltype(m_openDisplay)>(dlsym(m_x11, "XOpenDisplay"));
        m_closeDisplay = reinterpret_cast<decltype(m_closeDisplay)>(dlsym(m_x11, "XCloseDisplay"));
        m_rootWindow = reinterpret_cast<decltype(m_rootWindow)>(dlsym(m_x11, "XDefaultRootWindow"));
        m_getImage = reinterpret_cast<decltype(m_getImage)>(dlsym(m_x11, "XGetImage"));
        if (!m_openDisplay || !m_closeDisplay || !m_rootWindow || !m_getImage)
            return false;
        m_display = m_openDisplay(display.c_str());
        return m_display != nullptr;
    }
    ~XScreen()
    {
        if (m_display)
            m_closeDisplay(m_display);
        if (m_x11)
            dlclose(m_x11);
    }
    // The colour at p (0xRRGGBB); 0xFF000000 when it cannot be read.
    [[nodiscard]] uint32_t Pixel(POINT p) const
    {
        XImage* image = m_getImage(m_display, m_rootWindow(m_display), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFF000000u;
        const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }

private:
    void* m_x11 = nullptr;
    Display* m_display = nullptr;
    Display* (*m_openDisplay)(const char*) = nullptr;
    int (*m_closeDisplay)(Display*) = nullptr;
    Window (*m_rootWindow)(Display*) = nullptr;
    XImage* (*m_getImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
};

std::string Hex(uint32_t colour)
{
    std::ostringstream text;
    text << "#" << std::hex << std::setw(6) << std::setfill('0') << colour;
    return text.str();
}

POINT CentreOf(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class WebViewOnXvfbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_started = s_server.StartForSdl(s_why, kScreenWidth, kScreenHeight);
        if (!s_started)
            return;
    }
    static void TearDownTestSuite()
    {
        if (!s_started)
            return;
        s_server.StopAfterSdl();
    }
    void SetUp() override
    {
        if (!s_started)
            GTEST_SKIP() << "no X server could be started (" << s_why << "): the web view is not tested";
        if (std::getenv("QBT_TEST_UI_TABLE"))
            GTEST_SKIP() << "the page is the same in every language; its texts are the server's";
        m_home = std::make_unique<TempHome>();
        qbt_test::StartTestResources();
        CNotificationCenter::GetInstance()->CreateNotificationWindow();
        FrameworkServices::Hooks hooks;
        hooks.isScreenReaderRunning = [] { return false; };
        hooks.postQuit = [](int) {};
        FrameworkServices::SetHooks(std::move(hooks));
        const std::vector<win::DisplayInfo> displays = win::EnumDisplays();
        ASSERT_FALSE(displays.empty());
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        MonitorData::GetInstance()->SetSources([displays] { return displays; }, [] { return Bsx::CStringT(); },
                                               [] { return Bsx::CStringT(); });
        MonitorData::GetInstance()->RefreshMonitors();
        qbt_set_service_for_testing(&m_service);
        QBTController* controller = QBTController::GetInstance();
        controller->SetHooks(QBTStartup::FrameworkControllerHooks({}));
        controller->Init();
        RegisterSettingsHomePages(); // the privacy window is the settings pages'
        MainWindow::GetInstance()->CreateAndShow();
        RegisterDialogCatalogue();
        ASSERT_TRUE(m_pages.Start());
        ASSERT_TRUE(m_screen.Open(s_server.display)) << "the X screen cannot be read";
        Settle();
    }
    void TearDown() override
    {
        if (!m_home)
            return;
        QBTAppData::SetWebServerQuery(nullptr);
        qbt_test::TearDownFramework();
        QBTController::GetInstance()->Uninit();
        qbt_set_service_for_testing(nullptr);
        QBTAppData::DestroyInstance();
        QBTLocalDataUtils::DestroyInstance();
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kCreated);
        ReslibShutdown();
        m_home.reset();
    }

    // Runs the loop and paints until done holds, waiting on the X server's events.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            win::MessageLoop::Current()->RunPending();
            for (DuiLib::CPaintManagerUI* each : DuiLib::CPaintManagerUI::GetPaintManagers())
                each->Paint();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            SDL_WaitEventTimeout(nullptr, 20); // leaves the event for the loop
        }
    }
    static void Settle()
    {
        (void)PumpUntil([] { return false; }, 200);
    }

    // The privacy window opened as the about page opens it, its page from host.
    CIEBrowserContainerWnd* OpenPrivacyPolicy(const std::string& host)
    {
        QBTAppData::SetWebServerQuery([host] { return Bsx::CStringT(Bsx::Utf8ToWide(host)); });
        DialogFactory::GetInstance()->ShowPrivacyPolicyDialog();
        Settle();
        PrivacyPolicyDialog* window = PrivacyPolicyDialog::Current();
        return window && window->GetBrowser() && window->GetBrowser()->GetHWND() ? window->GetBrowser() : nullptr;
    }
    // The privacy window with its page shown at centre (the middle of its area); null when the
    // page never showed.
    CIEBrowserContainerWnd* OpenShownPrivacyPolicy(POINT& centre)
    {
        CIEBrowserContainerWnd* browser = OpenPrivacyPolicy(m_pages.Address());
        if (!browser)
            return nullptr;
        centre = CentreOf(AreaOf(browser));
        return PumpUntil([&] { return PageShowsAt(centre); }, kPageWaitMs) ? browser : nullptr;
    }
    // The container's area on the X screen (the main window fills the screen from its corner).
    static RECT AreaOf(CIEBrowserContainerWnd* browser)
    {
        return dynamic_cast<win::TopLevelWindow*>(win::FromHandle(browser->GetHWND()))->GetWindowRect();
    }
    bool PageShowsAt(POINT p) const { return m_screen.Pixel(p) == kPageColour; }
    // The web view pid is killed within a few seconds, its page at centre leaves the screen, and
    // that is the window's navigation error in the log.
    void ExpectKilledAndOffTheScreen(int pid, POINT centre, LogCapture& capture)
    {
        EXPECT_TRUE(PumpUntil([&] { return kill(pid, 0) != 0 && errno == ESRCH; }, 8000))
            << "the stopped web view is still there";
        EXPECT_TRUE(PumpUntil([&] { return !PageShowsAt(centre); }, 5000)) << "its page stays on the screen";
        Settle();
        EXPECT_NE(capture.Text().find("error:3 Original error code:137"), std::string::npos) << capture.Text();
    }

    static inline qbt_test::XServer s_server;
    static inline bool s_started = false;
    static inline std::string s_why;
    std::unique_ptr<TempHome> m_home;
    RecordingQBTAppService m_service;
    PageServer m_pages;
    XScreen m_screen;
};

TEST_F(WebViewOnXvfbTest, ThePrivacyPageShowsInsideTheWindowUnderItsTitle)
{
    CIEBrowserContainerWnd* browser = OpenPrivacyPolicy(m_pages.Address());
    ASSERT_NE(browser, nullptr);
    const RECT area = AreaOf(browser);
    const RECT window = PrivacyPolicyDialog::Current()->GetWindowRect();
    EXPECT_EQ(area.top, window.top + 36) << "under the title band";
    const POINT centre = CentreOf(area);
    EXPECT_TRUE(PumpUntil([&] { return PageShowsAt(centre); }, kPageWaitMs))
        << "the screen shows " << Hex(m_screen.Pixel(centre)) << " where the page should be";
    // Exactly over the area: its corners are the page's, the title band and what lies below the
    // window are not.
    EXPECT_TRUE(PageShowsAt(POINT{area.left + 1, area.top + 1}));
    EXPECT_TRUE(PageShowsAt(POINT{area.right - 2, area.bottom - 2}));
    EXPECT_FALSE(PageShowsAt(POINT{centre.x, area.top - 2}));
    EXPECT_FALSE(PageShowsAt(POINT{centre.x, area.bottom + 2}));
    EXPECT_EQ(browser->GetNavigateErrorCount(), 0);

    // What the web view keeps lies in a private folder of the program's data folder.
    const std::string folder = m_home->DataFolder() + "/browser";
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Closed, the page goes with the window.
    DialogFactory::GetInstance()->ClosePrivacyPolicyDialog();
    EXPECT_TRUE(PumpUntil([&] { return !PageShowsAt(centre); }, 5000));
    // The container goes with its window, and the folder with the web view.
    browser->DestroyWindow();
    EXPECT_TRUE(PumpUntil([&] { return lstat(folder.c_str(), &info) != 0; }, 10000)) << folder << " is still there";
}

// One real tap on Done closes the window with its page, on every opening: the page is up, as a
// person sees it before tapping.
TEST_F(WebViewOnXvfbTest, OneTapOnDoneClosesTheWindowEveryTime)
{
    qbt_test::XSession x;
    ASSERT_TRUE(x.Open(s_server.display)) << "no XTest on " << s_server.display;
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        POINT centre{};
        CIEBrowserContainerWnd* browser = OpenShownPrivacyPolicy(centre);
        ASSERT_NE(browser, nullptr) << "the page never showed";
        PrivacyPolicyDialog* window = PrivacyPolicyDialog::Current();
        DuiLib::CControlUI* done = window->GetPaintManager()->FindControl(L"PrivacyPolicyDialog_Done_Button");
        ASSERT_NE(done, nullptr);
        const RECT place = window->GetWindowRect();
        const RECT button = done->GetPos();
        const POINT at{place.left + (button.left + button.right) / 2, place.top + (button.top + button.bottom) / 2};
        x.Click(at);
        EXPECT_TRUE(
            PumpUntil([] { return !DialogFactory::GetInstance()->IsDialogShown(DialogType::PrivacyPolicy); }, 3000))
            << "one tap on Done at " << at.x << "," << at.y << " left the window open";
        EXPECT_TRUE(PumpUntil([&] { return !PageShowsAt(centre); }, 5000)) << "the page stayed on the screen";
        if (DialogFactory::GetInstance()->IsDialogShown(DialogType::PrivacyPolicy))
            DialogFactory::GetInstance()->ClosePrivacyPolicyDialog();
        Settle();
    }
}

TEST_F(WebViewOnXvfbTest, AWebViewEndedInTheMiddleOfAPageIsAnErrorAndTheNextShowingShowsThePage)
{
    LogCapture capture("webview_ended");
    CIEBrowserContainerWnd* browser = OpenPrivacyPolicy(m_pages.Address() + "/slow");
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return m_pages.SlowRequests() > 0; }, kPageWaitMs)) << "the page was never asked for";
    const int pid = browser->GetContainer()->HelperProcessIdForTesting();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    EXPECT_TRUE(PumpUntil([&] { return browser->GetNavigateErrorCount() > 0; }, 10000));
    EXPECT_EQ(browser->GetNavigateErrorCount(), 1);

    // The window stays and navigates again: the next showing's page shows.
    DialogFactory::GetInstance()->ClosePrivacyPolicyDialog();
    Settle();
    browser = OpenPrivacyPolicy(m_pages.Address());
    ASSERT_NE(browser, nullptr);
    const POINT centre = CentreOf(AreaOf(browser));
    EXPECT_TRUE(PumpUntil([&] { return PageShowsAt(centre); }, kPageWaitMs))
        << "the screen shows " << Hex(m_screen.Pixel(centre)) << " where the page should be";
    EXPECT_EQ(browser->GetNavigateErrorCount(), 1);

    const std::string logged = capture.Text();
    const std::string line = "[WinQBT][CIEBrowserContainerWnd::NotifyNavigateError] URL:" + m_pages.Address() +
                             "/slow/privacy?onlycontent=1&nohyperlink=1 error:3 Original error code:137";
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
}

// What a file descriptor of process pid leads to ("" when it cannot be read).
std::string FdTarget(int pid, int fd)
{
    char target[256] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// The processes whose parent is pid, from pid's own threads' lists of their children (the test's
// own descendants only: no other process of the machine is looked at).
std::vector<int> ChildrenOf(int pid)
{
    std::vector<int> children;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream list(task.path() / "children");
        for (int child = 0; list >> child;)
            children.push_back(child);
    }
    return children;
}

// The engine's page processes of the web view (its children of that name).
std::vector<int> PageProcessesOf(int helper)
{
    std::vector<int> pages;
    for (int child : ChildrenOf(helper)) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("WebKitWebProces", 0) == 0)
            pages.push_back(child);
    }
    return pages;
}

// The web view's standard output leads nowhere: the engine's processes, which inherit it, cannot
// write into the channel; the channel's own descriptors are closed in them. And no other process
// of the user may look into it.
TEST_F(WebViewOnXvfbTest, TheWebViewsChannelIsItsOwnAndNoOtherProcessReadsIt)
{
    POINT centre{};
    CIEBrowserContainerWnd* browser = OpenShownPrivacyPolicy(centre);
    ASSERT_NE(browser, nullptr);
    const int pid = browser->GetContainer()->HelperProcessIdForTesting();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(FdTarget(pid, STDIN_FILENO), "/dev/null");
    EXPECT_EQ(FdTarget(pid, STDOUT_FILENO), "/dev/null");
    const std::vector<int> engine = ChildrenOf(pid);
    EXPECT_FALSE(engine.empty()) << "the engine's processes";
    for (int child : engine) {
        for (int fd : {STDOUT_FILENO, STDERR_FILENO})
            EXPECT_EQ(FdTarget(child, fd).rfind("pipe:", 0), std::string::npos)
                << "process " << child << " writes into a pipe on " << fd << ": " << FdTarget(child, fd);
    }
    // Its /proc entries belong to no user but the system's once it is undumpable.
    struct stat info {};
    ASSERT_EQ(stat(("/proc/" + std::to_string(pid) + "/fd").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    if (getuid() != 0) {
        const int mem = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_LT(mem, 0) << "another process of the user could write into the web view";
        if (mem >= 0)
            close(mem);
    }
}

// A stopped web view is noticed: closing the window, whose hide it cannot confirm, kills it
// within a few seconds, its page leaves the screen, and that is the window's navigation error.
// So is a web view whose page process stopped (as a page stuck in a script does), though the web
// view itself still answers: the next showing has a new web view that shows the page. A full
// input pipe never holds the controller either.
TEST_F(WebViewOnXvfbTest, AStoppedWebViewIsKilledAndItsPageLeavesTheScreen)
{
    for (const bool pageProcess : {false, true}) {
        SCOPED_TRACE(pageProcess ? "its page process stopped" : "the web view stopped");
        LogCapture capture("webview_stopped");
        POINT centre{};
        CIEBrowserContainerWnd* browser = OpenShownPrivacyPolicy(centre);
        ASSERT_NE(browser, nullptr);
        const int pid = browser->GetContainer()->HelperProcessIdForTesting();
        ASSERT_GT(pid, 0);
        const std::vector<int> stopped = pageProcess ? PageProcessesOf(pid) : std::vector<int>{pid};
        ASSERT_FALSE(stopped.empty()) << "the engine's page process";
        for (int each : stopped)
            ASSERT_EQ(kill(each, SIGSTOP), 0);
        // More than its input pipe holds, which it never reads.
        const std::string longUrl = m_pages.Address() + "/privacy?" + std::string(60000, 'x');
        for (int i = 0; i < 4; ++i)
            browser->NavigateUrl(longUrl);
        DialogFactory::GetInstance()->ClosePrivacyPolicyDialog();
        ExpectKilledAndOffTheScreen(pid, centre, capture);
        for (int each : stopped)
            (void)kill(each, SIGKILL);
        if (!pageProcess)
            continue;
        // The web view was answering all along; its page was not: it is not kept.
        browser = OpenShownPrivacyPolicy(centre);
        ASSERT_NE(browser, nullptr) << "the next showing shows no page";
        EXPECT_NE(browser->GetContainer()->HelperProcessIdForTesting(), pid);
        DialogFactory::GetInstance()->ClosePrivacyPolicyDialog();
        Settle();
    }
}

// A page that sends the view on to a file: the engine refuses to follow (and ends its page
// process over it), the window hears of it, and the view shows the error page instead of
// staying blank until the next page.
TEST_F(WebViewOnXvfbTest, ARedirectToAFileLeavesTheErrorPageNotABlankView)
{
    LogCapture capture("webview_redirect");
    CIEBrowserContainerWnd* browser = OpenPrivacyPolicy(m_pages.Address() + "/to-file");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return browser->GetNavigateErrorCount() > 0; }, kPageWaitMs));
    Settle();
    const RECT area = AreaOf(browser);
    // The error page's line of text, at its top left; a blank view is white all over.
    const auto textShows = [&] {
        for (int y = area.top + 30; y < area.top + 70; y += 2)
            for (int x = area.left + 30; x < area.left + 230; x += 2)
                if ((m_screen.Pixel(POINT{x, y}) & 0xFF) < 0x80)
                    return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(textShows, 10000)) << "the view is left blank";
    EXPECT_GT(browser->GetContainer()->HelperProcessIdForTesting(), 0);
}

// A page whose pictures the server sends on, to a file and to another site: the view's guard in
// the engine's page process cancels the one sent away from the site before the engine follows it
// and the controller logs it; the page stays, and so does its page process.
TEST_F(WebViewOnXvfbTest, APicturesRedirectAwayFromItsSiteIsCancelledInThePageProcess)
{
    POINT centre{};
    CIEBrowserContainerWnd* browser = OpenShownPrivacyPolicy(centre);
    ASSERT_NE(browser, nullptr);
    const int helper = browser->GetContainer()->HelperProcessIdForTesting();
    ASSERT_GT(helper, 0);
    const std::vector<int> pages = PageProcessesOf(helper);
    ASSERT_FALSE(pages.empty()) << "the engine's page process";

    LogCapture capture("webview_guard");
    const std::string away =
        "http://localhost:" + m_pages.Address().substr(m_pages.Address().rfind(':') + 1) + "/privacy";
    const std::string line = "BrcContainer: the web view cancelled a request to " + away + " (not allowed)";
    browser->NavigateUrl(m_pages.Address() + "/with-images/privacy");
    ASSERT_TRUE(PumpUntil([&] { return m_pages.ToFileRequests() > 0 && m_pages.ToSiteRequests() > 0; }, kPageWaitMs))
        << "the pictures were never asked for";
    // What the engine does with the answers, and the guard's word of it, comes within a second.
    (void)PumpUntil([] { return false; }, 1500);
    EXPECT_TRUE(PageShowsAt(centre)) << "the page stays";
    const std::string logged = capture.Text();
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_EQ(m_pages.OtherHostRequests(), 0) << "the engine followed the redirect to another site";
    EXPECT_EQ(browser->GetNavigateErrorCount(), 0) << logged;
    EXPECT_EQ(PageProcessesOf(helper), pages) << "the page process lives on";
    EXPECT_EQ(browser->GetContainer()->HelperProcessIdForTesting(), helper);
}

} // namespace
