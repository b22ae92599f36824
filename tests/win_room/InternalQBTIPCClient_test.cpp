// The IPC client on the manual clock, over an in-memory channel.

#include "InMemoryChannel.h"

#include "clock/ManualClock.h"
#include "win_room/InternalQBT/InternalQBTIPCMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace internal_qbt_ipc;

// Records each sink call as a line.
class RecordingSink final : public IInternalQBTIPCClientSink {
public:
    virtual ~RecordingSink() = default;

public:
    // The fields are joined in argument order, so a message with guid "token", device "dev" and
    // the numbers 1 and 0 becomes "InitInfo token dev 1 0".
    void OnInitInfo(const Bsx::CStringT& guid, const Bsx::CStringT& deviceId, int32_t a, int32_t b) override
    {
        calls.push_back("InitInfo " + Bsx::WideToUtf8(guid) + " " + Bsx::WideToUtf8(deviceId) + " " +
                        std::to_string(a) + " " + std::to_string(b));
    }
    void OnIPCChannelError() override { calls.push_back("ChannelError"); }
    void OnNeedProxyAuth(const Bsx::CStringT& host, int32_t port) override
    {
        calls.push_back("NeedProxyAuth " + Bsx::WideToUtf8(host) + " " + std::to_string(port));
    }
    void OnConfirmExit() override { calls.push_back("ConfirmExit"); }
    void OnURLActionEmail(const Bsx::CStringT& email) override { calls.push_back("Email " + Bsx::WideToUtf8(email)); }
    void OnConfirmRestart() override { calls.push_back("ConfirmRestart"); }
    void OnNetworkChanged(int32_t type) override { calls.push_back("Network " + std::to_string(type)); }
    void OnLoginInfo(const Bsx::CStringT& key, const Bsx::CStringT& email, const Bsx::CStringT& roomKey) override
    {
        calls.push_back("LoginInfo " + Bsx::WideToUtf8(key) + " " + Bsx::WideToUtf8(email) + " " +
                        Bsx::WideToUtf8(roomKey));
    }
    void OnSignOut() override { calls.push_back("SignOut"); }
    void OnUpdateDeviceId(const Bsx::CStringT& id) override { calls.push_back("DeviceId " + Bsx::WideToUtf8(id)); }

    // Tests compare the whole list, so an extra, missing or reordered call fails them as well.
    std::vector<std::string> calls;
};

class IPCClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any Start so that the channel name, which ends in the process id, is the same
        // on every run.
        InternalQBTIPCClient::SetProcessIdForTesting(4242);
        client.SetSink(&sink);
    }
    void TearDown() override
    {
        // Stops the client while the link, sink and clock it works with still exist. The process
        // id is static and would otherwise carry over into later tests.
        client.Stop();
        InternalQBTIPCClient::SetProcessIdForTesting(0);
    }
    void Connect()
    {
        // Has to come before Start: the first attempt is made inside that call, so the client is
        // connected without the clock moving.
        link.serverGood = true;
        client.Start();
        ASSERT_TRUE(client.IsStarted());
    }

    // The order of these members matters. The client is built last, when the clock and the channel
    // factory are in place, and is destroyed first, while everything it uses is still alive.
    qbt::ManualClock clock;
    InMemoryLink link;
    ScopedInMemoryChannel channel{link};
    RecordingSink sink;
    InternalQBTIPCClient client;
};

TEST_F(IPCClientTest, WithoutARoomApplicationItTriesEvery50msAndReportsOnceAfter15s)
{
    client.Start();
    // Start makes the first attempt itself, before any time has passed.
    EXPECT_EQ(link.attempts, 1);
    EXPECT_EQ(link.names.front(), "com.vexa.app.vexarooms.InternalQBT_4242");
    clock.AdvanceMs(14950);
    // One attempt at time 0 and one for each of the 299 ticks up to 14950 ms, 300 in all.
    EXPECT_EQ(link.attempts, 1 + 14950 / 50);
    EXPECT_TRUE(sink.calls.empty());
    clock.AdvanceMs(50); // the attempt at 15 s fails: the error waits for the next tick
    EXPECT_TRUE(client.IsChannelErrorPending());
    EXPECT_TRUE(sink.calls.empty());
    clock.AdvanceMs(50);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"ChannelError"}));
    EXPECT_FALSE(client.IsTimerArmed()) << "idle after the report";
    // Taken after the report, so the next ten seconds show that neither attempts nor reports go
    // on.
    const int attempts = link.attempts;
    clock.AdvanceMs(10000);
    EXPECT_EQ(link.attempts, attempts);
    EXPECT_EQ(sink.calls.size(), 1u);
}

