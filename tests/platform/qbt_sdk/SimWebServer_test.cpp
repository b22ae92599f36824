// The simulated room's own web server: a scenario whose web server is "loopback" answers the
// address of a server on 127.0.0.1 that serves the privacy page at the addresses the controller
// builds, and nothing else.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecordText.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "qbt_sdk/sim/SimWebServer.h"
#include "reslib/reslib.h"

namespace {

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;
using qbt_sdk::sim::SimWebServer;

// A client connected to port on the loopback address (-1 when it could not connect); its reads
// give up after five seconds, so that a server that does not answer fails a test, not hangs it.
int ConnectLoopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    timeval wait{5, 0};
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait)) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

// The whole answer to one request line sent to port on the loopback address.
std::string Fetch(int port, const std::string& requestLine)
{
    const int fd = ConnectLoopback(port);
    std::string answer;
    if (fd >= 0) {
        const std::string request = requestLine + "\r\nHost: 127.0.0.1\r\n\r\n";
        (void)send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        for (ssize_t n = 0; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
    }
    if (fd >= 0)
        close(fd);
    return answer;
}

TEST(SimWebServer, ALoopbackScenarioServesThePrivacyPageAndNothingElse)
{
    SimScenario scenario;
    scenario.webServer = "loopback";
    SimRoomService room(scenario, [] { return int64_t{1709647650000}; });
    const std::string address = qbt_sdk::WideToUtf8(room.GetWebServer());
    const std::string prefix = "http://127.0.0.1:";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    const int port = std::stoi(address.substr(prefix.size()));
    ASSERT_GT(port, 0);
    EXPECT_EQ(qbt_sdk::WideToUtf8(room.GetWebServer()), address) << "one server for the room's life";

    const struct {
        const char* request;
        const char* status;
    } cases[] = {
        {"GET /privacy?onlycontent=1&nohyperlink=1 HTTP/1.1", "HTTP/1.0 200 OK"},
        {"GET /de-de/privacy.html?onlycontent=1&nohyperlink=1 HTTP/1.1", "HTTP/1.0 200 OK"},
        // The fixed address a build puts in place of the one of its language.
        {"GET /PrivacyPolicy.html HTTP/1.1", "HTTP/1.0 200 OK"},
        {"GET /../privacy.html HTTP/1.1", "HTTP/1.0 404 Not Found"},
        {"GET /etc/passwd HTTP/1.1", "HTTP/1.0 404 Not Found"},
        {"POST /privacy HTTP/1.1", "HTTP/1.0 400 Bad Request"},
    };
    for (const auto& each : cases) {
        const std::string answer = Fetch(port, each.request);
        EXPECT_EQ(answer.rfind(each.status, 0), 0u) << each.request << "\n" << answer;
        const bool page = answer.find(SimWebServer::PrivacyPage()) != std::string::npos;
        EXPECT_EQ(page, std::string(each.status).find("200") != std::string::npos) << each.request;
    }

    // Any other scenario keeps its own address, and no server.
    SimRoomService other(SimScenario{}, [] { return int64_t{1709647650000}; });
    EXPECT_EQ(qbt_sdk::WideToUtf8(other.GetWebServer()), SimScenario{}.webServer);
}

// In every language the controller has, the room's page and the mark beside its version are in
// that language: each of their texts is the table's, and a table other than English shows none
// of the English words.
TEST(SimWebServer, ThePrivacyPageAndTheSimulatedMarkAreInTheControllersLanguage)
{
    ASSERT_TRUE(ReslibStartup(LoadResourceModuleFromFolder(Bsx::Utf8ToWide(QBT_TEST_SOURCE_DIR "/../resources"))));
    const unsigned int pageTexts[] = {2406, 6311, 6312, 6313, 6314, 6315, 6316, 6317};
    ASSERT_TRUE(LoadResXml(kReslibFallbackStringTable));
    std::vector<std::string> english;
    for (unsigned int id : pageTexts)
        english.push_back(Bsx::WideToUtf8(std::wstring(LoadStringFromRes(id))));
    SimRoomService room(SimScenario{}, [] { return int64_t{1709647650000}; });
    for (unsigned int table = kReslibFirstStringTable; table <= kReslibLastStringTable; ++table) {
        ASSERT_TRUE(LoadResXml(table)) << table;
        const std::string page = SimWebServer::PrivacyPage();
        const std::string tag = Bsx::WideToUtf8(std::wstring(LoadStringFromRes(2664)));
        EXPECT_NE(page.find("lang=\"" + tag + "\""), std::string::npos) << table;
        for (size_t i = 0; i < std::size(pageTexts); ++i) {
            const std::string text = Bsx::WideToUtf8(std::wstring(LoadStringFromRes(pageTexts[i])));
            EXPECT_NE(page.find(text), std::string::npos) << table << ": " << pageTexts[i];
            // (A word the language shares with English, as French "Questions", is the table's own.)
            if (table != kReslibFallbackStringTable && text != english[i]) {
                EXPECT_EQ(page.find(english[i]), std::string::npos) << table << " shows English: " << english[i];
            }
        }
        const std::wstring mark(LoadStringFromRes(6303));
        ASSERT_FALSE(mark.empty()) << table;
        EXPECT_EQ(room.GetDisplayVersion(), L"1.0.0 " + mark) << table;
    }
    ReslibShutdown();
}

int PortOf(const SimWebServer& server)
{
    const std::string address = server.Address();
    return address.empty() ? 0 : std::stoi(address.substr(address.rfind(':') + 1));
}

// Whether the server closed fd within waitMs (reading and dropping what it sent before).
bool ClosedWithin(int fd, int waitMs)
{
    pollfd in{fd, POLLIN, 0};
    char buffer[256];
    while (poll(&in, 1, waitMs) > 0) {
        if (recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) <= 0)
            return true;
    }
    return false;
}

