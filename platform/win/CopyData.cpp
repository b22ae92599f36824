#include "win/CopyData.h"

#include "win/CopyDataFrame.h"
#include "win/Log.h"
#include "win/MessageLoop.h"
#include "win/Window.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace win {

namespace {

// A sender has this long from its connection to the last byte of its frame; an idle or stalled
// one is dropped then, and never delays anyone else's frame, which is served side by side.
constexpr int kFrameTimeoutMs = 2000;
// Open connections at most; a new one beyond it replaces the oldest that has no answer pending
// of the process with the most.
constexpr size_t kMaxConnections = 16;
// One process's share of them: a process that floods the receiver (its frames waiting for the UI
// thread, or none sent) can hold no more, so another's hand-over always finds a slot. Its
// newcomers beyond the share replace its own oldest connection without a frame, or are refused.
constexpr size_t kMaxConnectionsPerProcess = kMaxConnections / 2;
// Connections the kernel queues before the listener accepts them: a flood of connections must
// not leave a valid sender refused (EAGAIN) while the listener catches up.
constexpr int kListenBacklog = 1024;
// While the queue is still full, a sender tries again this often within its time limit.
constexpr int kConnectRetryMs = 10;
// Connections taken from the queue in one wake-up of the listener at most.
constexpr int kAcceptsPerWake = 32;
constexpr int kDefaultSendTimeoutMs = 5000;

static_assert(kMaxCopyDataBytes == kCopyDataMaxPayload);

std::atomic<long> g_allowedPeerUid{-1};

std::string Errno()
{
    return std::strerror(errno);
}

std::string SocketFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/qbt";
    return "/tmp/qbt-" + std::to_string(getuid());
}

// The folder must be ours and private; the receiver creates it, both sides check it.
bool CheckFolder(const std::string& folder, bool create)
{
    if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Log(3, "CopyData: cannot create " + folder + ": " + Errno());
        return false;
    }
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0) {
        if (create)
            Log(3, "CopyData: cannot inspect " + folder + ": " + Errno());
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        Log(3, "CopyData: refusing " + folder + ": not a folder owned by this user");
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        if (!create || chmod(folder.c_str(), 0700) != 0) {
            Log(3, "CopyData: refusing " + folder + ": open to other users");
            return false;
        }
    }
    return true;
}

std::string SocketName(const std::wstring& className)
{
    std::string name;
    for (wchar_t c : className) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'_' || c == L'-' || c == L'.';
        name.push_back(plain ? static_cast<char>(c) : '_');
    }
    return name + ".sock";
}

bool MakeAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) {
        Log(3, "CopyData: socket path too long: " + path);
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void SetTimeouts(int fd, int timeoutMs)
{
    timeval tv{};
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

// Repeats one socket call (given the bytes done and the bytes left) until all size bytes are
// through; false on an error, a timeout or a closed peer.
template <typename Step>
bool TransferAll(size_t size, Step step)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* buffer, size_t size)
{
    auto* p = static_cast<uint8_t*>(buffer);
    return TransferAll(size, [fd, p](size_t done, size_t left) { return recv(fd, p + done, left, 0); });
}

bool WriteAll(int fd, const void* buffer, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(buffer);
    return TransferAll(size, [fd, p](size_t done, size_t left) { return send(fd, p + done, left, MSG_NOSIGNAL); });
}

bool PeerUid(int fd, uid_t& uid, pid_t* pid = nullptr)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    uid = cred.uid;
    if (pid != nullptr)
        *pid = cred.pid;
    return true;
}

void Signal(int eventFd)
{
    const uint64_t one = 1;
    if (write(eventFd, &one, sizeof(one)) < 0)
        Log(2, "CopyData: cannot wake the listener: " + Errno());
}

void Drain(int eventFd)
{
    uint64_t count = 0;
    (void)!read(eventFd, &count, sizeof(count));
}

} // namespace

struct CopyDataReceiver::State {
    std::wstring className;
    std::string path;
    HWND hwnd{nullptr};
    int listenFd{-1};
    int stopFd{-1};
    // Woken by the UI thread when it has answered a frame.
    int answerFd{-1};
    std::thread thread;
    std::mutex lock;
    bool stopping{false};
    // Answers of the UI thread by connection id, for the listener to send.
    std::vector<std::pair<uint64_t, LRESULT>> answers;

