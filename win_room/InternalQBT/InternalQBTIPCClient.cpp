/*
 * Connects to the room application's channel, retrying on a timer, and turns its messages into
 * sink calls. Start arms the timer and makes the first attempt; each tick then retries if needed
 * and drains part of the queue. The channel thread only fills the queue and raises an atomic error
 * flag, while the timer tick reports that error and tears the link down. Messages are raw pointers
 * with one owner at a time: the receiving callback, then the queue, then the loop that dispatches
 * them. Outgoing messages skip the queue and go straight to the channel.
 */
#include "win_room/InternalQBT/InternalQBTIPCClient.h"

#include "bsx/Logging.h"
#include "win_room/InternalQBT/InternalQBTIPCMessages.h"

#include <unistd.h>

#include <cstdio>

namespace {

// An id the client leaves out of the arrival line (it is still queued and reported unknown).
constexpr int32_t kQuietId = 10007;

// A function-local static, so it is built on first use and does not depend on the initialization
// order of other files. An empty function means that InitConnection builds the real channel.
InternalQBTIPCClient::ChannelFactory& Factory()
{
    static InternalQBTIPCClient::ChannelFactory factory;
    return factory;
}

uint32_t g_processIdForTesting = 0;

uint32_t ProcessId()
{
    // Zero means no override, so the real process id is used; setting 0 again therefore undoes an
    // earlier override.
    return g_processIdForTesting ? g_processIdForTesting : static_cast<uint32_t>(::getpid());
}

} // namespace

// ----- IPCMessageQueue ----------------------------------------------------------------------------

IPCMessageQueue::~IPCMessageQueue()
{
    // Frees whatever was never popped. No lock is taken, so no other thread may still be using the
    // queue here.
    for (QueuedIPCMessage& entry : m_queue)
        delete entry.message;
}

// Takes ownership of the message only when it returns true. Both bounds are checked under the same
// lock as the insertion, so concurrent pushes cannot pass them together.
bool IPCMessageQueue::Push(QueuedIPCMessage entry)
{
    const size_t bytes = entry.message ? entry.message->GetLength() : 0;
    Bsx::CAutoLock guard(m_lock);
    // The count must be below 256 before the insertion, while the byte total may reach 4 MiB
    // exactly. A single message above 4 MiB is refused even by an empty queue.
    if (m_queue.size() >= kMaxMessages || m_bytes + bytes > kMaxBytes)
        return false;
    m_queue.push_back(entry);
    m_bytes += bytes;
    return true;
}

// Passes ownership of the message to the caller, who must delete it.
QueuedIPCMessage IPCMessageQueue::Pop()
{
    Bsx::CAutoLock guard(m_lock);
    if (m_queue.empty())
        return {};
    QueuedIPCMessage entry = m_queue.front();
    m_queue.pop_front();
    // Subtracts the length that Push added, so a message must not change its length while queued
    // or the byte total would drift.
    m_bytes -= entry.message ? entry.message->GetLength() : 0;
    return entry;
}

bool IPCMessageQueue::IsEmpty()
{
    Bsx::CAutoLock guard(m_lock);
    return m_queue.empty();
}

// ----- InternalQBTIPCClient -----------------------------------------------------------------------

void InternalQBTIPCClient::SetChannelFactoryForTesting(ChannelFactory factory)
{
    Factory() = std::move(factory);
}

// Takes effect at the next connection attempt, since InitConnection builds the channel name anew
// each time; a channel already open keeps its name.
void InternalQBTIPCClient::SetProcessIdForTesting(uint32_t pid)
{
    g_processIdForTesting = pid;
}

InternalQBTIPCClient::InternalQBTIPCClient() = default;

InternalQBTIPCClient::~InternalQBTIPCClient()
{
    // Must run before the members are destroyed. They go in reverse order of declaration, so the
    // queue would otherwise disappear before the channel that feeds it through this listener.
    Stop();
    if (m_timerId != 0)
        KillTimer(m_timerId);
}