// Sends one byte of a header that never ends every pauseMs (the pause is a wait for the server to
// hang up) until it does or maxBytes were sent; gives the bytes sent. under, when given, is kept
// once ten bytes are through (the server is then at work on this client).
int Drip(int fd, int pauseMs, int maxBytes, std::promise<void>* under = nullptr)
{
    int sent = 0;
    const std::string start = "GET /privacy HTTP/1.1\r\nX-Drip: ";
    for (; sent < maxBytes; ++sent) {
        const char byte = sent < static_cast<int>(start.size()) ? start[static_cast<size_t>(sent)] : 'a';
        if (send(fd, &byte, 1, MSG_NOSIGNAL) != 1 || ClosedWithin(fd, pauseMs))
            break;
        if (under && sent == 9)
            under->set_value();
    }
    return sent;
}

TEST(SimWebServer, ADrippingClientIsCutAtItsDeadlineAndNeverHoldsTheOthers)
{
    SimWebServer server(SimWebServer::Options{1000, 16});
    ASSERT_TRUE(server.Start());
    const int port = PortOf(server);
    const int dripper = ConnectLoopback(port);
    ASSERT_GE(dripper, 0);
    ASSERT_EQ(send(dripper, "G", 1, MSG_NOSIGNAL), 1);
    // A byte every 50 ms (five seconds at most) would keep a per-read wait alive for ever; the
    // whole deadline ends it.
    constexpr int kMaxDrips = 100;
    int drips = 0;
    std::thread drip([&] { drips = Drip(dripper, 50, kMaxDrips); });

    // Served while the dripper's request is open.
    const std::string answer = Fetch(port, "GET /privacy HTTP/1.1");
    EXPECT_EQ(answer.rfind("HTTP/1.0 200 OK", 0), 0u) << answer;
    drip.join();
    EXPECT_LT(drips, kMaxDrips) << "the dripping client was never cut";
    close(dripper);
}

