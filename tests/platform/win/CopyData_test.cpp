#include "WinTestSupport.h"

#include "win/CopyData.h"
#include "win/TopLevelWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct CopyRecord {
    ULONG_PTR kind;
    std::string bytes;
    bool operator==(const CopyRecord&) const = default;
};

class ReceivingWindow : public win::TopLevelWindow {
public:
    std::vector<CopyRecord> records;
    size_t quitAfter = 0;

    LRESULT HandleMessage(UINT msg, WPARAM, LPARAM lParam, bool& handled) override
    {
        if (msg != WM_COPYDATA)
            return 0;
        handled = true;
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        records.push_back({data->dwData, std::string(static_cast<const char*>(data->lpData), data->cbData)});
        if (records.size() == quitAfter)
            win::MessageLoop::PostQuit(0);
        return static_cast<LRESULT>(100 + data->cbData);
    }
};

// These exchanges run on real threads and sockets; the loop runs on the real clock with a
// safety timer so a fault fails the test instead of hanging it.
class CopyDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qbt_copydata_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_runtime = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old ? old : "";
        m_hadRuntime = old != nullptr;
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        className = L"qbt_test_wnd_" + std::to_wstring(getpid());
    }
    void TearDown() override
    {
        win::CopyDataReceiver::SetAllowedPeerUidForTesting(-1);
        if (m_hadRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_runtime);
        Drain();
    }

    int RunWithSafetyTimer()
    {
        const UINT_PTR safety = win::SetThreadTimer(20000, [](UINT_PTR) { win::MessageLoop::PostQuit(-1); });
        const int code = win::MessageLoop::Current()->Run();
        win::KillThreadTimer(safety);
        return code;
    }

    // Runs body in a child process while this process's loop serves the receiver, and gives the
    // child's exit code (-1 when it did not exit).
    int ServeChild(const std::function<int()>& body)
    {
        const pid_t child = fork();
        if (child < 0)
            return -1;
        if (child == 0)
            _exit(body());
        EXPECT_EQ(RunWithSafetyTimer(), 0);
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    std::wstring className;

private:
    std::string m_runtime;
    std::string m_oldRuntime;
    bool m_hadRuntime = false;
};