// Used for log text only; dispatch goes by the numeric id. The pointer needs no freeing, but a
// caller that keeps the text of an unlisted id must copy it.
const char* InternalQBTIPCClient::GetMessageIdName(int32_t id)
{
    using namespace internal_qbt_ipc;
    switch (id) {
    case kInitInfoId:
        return "INTERNAL_QBT_MSG_INIT_INFO_ID";
    case kKeepAliveId:
        return "INTERNAL_QBT_MSG_KEEP_ALIVE_ID";
    case kSignOutId:
        return "INTERNAL_QBT_MSG_SIGN_OUT_ID";
    case kExitId:
        return "INTERNAL_QBT_MSG_EXIT_ID";
    case kShutdownId:
        return "INTERNAL_QBT_MSG_SHUTDOWN_ID";
    case kRebootId:
        return "INTERNAL_QBT_MSG_REBOOT_ID";
    case kNeedProxyAuthId:
        return "INTERNAL_QBT_MSG_NEED_PROXY_AUTH_ID";
    case kSendProxyInfoId:
        return "INTERNAL_QBT_MSG_SEND_PROXY_INFO_ID";
    case kConfirmExitId:
        return "INTERNAL_QBT_MSG_CONFIRM_EXIT_ID";
    case kNetworkChangedId:
        return "INTERNAL_QBT_MSG_NETWORK_CHANGED_ID";
    case kLoginInfoId:
        return "INTERNAL_QBT_MSG_LOGIN_INFO_ID";
    case kURLActionEmailId:
        return "INTERNAL_QBT_MSG_URL_ACTION_EMAIL_ID";
    case kDeviceIdId:
        return "INTERNAL_QBT_MSG_DEVICE_ID_ID";
    default: {
        // One text for the whole process, overwritten by the next call (UI thread only).
        static char text[16];
        // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so it fits
        // in the 16 bytes.
        std::snprintf(text, sizeof text, "%d", id);
        return text;
    }
    }
}

// Does nothing once connected. Called while attempts are still failing, it clears a pending error,
// restarts the 15-second period and replaces the timer, so there is never more than one.
void InternalQBTIPCClient::Start()
{
    if (m_isStarted)
        return;
    QBT_LOG(1) << "[Start]";
    m_channelErrorPending = false;
    // Set before InitConnection, which measures the failure period from it.
    m_startTime = Bsx::Time::Now();
    if (m_timerId != 0)
        KillTimer(m_timerId);
    m_timerId = SetTimer(0, kTickMs);
    // The first attempt is made at once instead of waiting for the first tick.
    InitConnection();
}

// Makes one connection attempt and is called again on each tick until one succeeds. On failure
// m_isStarted stays 0 and the channel is dropped, so the next attempt starts with a new one.
void InternalQBTIPCClient::InitConnection()
{
    if (m_isStarted)
        return;
    m_channelThread.reset();
    tnx_ipc::CIPCChannelThread::GenChannelName(kChannelPrefix, ProcessId(), m_channelName);
    const std::string name = Bsx::WideToUtf8(m_channelName);
    if (Factory())
        m_channelThread = Factory()(name, tnx_ipc::MODE_CLIENT, this, 1);
    else
        m_channelThread = std::make_unique<tnx_ipc::CIPCChannelThread>(name, tnx_ipc::MODE_CLIENT, this, 1);
    // Start is tried only if the channel object exists and reports its server as good. After any
    // failure m_channelThread is null again, which Send reads as not connected.
    if (m_channelThread && m_channelThread->IsServerGood() != 0 && m_channelThread->Start()) {
        m_isStarted = 1;
        QBT_LOG(1) << "[InitConnection] started";
        return;
    }
    m_channelThread.reset();
    // At 50 ms a tick, about 300 attempts fit into the 15 seconds. From then on a failed attempt
    // raises the same flag as a broken link, and the following tick reports it.
    if ((Bsx::Time::Now() - m_startTime).InSeconds() >= kReportAfterSeconds) {
        QBT_LOG(2) << "[InitConnection] In 15 seconds we still failed to start IPC client";
        OnChannelError();
    }
}

