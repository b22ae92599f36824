// The IPC channel and its archives: the sixteen messages over a real socket between two ends,
// frames and bodies that are refused, and peers of another user.

#include "bsx/BsxArchive.h"
#include "bsx/IPCChannel.h"
#include "bsx/InternalQBTIPCFieldMessages.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace internal_qbt_ipc;
using Bsx::BsxMQ_Msg;
using tnx_ipc::CIPCChannelThread;

// Records what one end receives; waits are bounded.
class RecordingListener : public tnx_ipc::Channel::Listener {
public:
    void OnMessageReceived(BsxMQ_Msg* msg, int32_t id) override
    {
        std::lock_guard<std::mutex> guard(lock);
        messages.emplace_back(id, msg->GetData());
        delete msg;
        changed.notify_all();
    }
    void OnChannelConnected(int32_t pid) override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++connections;
        peers.push_back(pid);
        changed.notify_all();
    }
    void OnChannelError() override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++errors;
        changed.notify_all();
    }
    template <class Pred>
    bool WaitUntil(Pred pred)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(5), pred);
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<int32_t, std::string>> messages;
    int connections{0};
    int errors{0};
    std::vector<int32_t> peers;
};

class IPCChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_runtime = m_home.Root() + "/run";
        ASSERT_EQ(::mkdir(m_runtime.c_str(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        CIPCChannelThread::SetAllowedPeerUidForTesting(-1);
    }
    void TearDown() override { CIPCChannelThread::SetAllowedPeerUidForTesting(-1); }

    // A served channel and a connected client end.
    void Connect()
    {
        if (!server) {
            server = std::make_unique<CIPCChannelThread>(kName, tnx_ipc::MODE_SERVER, &serverEnd, 1);
            ASSERT_TRUE(server->Start());
        }
        int before = 0;
        {
            std::lock_guard<std::mutex> guard(serverEnd.lock);
            before = serverEnd.connections;
        }
        client = std::make_unique<CIPCChannelThread>(kName, tnx_ipc::MODE_CLIENT, &clientEnd, 1);
        ASSERT_NE(client->IsServerGood(), 0);
        ASSERT_TRUE(client->Start());
        // The client opens the link with a keep-alive; the server takes the link on it.
        ASSERT_TRUE(
            serverEnd.WaitUntil([&] { return serverEnd.connections == before + 1 && !serverEnd.messages.empty(); }));
        std::lock_guard<std::mutex> guard(serverEnd.lock);
        EXPECT_EQ(serverEnd.messages.back().first, kKeepAliveId);
        serverEnd.messages.clear();
    }

    // A raw connection to the served channel, for frames no channel would write. Its reads give
    // up after a bound, so a fault fails the test rather than hanging it.
    int RawConnect()
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        timeval tv{};
        tv.tv_sec = 6;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = CIPCChannelThread::SocketPath(kName);
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        return fd;
    }

    static constexpr const char* kName = "com.vexa.app.vexarooms.InternalQBT_4242";
    TempHome m_home;
    std::string m_runtime;
    RecordingListener serverEnd;
    RecordingListener clientEnd;
    std::unique_ptr<CIPCChannelThread> server;
    std::unique_ptr<CIPCChannelThread> client;
};