TEST_F(IPCClientTest, StartingAgainRenewsTheReportTimeSoItNeverComesWhileTheOwnerRetries)
{
    client.Start();
    // Ten rounds of 3 s make 30 s, twice the limit. If Start did not renew the time, the error
    // would be reported soon after 15 s.
    for (int i = 0; i < 10; ++i) {
        clock.AdvanceMs(3000);
        client.Start();
    }
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_TRUE(client.IsTimerArmed());
}

TEST_F(IPCClientTest, StartWhileConnectedDoesNothing)
{
    Connect();
    const int attempts = link.attempts;
    // The clock moves before the second Start, so a renewed start time would differ from this one.
    const Bsx::Time started = client.GetStartTime();
    clock.AdvanceMs(1000);
    client.Start();
    EXPECT_EQ(link.attempts, attempts);
    EXPECT_EQ(client.GetStartTime(), started);
}

TEST_F(IPCClientTest, MessagesOfOnePeriodAreHandledInOneTickInArrivalOrder)
{
    Connect();
    // The second number is left unset and arrives as 0, the last field of the expected InitInfo
    // line.
    InternalQBTIPCMessage_InitInfo init;
    init.Set_Guid(L"token");
    init.Set_DeviceId(L"dev");
    init.Set_IsQBLogined(1);
    InternalQBTIPCMessage_NetworkChanged network;
    network.Set_NetworkChangeType(1);
    InternalQBTIPCMessage_LoginInfo login;
    login.Set_RefreshKey(L"k");
    login.Set_RoomEmail(L"r@example.invalid");
    login.Set_RoomKey(L"rk");
    InternalQBTIPCMessage_SignOut signOut;
    link.Deliver(init);
    link.Deliver(network);
    link.Deliver(login);
    link.Deliver(signOut);
    EXPECT_TRUE(sink.calls.empty()) << "nothing before the UI thread's tick";
    clock.AdvanceMs(50);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"InitInfo token dev 1 0", "Network 1",
                                                    "LoginInfo k r@example.invalid rk", "SignOut"}));
}

// However fast the peer sends, one tick handles a bounded batch and the rest wait, in order.
TEST_F(IPCClientTest, ATickHandlesAtMost32MessagesAndTheRestFollowInOrder)
{
    Connect();
    // Each message carries its own index, so a lost, doubled or swapped one is visible in the
    // recorded lines.
    for (int i = 0; i < 100; ++i) {
        InternalQBTIPCMessage_NetworkChanged network;
        network.Set_NetworkChangeType(i);
        link.Deliver(network);
    }
    std::vector<std::string> expected;
    for (int tick = 1; tick <= 4; ++tick) {
        clock.AdvanceMs(50);
        // Continues from what is already expected: the ticks bring the total to 32, 64, 96 and
        // 100, so the fourth adds just 96 to 99.
        for (int i = static_cast<int>(expected.size()); i < std::min(100, 32 * tick); ++i)
            expected.push_back("Network " + std::to_string(i));
        EXPECT_EQ(sink.calls, expected) << "tick " << tick;
    }
    EXPECT_TRUE(client.IsStarted());
}

