#include "bsx/IPCChannel.h"

#include "bsx/Logging.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tnx_ipc {

namespace {

std::atomic<long> g_allowedPeerUid{-1};

void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint32_t Get32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The folder must be a folder of this user that nobody else may enter.
bool CheckFolder(const std::string& folder, bool create)
{
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        QBT_LOG(3) << "[IPCChannel] cannot create " << folder << ": " << std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        QBT_LOG(3) << "[IPCChannel] refusing " << folder << ": not a folder owned by this user";
        return false;
    }
    if ((st.st_mode & 077) != 0 && (!create || ::chmod(folder.c_str(), 0700) != 0)) {
        QBT_LOG(3) << "[IPCChannel] refusing " << folder << ": open to other users";
        return false;
    }
    return true;
}

bool MakeAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) {
        QBT_LOG(3) << "[IPCChannel] socket path too long: " << path;
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The peer's credentials; false when they cannot be read or the user is not the one allowed.
bool CheckPeer(int fd, int32_t& pid)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        QBT_LOG(3) << "[IPCChannel] cannot read the peer's credentials";
        return false;
    }
    const long allowed = g_allowedPeerUid.load();
    const uid_t expected = allowed < 0 ? ::getuid() : static_cast<uid_t>(allowed);
    if (cred.uid != expected) {
        QBT_LOG(3) << "[IPCChannel] refused a peer of another user (uid " << static_cast<unsigned>(cred.uid) << ")";
        return false;
    }
    pid = cred.pid;
    return true;
}

enum class ReadResult {
    Ok,
    Closed,
    Stopped,
    Failed
};

// Reads exactly size bytes, waking up when the channel stops.
ReadResult ReadExact(int fd, int stopFd, uint8_t* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return ReadResult::Failed;
        }
        if (fds[1].revents != 0)
            return ReadResult::Stopped;
        const ssize_t n = ::recv(fd, buffer + done, size - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n == 0)
            return ReadResult::Closed;
        if (n < 0)
            return ReadResult::Failed;
        done += static_cast<size_t>(n);
    }
    return ReadResult::Ok;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string SafeName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        out.push_back(plain ? c : '_');
    }
    return out;
}

} // namespace

std::string EncodeFrame(int32_t id, const std::string& body)
{
    if (body.size() > kMaxFrameBody)
        return {};
    std::string out;
    out.reserve(kFrameHeaderSize + body.size());
    Put32(out, kFrameMagic);
    Put16(out, kFrameVersion);
    Put16(out, 0);
    Put32(out, static_cast<uint32_t>(id));
    Put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    return out;
}

bool DecodeFrameHeader(const uint8_t* p, FrameHeader& out, std::string& reason)
{
    FrameHeader h;
    h.magic = Get32(p);
    h.version = static_cast<uint16_t>(p[4] | (p[5] << 8));
    h.reserved = static_cast<uint16_t>(p[6] | (p[7] << 8));
    h.id = static_cast<int32_t>(Get32(p + 8));
    h.length = Get32(p + 12);
    if (h.magic != kFrameMagic) {
        reason = "bad magic";
        return false;
    }
    if (h.version != kFrameVersion || h.reserved != 0) {
        reason = "unknown version " + std::to_string(h.version);
        return false;
    }
    if (h.length > kMaxFrameBody) {
        reason = "oversized frame of " + std::to_string(h.length) + " bytes";
        return false;
    }
    out = h;
    return true;
}

void CIPCChannelThread::GenChannelName(const Bsx::CStringT& prefix, uint32_t pid, Bsx::CStringT& name)
{
    name = prefix + Bsx::CStringT(std::to_wstring(pid));
}

std::string CIPCChannelThread::SocketFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/qbt";
    return "/tmp/qbt-" + std::to_string(::getuid());
}

std::string CIPCChannelThread::SocketPath(const std::string& name)
{
    return SocketFolder() + "/" + SafeName(name) + ".ipc";
}

void CIPCChannelThread::SetAllowedPeerUidForTesting(long uid)
{
    g_allowedPeerUid = uid;
}

CIPCChannelThread::CIPCChannelThread(const std::string& name, int mode, Listener* listener, int)
    : m_name(name), m_path(SocketPath(name)), m_mode(mode), m_listener(listener)
{
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
}

CIPCChannelThread::~CIPCChannelThread()
{
    Stop();
    if (m_pendingFd >= 0)
        ::close(m_pendingFd);
    if (m_stopFd >= 0)
        ::close(m_stopFd);
}

