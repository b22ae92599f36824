/*
 * Carries framed messages between two local processes over a Unix stream socket, with one
 * background thread for each started end. Start prepares the socket and launches Run, which polls
 * a stop event, the listening socket, the link and the waiting connections, and passes whole
 * frames to the listener. SendMessage writes from the caller's thread. The two sides share the
 * link's descriptor, m_connFd, guarded by m_lock; the rest of a connection's state lives in Peer
 * objects that the thread alone uses. Stop wakes the thread and joins it before the listening
 * socket is closed, and the same object can then be started again.
 */
#include "bsx/IPCChannel.h"

#include "bsx/InternalQBTIPCFieldMessages.h"
#include "bsx/Logging.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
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

using Clock = std::chrono::steady_clock;

// One value for the whole process, not one per channel. It is atomic because channel threads read
// it in CheckPeer while another thread may set it.
std::atomic<long> g_allowedPeerUid{-1};

// Writes the low byte first whatever the machine's byte order, to match what DecodeFrameHeader
// reads.
void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v)
{
    // Low byte first: kFrameMagic, 0x49544251, goes out as 51 42 54 49, which reads "QBTI" in a
    // dump.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint32_t Get32(const uint8_t* p)
{
    // The top byte is widened to unsigned before its shift: as a promoted int, a value of 0x80 or
    // more would be shifted into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The folder must be a folder of this user that nobody else may enter.
bool CheckFolder(const std::string& folder, bool create)
{
    // A folder that already exists is not an error here; its type, owner and mode are checked
    // below like those of a new one.
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        QBT_LOG(3) << "[IPCChannel] cannot create " << folder << ": " << std::strerror(errno);
        return false;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at this path fails the folder test below
    // even when it points to a good folder.
    if (::lstat(folder.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        QBT_LOG(3) << "[IPCChannel] refusing " << folder << ": not a folder owned by this user";
        return false;
    }
    // Any permission bit for group or others counts: 0750 & 077 leaves 050. The server end
    // (create) tightens such a folder to 0700 and goes on, while the client end changes nothing
    // and refuses it.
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
    // The comparison is >= because the terminating zero needs a byte too: with the 108-byte
    // sun_path of Linux, a path of 107 bytes still fits and one of 108 is refused instead of being
    // cut short.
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
    // A negative setting stands for this process's own user. The pid is handed out only after the
    // user has matched, so callers must not use it when the result is false.
    const uid_t expected = allowed < 0 ? ::getuid() : static_cast<uid_t>(allowed);
    if (cred.uid != expected) {
        QBT_LOG(3) << "[IPCChannel] refused a peer of another user (uid " << static_cast<unsigned>(cred.uid) << ")";
        return false;
    }
    pid = cred.pid;
    return true;
}

// Sends the bytes in as many pieces as the socket takes. False can come after part of them has
// gone out, so it does not mean that the peer received nothing.
bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; without it SIGPIPE
        // would by default end the process. A send that runs into the timeout of SetSendTimeout
        // also comes back negative and ends the loop.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Bounds the sends on a link: a peer that stops reading cannot hold the sender.
void SetSendTimeout(int fd)
{
    // Splits the milliseconds into the two fields: 2000 gives 2 s and 0 us, and 2500 would give 2
    // s and 500000 us.
    timeval tv{};
    tv.tv_sec = kFrameTimeoutMs / 1000;
    tv.tv_usec = (kFrameTimeoutMs % 1000) * 1000;
    (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

// Connections the kernel queues before the loop accepts them.
constexpr int kListenBacklog = 1024;
// Frames of the link read in one wake-up at most, so that waiting connections get their turn.
constexpr int kMaxFramesPerWake = 64;

// Keeps ASCII letters, digits, "_", "-" and "." and turns every other byte into "_", so "a/b"
// becomes "a_b" and the name stays a single path component. Both ends must go through it to arrive
// at the same socket file.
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

// One connection and the frame it is sending, read as its bytes arrive.
struct CIPCChannelThread::Peer {
    // Peer has no destructor, so the descriptor must be closed by hand, and moving a Peer copies
    // the number. Whoever moves one has to set the source's fd to -1, or two objects would own the
    // same descriptor.
    int fd{-1};
    int32_t pid{0};
    // Armed while a frame is due: from the opening to the first frame, then from a frame's first byte.
    bool armed{false};
    Clock::time_point deadline;
    uint8_t header[kFrameHeaderSize]{};
    size_t headerBytes{0};
    bool headerDone{false};
    FrameHeader frame;
    std::string body;
    size_t bodyBytes{0};

    [[nodiscard]] bool Started() const { return headerBytes > 0; }
    void Arm()
    {
        armed = true;
        deadline = Clock::now() + std::chrono::milliseconds(kFrameTimeoutMs);
    }
    // Makes the peer ready for another header and disarms its deadline, but leaves fd, pid and the
    // decoded frame. The body is cleared, so it must be moved out first.
    void NextFrame()
    {
        headerBytes = 0;
        headerDone = false;
        bodyBytes = 0;
        body.clear();
        armed = false;
    }
    void Close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

namespace {

enum class ReadStatus {
    Idle,    // no more bytes for now; the frame is not whole yet
    Frame,   // a whole frame is in the peer's frame and body
    Closed,  // the peer closed
    Refused, // the header is refused (reason given)
    Failed   // a socket error
};

// Reads, without waiting, no more than what is left of the peer's current frame.
ReadStatus ReadFrame(CIPCChannelThread::Peer& peer, std::string& reason)
{
    // Each pass fills either the rest of the header or the rest of the body. Progress is kept in
    // the peer, so after Idle the next call carries on at the same byte: with 10 header bytes in,
    // it asks for the remaining 6.
    for (;;) {
        uint8_t* into = nullptr;
        size_t want = 0;
        if (!peer.headerDone) {
            into = peer.header + peer.headerBytes;
            want = kFrameHeaderSize - peer.headerBytes;
        } else {
            into = reinterpret_cast<uint8_t*>(peer.body.data()) + peer.bodyBytes;
            want = peer.body.size() - peer.bodyBytes;
        }
        // The socket itself is blocking so that sends can wait; MSG_DONTWAIT makes this one read
        // return at once. Asking for no more than the current frame leaves the following frames in
        // the kernel's buffer.
        const ssize_t n = ::recv(peer.fd, into, want, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return ReadStatus::Idle;
        if (n == 0)
            return ReadStatus::Closed;
        if (n < 0)
            return ReadStatus::Failed;
        if (peer.headerDone) {
            peer.bodyBytes += static_cast<size_t>(n);
        } else {
            peer.headerBytes += static_cast<size_t>(n);
            if (peer.headerBytes < kFrameHeaderSize)
                continue;
            // The header is checked before the body is allocated, so a refused length never sets
            // the size of a buffer.
            if (!DecodeFrameHeader(peer.header, peer.frame, reason))
                return ReadStatus::Refused;
            peer.headerDone = true;
            peer.body.assign(peer.frame.length, '\0');
        }
        // Also tested right after the header: a frame with an empty body is whole at that point (0
        // == 0). Another pass would ask recv for 0 bytes, and its result of 0 would be taken for a
        // closed peer.
        if (peer.bodyBytes == peer.body.size())
            return ReadStatus::Frame;
    }
}

void DropClosed(std::vector<CIPCChannelThread::Peer>& pending)
{
    pending.erase(
        std::remove_if(pending.begin(), pending.end(), [](const CIPCChannelThread::Peer& p) { return p.fd < 0; }),
        pending.end());
}

} // namespace

// An empty result can only mean a refusal, since a frame with an empty body is still 16 bytes
// long. A body of exactly kMaxFrameBody bytes is accepted here and in DecodeFrameHeader.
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

// Reads the fields at offsets 0, 4, 6, 8 and 12, the order in which EncodeFrame writes them. out
// is set only when every check has passed; on a refusal only reason changes.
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
    if (h.version != kFrameVersion) {
        reason = "unknown version " + std::to_string(h.version);
        return false;
    }
    if (h.reserved != 0) {
        reason = "reserved field is " + std::to_string(h.reserved) + ", not zero";
        return false;
    }
    if (h.length > kMaxFrameBody) {
        reason = "oversized frame of " + std::to_string(h.length) + " bytes";
        return false;
    }
    out = h;
    return true;
}

// Both ends must use the same prefix and the same process id to meet: prefix "room" and pid 42
// give "room42".
void CIPCChannelThread::GenChannelName(const Bsx::CStringT& prefix, uint32_t pid, Bsx::CStringT& name)
{
    name = prefix + Bsx::CStringT(std::to_wstring(pid));
}

// A relative or unset XDG_RUNTIME_DIR falls back to /tmp, for example /tmp/qbt-1000 for uid 1000.
// The two processes meet only if both come to the same folder, so their environments have to agree
// on this variable.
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
    // The event that wakes Run out of its poll. If it cannot be created, Start refuses to run,
    // because the thread could not be stopped.
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
}

CIPCChannelThread::~CIPCChannelThread()
{
    // The thread must be joined first, since it polls m_stopFd. m_pendingFd is still open here
    // only when IsServerGood connected and no Start took the connection over.
    Stop();
    if (m_pendingFd >= 0)
        ::close(m_pendingFd);
    if (m_stopFd >= 0)
        ::close(m_stopFd);
}

// On the client end this really connects and keeps the connection, so a repeated call returns 1
// without a new attempt. The server's time limit for the first frame runs from its accept, so
// Start should follow within kFrameTimeoutMs or the server closes the connection.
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
    // The thread stays joinable after Run has returned by itself, as on a client whose link broke,
    // so Stop has to be called before a new Start.
    if (m_thread.joinable() || m_stopFd < 0)
        return false;
    m_stopping = false;
    if (m_mode == MODE_CLIENT) {
        if (m_pendingFd < 0 && !IsServerGood())
            return false;
        const int fd = m_pendingFd;
        const int32_t pid = m_pendingPid;
        // The descriptor belongs to this start from here on; were it kept in the field, the
        // destructor would close it a second time.
        m_pendingFd = -1;
        SetSendTimeout(fd);
        // The server takes as its link the first connection that sends a valid frame.
        Bsx::Archive::BsxMessageTemplate_0 opening(internal_qbt_ipc::kKeepAliveType, internal_qbt_ipc::kKeepAliveId);
        const std::unique_ptr<Bsx::BsxMQ_Msg> first(opening.Flatten(-1));
        if (!first || !WriteAll(fd, EncodeFrame(first->GetId(), first->GetData()))) {
            QBT_LOG(3) << "[IPCChannel] cannot open the link " << m_name;
            ::close(fd);
            return false;
        }
        // Set only after the opening frame has gone out, so no SendMessage can get ahead of it,
        // and before the thread starts, so that messages can be sent as soon as Start returns.
        SetConnection(fd);
        m_thread = std::thread([this, fd, pid] { Run(fd, pid); });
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
    // Non-blocking: the loop accepts until none is left, then goes back to its poll.
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(m_listenFd, kListenBacklog) != 0) {
        QBT_LOG(3) << "[IPCChannel] cannot serve " << m_name << ": " << std::strerror(errno);
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    ::chmod(m_path.c_str(), 0600);
    // Without a link yet: SendMessage returns 0 until a client's first frame has been accepted.
    m_thread = std::thread([this] { Run(-1, 0); });
    return true;
}

// Must not be called from a listener callback: those run on the channel's thread, which cannot
// join itself.
void CIPCChannelThread::Stop()
{
    if (!m_thread.joinable())
        return;
    // Set before the wake-up, so that the thread sees it when it ends the link and does not report
    // this stop to the listener as a channel error.
    m_stopping = true;
    const uint64_t one = 1;
    (void)!::write(m_stopFd, &one, sizeof(one));
    m_thread.join();
    // Run never reads the event, so it is still signalled. Left that way, it would end the thread
    // of the next Start at its first poll.
    uint64_t drained = 0;
    (void)!::read(m_stopFd, &drained, sizeof(drained));
    // Only a server has a listening socket, so a client that stops does not remove the server's
    // socket file.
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
    // Held for the whole write: frames from several threads cannot mix on the stream, and
    // CloseConnection cannot close the descriptor halfway through one.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_connFd < 0)
        return 0;
    return WriteAll(m_connFd, frame) ? 1 : 0;
}

// Only shuts the socket down. The channel's thread then reads the end of the stream and does the
// closing and the listener call in EndLink, so both happen after this method may have returned.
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
        // The field is emptied under the lock, so a later sender finds -1 and cannot write to a
        // descriptor number that the system has given to something else.
        std::lock_guard<std::mutex> guard(m_lock);
        fd = m_connFd;
        m_connFd = -1;
    }
    if (fd >= 0)
        ::close(fd);
}

void CIPCChannelThread::Run(int fd, int32_t peerPid)
{
    Peer link;
    std::vector<Peer> pending;
    if (fd >= 0) {
        link.fd = fd;
        link.pid = peerPid;
        if (m_listener)
            m_listener->OnChannelConnected(peerPid);
    }
    std::vector<pollfd> fds;
    while (!m_stopping) {
        // Slots 0 to 2 are the stop event, the listening socket and the link, and slot 3 + i is
        // pending[i]. The list must keep its order and length until these results have been used,
        // which is why closed entries are dropped and new ones accepted at the end of the pass.
        fds.clear();
        fds.push_back({m_stopFd, POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0}); // -1 on the client end: poll skips it
        fds.push_back({link.fd, POLLIN, 0});
        for (const Peer& p : pending)
            fds.push_back({p.fd, POLLIN, 0});
        int timeoutMs = -1;
        const Clock::time_point now = Clock::now();
        // Looks for the nearest deadline. The cast cuts off fractions, so one millisecond is
        // added: with 0.4 ms left, poll waits 1 ms instead of returning at once again and again. A
        // deadline already past gives 0, and with nothing armed poll waits without limit.
        auto consider = [&](const Peer& p) {
            if (p.fd < 0 || !p.armed)
                return;
            const long long left = std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(p.deadline - now).count() + 1);
            if (timeoutMs < 0 || left < timeoutMs)
                timeoutMs = static_cast<int>(std::min<long long>(left, kFrameTimeoutMs));
        };
        consider(link);
        for (const Peer& p : pending)
            consider(p);
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            QBT_LOG(3) << "[IPCChannel] poll failed on " << m_name << ": " << std::strerror(errno);
            break;
        }
        if (fds[0].revents != 0)
            break;
        // A client has nothing left to do once its link has ended. A server goes on, and a waiting
        // connection can become the new link even in this same pass.
        if (link.fd >= 0 && fds[2].revents != 0 && !ServeLink(link) && m_mode == MODE_CLIENT)
            break;
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].fd >= 0 && fds[3 + i].revents != 0 && ServePending(pending[i], link)) {
                // The promoted entry already has fd -1, so this closes the others and not the new
                // link.
                CloseAll(pending);
                break;
            }
        }
        // Taken after the reads, so a frame completed in this pass has already disarmed its
        // deadline and is not counted as late.
        const Clock::time_point after = Clock::now();
        if (link.fd >= 0 && link.armed && after >= link.deadline) {
            EndLink(link, "a frame did not arrive in time", 2);
            if (m_mode == MODE_CLIENT)
                break;
        }
        for (Peer& p : pending) {
            if (p.fd >= 0 && p.armed && after >= p.deadline) {
                QBT_LOG(p.Started() ? 2 : 0)
                    << "[IPCChannel] closed a connection to " << m_name
                    << (p.Started() ? " whose first frame did not arrive in time" : " that sent nothing in time");
                p.Close();
            }
        }
        DropClosed(pending);
        if ((fds[1].revents & POLLIN) != 0)
            AcceptAll(pending, link);
    }
    CloseAll(pending);
    // Reached with a live link after a stop or a failed poll. The empty reason logs nothing, and
    // the listener hears of an error only in the second case.
    if (link.fd >= 0)
        EndLink(link, std::string(), -1);
}

