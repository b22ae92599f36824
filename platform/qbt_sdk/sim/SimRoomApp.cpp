/*
 * Plays the room application's end of an IPC link to one controller process and records what that
 * controller sends. Start opens the channel and, if configured, a keep-alive thread; from then on
 * the channel's callbacks update the counters and flags under m_lock and signal m_changed, on
 * which the bounded waits and the keep-alive loop sleep. The Send methods each build one message
 * and pass it to the channel, returning false when there is none. A separate process-wide key,
 * with its own lock, is kept for the hosted refresh key.
 */
#include "qbt_sdk/sim/SimRoomApp.h"

#include "bsx/InternalQBTIPCFieldMessages.h"
#include "bsx/Logging.h"

#include <chrono>
#include <cstdlib>
#include <random>

namespace qbt_sdk::sim {

namespace {

std::mutex g_keyLock;
std::string g_hostedKey;

// Each byte becomes two digits, high half first: 202 gives 12 and 10, so "ca". The text is
// therefore twice as long as the byte count, 32 digits for 16 bytes.
std::string RandomHex(size_t bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        const int v = byte(device);
        out += kDigits[v >> 4];
        out += kDigits[v & 0xF];
    }
    return out;
}

} // namespace

void SetHostedRefreshKey(const std::string& key)
{
    std::lock_guard<std::mutex> guard(g_keyLock);
    g_hostedKey = key;
}

// The environment variable is read only while no key is set in this process, so a key given to
// SetHostedRefreshKey wins over it. The result is a copy made under the lock.
std::string GetHostedRefreshKey()
{
    std::lock_guard<std::mutex> guard(g_keyLock);
    if (g_hostedKey.empty()) {
        if (const char* env = std::getenv("QBT_SIM_HOSTED_KEY"))
            return env;
    }
    return g_hostedKey;
}

std::string NewHostedRefreshKey()
{
    return RandomHex(32);
}

// Identity values the caller left empty are drawn here once and stay the same for the object's
// life, across reconnections too. The refresh key is not registered with SetHostedRefreshKey here;
// RefreshKey() hands out the final value for that.
SimRoomApp::SimRoomApp(Options options) : m_options(std::move(options))
{
    if (m_options.refreshKey.empty())
        m_options.refreshKey = NewHostedRefreshKey();
    if (m_options.guid.empty())
        m_options.guid = RandomHex(16);
    if (m_options.roomKey.empty())
        m_options.roomKey = RandomHex(16);
}

SimRoomApp::~SimRoomApp()
{
    Stop();
}

// On failure the channel is released again, so the Send methods keep returning false. A running
// object needs Stop before another Start, because a std::thread that is still joinable must not be
// assigned over.
bool SimRoomApp::Start()
{
    Bsx::CStringT name;
    tnx_ipc::CIPCChannelThread::GenChannelName(L"com.vexa.app.vexarooms.InternalQBT_", m_options.controllerPid, name);
    m_channel = std::make_unique<tnx_ipc::CIPCChannelThread>(Bsx::WideToUtf8(name), tnx_ipc::MODE_SERVER, this, 1);
    // Another process of the user that connects over and over never reaches the link.
    m_channel->SetAllowedPeerPid(static_cast<int32_t>(m_options.controllerPid));
    if (!m_channel->Start()) {
        m_channel.reset();
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = false;
    }
    if (m_options.keepAliveMs > 0)
        m_keepAliveThread = std::thread([this] { KeepAliveLoop(); });
    QBT_LOG(1) << "sim room app: serving the link of process " << m_options.controllerPid;
    return true;
}

// The order matters: the flag is set under the lock and the loop woken, then the thread is joined,
// and only then does the channel go, since the loop sends through it. The checks let this run
// again from the destructor or after a failed Start.
void SimRoomApp::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_keepAliveThread.joinable())
        m_keepAliveThread.join();
    if (m_channel)
        m_channel->Stop();
    m_channel.reset();
}

// The connection state is not touched here; m_connected turns false only in OnChannelError.
void SimRoomApp::DropLink()
{
    if (m_channel)
        m_channel->DropConnection();
}