// A peer that fills the receive queue past either bound loses the link: nothing more is kept,
// nothing queued is handled, and the owner hears of a channel error on the next tick.
TEST_F(IPCClientTest, AFloodPastTheQueueBoundsClosesTheLink)
{
    struct Case {
        const char* name;
        size_t bodyBytes;
        size_t accepted; // messages the queue takes before the one that overflows it
    };
    // The first row reaches the count bound with empty bodies, the second the byte bound. For
    // that, kMaxBytes divided by 64 KiB must stay below kMaxMessages, or the second row would hit
    // the count bound too.
    const Case cases[] = {
        {"many small messages", 0, IPCMessageQueue::kMaxMessages},
        {"64 KiB messages", 64 * 1024, IPCMessageQueue::kMaxBytes / (64 * 1024)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows run on the same client, so the records of the previous one are cleared and
        // Connect starts the client again after its link was closed.
        sink.calls.clear();
        link.stops = 0;
        Connect();
        for (size_t i = 0; i < c.accepted; ++i)
            link.DeliverRaw(kNetworkChangedId, std::string(c.bodyBytes, 'x'));
        EXPECT_FALSE(client.IsChannelErrorPending()) << "the queue holds up to its bounds";
        link.DeliverRaw(kNetworkChangedId, std::string(c.bodyBytes, 'x'));
        // The error is pending as soon as the message that overflows arrives; only the report to
        // the sink waits for the tick.
        EXPECT_TRUE(client.IsChannelErrorPending());
        // More messages after the overflow must not lead to a second report or a second stop.
        for (int i = 0; i < 1000; ++i)
            link.DeliverRaw(kNetworkChangedId, std::string(c.bodyBytes, 'x')); // dropped at once
        clock.AdvanceMs(50);
        EXPECT_EQ(sink.calls, (std::vector<std::string>{"ChannelError"}));
        EXPECT_FALSE(client.IsStarted());
        EXPECT_EQ(link.stops, 1);
    }
}

TEST(IPCMessageQueueBounds, PoppingMakesRoomAgain)
{
    IPCMessageQueue queue;
    // Two bodies of this size fill the byte bound exactly, so a single byte more is refused.
    const std::string body(IPCMessageQueue::kMaxBytes / 2, 'x');
    ASSERT_TRUE(queue.Push({new Bsx::BsxMQ_Msg(1, body), 1}));
    ASSERT_TRUE(queue.Push({new Bsx::BsxMQ_Msg(2, body), 2}));
    // Kept as a plain pointer because a refused Push leaves the message with the caller: the same
    // object is pushed again below.
    Bsx::BsxMQ_Msg* oneByteTooMany = new Bsx::BsxMQ_Msg(3, "x");
    EXPECT_FALSE(queue.Push({oneByteTooMany, 3}));
    // Pop hands the message over to the caller, who deletes it. That frees half of the bound, and
    // the single byte then fits.
    delete queue.Pop().message;
    EXPECT_TRUE(queue.Push({oneByteTooMany, 3}));
}

TEST_F(IPCClientTest, EveryInKindReachesTheSinkAndOutKindIdsAreDropped)
{
    Connect();
    InternalQBTIPCMessage_NeedProxyAuth proxy;
    proxy.Set_ProxyHost(L"p");
    proxy.Set_Port(8080);
    InternalQBTIPCMessage_URLActionEmail email;
    email.Set_Email(L"a@example.invalid");
    InternalQBTIPCMessage_DeviceId device;
    device.Set_DeviceId(L"d2");
    InternalQBTIPCMessage_ConfirmExit exit;
    InternalQBTIPCMessage_ConfirmRestart restart;
    // Accepted without a sink call, which is why the expected list has five entries for six
    // messages of the incoming kinds.
    InternalQBTIPCMessage_KeepAlive keepAlive;
    link.Deliver(proxy);
    link.Deliver(email);
    link.Deliver(device);
    link.Deliver(exit);
    link.Deliver(restart);
    link.Deliver(keepAlive);
    // The controller's own kinds, and ids outside the set, coming from the room application.
    for (int32_t id : {kExitId, kShutdownId, kRebootId, kSendProxyInfoId, kRestartId, kRetryLoginId, 10007, 1})
        link.DeliverRaw(id, std::string());
    // The 14 messages delivered fit into the 32 that one tick handles, so a single period is
    // enough.
    clock.AdvanceMs(50);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"NeedProxyAuth p 8080", "Email a@example.invalid", "DeviceId d2",
                                                    "ConfirmExit", "ConfirmRestart"}));
}

TEST_F(IPCClientTest, AMessageThatDoesNotParseIsDroppedAndTheLinkStays)
{
    Connect();
    InternalQBTIPCMessage_DeviceId wrongKind;
    wrongKind.Set_DeviceId(L"x");
    // The id picks the message type to parse as, and a body of another type then fails to parse.
    link.Deliver(wrongKind, kLoginInfoId); // a DeviceId body under the LoginInfo id
    link.DeliverRaw(kInitInfoId, "garbage");
    clock.AdvanceMs(50);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_TRUE(client.IsStarted());
}