bool CIPCChannelThread::ServeLink(Peer& link)
{
    // Stopping at the limit loses nothing: frames still in the socket make the next poll return at
    // once.
    for (int frames = 0; frames < kMaxFramesPerWake && !m_stopping; ++frames) {
        const bool started = link.Started();
        std::string reason;
        const ReadStatus status = ReadFrame(link, reason);
        // The clock starts with the frame's first byte, so a quiet link never times out. If 10 of
        // 16 header bytes arrive, the rest of the frame has kFrameTimeoutMs from now; a frame read
        // whole in this call is disarmed by NextFrame.
        if (!started && link.Started() && !link.armed)
            link.Arm();
        switch (status) {
        case ReadStatus::Frame:
            if (m_listener)
                m_listener->OnMessageReceived(new Bsx::BsxMQ_Msg(link.frame.id, std::move(link.body)), link.frame.id);
            link.NextFrame();
            continue;
        case ReadStatus::Idle:
            return true;
        case ReadStatus::Closed:
            // A close between two frames is a normal end and is not logged, but the listener still
            // gets its channel error.
            EndLink(link, link.Started() ? "truncated frame" : std::string(), 3);
            return false;
        case ReadStatus::Refused:
            EndLink(link, "refused a frame: " + reason, 3);
            return false;
        case ReadStatus::Failed:
            EndLink(link, std::string("read failed: ") + std::strerror(errno), 2);
            return false;
        }
    }
    return true;
}