TEST_F(CopyDataTest, AnotherProcessHandsOverInOrderWithKindAndBytes)
{
    ReceivingWindow window;
    ASSERT_TRUE(window.Create(className, L"receiver", 0, true));
    window.quitAfter = 3;
    struct stat st {};
    ASSERT_EQ(stat((std::string(std::getenv("XDG_RUNTIME_DIR")) + "/qbt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string texts[] = {"first", std::string("with\0nul", 8), "third url"};
        int failures = 0;
        for (size_t i = 0; i < 3; ++i) {
            LRESULT result = 0;
            if (!win::SendCopyDataToRunningInstance(className, i + 1, texts[i].data(),
                                                    static_cast<DWORD>(texts[i].size()), &result, 5000) ||
                result != static_cast<LRESULT>(100 + texts[i].size()))
                ++failures;
        }
        _exit(failures);
    }
    EXPECT_EQ(RunWithSafetyTimer(), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<CopyRecord> expected = {{1, "first"}, {2, std::string("with\0nul", 8)}, {3, "third url"}};
    EXPECT_EQ(window.records, expected);
}

TEST_F(CopyDataTest, NobodyListeningAndStaleSocket)
{
    LRESULT result = 0;
    LogCapture log;
    EXPECT_FALSE(win::SendCopyDataToRunningInstance(className, 1, "x", 1, &result, 1000));

    // A crashed instance's socket file: bound, never listening, left behind.
    const std::string path = win::CopyDataSocketPath(className);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    chmod(std::filesystem::path(path).parent_path().c_str(), 0700);
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        close(fd);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(win::SendCopyDataToRunningInstance(className, 1, "x", 1, &result, 1000));
    // No instance running is the usual start, not a fault: said at info level.
    EXPECT_LE(log.HighestLevel(), 1);
    EXPECT_TRUE(log.Contains("CopyData: no running instance"));

    ReceivingWindow window;
    ASSERT_TRUE(window.Create(className, L"receiver", 0, true));
    window.quitAfter = 1;
    // A second listener for the same class sees the live one and stays out.
    EXPECT_EQ(win::CopyDataReceiver::Start(className, window.GetHWND()), nullptr);

    bool sent = false;
    std::thread sender([&] { sent = win::SendCopyDataToRunningInstance(className, 1, "hello", 5, &result, 5000); });
    EXPECT_EQ(RunWithSafetyTimer(), 0);
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(result, 105);

    window.Destroy();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(win::SendCopyDataToRunningInstance(className, 1, "x", 1, &result, 1000));
}

int ConnectRaw(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Writes raw bytes to the receiver and waits until it hangs up; true when it answered anything.
bool SendRaw(const std::string& path, const std::string& bytes)
{
    const int fd = ConnectRaw(path);
    if (fd < 0)
        return false;
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char reply[16];
    const ssize_t n = recv(fd, reply, sizeof(reply), 0);
    close(fd);
    return n > 0;
}

std::string Header(uint32_t magic, uint32_t version, uint64_t kind, uint32_t size)
{
    std::string h(20, '\0');
    std::memcpy(&h[0], &magic, 4);
    std::memcpy(&h[4], &version, 4);
    std::memcpy(&h[8], &kind, 8);
    std::memcpy(&h[16], &size, 4);
    return h;
}

// True when the receiver hangs up on fd within timeoutMs.
bool HungUpWithin(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return false;
    char byte = 0;
    return recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// Idle connections (more than the receiver keeps open) and a sender stalled mid-frame, all of the
// same user, must not delay a valid hand-over; and the stalled one, though it keeps adding a byte
// now and then, is dropped once its whole frame is overdue.
TEST_F(CopyDataTest, IdleAndSlowConnectionsDoNotDelayAHandOver)
{
    LogCapture log;
    ReceivingWindow window;
    ASSERT_TRUE(window.Create(className, L"receiver", 0, true));
    window.quitAfter = 1;
    const std::string path = win::CopyDataSocketPath(className);

    const int exitCode = ServeChild([&] {
        std::vector<int> idle;
        for (int i = 0; i < 24; ++i)
            idle.push_back(ConnectRaw(path));
        const int slow = ConnectRaw(path);
        const std::string frame = Header(0x43544251, 1, 1, 4) + "slow";
        size_t sent = 0;
        if (slow < 0 || send(slow, frame.data(), 1, MSG_NOSIGNAL) != 1)
            return 8;
        ++sent;
        int failures = 0;
        // Well under what the idle ones could hold a one-at-a-time listener (2 s each).
        LRESULT result = 0;
        if (!win::SendCopyDataToRunningInstance(className, 7, "url", 3, &result, 3000))
            failures |= 1;
        else if (result != 103)
            failures |= 2;
        // A byte every 400 ms would keep a per-read limit from ever firing; the frame's own
        // deadline (2 s) must end it well before the last byte.
        bool dropped = false;
        while (!dropped && sent < frame.size()) {
            dropped = HungUpWithin(slow, 400);
            if (!dropped && send(slow, frame.data() + sent, 1, MSG_NOSIGNAL) == 1)
                ++sent;
        }
        if (!dropped || sent >= frame.size())
            failures |= 4;
        for (int fd : idle)
            if (fd >= 0)
                close(fd);
        close(slow);
        return failures;
    });
    EXPECT_EQ(exitCode, 0) << "1: no answer in time, 2: wrong answer, 4: stalled frame kept";
    EXPECT_EQ(window.records, (std::vector<CopyRecord>{{7, "url"}}));
    EXPECT_TRUE(log.Contains("too many open connections"));
    EXPECT_TRUE(log.Contains("did not arrive in time"));
}

// A flood of same-user connections, far more than the receiver keeps open, opened as fast as
// they go and held: none is refused by a full queue, and a valid hand-over among them is served.
TEST_F(CopyDataTest, AConnectionFloodNeitherRefusesConnectionsNorAValidHandOver)
{
    ReceivingWindow window;
    ASSERT_TRUE(window.Create(className, L"receiver", 0, true));
    window.quitAfter = 1;
    const std::string path = win::CopyDataSocketPath(className);
    const int exitCode = ServeChild([&] {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        std::vector<int> flood;
        int refused = 0;
        for (int i = 0; i < 400; ++i) {
            // Non-blocking: a full queue answers EAGAIN at once instead of waiting for room.
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
                ++refused;
                close(fd);
                continue;
            }
            flood.push_back(fd);
        }
        int failures = refused > 0 ? 1 : 0;
        LRESULT result = 0;
        if (!win::SendCopyDataToRunningInstance(className, 9, "vexarooms://x", 13, &result, 4000) || result != 113)
            failures |= 2;
        for (int fd : flood)
            close(fd);
        return failures;
    });
    EXPECT_EQ(exitCode, 0) << "1: a connection refused by a full queue, 2: the hand-over failed";
    EXPECT_EQ(window.records, (std::vector<CopyRecord>{{9, "vexarooms://x"}}));
}

// Counts the frames of one kind and ends the loop when `quitAfterLaunches` of them came.
class LaunchWindow : public ReceivingWindow {
public:
    ULONG_PTR launchKind = 3;
    size_t launches = 0;
    size_t quitAfterLaunches = 0;
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        const LRESULT result = ReceivingWindow::HandleMessage(msg, wParam, lParam, handled);
        if (msg == WM_COPYDATA && reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData == launchKind &&
            ++launches == quitAfterLaunches)
            win::MessageLoop::PostQuit(0);
        return result;
    }
};

// Launches hand their URLs over, each within the real hand-over's time limit, while another
// process floods the receiver with connections from several threads that send frames of their own
// and never read the answers: the flood cannot take every slot from the launches, and every
// launch URL arrives, once and in order. A few seconds at most.
TEST_F(CopyDataTest, EveryLaunchUrlArrivesThroughAConnectionFlood)
{
    LaunchWindow window;
    ASSERT_TRUE(window.Create(className, L"receiver", 0, true));
    constexpr int kLaunches = 8;
    window.quitAfterLaunches = kLaunches;
    const std::string path = win::CopyDataSocketPath(className);
    const auto url = [](int i) { return "vexarooms://join?email=room" + std::to_string(i) + "@example"; };
    const int exitCode = ServeChild([&] {
        const pid_t flooder = fork();
        if (flooder < 0)
            return 100;
        if (flooder == 0) {
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
            const std::string frame = Header(0x43544251, 1, 77, 5) + "flood";
            const auto flood = [&] {
                std::vector<int> open;
                for (;;) {
                    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
                        send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()))
                        open.push_back(fd);
                    else
                        close(fd);
                    if (open.size() > 100) {
                        close(open.front());
                        open.erase(open.begin());
                    }
                }
            };
            std::thread second(flood);
            std::thread third(flood);
            flood(); // until it is killed
        }
        // The flood is under way before the first launch.
        (void)poll(nullptr, 0, 100);
        int failures = 0;
        for (int i = 0; i < kLaunches; ++i) {
            const std::string text = url(i);
            LRESULT result = 0;
            if (!win::SendCopyDataToRunningInstance(className, 3, text.c_str(), static_cast<DWORD>(text.size()),
                                                    &result, 5000) ||
                result != static_cast<LRESULT>(100 + text.size()))
                ++failures;
        }
        kill(flooder, SIGKILL);
        waitpid(flooder, nullptr, 0);
        return failures;
    });
    EXPECT_EQ(exitCode, 0) << "launch URLs not handed over";
    std::vector<CopyRecord> launches;
    for (const CopyRecord& record : window.records)
        if (record.kind == 3)
            launches.push_back(record);
    std::vector<CopyRecord> expected;
    for (int i = 0; i < kLaunches; ++i)
        expected.push_back({3, url(i)});
    EXPECT_EQ(launches, expected);
}

TEST_F(CopyDataTest, BadFramesAndForeignUsersAreRefusedAndTheReceiverKeepsRunning)
{
    LogCapture log;
    ReceivingWindow window;
    ASSERT_TRUE(window.Create(className, L"receiver", 0, true));
    const std::string path = win::CopyDataSocketPath(className);

    struct Row {
        const char* what;
        std::string bytes;
        const char* logLine;
    };
    const Row rows[] = {
        {"bad magic", Header(0x12345678, 1, 1, 3) + "abc", "malformed frame"},
        {"bad version", Header(0x43544251, 9, 1, 3) + "abc", "malformed frame"},
        {"over the cap", Header(0x43544251, 1, 1, win::kMaxCopyDataBytes + 1), "limit"},
        {"short payload", Header(0x43544251, 1, 1, 10) + "abc", "truncated"},
    };
    for (const Row& row : rows) {
        bool answered = true;
        std::thread raw([&] {
            std::string bytes = row.bytes;
            if (std::string(row.what) == "short payload") {
                // Send part of the payload, then hang up half-way.
                const int fd = ConnectRaw(path);
                send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                shutdown(fd, SHUT_WR);
                char reply[16];
                answered = recv(fd, reply, sizeof(reply), 0) > 0;
                close(fd);
                return;
            }
            answered = SendRaw(path, bytes);
        });
        raw.join();
        EXPECT_FALSE(answered) << row.what;
        EXPECT_TRUE(log.Contains(row.logLine)) << row.what;
    }
    EXPECT_TRUE(window.records.empty());

    // A sender of another user (simulated: the receiver expects a different uid).
    win::CopyDataReceiver::SetAllowedPeerUidForTesting(static_cast<long>(getuid()) + 1);
    LRESULT result = 0;
    EXPECT_FALSE(win::SendCopyDataToRunningInstance(className, 1, "x", 1, &result, 2000));
    EXPECT_TRUE(log.Contains("refused a sender of another user"));
    win::CopyDataReceiver::SetAllowedPeerUidForTesting(-1);

    // Too large to send at all.
    const std::string big(win::kMaxCopyDataBytes + 1, 'x');
    EXPECT_FALSE(
        win::SendCopyDataToRunningInstance(className, 1, big.data(), static_cast<DWORD>(big.size()), &result, 2000));

    // Still serving.
    window.quitAfter = 1;
    bool sent = false;
    std::thread sender([&] { sent = win::SendCopyDataToRunningInstance(className, 4, "ok", 2, &result, 5000); });
    EXPECT_EQ(RunWithSafetyTimer(), 0);
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(window.records, (std::vector<CopyRecord>{{4, "ok"}}));
}

} // namespace