TEST_F(IPCChannelTest, ChannelNameIsThePrefixAndTheProcessIdInAPrivateFolder)
{
    Bsx::CStringT name;
    CIPCChannelThread::GenChannelName(L"com.vexa.app.vexarooms.InternalQBT_", 4242, name);
    EXPECT_EQ(name, L"com.vexa.app.vexarooms.InternalQBT_4242");
    EXPECT_EQ(CIPCChannelThread::SocketPath(kName), m_runtime + "/qbt/" + kName + ".ipc");
    // Nobody serves yet: the client finds no serving end, which is not an error.
    CIPCChannelThread lonely(kName, tnx_ipc::MODE_CLIENT, &clientEnd, 1);
    EXPECT_EQ(lonely.IsServerGood(), 0);
    Connect();
    struct stat st {};
    ASSERT_EQ(::stat((m_runtime + "/qbt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(IPCChannelTest, TheSixteenMessagesRoundTrip)
{
    Connect();
    std::vector<BsxMQ_Msg*> sent;
    InternalQBTIPCMessage_InitInfo init;
    init.Set_Guid(L"g\u00fcid");
    init.Set_DeviceId(L"device-1");
    init.Set_IsQBLogined(1);
    init.Set_IsIoTDevice(-7);
    InternalQBTIPCMessage_NeedProxyAuth proxy;
    proxy.Set_ProxyHost(L"proxy.example.invalid");
    proxy.Set_Port(3128);
    InternalQBTIPCMessage_SendProxyInfo answer;
    answer.Set_ProxyHost(L"proxy.example.invalid");
    answer.Set_Port(3128);
    answer.Set_UserName(L"user");
    answer.Set_Private(L"pa\u00dfword");
    answer.isCancel = 1;
    InternalQBTIPCMessage_NetworkChanged network;
    network.Set_NetworkChangeType(4);
    InternalQBTIPCMessage_LoginInfo login;
    login.Set_RefreshKey(L"key");
    login.Set_RoomEmail(L"room@example.invalid");
    login.Set_RoomKey(L"room-key");
    InternalQBTIPCMessage_URLActionEmail email;
    email.Set_Email(L"someone@example.invalid");
    InternalQBTIPCMessage_DeviceId device;
    device.Set_DeviceId(L"device-2");
    std::vector<Bsx::Archive::BsxMessageTemplate_0*> fields = {&init,  &proxy, &answer, &network,
                                                               &login, &email, &device};
    const std::vector<std::pair<const char*, int32_t>> fieldless = {{kKeepAliveType, kKeepAliveId},
                                                                    {kSignOutType, kSignOutId},
                                                                    {kExitType, kExitId},
                                                                    {kShutdownType, kShutdownId},
                                                                    {kRebootType, kRebootId},
                                                                    {kConfirmExitType, kConfirmExitId},
                                                                    {kRestartType, kRestartId},
                                                                    {kConfirmRestartType, kConfirmRestartId},
                                                                    {kRetryLoginType, kRetryLoginId}};
    std::vector<int32_t> ids;
    for (auto* message : fields) {
        ASSERT_NE(client->SendMessage(message->Flatten(-1)), 0);
        ids.push_back(message->GetId());
    }
    for (const auto& [type, id] : fieldless) {
        Bsx::Archive::BsxMessageTemplate_0 message(type, id);
        ASSERT_NE(client->SendMessage(message.Flatten(-1)), 0);
        ids.push_back(id);
    }
    ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.messages.size() == 16; }));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(serverEnd.messages[i].first, ids[i]) << i;

    auto received = [&](size_t i) { return BsxMQ_Msg(serverEnd.messages[i].first, serverEnd.messages[i].second); };
    InternalQBTIPCMessage_InitInfo init2;
    BsxMQ_Msg m0 = received(0);
    ASSERT_TRUE(init2.ParseMsg(&m0));
    EXPECT_EQ(init2.Get_Guid(), L"g\u00fcid");
    EXPECT_EQ(init2.Get_DeviceId(), L"device-1");
    EXPECT_EQ(init2.Get_IsQBLogined(), 1);
    EXPECT_EQ(init2.Get_IsIoTDevice(), -7);
    InternalQBTIPCMessage_NeedProxyAuth proxy2;
    BsxMQ_Msg m1 = received(1);
    ASSERT_TRUE(proxy2.ParseMsg(&m1));
    EXPECT_EQ(proxy2.Get_ProxyHost(), L"proxy.example.invalid");
    EXPECT_EQ(proxy2.Get_Port(), 3128);
    InternalQBTIPCMessage_SendProxyInfo answer2;
    BsxMQ_Msg m2 = received(2);
    ASSERT_TRUE(answer2.ParseMsg(&m2));
    EXPECT_EQ(answer2.Get_UserName(), L"user");
    EXPECT_EQ(answer2.Get_Private(), L"pa\u00dfword");
    EXPECT_EQ(answer2.isCancel, 1);
    InternalQBTIPCMessage_NetworkChanged network2;
    BsxMQ_Msg m3 = received(3);
    ASSERT_TRUE(network2.ParseMsg(&m3));
    EXPECT_EQ(network2.Get_NetworkChangeType(), 4);
    InternalQBTIPCMessage_LoginInfo login2;
    BsxMQ_Msg m4 = received(4);
    ASSERT_TRUE(login2.ParseMsg(&m4));
    EXPECT_EQ(login2.Get_RefreshKey(), L"key");
    EXPECT_EQ(login2.Get_RoomEmail(), L"room@example.invalid");
    EXPECT_EQ(login2.Get_RoomKey(), L"room-key");
    InternalQBTIPCMessage_URLActionEmail email2;
    BsxMQ_Msg m5 = received(5);
    ASSERT_TRUE(email2.ParseMsg(&m5));
    EXPECT_EQ(email2.Get_Email(), L"someone@example.invalid");
    InternalQBTIPCMessage_DeviceId device2;
    BsxMQ_Msg m6 = received(6);
    ASSERT_TRUE(device2.ParseMsg(&m6));
    EXPECT_EQ(device2.Get_DeviceId(), L"device-2");
    for (size_t i = 7; i < 16; ++i) {
        Bsx::CBsxArchiveObjHelper archive;
        BsxMQ_Msg m = received(i);
        ASSERT_TRUE(Bsx::CBsxMessageHelper::ParseFromMsg(&m, archive)) << i;
        EXPECT_EQ(archive.GetTypeName(), fieldless[i - 7].first);
        EXPECT_EQ(archive.FieldCount(), 0u);
    }

    // And the other way, server to client.
    InternalQBTIPCMessage_LoginInfo back;
    back.Set_RefreshKey(L"k2");
    ASSERT_NE(server->SendMessage(back.Flatten(-1)), 0);
    ASSERT_TRUE(clientEnd.WaitUntil([&] { return clientEnd.messages.size() == 1; }));
    EXPECT_EQ(clientEnd.messages[0].first, kLoginInfoId);
}

TEST_F(IPCChannelTest, FlattenUsesItsOwnIdOnlyForMinusOne)
{
    Bsx::Archive::BsxMessageTemplate_0 keepAlive(kKeepAliveType, kKeepAliveId);
    std::unique_ptr<BsxMQ_Msg> own(keepAlive.Flatten(-1));
    std::unique_ptr<BsxMQ_Msg> other(keepAlive.Flatten(50099));
    EXPECT_EQ(own->GetId(), kKeepAliveId);
    EXPECT_EQ(other->GetId(), 50099);
    Bsx::Archive::BsxMessageTemplate_0 nameless("", kKeepAliveId);
    EXPECT_EQ(nameless.Flatten(-1), nullptr);
}

// True when the server closed fd (a read ends at once, not by its time bound).
// The server's end went: an orderly end, or a reset when it closed with bytes of ours still unread
// (a byte sent just before the deadline passed).
bool ClosedByServer(int fd)
{
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

// Frames no channel writes: each is refused with a log line and ends the connection. On the link
// the serving end sees it as a channel error; as a connection's first frame it never becomes the
// link. Nothing is delivered.
TEST_F(IPCChannelTest, BadHeadersOversizedAndTruncatedFramesEndTheConnection)
{
    server = std::make_unique<CIPCChannelThread>(kName, tnx_ipc::MODE_SERVER, &serverEnd, 1);
    ASSERT_TRUE(server->Start());
    const std::string good = tnx_ipc::EncodeFrame(kKeepAliveId, std::string());
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string badVersion = good;
    badVersion[4] = 9;
    std::string oversized = good;
    const uint32_t tooLong = tnx_ipc::kMaxFrameBody + 1;
    std::memcpy(&oversized[12], &tooLong, 4);
    std::string truncatedBody = tnx_ipc::EncodeFrame(kLoginInfoId, std::string(100, 'x')).substr(0, 60);
    const Case cases[] = {{"bad magic", badMagic},
                          {"unknown version", badVersion},
                          {"oversized", oversized},
                          {"truncated header", good.substr(0, 7)},
                          {"truncated body", truncatedBody}};
    int errors = 0;
    int connections = 0;
    for (const Case& c : cases) {
        for (const bool onTheLink : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (onTheLink ? " on the link" : " as the first frame"));
            const int fd = RawConnect();
            if (onTheLink) {
                ASSERT_EQ(::send(fd, good.data(), good.size(), MSG_NOSIGNAL), static_cast<ssize_t>(good.size()));
                ++connections;
                ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.connections == connections; }));
            }
            ASSERT_EQ(::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
            if (std::string(c.name).rfind("truncated", 0) == 0)
                ::shutdown(fd, SHUT_WR);
            EXPECT_TRUE(ClosedByServer(fd));
            if (onTheLink) {
                ++errors;
                ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.errors == errors; })) << serverEnd.errors;
            }
            ::close(fd);
        }
    }
    EXPECT_EQ(serverEnd.connections, connections) << "a refused first frame never makes a link";
    EXPECT_EQ(serverEnd.messages.size(), static_cast<size_t>(connections)) << "only the good first frames";
    // An oversized message is not sent at all.
    Connect();
    EXPECT_EQ(client->SendMessage(new BsxMQ_Msg(kLoginInfoId, std::string(tnx_ipc::kMaxFrameBody + 1, 'x'))), 0);
}

