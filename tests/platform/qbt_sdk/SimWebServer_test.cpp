// The simulated room's own web server: a scenario whose web server is "loopback" answers the
// address of a server on 127.0.0.1 that serves the privacy page at the addresses the controller
// builds, and nothing else.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "qbt_sdk/QBTRecordText.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "qbt_sdk/sim/SimWebServer.h"

namespace {

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;
using qbt_sdk::sim::SimWebServer;

// The whole answer to one request line sent to port on the loopback address.
std::string Fetch(int port, const std::string& requestLine)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    std::string answer;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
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

} // namespace
