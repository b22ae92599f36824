// The simulated room application's serving end: its start-up and sign-in messages (which carry
// the refresh key) go to the controller it launched and to no other process of the same user.

#include "qbt_sdk/sim/SimRoomApp.h"

#include "bsx/IPCChannel.h"
#include "bsx/InternalQBTIPCFieldMessages.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace internal_qbt_ipc;

// A raw connection to the channel served for the controller of `pid`; reads give up after 3 s.
int ConnectToRoom(uint32_t pid)
{
    Bsx::CStringT name;
    tnx_ipc::CIPCChannelThread::GenChannelName(L"com.vexa.app.vexarooms.InternalQBT_", pid, name);
    const std::string path = tnx_ipc::CIPCChannelThread::SocketPath(Bsx::WideToUtf8(name));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval tv{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    // A controller opens its link with a keep-alive.
    const std::string hello = tnx_ipc::EncodeFrame(kKeepAliveId, std::string());
    // A room that refuses the peer may close before the keep-alive is sent: the link is still
    // returned, and its reader sees the close.
    if (::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size()) && errno != EPIPE &&
        errno != ECONNRESET) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The ids of the frames that arrive before the connection closes or `count` have come.
std::vector<int32_t> ReadFrameIds(int fd, size_t count)
{
    std::vector<int32_t> ids;
    std::string bytes;
    char buffer[4096];
    while (ids.size() < count) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
        while (bytes.size() >= tnx_ipc::kFrameHeaderSize) {
            tnx_ipc::FrameHeader header;
            std::string reason;
            if (!tnx_ipc::DecodeFrameHeader(reinterpret_cast<const uint8_t*>(bytes.data()), header, reason) ||
                bytes.size() < tnx_ipc::kFrameHeaderSize + header.length)
                break;
            ids.push_back(header.id);
            bytes.erase(0, tnx_ipc::kFrameHeaderSize + header.length);
        }
    }
    return ids;
}

// A private home whose runtime folder (where the link's socket lives) is the process's for the
// object's lifetime.
struct PrivateRuntimeFolder {
    PrivateRuntimeFolder()
    {
        const std::string runtime = home.Root() + "/run";
        made = ::mkdir(runtime.c_str(), 0700) == 0;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadOld = old != nullptr;
        saved = old ? old : "";
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~PrivateRuntimeFolder()
    {
        if (hadOld)
            ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    TempHome home;
    bool made{false};
    bool hadOld{false};
    std::string saved;
};

TEST(SimRoomAppTest, OnlyTheLaunchedControllerGetsTheStartUpAndSignInMessages)
{
    PrivateRuntimeFolder runtime;
    ASSERT_TRUE(runtime.made);
    LogCapture log("sim_room_app");

    // This process stands for the controller the room application launched.
    qbt_sdk::sim::SimRoomApp::Options options;
    options.controllerPid = static_cast<uint32_t>(::getpid());
    options.keepAliveMs = 0;
    qbt_sdk::sim::SimRoomApp room(options);
    ASSERT_TRUE(room.Start());

    // Another process of the same user connects first: it is closed without a single frame.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = ConnectToRoom(options.controllerPid);
        if (fd < 0)
            ::_exit(3);
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        // Closed at its accept, its own unread keep-alive makes the close a reset.
        const bool closed = n == 0 || (n < 0 && errno == ECONNRESET);
        ::_exit(closed ? 0 : n > 0 ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: it got frames, 2: it was not closed, 3: it could not connect";
    EXPECT_EQ(room.ConnectionCount(), 0);
    EXPECT_TRUE(room.Received().empty()) << "its frames are not taken either";

    // The controller itself then links and gets both.
    const int fd = ConnectToRoom(options.controllerPid);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ReadFrameIds(fd, 2), (std::vector<int32_t>{kInitInfoId, kLoginInfoId}));
    EXPECT_TRUE(room.WaitForConnections(1, 3000));
    // Its keep-alive is read on the room's own thread: wait for it rather than look at once.
    EXPECT_TRUE(room.WaitForReceived(kKeepAliveId, 1, 5000));
    EXPECT_EQ(room.CountReceived(kKeepAliveId), 1);
    ::close(fd);
    room.Stop();
    const std::string text = log.Text();
    EXPECT_NE(text.find("of process " + std::to_string(other) + ", not the one it serves"), std::string::npos) << text;
}

// The room's sign-in is handed over on the first link only: a link that comes back gets the
// start-up message and no second sign-in, which would sign the controller out and in again.
TEST(SimRoomAppTest, ALinkThatComesBackGetsNoSecondSignIn)
{
    PrivateRuntimeFolder runtime;
    ASSERT_TRUE(runtime.made);

    qbt_sdk::sim::SimRoomApp::Options options;
    options.controllerPid = static_cast<uint32_t>(::getpid());
    options.keepAliveMs = 0;
    qbt_sdk::sim::SimRoomApp room(options);
    ASSERT_TRUE(room.Start());

    int fd = ConnectToRoom(options.controllerPid);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ReadFrameIds(fd, 2), (std::vector<int32_t>{kInitInfoId, kLoginInfoId}));
    ASSERT_TRUE(room.WaitForConnections(1, 3000));
    ::close(fd);
    ASSERT_TRUE(room.WaitForDisconnect(3000));

    fd = ConnectToRoom(options.controllerPid);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ReadFrameIds(fd, 1), (std::vector<int32_t>{kInitInfoId}));
    // The room's sign-in would follow the start-up message at once, on the room's own thread;
    // a keep-alive sent from here once that message is in comes after it.
    ASSERT_TRUE(room.SendKeepAlive());
    EXPECT_EQ(ReadFrameIds(fd, 1), (std::vector<int32_t>{kKeepAliveId}));
    // Asked for, the sign-in is handed over again.
    ASSERT_TRUE(room.SendLoginInfo(true));
    EXPECT_EQ(ReadFrameIds(fd, 1), (std::vector<int32_t>{kLoginInfoId}));
    ::close(fd);
    room.Stop();
}

} // namespace
