#include "browser/BrcContainer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "browser/BrcAddressWindow.h"
#include "bsx/Logging.h"
#include "win/MessageLoop.h"
#include "win/Window.h"

extern char** environ;

namespace {

constexpr const char* kLauncher = "xdg-open";

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// Runs the launcher with the address as its one argument and gives its exit (or -1 when it could
// not start) and what it printed.
int RunLauncher(const std::string& url, std::string& output)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv{const_cast<char*>(kLauncher), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, kLauncher, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return -1;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        if (output.size() < 65536)
            output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128;
}

class BrcContainer final : public IBrcContainer {
public:
    explicit BrcContainer(IBrcContainerSink* sink) : m_sink(sink) {}
    ~BrcContainer() override
    {
        *m_alive = false;
        (void)WaitForLaunchesForTesting();
        m_window.reset();
    }

    bool Create(HWND parent, int, int) override
    {
        if (m_window && m_window->GetHWND())
            return true;
        if (!win::IsWindow(parent))
            return false;
        auto window = std::make_unique<BrcAddressWindow>();
        if (!window->CreateFor(parent))
            return false;
        window->SetTexts(m_openingText, m_failedText);
        m_window = std::move(window);
        return true;
    }

    HWND GetWindow() override { return m_window ? m_window->GetHWND() : nullptr; }

    bool Navigate(const char* utf8Url, int) override
    {
        const std::string url = utf8Url ? utf8Url : "";
        if (m_window)
            m_window->ShowAddress(url);
        if (!BrcIsOpenableUrl(url)) {
            QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                        << "BrcContainer: Navigate, refused an address that is not http or https ";
            Fail(url, kErrorRefusedAddress, 0);
            return false;
        }
        // The page is the desktop browser's; our window stays above the owner's other windows.
        if (m_sink)
            m_sink->BringBrowserWindowToTop(1);
        win::MessageLoop* loop = win::MessageLoop::Current();
        std::weak_ptr<bool> alive = m_alive;
        auto shared = m_output;
        m_workers.emplace_back([this, loop, alive, url, shared] {
            std::string output;
            const int code = RunLauncher(url, output);
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->text += output;
            }
            if (code == 0 || !loop)
                return;
            // Only the UI thread touches the container; it may be gone by the time this runs.
            loop->PostTask([this, alive, url, code] {
                auto token = alive.lock();
                if (!token || !*token)
                    return;
                Fail(url, code < 0 ? kErrorStartFailed : kErrorBrowserFailed, code);
            });
        });
        return true;
    }

    int Close() override
    {
        m_window.reset();
        return 0;
    }
    int Release() override { return 0; }

    void SetTexts(const std::wstring& opening, const std::wstring& failed) override
    {
        m_openingText = opening;
        m_failedText = failed;
        if (m_window)
            m_window->SetTexts(opening, failed);
    }

    BrcAddressWindow* GetAddressWindow() const override { return m_window.get(); }

    std::string WaitForLaunchesForTesting() override
    {
        for (std::thread& worker : m_workers) {
            if (worker.joinable())
                worker.join();
        }
        m_workers.clear();
        std::lock_guard<std::mutex> lock(m_output->mutex);
        return m_output->text;
    }

private:
    struct Output {
        std::mutex mutex;
        std::string text;
    };

    // Nothing opened: the window says so and the sink hears it (slot 4).
    void Fail(const std::string& url, int error, int nativeCode)
    {
        if (m_window)
            m_window->ShowFailure();
        if (m_sink)
            m_sink->NotifyNavigateError(url.c_str(), error, nativeCode);
    }

    IBrcContainerSink* m_sink = nullptr;
    std::unique_ptr<BrcAddressWindow> m_window;
    std::wstring m_openingText;
    std::wstring m_failedText;
    std::vector<std::thread> m_workers;
    std::shared_ptr<Output> m_output = std::make_shared<Output>();
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

bool BrcIsOpenableUrl(const std::string& url)
{
    size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return false;
    // Control characters never belong (the launcher gets the address as one argument).
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return false;
    // The authority runs to the path, query or fragment; its user part (up to the last "@") and
    // port are no host, so "https://?q" and "https://h@/x" are refused.
    const size_t authorityEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    std::string_view host(url.data() + hostStart, authorityEnd - hostStart);
    if (const size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    const size_t portMark = host.rfind(':');
    const size_t bracketEnd = host.rfind(']');
    if (portMark != std::string_view::npos && (bracketEnd == std::string_view::npos || portMark > bracketEnd)) {
        const std::string_view port = host.substr(portMark + 1);
        if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        host = host.substr(0, portMark);
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2); // an IPv6 literal
    return !host.empty() && host.find_first_of(" \\<>\"{}|^`[]@") == std::string_view::npos;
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