TEST(SimWebServer, ConnectionsBeyondTheBoundWaitTheirTurnAndAreServed)
{
    SimWebServer server(SimWebServer::Options{60000, 2});
    ASSERT_TRUE(server.Start());
    const int port = PortOf(server);
    const int idle[2] = {ConnectLoopback(port), ConnectLoopback(port)};
    ASSERT_GE(idle[0], 0);
    ASSERT_GE(idle[1], 0);
    const int third = ConnectLoopback(port);
    ASSERT_GE(third, 0);
    const std::string request = "GET /privacy HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(send(third, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    pollfd in{third, POLLIN, 0};
    EXPECT_EQ(poll(&in, 1, 200), 0) << "served beyond the bound of two";
    close(idle[0]); // a slot frees: the waiting one is served
    std::string answer;
    char buffer[4096];
    for (ssize_t n = 0; (n = recv(third, buffer, sizeof(buffer), 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    EXPECT_EQ(answer.rfind("HTTP/1.0 200 OK", 0), 0u) << answer;
    close(third);
    close(idle[1]);

    // Many silent clients at a small bound: each goes at its deadline, and a real one still gets
    // its page. (One peer may take every place here: the bound itself is what is shown.)
    SimWebServer busy(SimWebServer::Options{100, 4, 64, {}});
    ASSERT_TRUE(busy.Start());
    std::vector<int> silent;
    for (int i = 0; i < 40; ++i)
        silent.push_back(ConnectLoopback(PortOf(busy)));
    const std::string page = Fetch(PortOf(busy), "GET /privacy HTTP/1.1");
    EXPECT_EQ(page.rfind("HTTP/1.0 200 OK", 0), 0u) << page;
    for (int fd : silent) {
        EXPECT_TRUE(fd >= 0 && ClosedWithin(fd, 5000));
        if (fd >= 0)
            close(fd);
    }
}

// A client of the loopback address from a source address of its own (127.0.0.2, ...), connecting
// without waiting; -1 when it could not.
int ConnectFrom(const char* source, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 ||
        (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS)) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

// A peer is the user at the other end of the connection.
TEST(SimWebServer, APeerIsTheUserAtTheOtherEnd)
{
    std::atomic<int64_t> seen{-2};
    SimWebServer::Options options;
    options.peerOf = [&seen](int fd) {
        seen = SimWebServer::LoopbackPeerUser(fd);
        return seen.load();
    };
    SimWebServer server(options);
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(Fetch(PortOf(server), "GET /privacy HTTP/1.1").rfind("HTTP/1.0 200 OK", 0), 0u);
    EXPECT_EQ(seen.load(), static_cast<int64_t>(geteuid()));
}

// One local peer that holds idle connections and floods reconnections is refused beyond its
// share as each is accepted, and another peer's page comes at once all the while. (Peers are
// told apart by their source addresses here, as the users of one machine are by the kernel.)
TEST(SimWebServer, APeerBeyondItsShareIsRefusedAtAcceptAndTheOthersAreServed)
{
    SimWebServer::Options options{60000, 16, 4, [](int fd) {
                                      sockaddr_in peer{};
                                      socklen_t length = sizeof(peer);
                                      getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length);
                                      return static_cast<int64_t>(ntohl(peer.sin_addr.s_addr));
                                  }};
    SimWebServer server(options);
    ASSERT_TRUE(server.Start());
    const int port = PortOf(server);
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(ConnectFrom("127.0.0.2", port));
        ASSERT_GE(held.back(), 0);
    }
    std::vector<int> flood;
    for (int i = 0; i < 60; ++i) {
        flood.push_back(ConnectFrom("127.0.0.2", port));
        ASSERT_GE(flood.back(), 0);
    }
    for (int fd : flood) {
        EXPECT_TRUE(ClosedWithin(fd, 5000)) << "a connection beyond the share was kept";
        close(fd);
    }
    const std::string page = Fetch(port, "GET /privacy HTTP/1.1");
    EXPECT_EQ(page.rfind("HTTP/1.0 200 OK", 0), 0u) << page;
    for (int fd : held) {
        pollfd in{fd, POLLIN, 0};
        EXPECT_EQ(poll(&in, 1, 0), 0) << "a connection within the share was cut";
        close(fd);
    }
}

TEST(SimWebServer, StoppingNeverWaitsOnAClient)
{
    auto server = std::make_unique<SimWebServer>(SimWebServer::Options{60000, 16});
    ASSERT_TRUE(server->Start());
    const int dripper = ConnectLoopback(PortOf(*server));
    ASSERT_GE(dripper, 0);
    // The client drips (for three seconds at most) while the server is stopped.
    std::promise<void> under;
    std::future<void> dripping = under.get_future();
    std::thread drip([dripper, &under] { (void)Drip(dripper, 30, 100, &under); });
    EXPECT_EQ(dripping.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    auto stopped = std::async(std::launch::async, [&server] { server.reset(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(2)), std::future_status::ready)
        << "the server's stop waited on a dripping client";
    stopped.wait();
    drip.join();
    close(dripper);
}

} // namespace
