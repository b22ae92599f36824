#pragma once

// The controller's end of the IPC channel to the room application on the same PC. The room
// application serves a channel named after this process's id; the client connects to it as a
// client, hands the messages that the channel thread delivers to the UI thread through a locked
// queue, drains the queue every 50 ms, parses each message by its id and passes its fields to its
// sink (the connection manager). It also sends the controller's messages. It keeps no room state.

#include "bsx/BsxArchive.h"
#include "bsx/BsxString.h"
#include "bsx/BsxTime.h"
#include "bsx/Critical.h"
#include "bsx/IPCChannel.h"
#include "bsx/TimerProc.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

// The ten operations through which the client hands the room application's messages over.
class IInternalQBTIPCClientSink {
public:
    virtual void OnInitInfo(const Bsx::CStringT& guid, const Bsx::CStringT& deviceId, int32_t isQBLogined,
                            int32_t isIoTDevice) = 0;
    virtual void OnIPCChannelError() = 0;
    virtual void OnNeedProxyAuth(const Bsx::CStringT& proxyHost, int32_t port) = 0;
    virtual void OnConfirmExit() = 0;
    virtual void OnURLActionEmail(const Bsx::CStringT& email) = 0;
    virtual void OnConfirmRestart() = 0;
    virtual void OnNetworkChanged(int32_t networkChangeType) = 0;
    virtual void OnLoginInfo(const Bsx::CStringT& refreshKey, const Bsx::CStringT& roomEmail,
                             const Bsx::CStringT& roomKey) = 0;
    virtual void OnSignOut() = 0;
    virtual void OnUpdateDeviceId(const Bsx::CStringT& deviceId) = 0;

protected:
    ~IInternalQBTIPCClientSink() = default;
};

struct QueuedIPCMessage {
    Bsx::BsxMQ_Msg* message{nullptr};
    int32_t id{0};
};

// Received messages waiting for the UI thread; every operation under the lock. Bounded, so that a
// peer that sends faster than the UI thread handles cannot grow it without end.
class IPCMessageQueue {
public:
    static constexpr size_t kMaxMessages = 256;
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

    IPCMessageQueue() = default;
    ~IPCMessageQueue();
    IPCMessageQueue(const IPCMessageQueue&) = delete;
    IPCMessageQueue& operator=(const IPCMessageQueue&) = delete;

    // False, and the entry is left to the caller, when it would take the queue over either bound.
    [[nodiscard]] bool Push(QueuedIPCMessage entry);
    // The first entry, or {null, 0} when empty.
    QueuedIPCMessage Pop();
    [[nodiscard]] bool IsEmpty();

private:
    Bsx::CCritical m_lock;
    std::deque<QueuedIPCMessage> m_queue;
    size_t m_bytes{0};
};

class InternalQBTIPCClient : public tnx_ipc::Channel::Listener, public Bsx::CTimerProc {
public:
    static constexpr const wchar_t* kChannelPrefix = L"com.vexa.app.vexarooms.InternalQBT_";
    static constexpr uint32_t kTickMs = 50;
    static constexpr int64_t kReportAfterSeconds = 15;
    // Messages handled in one tick at most; the rest wait for the next, so the UI thread is never
    // held for long however fast the peer sends.
    static constexpr int kMaxMessagesPerTick = 32;

    // Makes the channel of one attempt; tests give an in-memory one.
    using ChannelFactory = std::function<std::unique_ptr<tnx_ipc::Channel>(
        const std::string& name, int mode, tnx_ipc::Channel::Listener* listener, int flags)>;
    // Empty restores the real channel.
    static void SetChannelFactoryForTesting(ChannelFactory factory);
    // The process id the channel is named after (tests may name another).
    static void SetProcessIdForTesting(uint32_t pid);

    InternalQBTIPCClient();
    ~InternalQBTIPCClient() override;
    InternalQBTIPCClient(const InternalQBTIPCClient&) = delete;
    InternalQBTIPCClient& operator=(const InternalQBTIPCClient&) = delete;

    void SetSink(IInternalQBTIPCClientSink* sink) { m_sink = sink; }

    void Start();
    void InitConnection();
    void Stop();
    void ProcessMessage();

    bool SendKeepAlive();
    bool SendSignOut();
    bool SendExit();
    bool SendRestart();
    bool SendShutdown();
    bool SendReboot();
    bool SendRetryLogin();
    bool SendProxyInfo(int32_t port, int32_t isCancel, Bsx::CStringT proxyHost, Bsx::CStringT userName,
                       Bsx::CStringT password);

    // The log name of an id; the decimal id for the others (one process-wide text).
    static const char* GetMessageIdName(int32_t id);

    // tnx_ipc::Channel::Listener, on the channel thread.
    void OnMessageReceived(Bsx::BsxMQ_Msg* msg, int32_t id) override;
    void OnChannelConnected(int32_t peerPid) override;
    void OnChannelError() override;

    [[nodiscard]] bool IsStarted() const { return m_isStarted != 0; }
    [[nodiscard]] bool IsTimerArmed() const { return m_timerId != 0; }
    [[nodiscard]] bool IsChannelErrorPending() const { return m_channelErrorPending.load(); }
    [[nodiscard]] Bsx::Time GetStartTime() const { return m_startTime; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void HandleInitInfo(const Bsx::BsxMQ_Msg* msg);
    void HandleKeepAlive(const Bsx::BsxMQ_Msg* msg);
    void HandleSignOut(const Bsx::BsxMQ_Msg* msg);
    void HandleNeedProxyAuth(const Bsx::BsxMQ_Msg* msg);
    void HandleConfirmExit(const Bsx::BsxMQ_Msg* msg);
    void HandleNetworkChanged(const Bsx::BsxMQ_Msg* msg);
    void HandleLoginInfo(const Bsx::BsxMQ_Msg* msg);
    void HandleConfirmRestart(const Bsx::BsxMQ_Msg* msg);
    void HandleURLActionEmail(const Bsx::BsxMQ_Msg* msg);
    void HandleDeviceId(const Bsx::BsxMQ_Msg* msg);
    bool Send(Bsx::Archive::BsxMessageTemplate_0& message);

    IInternalQBTIPCClientSink* m_sink{nullptr};
    std::unique_ptr<tnx_ipc::Channel> m_channelThread;
    Bsx::CStringT m_channelName;
    IPCMessageQueue m_messageQueue;
    uintptr_t m_timerId{0};
    Bsx::Time m_startTime;
    int32_t m_isStarted{0};
    std::atomic<bool> m_channelErrorPending{false};
};