// Drives everything on the UI thread: a pending error first, then a connection attempt if there is
// no link, then the queue.
void InternalQBTIPCClient::OnTimer(uintptr_t id)
{
    // m_timerId is 0 when no timer is armed, so an id of 0 has to be rejected before the
    // comparison could match it.
    if (id == 0 || id != m_timerId)
        return;
    // Checked before the queue is handled, so once an error is pending the messages still waiting
    // are discarded by Stop and not delivered.
    if (m_channelErrorPending) {
        if (m_sink)
            m_sink->OnIPCChannelError();
        // Runs after the sink has returned, so a Start made from inside OnIPCChannelError is
        // undone here; a restart has to come later.
        Stop();
        return;
    }
    InitConnection();
    ProcessMessage();
}

// Owns msg from the first line on, so every early return frees it.
void InternalQBTIPCClient::OnMessageReceived(Bsx::BsxMQ_Msg* msg, int32_t id)
{
    if (!msg)
        return;
    std::unique_ptr<Bsx::BsxMQ_Msg> owned(msg);
    // Once the link is going down nothing more is kept: the next tick ends it.
    if (m_channelErrorPending)
        return;
    if (id != kQuietId)
        QBT_LOG(1) << "[OnMessageReceived] type:" << id << " len:" << owned->GetLength();
    // From a successful Push on, the UI thread may pop and delete the message at any moment. That
    // is why its length is logged beforehand and only the local pointer is given up afterwards.
    if (m_messageQueue.Push({owned.get(), id})) {
        (void)owned.release();
        return;
    }
    // A peer that floods the link faster than the UI thread handles it: the link is closed.
    QBT_LOG(3) << "[OnMessageReceived] the receive queue is full (" << IPCMessageQueue::kMaxMessages << " messages or "
               << IPCMessageQueue::kMaxBytes << " bytes); closing the link";
    // The refused message is still held by owned and is freed on return.
    OnChannelError();
}

void InternalQBTIPCClient::OnChannelConnected(int32_t peerPid)
{
    QBT_LOG(1) << "[OnChannelConnected] peer_pid=" << peerPid;
}

// Can run on the channel thread, or on the UI thread from InitConnection. It only sets the atomic
// flag and leaves the sink call and the teardown to OnTimer. Stop does not clear the flag; the
// next effective Start does.
void InternalQBTIPCClient::OnChannelError()
{
    QBT_LOG(2) << "[OnChannelError] ";
    m_channelErrorPending = true;
}

void InternalQBTIPCClient::ProcessMessage()
{
    using namespace internal_qbt_ipc;
    // With 32 messages per 50 ms tick, a full queue of 256 takes eight ticks, about 400 ms. The
    // emptiness test is repeated on each round, so the loop also ends if a sink call leads to
    // Stop, which empties the queue.
    for (int handled = 0; handled < kMaxMessagesPerTick && !m_messageQueue.IsEmpty(); ++handled) {
        QueuedIPCMessage entry = m_messageQueue.Pop();
        if (!entry.message)
            continue;
        // Holds the message for this round only: the handlers get a plain pointer that must not be
        // kept after they return.
        const std::unique_ptr<Bsx::BsxMQ_Msg> message(entry.message);
        QBT_LOG(1) << "[ProcessMessage]message._type: " << GetMessageIdName(entry.id);
        switch (entry.id) {
        case kInitInfoId:
            HandleInitInfo(message.get());
            break;
        case kKeepAliveId:
            HandleKeepAlive(message.get());
            break;
        case kSignOutId:
            HandleSignOut(message.get());
            break;
        case kNeedProxyAuthId:
            HandleNeedProxyAuth(message.get());
            break;
        case kConfirmExitId:
            HandleConfirmExit(message.get());
            break;
        case kNetworkChangedId:
            HandleNetworkChanged(message.get());
            break;
        case kLoginInfoId:
            HandleLoginInfo(message.get());
            break;
        case kConfirmRestartId:
            HandleConfirmRestart(message.get());
            break;
        case kURLActionEmailId:
            HandleURLActionEmail(message.get());
            break;
        case kDeviceIdId:
            HandleDeviceId(message.get());
            break;
        default:
            // An unknown id is logged and its message freed; the link stays up.
            QBT_LOG(1) << "[ProcessMessage] Received Unknown message:" << entry.id;
            break;
        }
    }
}