// Same-user connections that stay idle, or send their first frame a byte at a time, must not keep
// the real peer from the link; once it has the link they are closed, and it is served at once.
// Each refused header names what was wrong with it, so a log line tells a peer of another version
// from one that sets a field it should not.
TEST(IPCFrameHeaderTest, ARefusalSaysWhatWasWrong)
{
    const std::string good = tnx_ipc::EncodeFrame(kKeepAliveId, std::string());
    struct Case {
        size_t at;
        char value;
        const char* reason;
    };
    const Case cases[] = {{0, 'X', "bad magic"},
                          {4, 9, "unknown version 9"},
                          {6, 1, "reserved field is 1, not zero"},
                          {7, 1, "reserved field is 256, not zero"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string bytes = good;
        bytes[c.at] = c.value;
        tnx_ipc::FrameHeader header;
        std::string reason;
        EXPECT_FALSE(tnx_ipc::DecodeFrameHeader(reinterpret_cast<const uint8_t*>(bytes.data()), header, reason));
        EXPECT_EQ(reason, c.reason);
    }
    tnx_ipc::FrameHeader header;
    std::string reason;
    EXPECT_TRUE(tnx_ipc::DecodeFrameHeader(reinterpret_cast<const uint8_t*>(good.data()), header, reason));
}

TEST_F(IPCChannelTest, IdleAndSlowConnectionsDoNotHoldTheLink)
{
    server = std::make_unique<CIPCChannelThread>(kName, tnx_ipc::MODE_SERVER, &serverEnd, 1);
    ASSERT_TRUE(server->Start());
    // More than the server keeps waiting: the oldest make room for newcomers.
    std::vector<int> idle;
    for (size_t i = 0; i < tnx_ipc::kMaxPendingConnections + 8; ++i)
        idle.push_back(RawConnect());
    const int slow = RawConnect();
    const std::string frame = tnx_ipc::EncodeFrame(kKeepAliveId, std::string());
    ASSERT_EQ(::send(slow, frame.data(), 3, MSG_NOSIGNAL), 3);

    Connect();
    InternalQBTIPCMessage_InitInfo init;
    init.Set_DeviceId(L"device-1");
    ASSERT_NE(server->SendMessage(init.Flatten(-1)), 0);
    ASSERT_TRUE(clientEnd.WaitUntil([&] { return clientEnd.messages.size() == 1; }));
    EXPECT_EQ(clientEnd.messages[0].first, kInitInfoId);
    ASSERT_NE(client->SendMessage(new BsxMQ_Msg(kNetworkChangedId, std::string())), 0);
    ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.messages.size() == 1; }));
    for (int fd : idle) {
        EXPECT_TRUE(ClosedByServer(fd)) << "the others are closed once the link is taken";
        ::close(fd);
    }
    EXPECT_TRUE(ClosedByServer(slow));
    ::close(slow);

    // A connection that opens while the link is up is closed at its first frame; the link stays.
    const int late = RawConnect();
    ASSERT_EQ(::send(late, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    EXPECT_TRUE(ClosedByServer(late));
    ::close(late);
    EXPECT_EQ(serverEnd.connections, 1);
    EXPECT_EQ(serverEnd.errors, 0);
    EXPECT_TRUE(server->IsConnected());
}

// A flood of connections opened as fast as they go and held: the queue refuses none of them, and
// the real peer still gets the link at once.
TEST_F(IPCChannelTest, AConnectionFloodRefusesNoneAndTheRealPeerStillLinks)
{
    server = std::make_unique<CIPCChannelThread>(kName, tnx_ipc::MODE_SERVER, &serverEnd, 1);
    ASSERT_TRUE(server->Start());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = CIPCChannelThread::SocketPath(kName);
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    std::vector<int> flood;
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        // Non-blocking: a full queue answers EAGAIN at once instead of waiting for room.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            ++refused;
            ::close(fd);
            continue;
        }
        flood.push_back(fd);
    }
    EXPECT_EQ(refused, 0);
    Connect();
    EXPECT_EQ(serverEnd.connections, 1);
    for (int fd : flood)
        ::close(fd);
}

