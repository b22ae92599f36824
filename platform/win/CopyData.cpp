#include "win/CopyData.h"

#include "win/Log.h"
#include "win/MessageLoop.h"
#include "win/Window.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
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

constexpr uint32_t kRequestMagic = 0x43544251; // "QBTC"
constexpr uint32_t kReplyMagic = 0x52544251;   // "QBTR"
constexpr uint32_t kVersion = 1;
// A sender that stalls mid-frame does not hold the listener longer than this.
constexpr int kReceiveTimeoutMs = 2000;
constexpr int kDefaultSendTimeoutMs = 5000;

std::atomic<long> g_allowedPeerUid{-1};

#pragma pack(push, 1)
struct RequestHeader {
    uint32_t magic;
    uint32_t version;
    uint64_t kind;
    uint32_t size;
};
struct Reply {
    uint32_t magic;
    int64_t result;
};
#pragma pack(pop)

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

bool PeerUid(int fd, uid_t& uid)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    uid = cred.uid;
    return true;
}

} // namespace

struct CopyDataReceiver::State {
    std::wstring className;
    std::string path;
    HWND hwnd{nullptr};
    int listenFd{-1};
    int stopFd{-1};
    std::thread thread;
    std::mutex lock;
    std::condition_variable signal;
    bool stopping{false};
};

namespace {

struct Request {
    std::mutex lock;
    std::condition_variable signal;
    bool done{false};
    LRESULT result{0};
};

void ServeConnection(CopyDataReceiver::State& state, int fd)
{
    uid_t peer = 0;
    const long allowed = g_allowedPeerUid.load();
    const uid_t expected = allowed < 0 ? getuid() : static_cast<uid_t>(allowed);
    if (!PeerUid(fd, peer) || peer != expected) {
        Log(2, "CopyData: refused a sender of another user (uid " + std::to_string(peer) + ")");
        return;
    }
    SetTimeouts(fd, kReceiveTimeoutMs);
    RequestHeader header{};
    if (!ReadAll(fd, &header, sizeof(header))) {
        Log(0, "CopyData: connection closed before a frame");
        return;
    }
    if (header.magic != kRequestMagic || header.version != kVersion) {
        Log(2, "CopyData: refused a malformed frame");
        return;
    }
    if (header.size > kMaxCopyDataBytes) {
        Log(2, "CopyData: refused a frame of " + std::to_string(header.size) + " bytes (limit " +
                   std::to_string(kMaxCopyDataBytes) + ")");
        return;
    }
    auto payload = std::make_shared<std::vector<uint8_t>>(header.size);
    if (header.size > 0 && !ReadAll(fd, payload->data(), payload->size())) {
        Log(2, "CopyData: refused a truncated frame");
        return;
    }

    auto request = std::make_shared<Request>();
    const HWND hwnd = state.hwnd;
    const ULONG_PTR kind = static_cast<ULONG_PTR>(header.kind);
    MessageLoop::Current()->PostTask([request, payload, hwnd, kind] {
        COPYDATASTRUCT data;
        data.dwData = kind;
        data.cbData = static_cast<DWORD>(payload->size());
        data.lpData = payload->empty() ? nullptr : payload->data();
        const LRESULT result = SendMessage(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        std::lock_guard<std::mutex> guard(request->lock);
        request->result = result;
        request->done = true;
        request->signal.notify_all();
    });
    {
        // Wait for the UI thread, or for the receiver to stop (the UI thread may be the one
        // stopping us, so never wait for it unconditionally).
        std::unique_lock<std::mutex> lock(request->lock);
        while (!request->done) {
            {
                std::lock_guard<std::mutex> guard(state.lock);
                if (state.stopping)
                    return;
            }
            request->signal.wait_for(lock, std::chrono::milliseconds(50));
        }
    }
    Reply reply{kReplyMagic, static_cast<int64_t>(request->result)};
    if (!WriteAll(fd, &reply, sizeof(reply)))
        Log(2, "CopyData: the sender left before the answer");
}

void ListenLoop(CopyDataReceiver::State* state)
{
    pollfd fds[2] = {{state->listenFd, POLLIN, 0}, {state->stopFd, POLLIN, 0}};
    for (;;) {
        fds[0].revents = 0;
        fds[1].revents = 0;
        const int n = poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Log(3, "CopyData: poll failed: " + Errno());
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int fd = accept4(state->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ServeConnection(*state, fd);
        close(fd);
    }
}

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
    const uint64_t one = 1;
    if (write(m_state->stopFd, &one, sizeof(one)) < 0)
        Log(2, "CopyData: cannot signal the listener: " + Errno());
    if (m_state->thread.joinable())
        m_state->thread.join();
    close(m_state->listenFd);
    close(m_state->stopFd);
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

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
    if (listen(fd, 8) != 0) {
        Log(3, "CopyData: listen failed: " + Errno());
        close(fd);
        unlink(path.c_str());
        return nullptr;
    }
    const int stopFd = eventfd(0, EFD_CLOEXEC);
    if (stopFd < 0) {
        Log(3, "CopyData: eventfd failed: " + Errno());
        close(fd);
        unlink(path.c_str());
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->className = className;
    state->path = path;
    state->hwnd = hwnd;
    state->listenFd = fd;
    state->stopFd = stopFd;
    state->thread = std::thread(ListenLoop, state.get());
    Log(1, "CopyData: listening on " + path);
    return std::unique_ptr<CopyDataReceiver>(new CopyDataReceiver(std::move(state)));
}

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
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return false; // nobody listens
    }
    uid_t peer = 0;
    if (!PeerUid(fd, peer) || peer != getuid()) {
        Log(2, "CopyData: the listener belongs to another user, not sending");
        close(fd);
        return false;
    }
    SetTimeouts(fd, timeoutMs > 0 ? timeoutMs : kDefaultSendTimeoutMs);
    RequestHeader header{kRequestMagic, kVersion, static_cast<uint64_t>(kind), size};
    Reply reply{};
    const bool ok = WriteAll(fd, &header, sizeof(header)) && (size == 0 || WriteAll(fd, data, size)) &&
                    ReadAll(fd, &reply, sizeof(reply)) && reply.magic == kReplyMagic;
    close(fd);
    if (!ok) {
        Log(2, "CopyData: no answer from the running instance");
        return false;
    }
    if (result != nullptr)
        *result = static_cast<LRESULT>(reply.result);
    return true;
}

} // namespace win