// Can be called repeatedly, as each step checks whether there is anything to release. No sink call
// is made from here.
void InternalQBTIPCClient::Stop()
{
    QBT_LOG(1) << "[Stop] m_isStarted=" << m_isStarted;
    // The channel is stopped before the queue is drained, so that the drain is not working against
    // a channel still delivering.
    if (m_channelThread)
        m_channelThread->Stop();
    // Messages not yet handled are deleted without reaching the sink.
    while (!m_messageQueue.IsEmpty())
        delete m_messageQueue.Pop().message;
    m_channelThread.reset();
    if (m_timerId != 0)
        KillTimer(m_timerId);
    m_timerId = 0;
    m_isStarted = 0;
}

// ----- Handlers -----------------------------------------------------------------------------------

#define QBT_IPC_PARSE_OR_RETURN(message, name)                                                                         \
    if (!(message).ParseMsg(msg)) {                                                                                    \
        QBT_LOG(3) << "[" name "] failed to parse the message";                                                        \
        return;                                                                                                        \
    }

void InternalQBTIPCClient::HandleInitInfo(const Bsx::BsxMQ_Msg* msg)
{
    QBT_LOG(1) << "[HandleInitInfo]";
    InternalQBTIPCMessage_InitInfo message;
    // On a failed parse the macro logs and returns from the handler, so the sink never sees a
    // half-read message. It refers to the parameter as msg, a name the handlers using it must
    // keep.
    QBT_IPC_PARSE_OR_RETURN(message, "HandleInitInfo")
    // The Guid is the room token: never logged.
    QBT_LOG(1) << "[HandleInitInfo], Device Id = " << message.Get_DeviceId();
    if (m_sink)
        m_sink->OnInitInfo(message.Get_Guid(), message.Get_DeviceId(), message.Get_IsQBLogined(),
                           message.Get_IsIoTDevice());
}

// Has no effect beyond the log: the message is not parsed, no sink call is made and no reply is
// sent.
void InternalQBTIPCClient::HandleKeepAlive(const Bsx::BsxMQ_Msg*)
{
    QBT_LOG(1) << "[HandleKeepAlive]";
}

void InternalQBTIPCClient::HandleSignOut(const Bsx::BsxMQ_Msg* msg)
{
    QBT_LOG(1) << "[HandleSignOut]";
    InternalQBTIPCMessage_SignOut message;
    // No field is read afterwards; parsing serves as a check, so a malformed message does not
    // cause a sign-out. The exit and restart confirmations work the same way.
    QBT_IPC_PARSE_OR_RETURN(message, "HandleSignOut")
    if (m_sink)
        m_sink->OnSignOut();
}

void InternalQBTIPCClient::HandleNeedProxyAuth(const Bsx::BsxMQ_Msg* msg)
{
    QBT_LOG(1) << "[HandleNeedProxyAuth]";
    InternalQBTIPCMessage_NeedProxyAuth message;
    QBT_IPC_PARSE_OR_RETURN(message, "HandleNeedProxyAuth")
    QBT_LOG(1) << "[HandleNeedProxyAuth] ProxyHost = " << message.Get_ProxyHost() << ", Port = " << message.Get_Port();
    if (m_sink)
        m_sink->OnNeedProxyAuth(message.Get_ProxyHost(), message.Get_Port());
}

void InternalQBTIPCClient::HandleConfirmExit(const Bsx::BsxMQ_Msg* msg)
{
    QBT_LOG(1) << "[HandleConfirmExit]";
    InternalQBTIPCMessage_ConfirmExit message;
    QBT_IPC_PARSE_OR_RETURN(message, "HandleConfirmExit")
    if (m_sink)
        m_sink->OnConfirmExit();
}

void InternalQBTIPCClient::HandleNetworkChanged(const Bsx::BsxMQ_Msg* msg)
{
    QBT_LOG(1) << "[HandleNetworkChanged]";
    InternalQBTIPCMessage_NetworkChanged message;
    QBT_IPC_PARSE_OR_RETURN(message, "HandleNetworkChanged")
    if (m_sink)
        m_sink->OnNetworkChanged(message.Get_NetworkChangeType());
}