// A server that serves one process: another process of the user, with a valid first frame while
// the real one's connection still waits for its own, is closed at accept; it neither takes the
// link nor closes the waiting connection.
TEST_F(IPCChannelTest, AnotherProcessIsRefusedAtAcceptAndTheServedOneLinks)
{
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t controller = ::fork();
    ASSERT_GE(controller, 0);
    if (controller == 0) {
        // The served process: connects, waits, then opens the link and reads until it ends. It
        // gives up when the test does not go on, so a failed test leaves no process behind.
        ::close(toChild[1]);
        const auto awaitGo = [&] {
            pollfd p{toChild[0], POLLIN, 0};
            char go = 0;
            return ::poll(&p, 1, 20000) == 1 && ::read(toChild[0], &go, 1) == 1;
        };
        if (!awaitGo())
            ::_exit(2);
        const int fd = RawConnect();
        const char go = 1;
        (void)!::write(fromChild[1], &go, 1);
        if (!awaitGo())
            ::_exit(2);
        const std::string frame = tnx_ipc::EncodeFrame(kKeepAliveId, std::string());
        (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        char byte = 0;
        while (::recv(fd, &byte, 1, 0) > 0) {}
        ::_exit(0);
    }
    // Whatever the test's end, the served process is ended and reaped, and the pipes closed.
    struct ChildEnd {
        pid_t pid;
        int fds[4];
        ~ChildEnd()
        {
            for (int fd : fds)
                ::close(fd);
            if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                (void)::waitpid(pid, nullptr, 0);
            }
        }
    } childEnd{controller, {toChild[0], toChild[1], fromChild[0], fromChild[1]}};
    server = std::make_unique<CIPCChannelThread>(kName, tnx_ipc::MODE_SERVER, &serverEnd, 1);
    server->SetAllowedPeerPid(controller);
    ASSERT_TRUE(server->Start());
    char byte = 1;
    ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
    ASSERT_EQ(::read(fromChild[0], &byte, 1), 1); // its connection waits for its first frame

    const int other = RawConnect();
    const std::string frame = tnx_ipc::EncodeFrame(kKeepAliveId, std::string());
    // Refused at its accept, it may be closed before its frame is even sent.
    (void)::send(other, frame.data(), frame.size(), MSG_NOSIGNAL);
    EXPECT_TRUE(ClosedByServer(other));
    ::close(other);

    ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
    EXPECT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.connections >= 1; }));
    {
        std::lock_guard<std::mutex> guard(serverEnd.lock);
        EXPECT_EQ(serverEnd.peers, std::vector<int32_t>{controller}) << "only the served process links";
    }
    EXPECT_TRUE(server->IsConnected());
    server.reset(); // the link ends: the served process reads its end and leaves
    int status = 0;
    EXPECT_EQ(::waitpid(controller, &status, 0), controller);
    childEnd.pid = 0;
}

