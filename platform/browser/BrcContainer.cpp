#include "browser/BrcContainer.h"

#include <memory>
#include <utility>

#include "browser/BrcHelper.h"
#include "browser/BrcHelperProtocol.h"
#include "browser/BrcPageWindow.h"
#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "duilib/UIHighDpi.h"
#include "win/NativeWindow.h"
#include "win/Timers.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

namespace {

// A running web view is asked this often whether it is alive (and at once after a hide, which its
// answer confirms); one that does not answer within kAliveAnswerMs is taken for hung: it is
// killed, and that is reported as its crash.
constexpr UINT kAliveCheckMs = 500;
constexpr int64_t kAlivePingMs = 2000;
constexpr int64_t kAliveAnswerMs = 3000;
// Until its first answer a fresh program may still be starting its toolkit and engine.
constexpr int64_t kAliveStartMs = 10000;

win::TopLevelWindow* WindowOf(HWND hwnd)
{
    return dynamic_cast<win::TopLevelWindow*>(win::FromHandle(hwnd));
}

// Where the web view's window goes: in the root window (the window-system window that the page
// window's pop-ups are drawn into), its place and zoom, and whether it is seen.
struct Placement {
    unsigned long parent = 0;
    RECT rect{};
    int zoomPercent = 100;
    bool shown = false;

    [[nodiscard]] bool SameGeometry(const Placement& other) const
    {
        return rect.left == other.rect.left && rect.top == other.rect.top && rect.right == other.rect.right &&
               rect.bottom == other.rect.bottom && zoomPercent == other.zoomPercent;
    }
};

class BrcContainer final : public IBrcContainer {
public:
    explicit BrcContainer(IBrcContainerSink* sink) : m_sink(sink)
    {
        std::weak_ptr<bool> alive = m_alive;
        m_helper = MakeBrcHelper(IBrcHelper::Events{[this, alive](const brc::Answer& answer) {
                                                        if (alive.lock())
                                                            OnAnswer(answer);
                                                    },
                                                    [this, alive](bool started, int code) {
                                                        if (alive.lock())
                                                            OnEnded(started, code);
                                                    }});
        // Started with the container, so that the page is quick to come.
        m_helper->Start();
        m_lastAliveMs = qbt::Clock::NowMs();
        m_aliveTimer = win::SetThreadTimer(kAliveCheckMs, [this](UINT_PTR) { CheckAlive(); });
    }

    ~BrcContainer() override
    {
        win::KillThreadTimer(m_aliveTimer);
        m_alive.reset();
        m_page.reset();
        m_helper.reset(); // told to close; it ends on its own thread
    }

    bool Create(HWND parent, int, int) override
    {
        if (m_page && m_page->GetHWND())
            return true;
        if (!win::IsWindow(parent))
            return false;
        auto page = std::make_unique<BrcPageWindow>([this] { Follow(); });
        if (!page->CreateFor(parent))
            return false;
        m_page = std::move(page);
        Follow();
        return true;
    }

    HWND GetWindow() override { return m_page ? m_page->GetHWND() : nullptr; }

    bool Navigate(const char* utf8Url, int) override
    {
        const std::string url = utf8Url ? utf8Url : "";
        if (!BrcIsOpenableUrl(url)) {
            QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                        << "BrcContainer: Navigate, refused an address that is not http or https ";
            if (m_sink)
                m_sink->NotifyNavigateError(url.c_str(), brc::kErrorRefusedAddress, 0);
            return false;
        }
        m_url = url;
        if (!m_helper->IsRunning()) {
            // It ended since: start a new one.
            m_helper->Start();
            m_pingSentMs = -1;
            m_lastAliveMs = qbt::Clock::NowMs();
            Follow();
        }
        brc::Command command;
        command.kind = brc::Command::Navigate;
        command.url = url;
        m_helper->Send(command);
        return true;
    }

    int Close() override
    {
        m_page.reset();
        Follow();
        return 0;
    }
    int Release() override { return 0; }

    BrcPageWindow* GetPageWindow() const override { return m_page.get(); }

    std::string WaitForLaunchesForTesting() override { return m_helper->SyncForTesting(); }
    int HelperProcessIdForTesting() const override { return m_helper->ProcessIdForTesting(); }
    void SimulateHelperAnswerForTesting(const std::string& line) override { m_helper->AnswerForTesting(line); }
    void SimulateHelperEndForTesting(int status) override { m_helper->EndForTesting(status); }
    void SimulateHelperHangForTesting() override { m_helper->HangForTesting(); }

private:
    // Where the page window is now.
    [[nodiscard]] Placement Current() const
    {
        Placement now;
        win::TopLevelWindow* page = m_page ? WindowOf(m_page->GetHWND()) : nullptr;
        if (!page)
            return now;
        HWND root = page->GetHWND();
        bool shown = page->IsVisible();
        for (win::TopLevelWindow* window = page; window && window->IsPopup(); window = WindowOf(root)) {
            root = window->GetOwner();
            if (WindowOf(root))
                shown = shown && WindowOf(root)->IsVisible();
        }
        win::TopLevelWindow* rootWindow = WindowOf(root);
        if (!rootWindow)
            return now;
        now.parent = win::NativeX11Window(root);
        const RECT rect = page->GetWindowRect();
        // Inside the root window when there is one to be a child of; on the screen otherwise.
        const RECT origin = now.parent != 0 ? rootWindow->GetWindowRect() : RECT{};
        now.rect =
            RECT{rect.left - origin.left, rect.top - origin.top, rect.right - origin.left, rect.bottom - origin.top};
        now.zoomPercent = DuiLib::CHighDpi::GetWindowScaleFactor(root);
        now.shown = shown;
        return now;
    }