bool CIPCChannelThread::ServePending(Peer& peer, Peer& link)
{
    std::string reason;
    switch (ReadFrame(peer, reason)) {
    case ReadStatus::Idle:
        return false;
    case ReadStatus::Closed:
        QBT_LOG(peer.Started() ? 2 : 0) << "[IPCChannel] a connection to " << m_name << " closed "
                                        << (peer.Started() ? "within its first frame" : "before its first frame");
        peer.Close();
        return false;
    case ReadStatus::Refused:
        QBT_LOG(3) << "[IPCChannel] refused a frame on " << m_name << ": " << reason << "; closing";
        peer.Close();
        return false;
    case ReadStatus::Failed:
        peer.Close();
        return false;
    case ReadStatus::Frame:
        break;
    }
    // Tested only once a whole valid frame is in, so a connection that arrives while the link is
    // up can still take over if the link ends before that frame does.
    if (link.fd >= 0) {
        QBT_LOG(2) << "[IPCChannel] closed a second connection to " << m_name << ": the link is taken";
        peer.Close();
        return false;
    }
    // The first valid frame makes this connection the link.
    link = std::move(peer);
    // The move copied the number; without this, the caller's CloseAll would close the new link.
    peer.fd = -1;
    // The id and body are taken out before NextFrame, which clears the body and disarms the
    // deadline of the first frame.
    const int32_t id = link.frame.id;
    std::string body = std::move(link.body);
    link.NextFrame();
    SetSendTimeout(link.fd);
    // Done before the callbacks, and with the lock released again, so the listener can already
    // answer with SendMessage from OnChannelConnected.
    SetConnection(link.fd);
    if (m_listener) {
        m_listener->OnChannelConnected(link.pid);
        m_listener->OnMessageReceived(new Bsx::BsxMQ_Msg(id, std::move(body)), id);
    }
    return true;
}