// Each whole frame has one deadline: a connection that never completes its first frame and a link
// that sends a byte of a frame now and then are both closed once it has passed.
TEST_F(IPCChannelTest, AFrameThatDoesNotArriveInTimeEndsItsConnection)
{
    Connect();
    const int idle = RawConnect();
    const std::string frame = tnx_ipc::EncodeFrame(kKeepAliveId, std::string());
    ASSERT_NE(client->SendMessage(new BsxMQ_Msg(kNetworkChangedId, std::string())), 0);
    ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.messages.size() == 1; }));
    EXPECT_TRUE(ClosedByServer(idle)) << "a connection that sent nothing in time";
    ::close(idle);

    // A link of raw bytes, a byte every 500 ms: each read comes in time, the whole frame does not.
    server->DropConnection();
    ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.errors == 1; }));
    const int slow = RawConnect();
    ASSERT_EQ(::send(slow, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.connections == 2; }));
    size_t sent = 0;
    bool closed = false;
    while (!closed && sent < frame.size()) {
        pollfd p{slow, POLLIN, 0};
        closed = ::poll(&p, 1, 500) == 1;
        if (!closed && ::send(slow, frame.data() + sent, 1, MSG_NOSIGNAL) == 1)
            ++sent;
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(sent, frame.size());
    EXPECT_TRUE(ClosedByServer(slow));
    ::close(slow);
    ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.errors == 2; }));
}