// The refresh key, room address and room key go only to the sink; keep them out of the log lines
// here.
void InternalQBTIPCClient::HandleLoginInfo(const Bsx::BsxMQ_Msg* msg)
{
    QBT_LOG(1) << "[HandleLoginInfo]";
    InternalQBTIPCMessage_LoginInfo message;
    QBT_IPC_PARSE_OR_RETURN(message, "HandleLoginInfo")
    if (m_sink)
        m_sink->OnLoginInfo(message.Get_RefreshKey(), message.Get_RoomEmail(), message.Get_RoomKey());
}

void InternalQBTIPCClient::HandleConfirmRestart(const Bsx::BsxMQ_Msg* msg)
{
    QBT_LOG(1) << "[HandleConfirmRestart]";
    InternalQBTIPCMessage_ConfirmRestart message;
    QBT_IPC_PARSE_OR_RETURN(message, "HandleConfirmRestart")
    if (m_sink)
        m_sink->OnConfirmRestart();
}

void InternalQBTIPCClient::HandleURLActionEmail(const Bsx::BsxMQ_Msg* msg)
{
    QBT_LOG(1) << "[HandleURLActionEmail]";
    InternalQBTIPCMessage_URLActionEmail message;
    QBT_IPC_PARSE_OR_RETURN(message, "HandleURLActionEmail")
    if (m_sink)
        m_sink->OnURLActionEmail(message.Get_Email());
}

void InternalQBTIPCClient::HandleDeviceId(const Bsx::BsxMQ_Msg* msg)
{
    QBT_LOG(1) << "[HandleDeviceId]";
    InternalQBTIPCMessage_DeviceId message;
    QBT_IPC_PARSE_OR_RETURN(message, "HandleDeviceId")
    if (m_sink)
        m_sink->OnUpdateDeviceId(message.Get_DeviceId());
}

#undef QBT_IPC_PARSE_OR_RETURN

// ----- Senders ------------------------------------------------------------------------------------

bool InternalQBTIPCClient::Send(Bsx::Archive::BsxMessageTemplate_0& message)
{
    // Flattening comes first, so from here on there is a raw message that must be either deleted
    // or handed to the channel.
    Bsx::BsxMQ_Msg* flat = message.Flatten(message.GetId());
    if (!flat)
        return false;
    // True before a connection has succeeded and after Stop. Sends are not held for later: the
    // message is deleted and the caller gets false.
    if (!m_channelThread) {
        delete flat;
        return false;
    }
    // The flat message is not touched again after this call, whatever the result.
    return m_channelThread->SendMessage(flat) != 0;
}

// Sets no fields, like the other senders without parameters: the message type alone carries the
// request. False means it was not handed over successfully.
bool InternalQBTIPCClient::SendKeepAlive()
{
    InternalQBTIPCMessage_KeepAlive message;
    return Send(message);
}

bool InternalQBTIPCClient::SendSignOut()
{
    InternalQBTIPCMessage_SignOut message;
    return Send(message);
}

bool InternalQBTIPCClient::SendExit()
{
    InternalQBTIPCMessage_Exit message;
    return Send(message);
}

bool InternalQBTIPCClient::SendRestart()
{
    InternalQBTIPCMessage_Restart message;
    return Send(message);
}

bool InternalQBTIPCClient::SendShutdown()
{
    InternalQBTIPCMessage_Shutdown message;
    return Send(message);
}

bool InternalQBTIPCClient::SendReboot()
{
    InternalQBTIPCMessage_Reboot message;
    return Send(message);
}

bool InternalQBTIPCClient::SendRetryLogin()
{
    InternalQBTIPCMessage_RetryLogin message;
    return Send(message);
}

// Carries the password in the field set by Set_Private. Nothing is logged here, and the host, user
// name and password should stay out of any log line added.
bool InternalQBTIPCClient::SendProxyInfo(int32_t port, int32_t isCancel, Bsx::CStringT proxyHost,
                                         Bsx::CStringT userName, Bsx::CStringT password)
{
    InternalQBTIPCMessage_SendProxyInfo message;
    message.Set_ProxyHost(proxyHost);
    message.Set_Port(port);
    message.Set_UserName(userName);
    message.Set_Private(password);
    message.isCancel = isCancel;
    return Send(message);
}