    ~State()
    {
        for (int fd : {listenFd, stopFd, answerFd})
            if (fd >= 0)
                close(fd);
    }
    bool Stopping()
    {
        std::lock_guard<std::mutex> guard(lock);
        return stopping;
    }
};

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
    int fd{-1};
    uint64_t id{0};
    pid_t pid{0};
    Clock::time_point deadline;
    CopyDataFrameDecoder decoder;
    bool awaitingAnswer{false}; // the frame is with the UI thread
};

class Listener {
public:
    Listener(CopyDataReceiver::State& state, std::weak_ptr<CopyDataReceiver::State> weak)
        : m_state(state), m_weak(std::move(weak))
    {}
    ~Listener()
    {
        for (Connection& c : m_connections)
            close(c.fd);
    }

    void Run()
    {
        std::vector<pollfd> fds;
        for (;;) {
            fds.assign({{m_state.listenFd, POLLIN, 0}, {m_state.stopFd, POLLIN, 0}, {m_state.answerFd, POLLIN, 0}});
            // A connection whose frame is with the UI thread is not read again (a hang-up would
            // otherwise wake the poll at once, over and over, until the answer comes).
            for (const Connection& c : m_connections)
                if (!c.awaitingAnswer)
                    fds.push_back({c.fd, POLLIN, 0});
            const int n = poll(fds.data(), fds.size(), NextTimeoutMs());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                Log(3, "CopyData: poll failed: " + Errno());
                return;
            }
            if (fds[1].revents != 0)
                return;
            if (fds[2].revents != 0)
                SendAnswers();
            for (size_t i = 3; i < fds.size(); ++i)
                if (fds[i].revents != 0)
                    ReadFrom(fds[i].fd);
            DropExpired();
            Sweep();
            if ((fds[0].revents & POLLIN) != 0)
                AcceptAll();
        }
    }