// Bodies that do not parse into their class: the message is dropped by the reader, the link stays.
TEST_F(IPCChannelTest, MistypedTruncatedAndForeignBodiesDoNotParse)
{
    InternalQBTIPCMessage_LoginInfo login;
    login.Set_RefreshKey(L"k");
    std::unique_ptr<BsxMQ_Msg> good(login.Flatten(-1));
    const std::string bytes = good->GetData();

    Bsx::CBsxArchiveObjHelper mistyped(kLoginInfoType);
    mistyped.SetInt("RefreshKey", 5);
    mistyped.SetText("RoomEmail", L"");
    mistyped.SetText("RoomKey", L"");
    Bsx::CBsxArchiveObjHelper missing(kLoginInfoType);
    missing.SetText("RefreshKey", L"k");
    Bsx::CBsxArchiveObjHelper extra(kLoginInfoType);
    extra.SetText("RefreshKey", L"k");
    extra.SetText("RoomEmail", L"");
    extra.SetText("RoomKey", L"");
    extra.SetInt("More", 1);
    Bsx::CBsxArchiveObjHelper otherType(kDeviceIdType);
    otherType.SetText("DeviceId", L"d");
    std::string duplicate = bytes;
    duplicate[duplicate.size() - 1] = 'x';
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"mistyped field", mistyped.Encode()},
        {"missing field", missing.Encode()},
        {"extra field", extra.Encode()},
        {"another type", otherType.Encode()},
        {"truncated", bytes.substr(0, bytes.size() - 3)},
        {"trailing byte", bytes + "x"},
        {"empty", std::string()},
        {"unknown kind", std::string("\x01\x00X\x01\x00\x07\x01\x00N", 9)},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        InternalQBTIPCMessage_LoginInfo parsed;
        parsed.Set_RefreshKey(L"before");
        BsxMQ_Msg msg(kLoginInfoId, body);
        EXPECT_FALSE(parsed.ParseMsg(&msg));
        EXPECT_EQ(parsed.Get_RefreshKey(), L"before");
    }
    InternalQBTIPCMessage_LoginInfo parsed;
    EXPECT_FALSE(parsed.ParseMsg(nullptr));
    ASSERT_TRUE(parsed.ParseMsg(good.get()));
    EXPECT_EQ(parsed.Get_RefreshKey(), L"k");
}