void SimRoomApp::KeepAliveLoop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopping) {
        m_changed.wait_for(lock, std::chrono::milliseconds(m_options.keepAliveMs));
        if (m_stopping)
            break;
        const bool connected = m_connected;
        // The send runs without m_lock, which the channel's callbacks need too. The link may drop
        // in between, so the result of the send is ignored.
        lock.unlock();
        if (connected)
            (void)SendKeepAlive();
        lock.lock();
    }
}

bool SimRoomApp::SendRaw(int32_t id, const std::string& body)
{
    if (!m_channel)
        return false;
    return m_channel->SendMessage(new Bsx::BsxMQ_Msg(id, body)) != 0;
}

namespace {
// Flattens a message and hands it to the channel.
bool SendMessageOf(tnx_ipc::CIPCChannelThread* channel, Bsx::Archive::BsxMessageTemplate_0& message)
{
    if (!channel)
        return false;
    // Flatten may yield no message, which counts as a failed send.
    Bsx::BsxMQ_Msg* flat = message.Flatten(-1);
    return flat && channel->SendMessage(flat) != 0;
}
} // namespace

bool SimRoomApp::SendInitInfo()
{
    InternalQBTIPCMessage_InitInfo message;
    message.Set_Guid(Bsx::Utf8ToWide(m_options.guid));
    message.Set_DeviceId(Bsx::Utf8ToWide(m_options.deviceId));
    message.Set_IsQBLogined(1);
    message.Set_IsIoTDevice(0);
    return SendMessageOf(m_channel.get(), message);
}

bool SimRoomApp::SendLoginInfo(bool withRefreshKey)
{
    InternalQBTIPCMessage_LoginInfo message;
    // Without the key the field is still set, but to an empty text, and the rest of the record is
    // the same.
    message.Set_RefreshKey(withRefreshKey ? Bsx::Utf8ToWide(m_options.refreshKey) : Bsx::CStringT());
    message.Set_RoomEmail(Bsx::Utf8ToWide(m_options.roomEmail));
    message.Set_RoomKey(Bsx::Utf8ToWide(m_options.roomKey));
    return SendMessageOf(m_channel.get(), message);
}

bool SimRoomApp::SendKeepAlive()
{
    Bsx::Archive::BsxMessageTemplate_0 message(internal_qbt_ipc::kKeepAliveType, internal_qbt_ipc::kKeepAliveId);
    return SendMessageOf(m_channel.get(), message);
}

bool SimRoomApp::SendSignOut()
{
    Bsx::Archive::BsxMessageTemplate_0 message(internal_qbt_ipc::kSignOutType, internal_qbt_ipc::kSignOutId);
    return SendMessageOf(m_channel.get(), message);
}

bool SimRoomApp::SendNetworkChanged(int32_t type)
{
    InternalQBTIPCMessage_NetworkChanged message;
    message.Set_NetworkChangeType(type);
    return SendMessageOf(m_channel.get(), message);
}

bool SimRoomApp::SendNeedProxyAuth(const std::string& host, int32_t port)
{
    InternalQBTIPCMessage_NeedProxyAuth message;
    message.Set_ProxyHost(Bsx::Utf8ToWide(host));
    message.Set_Port(port);
    return SendMessageOf(m_channel.get(), message);
}

bool SimRoomApp::SendURLActionEmail(const std::string& email)
{
    InternalQBTIPCMessage_URLActionEmail message;
    message.Set_Email(Bsx::Utf8ToWide(email));
    return SendMessageOf(m_channel.get(), message);
}

bool SimRoomApp::SendDeviceId(const std::string& deviceId)
{
    InternalQBTIPCMessage_DeviceId message;
    message.Set_DeviceId(Bsx::Utf8ToWide(deviceId));
    return SendMessageOf(m_channel.get(), message);
}

int SimRoomApp::CountReceived(int32_t id) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A lookup with find leaves the map unchanged, so asking for an id that never came adds no
    // entry.
    const auto it = m_counts.find(id);
    return it == m_counts.end() ? 0 : it->second;
}

std::vector<int32_t> SimRoomApp::Received() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
}

int SimRoomApp::ConnectionCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_connections;
}

bool SimRoomApp::IsConnected() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_connected;
}

SimRoomApp::ProxyAnswer SimRoomApp::LastProxyAnswer() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_proxy;
}

// The count is the total since construction, not since this call: after two messages of an id,
// waiting for the next one takes a count of 3.
bool SimRoomApp::WaitForReceived(int32_t id, int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const auto it = m_counts.find(id);
        return it != m_counts.end() && it->second >= count;
    });
}