int CIPCChannelThread::IsServerGood()
{
    if (m_mode == MODE_SERVER)
        return 1;
    if (m_pendingFd >= 0)
        return 1;
    if (!CheckFolder(SocketFolder(), false))
        return 0;
    sockaddr_un addr{};
    if (!MakeAddress(m_path, addr))
        return 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return 0;
    }
    int32_t pid = 0;
    if (!CheckPeer(fd, pid)) {
        ::close(fd);
        return 0;
    }
    m_pendingFd = fd;
    m_pendingPid = pid;
    return 1;
}

bool CIPCChannelThread::Start()
{
    if (m_thread.joinable() || m_stopFd < 0)
        return false;
    m_stopping = false;
    if (m_mode == MODE_CLIENT) {
        if (m_pendingFd < 0 && !IsServerGood())
            return false;
        const int fd = m_pendingFd;
        const int32_t pid = m_pendingPid;
        m_pendingFd = -1;
        SetConnection(fd);
        m_thread = std::thread([this, fd, pid] { Serve(fd, pid); });
        return true;
    }
    if (!CheckFolder(SocketFolder(), true))
        return false;
    sockaddr_un addr{};
    if (!MakeAddress(m_path, addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A socket file left by a server that died does not block a new one; a live one does.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        QBT_LOG(3) << "[IPCChannel] another server already serves " << m_name;
        ::close(fd);
        return false;
    }
    ::unlink(m_path.c_str());
    ::close(fd);
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(m_listenFd, 4) != 0) {
        QBT_LOG(3) << "[IPCChannel] cannot serve " << m_name << ": " << std::strerror(errno);
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    ::chmod(m_path.c_str(), 0600);
    m_thread = std::thread([this] { ServerLoop(); });
    return true;
}

void CIPCChannelThread::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    const uint64_t one = 1;
    (void)!::write(m_stopFd, &one, sizeof(one));
    m_thread.join();
    uint64_t drained = 0;
    (void)!::read(m_stopFd, &drained, sizeof(drained));
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        ::unlink(m_path.c_str());
    }
}

int CIPCChannelThread::SendMessage(Bsx::BsxMQ_Msg* msg)
{
    std::unique_ptr<Bsx::BsxMQ_Msg> owned(msg);
    if (!owned)
        return 0;
    const std::string frame = EncodeFrame(owned->GetId(), owned->GetData());
    if (frame.empty()) {
        QBT_LOG(3) << "[IPCChannel] refused to send an oversized message, id " << owned->GetId();
        return 0;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_connFd < 0)
        return 0;
    return WriteAll(m_connFd, frame) ? 1 : 0;
}

void CIPCChannelThread::DropConnection()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_connFd >= 0)
        ::shutdown(m_connFd, SHUT_RDWR);
}

bool CIPCChannelThread::IsConnected() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_connFd >= 0;
}

void CIPCChannelThread::SetConnection(int fd)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_connFd = fd;
}

void CIPCChannelThread::CloseConnection()
{
    int fd = -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        fd = m_connFd;
        m_connFd = -1;
    }
    if (fd >= 0)
        ::close(fd);
}

void CIPCChannelThread::ServerLoop()
{
    while (!m_stopping) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        int32_t pid = 0;
        if (!CheckPeer(fd, pid)) {
            ::close(fd);
            continue;
        }
        SetConnection(fd);
        Serve(fd, pid);
    }
}

void CIPCChannelThread::Serve(int fd, int32_t peerPid)
{
    if (m_listener)
        m_listener->OnChannelConnected(peerPid);
    ReadLoop(fd);
    CloseConnection();
    if (!m_stopping && m_listener)
        m_listener->OnChannelError();
}

void CIPCChannelThread::ReadLoop(int fd)
{
    std::string body;
    while (!m_stopping) {
        uint8_t header[kFrameHeaderSize];
        ReadResult r = ReadExact(fd, m_stopFd, header, sizeof(header));
        if (r != ReadResult::Ok)
            return;
        FrameHeader h;
        std::string reason;
        if (!DecodeFrameHeader(header, h, reason)) {
            QBT_LOG(3) << "[IPCChannel] refused a frame on " << m_name << ": " << reason << "; closing";
            return;
        }
        body.assign(h.length, '\0');
        if (h.length > 0) {
            r = ReadExact(fd, m_stopFd, reinterpret_cast<uint8_t*>(body.data()), h.length);
            if (r != ReadResult::Ok) {
                if (r == ReadResult::Closed)
                    QBT_LOG(3) << "[IPCChannel] truncated frame on " << m_name << "; closing";
                return;
            }
        }
        if (m_listener)
            m_listener->OnMessageReceived(new Bsx::BsxMQ_Msg(h.id, body), h.id);
    }
}

} // namespace tnx_ipc