TEST_F(IPCClientTest, SendsNeedAChannelAndCarryTheirIds)
{
    EXPECT_FALSE(client.SendKeepAlive()) << "no channel before any connection";
    Connect();
    EXPECT_TRUE(client.SendKeepAlive());
    EXPECT_TRUE(client.SendSignOut());
    EXPECT_TRUE(client.SendExit());
    EXPECT_TRUE(client.SendRestart());
    EXPECT_TRUE(client.SendShutdown());
    EXPECT_TRUE(client.SendReboot());
    EXPECT_TRUE(client.SendRetryLogin());
    EXPECT_TRUE(client.SendProxyInfo(3128, 0, L"proxy", L"user", L"secret"));
    // The ids are compared in the order of the calls above, so the link must have received each
    // message exactly once.
    EXPECT_EQ(link.SentIds(), (std::vector<int32_t>{kKeepAliveId, kSignOutId, kExitId, kRestartId, kShutdownId,
                                                    kRebootId, kRetryLoginId, kSendProxyInfoId}));
    // Reads the last message back the way a receiver would; the link keeps ownership, as only the
    // plain pointer is passed.
    InternalQBTIPCMessage_SendProxyInfo answer;
    ASSERT_TRUE(answer.ParseMsg(link.sent.back().get()));
    EXPECT_EQ(answer.Get_Private(), L"secret");
    EXPECT_EQ(answer.isCancel, 0);
    // The channel still exists but its SendMessage now returns 0, and the client passes that on as
    // false.
    link.refuseSends = true;
    EXPECT_FALSE(client.SendKeepAlive());
}

TEST_F(IPCClientTest, AChannelErrorIsReportedOnTheNextTickAndStopsTheClient)
{
    Connect();
    InternalQBTIPCMessage_SignOut signOut;
    link.Deliver(signOut);
    // The SignOut arrived first and is still waiting in the queue, yet the next tick reports the
    // error and drops it.
    link.listener->OnChannelError();
    clock.AdvanceMs(50);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"ChannelError"})) << "queued messages are dropped with it";
    EXPECT_FALSE(client.IsStarted());
    EXPECT_FALSE(client.IsTimerArmed());
    EXPECT_EQ(link.stops, 1);
    // After the stop, sending fails just as it does before the first connection.
    EXPECT_FALSE(client.SendKeepAlive());
}

TEST(IPCClientNames, LogNamesOfTheSet)
{
    EXPECT_STREQ(InternalQBTIPCClient::GetMessageIdName(kInitInfoId), "INTERNAL_QBT_MSG_INIT_INFO_ID");
    EXPECT_STREQ(InternalQBTIPCClient::GetMessageIdName(kLoginInfoId), "INTERNAL_QBT_MSG_LOGIN_INFO_ID");
    EXPECT_STREQ(InternalQBTIPCClient::GetMessageIdName(kDeviceIdId), "INTERNAL_QBT_MSG_DEVICE_ID_ID");
    // Ids without a log name give their decimal digits, so 10007 becomes "10007"; this holds for
    // some ids of the set as well. The result is wrapped in a std::string to compare text, not
    // pointers.
    for (int32_t id : {kRestartId, kConfirmRestartId, kRetryLoginId, 10007})
        EXPECT_EQ(std::string(InternalQBTIPCClient::GetMessageIdName(id)), std::to_string(id));
}

TEST(IPCMessages, TwoKeepAlivesRegisterTheTypeOnce)
{
    InternalQBTIPCMessage_KeepAlive first;
    InternalQBTIPCMessage_KeepAlive second;
    // The count belongs to the shared archive service, so KeepAlive messages made by earlier tests
    // in the same process must not have raised it either.
    EXPECT_EQ(Bsx::Archive::CBsxArchiveServiceImp::GetImp()->DefineCount(kKeepAliveType), 1);
    // The later object must carry its type name and id even though it added no registration.
    EXPECT_EQ(second.GetTypeName(), kKeepAliveType);
    EXPECT_EQ(second.GetId(), kKeepAliveId);
}

} // namespace