bool SimRoomApp::WaitForConnections(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Both conditions are needed: a count of 2 is met by the first reconnection, but not once that
    // link has dropped again.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_connections >= count && m_connected; });
}

// Returns true at once when no controller is connected, also before the first connection.
bool SimRoomApp::WaitForDisconnect(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !m_connected; });
}

void SimRoomApp::OnMessageReceived(Bsx::BsxMQ_Msg* msg, int32_t id)
{
    // Takes ownership of the message, so it is freed on each way out, the early return included.
    std::unique_ptr<Bsx::BsxMQ_Msg> owned(msg);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_refusedPeer)
            return; // from a process that is not the controller
    }
    using namespace internal_qbt_ipc;
    // The answer is stored before the id is counted, so a caller woken by WaitForReceived finds it
    // in LastProxyAnswer. If parsing fails the earlier answer stays, yet the id is still counted.
    // Of the password only its presence is kept.
    if (id == kSendProxyInfoId) {
        InternalQBTIPCMessage_SendProxyInfo answer;
        if (answer.ParseMsg(owned.get())) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_proxy = {Bsx::WideToUtf8(answer.Get_ProxyHost()), answer.Get_Port(),
                       Bsx::WideToUtf8(answer.Get_UserName()), !answer.Get_Private().empty(), answer.isCancel};
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_counts[id];
        m_received.push_back(id);
    }
    // Waiters wake before a confirmation goes out, so a received Exit does not mean that its
    // answer was already sent.
    m_changed.notify_all();
    // Shutdown, Reboot, RetryLogin and the proxy answer are only recorded.
    if (id == kExitId && m_options.answerExit) {
        Bsx::Archive::BsxMessageTemplate_0 confirm(kConfirmExitType, kConfirmExitId);
        (void)SendMessageOf(m_channel.get(), confirm);
    } else if (id == kRestartId && m_options.answerRestart) {
        Bsx::Archive::BsxMessageTemplate_0 confirm(kConfirmRestartType, kConfirmRestartId);
        (void)SendMessageOf(m_channel.get(), confirm);
    }
}

// A pid of zero or less is ruled out before the cast, as -1 would turn into 4294967295 when made
// unsigned.
void SimRoomApp::OnChannelConnected(int32_t peerPid)
{
    // The start-up and sign-in messages carry the refresh key: they go to the controller this
    // application launched (the peer's credentials name it), never to another process of the
    // user that connected first.
    if (peerPid <= 0 || static_cast<uint32_t>(peerPid) != m_options.controllerPid) {
        QBT_LOG(3) << "sim room app: refused a connection of process " << peerPid << ", not the controller "
                   << m_options.controllerPid << "; nothing sent";
        {
            // The mark is set before the connection is dropped, so that frames still arriving are
            // ignored and OnChannelError can tell this ending from the loss of the controller's
            // link.
            std::lock_guard<std::mutex> guard(m_lock);
            m_refusedPeer = true;
        }
        if (m_channel)
            m_channel->DropConnection();
        return;
    }
    QBT_LOG(1) << "sim room app: controller connected, pid " << peerPid;
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_refusedPeer = false;
        // True for the first accepted connection only: the counter goes from 0 to 1, then to 2 on
        // the next. Stop does not reset it, so a later Start does not hand the sign-in over again
        // by itself.
        first = ++m_connections == 1;
        m_connected = true;
    }
    m_changed.notify_all();
    if (m_options.sendInitInfoOnConnect)
        (void)SendInitInfo();
    // The room's sign-in is handed over once: a link that comes back finds the controller signed
    // in with it already, and a second hand-over would sign it out and in again (ending its
    // meeting). The "login" command hands it over again on purpose.
    if (m_options.sendLoginInfoOnConnect && first)
        (void)SendLoginInfo(true);
}

// The end of a refused connection only uses up the mark; it changes no connection state and wakes
// no waiter.
void SimRoomApp::OnChannelError()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_refusedPeer) {
            m_refusedPeer = false;
            return;
        }
    }
    QBT_LOG(1) << "sim room app: the link dropped; serving it again";
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_connected = false;
    }
    m_changed.notify_all();
}

} // namespace qbt_sdk::sim