private:
    int NextTimeoutMs() const
    {
        const Clock::time_point now = Clock::now();
        long long best = -1;
        for (const Connection& c : m_connections) {
            if (c.awaitingAnswer)
                continue;
            const long long left = std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count() + 1);
            if (best < 0 || left < best)
                best = left;
        }
        return static_cast<int>(std::min<long long>(best, kFrameTimeoutMs));
    }

    Connection* Find(int fd)
    {
        for (Connection& c : m_connections)
            if (c.fd == fd)
                return &c;
        return nullptr;
    }

    // Closes at once; the entry goes in Sweep.
    static void Drop(Connection& c)
    {
        if (c.fd >= 0)
            close(c.fd);
        c.fd = -1;
    }

    void Sweep()
    {
        m_connections.erase(
            std::remove_if(m_connections.begin(), m_connections.end(), [](const Connection& c) { return c.fd < 0; }),
            m_connections.end());
    }

    // A bounded number each wake-up: a flood that refills the queue as fast as it drains would
    // otherwise keep the listener here, and no answer would go out nor frame be read meanwhile.
    void AcceptAll()
    {
        for (int accepted = 0; accepted < kAcceptsPerWake; ++accepted) {
            const int fd = accept4(m_state.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                return; // EAGAIN: none left (or a connection that went away meanwhile)
            }
            uid_t peer = 0;
            pid_t pid = 0;
            const long allowed = g_allowedPeerUid.load();
            const uid_t expected = allowed < 0 ? getuid() : static_cast<uid_t>(allowed);
            if (!PeerUid(fd, peer, &pid) || peer != expected) {
                Log(2, "CopyData: refused a sender of another user (uid " + std::to_string(peer) + ")");
                close(fd);
                continue;
            }
            if (CountOf(pid) >= kMaxConnectionsPerProcess && !DropOldestOf(pid)) {
                Log(2, "CopyData: refused a connection: every slot of its process waits for an answer");
                close(fd);
                continue;
            }
            if (m_connections.size() >= kMaxConnections && !DropOldestOf(BusiestProcess())) {
                Log(2, "CopyData: refused a connection: every slot waits for an answer");
                close(fd);
                continue;
            }
            Connection c;
            c.fd = fd;
            c.pid = pid;
            c.id = m_nextId++;
            c.deadline = Clock::now() + std::chrono::milliseconds(kFrameTimeoutMs);
            m_connections.push_back(std::move(c));
            // A sender writes its frame as soon as it is connected: read it now, before a flood
            // of newcomers could make this one the oldest and replace it.
            ReadFrom(fd);
            Sweep();
        }
    }

    [[nodiscard]] size_t CountOf(pid_t pid) const
    {
        return static_cast<size_t>(std::count_if(m_connections.begin(), m_connections.end(),
                                                 [pid](const Connection& c) { return c.fd >= 0 && c.pid == pid; }));
    }

    // The process with the most connections still without a whole frame.
    [[nodiscard]] pid_t BusiestProcess() const
    {
        pid_t busiest = 0;
        size_t most = 0;
        for (const Connection& c : m_connections) {
            if (c.fd < 0 || c.awaitingAnswer)
                continue;
            const size_t count = static_cast<size_t>(
                std::count_if(m_connections.begin(), m_connections.end(), [&c](const Connection& other) {
                    return other.fd >= 0 && !other.awaitingAnswer && other.pid == c.pid;
                }));
            if (count > most) {
                most = count;
                busiest = c.pid;
            }
        }
        return busiest;
    }

    // Makes room for a newcomer: the process's oldest connection still without a whole frame goes.
    bool DropOldestOf(pid_t pid)
    {
        for (Connection& c : m_connections) {
            if (!c.awaitingAnswer && c.fd >= 0 && c.pid == pid) {
                Log(2, "CopyData: too many open connections; dropped the oldest");
                Drop(c);
                Sweep();
                return true;
            }
        }
        return false;
    }

    void DropExpired()
    {
        const Clock::time_point now = Clock::now();
        for (Connection& c : m_connections) {
            if (c.fd < 0 || c.awaitingAnswer || now < c.deadline)
                continue;
            Log(c.decoder.Started() ? 2 : 0, c.decoder.Started()
                                                 ? "CopyData: refused a frame that did not arrive in time"
                                                 : "CopyData: dropped a connection that sent nothing");
            Drop(c);
        }
    }

    void ReadFrom(int fd)
    {
        Connection* c = Find(fd);
        if (c == nullptr || c->awaitingAnswer)
            return;
        uint8_t buffer[4096];
        while (c->decoder.GetStatus() == CopyDataFrameDecoder::Status::NeedMore) {
            const ssize_t n = recv(c->fd, buffer, sizeof(buffer), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n <= 0) {
                if (c->decoder.Started())
                    Log(2, "CopyData: refused a truncated frame");
                else
                    Log(0, "CopyData: connection closed before a frame");
                Drop(*c);
                return;
            }
            // Bytes after the one frame are not ours to read.
            (void)c->decoder.Feed(buffer, static_cast<size_t>(n));
        }
        switch (c->decoder.GetStatus()) {
        case CopyDataFrameDecoder::Status::Malformed:
            Log(2, "CopyData: refused a malformed frame");
            Drop(*c);
            return;
        case CopyDataFrameDecoder::Status::TooLarge:
            Log(2, "CopyData: refused a frame of " + std::to_string(c->decoder.DeclaredSize()) + " bytes (limit " +
                       std::to_string(kMaxCopyDataBytes) + ")");
            Drop(*c);
            return;
        case CopyDataFrameDecoder::Status::Complete:
            Deliver(*c);
            return;
        case CopyDataFrameDecoder::Status::NeedMore:
            return;
        }
    }

    // Hands the frame to the UI thread, which sends WM_COPYDATA and gives the result back.
    void Deliver(Connection& c)
    {
        auto payload = std::make_shared<std::vector<uint8_t>>(c.decoder.Payload());
        const HWND hwnd = m_state.hwnd;
        const auto kind = static_cast<ULONG_PTR>(c.decoder.Kind());
        const uint64_t id = c.id;
        std::weak_ptr<CopyDataReceiver::State> weak = m_weak;
        const bool posted = MessageLoop::Current()->PostTask([weak, id, payload, hwnd, kind] {
            // The receiver may be gone by now (its window destroyed): then nobody waits.
            if (std::shared_ptr<CopyDataReceiver::State> alive = weak.lock(); !alive || alive->Stopping())
                return;
            COPYDATASTRUCT data;
            data.dwData = kind;
            data.cbData = static_cast<DWORD>(payload->size());
            data.lpData = payload->empty() ? nullptr : payload->data();
            const LRESULT result = SendMessage(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
            std::shared_ptr<CopyDataReceiver::State> state = weak.lock();
            if (!state)
                return;
            {
                std::lock_guard<std::mutex> guard(state->lock);
                if (state->stopping)
                    return;
                state->answers.emplace_back(id, result);
            }
            Signal(state->answerFd);
        });
        if (!posted) {
            Log(2, "CopyData: cannot hand the frame to the UI thread");
            Drop(c);
            return;
        }
        c.awaitingAnswer = true;
    }

    void SendAnswers()
    {
        Drain(m_state.answerFd);
        std::vector<std::pair<uint64_t, LRESULT>> answers;
        {
            std::lock_guard<std::mutex> guard(m_state.lock);
            answers.swap(m_state.answers);
        }
        for (const auto& [id, result] : answers) {
            for (Connection& c : m_connections) {
                if (c.id != id || c.fd < 0)
                    continue;
                // Twelve bytes into an empty socket buffer: a non-blocking send takes them whole.
                const std::string reply = EncodeCopyDataReply(static_cast<int64_t>(result));
                if (send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size()))
                    Log(2, "CopyData: the sender left before the answer");
                Drop(c);
            }
        }
        Sweep();
    }

    CopyDataReceiver::State& m_state;
    std::weak_ptr<CopyDataReceiver::State> m_weak;
    std::vector<Connection> m_connections;
    uint64_t m_nextId{1};
};

} // namespace

