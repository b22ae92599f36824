#pragma once

// A simulated room application: it serves the IPC channel named after the controller's process,
// sends InitInfo and LoginInfo when the controller connects (that process only, told by the
// connection's peer credentials; any other is dropped with a log line), keep-alives every few seconds, and on
// command the other messages the room application sends. It answers Exit and Restart with their
// confirmations and records Shutdown, Reboot, RetryLogin and SendProxyInfo without acting. It can
// drop the link and serves it again at once. Its refresh key is random per run; the simulated
// service accepts it (SetHostedRefreshKey).
// Thread-safe: the channel calls it on its own thread, commands and waits come from any thread.

#include "bsx/IPCChannel.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qbt_sdk::sim {

// The refresh key of the simulated room application that the simulated service accepts as well as
// its own tokens (in-process). Another process hands it over in QBT_SIM_HOSTED_KEY.
void SetHostedRefreshKey(const std::string& key);
[[nodiscard]] std::string GetHostedRefreshKey();
// A new random key (hex).
[[nodiscard]] std::string NewHostedRefreshKey();

class SimRoomApp final : public tnx_ipc::Channel::Listener {
public:
    struct Options {
        uint32_t controllerPid{0};
        std::string roomEmail{"sim-room@example.invalid"};
        std::string roomKey;
        std::string guid;
        std::string deviceId{"sim-device-1"};
        // Empty: a new random key.
        std::string refreshKey;
        bool sendInitInfoOnConnect{true};
        // On the first connection only.
        bool sendLoginInfoOnConnect{true};
        int keepAliveMs{3000};
        bool answerExit{true};
        bool answerRestart{true};
    };

    explicit SimRoomApp(Options options);
    ~SimRoomApp() override;
    SimRoomApp(const SimRoomApp&) = delete;
    SimRoomApp& operator=(const SimRoomApp&) = delete;

    bool Start();
    void Stop();
    // Ends the current connection; the channel is served again at once.
    void DropLink();

    bool SendInitInfo();
    bool SendLoginInfo(bool withRefreshKey = true);
    bool SendKeepAlive();
    bool SendSignOut();
    bool SendNetworkChanged(int32_t type);
    bool SendNeedProxyAuth(const std::string& host, int32_t port);
    bool SendURLActionEmail(const std::string& email);
    bool SendDeviceId(const std::string& deviceId);
    // Any id and body (tests of refused frames go below the channel).
    bool SendRaw(int32_t id, const std::string& body);

    [[nodiscard]] const std::string& RefreshKey() const { return m_options.refreshKey; }
    [[nodiscard]] int CountReceived(int32_t id) const;
    [[nodiscard]] std::vector<int32_t> Received() const;
    [[nodiscard]] int ConnectionCount() const;
    [[nodiscard]] bool IsConnected() const;
    // The last proxy answer's host, user and cancel flag (the password is checked, never kept).
    struct ProxyAnswer {
        std::string host;
        int32_t port{0};
        std::string userName;
        bool hadPassword{false};
        int32_t isCancel{0};
    };
    [[nodiscard]] ProxyAnswer LastProxyAnswer() const;
    // Bounded waits (real time, never on the UI thread).
    bool WaitForReceived(int32_t id, int count, int timeoutMs) const;
    bool WaitForConnections(int count, int timeoutMs) const;
    bool WaitForDisconnect(int timeoutMs) const;

    // tnx_ipc::Channel::Listener
    void OnMessageReceived(Bsx::BsxMQ_Msg* msg, int32_t id) override;
    void OnChannelConnected(int32_t peerPid) override;
    void OnChannelError() override;

private:
    void KeepAliveLoop();

    Options m_options;
    std::unique_ptr<tnx_ipc::CIPCChannelThread> m_channel;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<int32_t, int> m_counts;
    std::vector<int32_t> m_received;
    int m_connections{0};
    bool m_connected{false};
    // The current connection is not the controller's: its frames are ignored until it ends.
    bool m_refusedPeer{false};
    bool m_stopping{false};
    ProxyAnswer m_proxy;
    std::thread m_keepAliveThread;
};

} // namespace qbt_sdk::sim
