#pragma once

// The IPC channel between the controller and the room application on the same PC.
//
// Transport: a local (AF_UNIX) stream socket named after the channel in the per-user private
// folder ($XDG_RUNTIME_DIR/qbt, or /tmp/qbt-<uid>; mode 0700 and owned by the user). The client
// end connects and opens the link with a keep-alive frame. Each end checks the other's user with
// SO_PEERCRED and refuses a peer of another user; a server told the one process it serves
// refuses every other at accept.
//
// The server end serves its connections side by side, so that an idle or slow peer never holds
// the link: the link is the first connection whose first whole frame is valid, and the others
// are then closed; a connection that opens while the link is up is closed at its first frame.
// A connection has kFrameTimeoutMs from its opening to the end of its first frame, and the link
// the same for each later frame from its first byte; one that is late is closed.
//
// Frames: a 16-byte header (little-endian: u32 magic "QBTI", u16 version 1, u16 zero, i32 message
// id, u32 body length) and the body (a channel message's bytes, at most kMaxFrameBody). A bad
// header or an oversized frame is refused with a log line and ends the connection, which the
// listener sees as a channel error, like a closed peer.
//
// The listener is called on the channel's own thread.

#include "bsx/BsxArchive.h"
#include "bsx/BsxString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tnx_ipc {

inline constexpr uint32_t kFrameMagic = 0x49544251; // "QBTI"
inline constexpr uint16_t kFrameVersion = 1;
inline constexpr uint32_t kFrameHeaderSize = 16;
inline constexpr uint32_t kMaxFrameBody = 64 * 1024;
// Time for one whole frame (see above); sends of either end give up after as long.
inline constexpr int kFrameTimeoutMs = 2000;
// Connections of the server end waiting for their first frame at most; a newcomer beyond it
// replaces the oldest.
inline constexpr size_t kMaxPendingConnections = 16;

enum ChannelMode {
    MODE_SERVER = 1,
    MODE_CLIENT = 2
};

// The header of a frame, decoded.
struct FrameHeader {
    uint32_t magic{0};
    uint16_t version{0};
    uint16_t reserved{0};
    int32_t id{0};
    uint32_t length{0};
};
// Encodes a frame (header and body); empty when the body is too long.
[[nodiscard]] std::string EncodeFrame(int32_t id, const std::string& body);
// Decodes and checks a header of kFrameHeaderSize bytes; false with a reason when it is refused.
[[nodiscard]] bool DecodeFrameHeader(const uint8_t* bytes, FrameHeader& out, std::string& reason);

// One end of a channel, as its user sees it.
class Channel {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The listener owns msg from here on.
        virtual void OnMessageReceived(Bsx::BsxMQ_Msg* msg, int32_t id) = 0;
        virtual void OnChannelConnected(int32_t peerPid) = 0;
        virtual void OnChannelError() = 0;
    };

    virtual ~Channel() = default;
    // Client: non-zero when the serving end exists and is of this user (the connection is kept for
    // Start). Server: non-zero.
    virtual int IsServerGood() = 0;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Non-zero when the message was written; the channel takes msg over in every case.
    virtual int SendMessage(Bsx::BsxMQ_Msg* msg) = 0;
};

class CIPCChannelThread final : public Channel {
public:
    // The channel name from a prefix and a process id.
    static void GenChannelName(const Bsx::CStringT& prefix, uint32_t pid, Bsx::CStringT& name);
    // The socket path of a channel name.
    [[nodiscard]] static std::string SocketPath(const std::string& name);
    // The private folder of the sockets; created (server side) and checked.
    [[nodiscard]] static std::string SocketFolder();
    // Tests: the peer uid both ends accept (-1 = the process's own, the default).
    static void SetAllowedPeerUidForTesting(long uid);

    CIPCChannelThread(const std::string& name, int mode, Listener* listener, int flags);
    ~CIPCChannelThread() override;
    CIPCChannelThread(const CIPCChannelThread&) = delete;
    CIPCChannelThread& operator=(const CIPCChannelThread&) = delete;

    int IsServerGood() override;
    bool Start() override;
    void Stop() override;
    int SendMessage(Bsx::BsxMQ_Msg* msg) override;

    // Server: only connections of this process (0: any of the user's) are served; any other is
    // closed at its accept, before it could take the link or push out a waiting connection.
    // Set before Start.
    void SetAllowedPeerPid(int32_t pid) { m_allowedPid = pid; }
    // Server: ends the current connection (the listener gets a channel error) and serves again.
    void DropConnection();
    [[nodiscard]] bool IsConnected() const;

    struct Peer;

private:
    // The channel's thread. Client: serves the link to fd until it ends. Server (fd -1): accepts
    // and serves connections until the channel stops.
    void Run(int fd, int32_t peerPid);
    // Reads what the link holds; false when the link has ended.
    bool ServeLink(Peer& link);
    // Reads what a waiting connection holds; true when it has become the link.
    bool ServePending(Peer& peer, Peer& link);
    void AcceptAll(std::vector<Peer>& pending, Peer& link);
    static void CloseAll(std::vector<Peer>& pending);
    void EndLink(Peer& link, const std::string& why, int level);
    void SetConnection(int fd);
    void CloseConnection();

    std::string m_name;
    std::string m_path;
    int m_mode;
    Listener* m_listener;
    int m_stopFd{-1};
    int m_listenFd{-1};
    int m_pendingFd{-1}; // client: connected by IsServerGood, taken by Start
    int32_t m_pendingPid{0};
    mutable std::mutex m_lock;
    int m_connFd{-1};
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int32_t> m_allowedPid{0};
};

} // namespace tnx_ipc