    // Tells the web view what changed about the page window.
    void Follow()
    {
        if (!m_helper->IsRunning())
            return;
        const Placement now = Current();
        const bool exists = m_page && m_page->GetHWND();
        brc::Command command;
        command.x = static_cast<int>(now.rect.left);
        command.y = static_cast<int>(now.rect.top);
        command.width = static_cast<int>(now.rect.right - now.rect.left);
        command.height = static_cast<int>(now.rect.bottom - now.rect.top);
        command.zoomPercent = now.zoomPercent;
        if (!m_sent) {
            // Made where it is first seen.
            if (!exists || !now.shown)
                return;
            command.kind = brc::Command::Create;
            command.parent = now.parent;
            m_helper->Send(command);
            m_sent = std::make_unique<Placement>(now);
            m_sent->shown = false;
        } else if (exists && !now.SameGeometry(*m_sent)) {
            command.kind = brc::Command::Place;
            m_helper->Send(command);
            m_sent->rect = now.rect;
            m_sent->zoomPercent = now.zoomPercent;
        }
        const bool shown = exists && now.shown;
        if (shown != m_sent->shown) {
            command.kind = shown ? brc::Command::Show : brc::Command::Hide;
            m_helper->Send(command);
            m_sent->shown = shown;
            // A page that stays on the screen after its window went is worse than none: the hide
            // must be confirmed.
            if (!shown && m_pingSentMs < 0)
                Ping();
        }
    }

    void Ping()
    {
        m_pingToken = "alive-" + std::to_string(++m_pings);
        m_pingSentMs = qbt::Clock::NowMs();
        brc::Command ping;
        ping.kind = brc::Command::Ping;
        ping.url = m_pingToken;
        m_helper->Send(ping);
    }

    void CheckAlive()
    {
        if (!m_helper->IsRunning())
            return;
        const int64_t now = qbt::Clock::NowMs();
        if (m_pingSentMs < 0) {
            if (now - m_lastAliveMs >= kAlivePingMs)
                Ping();
            return;
        }
        if (now - m_pingSentMs < (m_answered ? kAliveAnswerMs : kAliveStartMs))
            return;
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "BrcContainer: the web view did not answer for " << (now - m_pingSentMs)
                                    << " ms; it is ended ";
        m_pingSentMs = -1;
        m_helper->Kill();
    }

    void OnAnswer(const brc::Answer& answer)
    {
        m_answered = true;
        if (answer.kind == brc::Answer::Pong && m_pingSentMs >= 0 && answer.text == m_pingToken) {
            m_pingSentMs = -1;
            m_lastAliveMs = qbt::Clock::NowMs();
        }
        if (answer.kind == brc::Answer::Refused) {
            QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                        << "BrcContainer: the web view cancelled a request to " << answer.text
                                        << " (not allowed) ";
            return;
        }
        if (answer.kind != brc::Answer::Error || !m_sink)
            return;
        // The program ends after this one: its ending is no news then.
        if (answer.error == brc::kErrorNoWindow)
            m_toldNoWindow = true;
        if (answer.error == brc::kErrorUnguarded && !std::exchange(m_toldUnguarded, true))
            QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                        << "BrcContainer: the web view shows no page: its guard (" << brc::kGuardFolder
                                        << " beside the program) is missing, or others may change it or a module "
                                           "in it ";
        const std::string url = answer.text.empty() ? m_url : answer.text;
        m_sink->NotifyNavigateError(url.c_str(), answer.error, answer.nativeCode);
    }

    void OnEnded(bool started, int code)
    {
        // A new program gets the window again.
        m_sent.reset();
        m_pingSentMs = -1;
        m_answered = false;
        const bool told = std::exchange(m_toldNoWindow, false);
        if (!started) {
            QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                        << "BrcContainer: the web view could not be started, errno " << code << " ";
        } else {
            QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                        << "BrcContainer: the web view ended, status " << code << " ";
        }
        if (m_sink && !(started && told))
            m_sink->NotifyNavigateError(m_url.c_str(), started ? brc::kErrorHelperEnded : brc::kErrorStartFailed, code);
    }

    IBrcContainerSink* m_sink = nullptr;
    std::unique_ptr<BrcPageWindow> m_page;
    std::unique_ptr<IBrcHelper> m_helper;
    // What the web view was last told; null until its window is made.
    std::unique_ptr<Placement> m_sent;
    std::string m_url;
    bool m_toldNoWindow = false;
    bool m_toldUnguarded = false; // said once: each page asked for is refused the same way
    UINT_PTR m_aliveTimer = 0;
    // The ping waiting for its answer (m_pingSentMs -1: none), and when the program last answered.
    std::string m_pingToken;
    int m_pings = 0;
    int64_t m_pingSentMs = -1;
    int64_t m_lastAliveMs = 0;
    bool m_answered = false; // the running program answered anything yet
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

bool BrcIsOpenableUrl(const std::string& url)
{
    return brc::IsOpenableUrl(url);
}

IBrcContainer* BrcCreateContainer(IBrcContainerSink* sink)
{
    if (!sink)
        return nullptr;
    return new BrcContainer(sink);
}

void BrcDestroyContainer(IBrcContainer* container)
{
    delete container;
}