TEST_F(IPCChannelTest, FieldMessagesRegisterTheirTypeOnce)
{
    InternalQBTIPCMessage_URLActionEmail a;
    InternalQBTIPCMessage_URLActionEmail b;
    EXPECT_EQ(Bsx::Archive::CBsxArchiveServiceImp::GetImp()->DefineCount(kURLActionEmailType), 1);
}

// Both ends check the other's user; a peer of another user is refused.
TEST_F(IPCChannelTest, APeerOfAnotherUserIsRefusedByBothEnds)
{
    server = std::make_unique<CIPCChannelThread>(kName, tnx_ipc::MODE_SERVER, &serverEnd, 1);
    ASSERT_TRUE(server->Start());
    // The client sees a server of another user.
    CIPCChannelThread::SetAllowedPeerUidForTesting(static_cast<long>(::getuid()) + 1);
    CIPCChannelThread refusing(kName, tnx_ipc::MODE_CLIENT, &clientEnd, 1);
    EXPECT_EQ(refusing.IsServerGood(), 0);
    // The server sees a client of another user: it never reports a connection.
    const int fd = RawConnect();
    const std::string frame = tnx_ipc::EncodeFrame(kKeepAliveId, std::string());
    (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    char byte = 0;
    EXPECT_LE(::recv(fd, &byte, 1, 0), 0) << "the server closes the refused connection";
    ::close(fd);
    EXPECT_EQ(serverEnd.connections, 0);
    EXPECT_TRUE(serverEnd.messages.empty());
}

TEST_F(IPCChannelTest, ARealProcessOfAnotherUserCannotReachTheChannel)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a helper process as another user";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user \"nobody\" on this machine";
    server = std::make_unique<CIPCChannelThread>(kName, tnx_ipc::MODE_SERVER, &serverEnd, 1);
    ASSERT_TRUE(server->Start());
    const std::string path = CIPCChannelThread::SocketPath(kName);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            ::_exit(0); // the private folder keeps it out
        const std::string frame = tnx_ipc::EncodeFrame(kKeepAliveId, std::string());
        (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        char byte = 0;
        ::_exit(::recv(fd, &byte, 1, 0) <= 0 ? 0 : 1); // refused by the peer check
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(serverEnd.connections, 0);
    EXPECT_TRUE(serverEnd.messages.empty());
}

TEST_F(IPCChannelTest, AClosedPeerIsAChannelErrorAndTheServerServesAgain)
{
    Connect();
    server->DropConnection();
    ASSERT_TRUE(clientEnd.WaitUntil([&] { return clientEnd.errors == 1; }));
    ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.errors == 1; }));
    EXPECT_EQ(client->SendMessage(new BsxMQ_Msg(kKeepAliveId, std::string())), 0);
    client->Stop();
    client = std::make_unique<CIPCChannelThread>(kName, tnx_ipc::MODE_CLIENT, &clientEnd, 1);
    ASSERT_NE(client->IsServerGood(), 0);
    ASSERT_TRUE(client->Start());
    ASSERT_TRUE(serverEnd.WaitUntil([&] { return serverEnd.connections == 2; }));
}

} // namespace