void CIPCChannelThread::CloseAll(std::vector<Peer>& pending)
{
    for (Peer& p : pending)
        p.Close();
}

void CIPCChannelThread::AcceptAll(std::vector<Peer>& pending, Peer& link)
{
    for (;;) {
        // On Linux the new socket does not inherit the listener's non-blocking mode, so sends on
        // it wait, up to the limit that SetSendTimeout sets once it is the link.
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // none left
        }
        int32_t pid = 0;
        if (!CheckPeer(fd, pid)) {
            ::close(fd);
            continue;
        }
        if (const int32_t allowed = m_allowedPid.load(); allowed != 0 && pid != allowed) {
            QBT_LOG(3) << "[IPCChannel] refused a connection to " << m_name << " of process " << pid
                       << ", not the one it serves (" << allowed << ")";
            ::close(fd);
            continue;
        }
        // New entries go to the back, so the front is the oldest. With 16 waiting, a 17th closes
        // the front one and the list stays at 16.
        if (pending.size() >= kMaxPendingConnections) {
            QBT_LOG(2) << "[IPCChannel] too many connections to " << m_name << " wait for a frame; closed the oldest";
            pending.front().Close();
            pending.erase(pending.begin());
        }
        Peer peer;
        peer.fd = fd;
        peer.pid = pid;
        peer.Arm();
        pending.push_back(std::move(peer));
        // A client writes its opening frame as soon as it is connected: read it now, before a
        // flood of newcomers could make this one the oldest and replace it.
        if (ServePending(pending.back(), link))
            CloseAll(pending);
        // Takes out the newcomer if it was closed or became the link, so the next pass of the loop
        // counts only open connections against the limit.
        DropClosed(pending);
    }
}

void CIPCChannelThread::EndLink(Peer& link, const std::string& why, int level)
{
    if (!why.empty() && level >= 0)
        QBT_LOG(level) << "[IPCChannel] " << why << " on " << m_name << "; closing";
    // Closes the descriptor through m_connFd, which holds the same number as link.fd; the link's
    // own copy is therefore only cleared, not closed again.
    CloseConnection();
    link.fd = -1;
    link.NextFrame();
    if (!m_stopping && m_listener)
        m_listener->OnChannelError();
}

} // namespace tnx_ipc