std::string CopyDataSocketPath(const std::wstring& className)
{
    return SocketFolder() + "/" + SocketName(className);
}

void CopyDataReceiver::SetAllowedPeerUidForTesting(long uid)
{
    g_allowedPeerUid.store(uid);
}

CopyDataReceiver::CopyDataReceiver(std::shared_ptr<State> state) : m_state(std::move(state)) {}

CopyDataReceiver::~CopyDataReceiver()
{
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->stopping = true;
    }
    Signal(m_state->stopFd);
    if (m_state->thread.joinable())
        m_state->thread.join();
    // The rest of the state may live on a little in a task of the UI thread; the socket goes now.
    close(m_state->listenFd);
    m_state->listenFd = -1;
    unlink(m_state->path.c_str());
}

std::unique_ptr<CopyDataReceiver> CopyDataReceiver::Start(const std::wstring& className, HWND hwnd)
{
    // Make sure the UI thread owns the loop before the listener thread ever posts to it.
    (void)MessageLoop::Current();
    const std::string folder = SocketFolder();
    if (!CheckFolder(folder, true))
        return nullptr;
    const std::string path = CopyDataSocketPath(className);
    sockaddr_un addr{};
    if (!MakeAddress(path, addr))
        return nullptr;

    // Non-blocking: the listener accepts until none is left, then goes back to its poll.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        Log(3, "CopyData: socket failed: " + Errno());
        return nullptr;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        if (errno != EADDRINUSE) {
            Log(3, "CopyData: bind " + path + " failed: " + Errno());
            close(fd);
            return nullptr;
        }
        // Someone's socket file: a live instance answers a connect, a crashed one's does not.
        const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool live = probe >= 0 && connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
        if (probe >= 0)
            close(probe);
        if (live) {
            Log(1, "CopyData: another instance already listens on " + path);
            close(fd);
            return nullptr;
        }
        Log(1, "CopyData: removing stale socket " + path);
        unlink(path.c_str());
        if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
            Log(3, "CopyData: bind " + path + " failed: " + Errno());
            close(fd);
            return nullptr;
        }
    }
    chmod(path.c_str(), 0600);
    if (listen(fd, kListenBacklog) != 0) {
        Log(3, "CopyData: listen failed: " + Errno());
        close(fd);
        unlink(path.c_str());
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->className = className;
    state->path = path;
    state->hwnd = hwnd;
    state->listenFd = fd;
    state->stopFd = eventfd(0, EFD_CLOEXEC);
    state->answerFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->stopFd < 0 || state->answerFd < 0) {
        Log(3, "CopyData: eventfd failed: " + Errno());
        unlink(path.c_str());
        return nullptr; // the state closes what it holds
    }
    state->thread = std::thread([raw = state.get(), weak = std::weak_ptr<State>(state)] {
        Listener listener(*raw, weak);
        listener.Run();
    });
    Log(1, "CopyData: listening on " + path);
    return std::unique_ptr<CopyDataReceiver>(new CopyDataReceiver(std::move(state)));
}

namespace {

enum class Attempt {
    Answered,
    NotTaken,      // the receiver closed the connection before it had the frame: busy, try again
    NobodyListens, // no socket, or one left behind that nobody listens on: no instance runs
    Failed,        // another user's socket, no time left, or a broken exchange
};

using Deadline = std::chrono::steady_clock::time_point;

int RemainingMs(Deadline deadline)
{
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count()));
}

// One connection: connect (again while the queue is full), send the frame, read the answer.
Attempt SendOnce(const sockaddr_un& addr, const std::string& frame, Deadline deadline, int64_t& answer)
{
    int fd = -1;
    for (;;) {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return Attempt::Failed;
        // Also bounds the connect, which waits while the listener's queue is full.
        SetTimeouts(fd, std::max(1, RemainingMs(deadline)));
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
            break;
        const int error = errno;
        close(fd);
        if (error == ENOENT || error == ECONNREFUSED)
            return Attempt::NobodyListens;
        // A full queue (EAGAIN) is a busy listener, not a missing one: try again in time.
        if ((error != EAGAIN && error != EINTR) || RemainingMs(deadline) <= 0) {
            if (error == EAGAIN)
                Log(2, "CopyData: the running instance's queue stayed full; not sent");
            return Attempt::Failed; // not in time
        }
        (void)poll(nullptr, 0, std::min(kConnectRetryMs, RemainingMs(deadline)));
    }
    SetTimeouts(fd, std::max(1, RemainingMs(deadline)));
    uid_t peer = 0;
    if (!PeerUid(fd, peer) || peer != getuid()) {
        Log(2, "CopyData: the listener belongs to another user, not sending");
        close(fd);
        return Attempt::Failed;
    }
    uint8_t reply[kCopyDataReplyBytes] = {};
    errno = 0; // a hang-up ends a transfer without setting it
    const bool written = WriteAll(fd, frame.data(), frame.size());
    const int writeError = written ? 0 : errno;
    errno = 0;
    const bool read = written && ReadAll(fd, reply, sizeof(reply));
    const int readError = read ? 0 : errno;
    close(fd);
    if (read && DecodeCopyDataReply(reply, sizeof(reply), answer))
        return Attempt::Answered;
    if (read)
        return Attempt::Failed; // an answer, but not one of ours
    // A receiver flooded with connections drops the oldest that has not sent its frame yet; a
    // hang-up before any answer means the frame was not taken. A timeout leaves no time anyway.
    const int error = written ? readError : writeError;
    const bool hungUp = error == 0 || error == EPIPE || error == ECONNRESET;
    return hungUp && RemainingMs(deadline) > 0 ? Attempt::NotTaken : Attempt::Failed;
}

} // namespace

bool SendCopyDataToRunningInstance(const std::wstring& className, ULONG_PTR kind, const void* data, DWORD size,
                                   LRESULT* result, int timeoutMs)
{
    if (size > kMaxCopyDataBytes || (size > 0 && data == nullptr)) {
        Log(2, "CopyData: refusing to send " + std::to_string(size) + " bytes");
        return false;
    }
    if (!CheckFolder(SocketFolder(), false))
        return false;
    sockaddr_un addr{};
    if (!MakeAddress(CopyDataSocketPath(className), addr))
        return false;
    const Deadline deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : kDefaultSendTimeoutMs);
    const std::string frame = EncodeCopyDataRequest(static_cast<uint64_t>(kind), data, size);
    int64_t answer = 0;
    Attempt attempt = Attempt::Failed;
    int tries = 0;
    // Sent again, within the time limit, until the running instance takes the frame.
    while ((attempt = SendOnce(addr, frame, deadline, answer)) == Attempt::NotTaken) {
        ++tries;
        (void)poll(nullptr, 0, std::min(kConnectRetryMs, RemainingMs(deadline)));
    }
    if (attempt == Attempt::NobodyListens) {
        Log(1, "CopyData: no running instance");
        return false;
    }
    if (attempt != Attempt::Answered) {
        Log(2, "CopyData: no answer from the running instance" +
                   (tries > 0 ? " after " + std::to_string(tries + 1) + " tries" : std::string()));
        return false;
    }
    if (tries > 0)
        Log(1, "CopyData: the running instance took the frame at try " + std::to_string(tries + 1));
    if (result != nullptr)
        *result = static_cast<LRESULT>(answer);
    return true;
}

} // namespace win
