#include "qbt_sdk/sim/SimWebServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "bsx/Logging.h"

namespace qbt_sdk::sim {

namespace {

// A client that sends nothing is dropped after this long, so the next one is served.
constexpr int kWebRequestWaitMs = 2000;
constexpr size_t kWebRequestMaxBytes = 8192;

void SendWholeReply(int fd, const std::string& text)
{
    size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            at += static_cast<size_t>(n);
    }
}

// The path of a GET request line, without its query; empty for anything else.
std::string RequestedWebPath(const std::string& request)
{
    if (request.rfind("GET ", 0) != 0)
        return {};
    const size_t end = request.find_first_of(" ?#\r\n", 4);
    return end == std::string::npos ? std::string() : request.substr(4, end - 4);
}

bool IsPrivacyWebPath(std::string_view path)
{
    if (path == "/privacy")
        return true;
    // "/<language>/privacy.html", the language letters, digits and dashes only.
    constexpr std::string_view tail = "/privacy.html";
    if (path.size() <= tail.size() + 1 || path.substr(path.size() - tail.size()) != tail || path[0] != '/')
        return false;
    const std::string_view language = path.substr(1, path.size() - tail.size() - 1);
    for (char c : language) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

} // namespace

SimWebServer::~SimWebServer()
{
    if (m_thread.joinable()) {
        const char byte = 1;
        (void)!write(m_stop[1], &byte, 1);
        m_thread.join();
    }
    for (int fd : {m_listen, m_stop[0], m_stop[1]}) {
        if (fd >= 0)
            close(fd);
    }
}

bool SimWebServer::Start()
{
    if (m_thread.joinable())
        return true;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listen, 8) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(m_stop, O_CLOEXEC) != 0) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "SimWebServer: Start, no loopback socket, errno " << errno << " ";
        if (m_listen >= 0)
            close(m_listen);
        m_listen = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "SimWebServer: serving the privacy page at " << Address();
    return true;
}

std::string SimWebServer::Address() const
{
    return m_port ? "http://127.0.0.1:" + std::to_string(m_port) : std::string();
}

std::string SimWebServer::PrivacyPage()
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\"><title>Privacy policy</title>"
           "<style>body{margin:0;padding:32px 48px;font-family:sans-serif;font-size:18px;line-height:1.5;"
           "color:#17202b;background:#ffffff}h1{font-size:28px;margin:0 0 16px}h2{font-size:21px;margin:28px 0 8px}"
           "</style></head><body>"
           "<h1>Privacy policy</h1>"
           "<p>This room is simulated: no meeting, person or recording in it is real, and nothing you do "
           "here leaves this device.</p>"
           "<h2>What the room keeps</h2>"
           "<p>The room's name, its settings and the list of recent meetings are kept on this device "
           "only, so that the room is ready when people come in.</p>"
           "<h2>What the room shares</h2>"
           "<p>Nothing. A real room shares what a meeting needs with the service that hosts it: the "
           "room's name, the people's video and sound while they are in the meeting, and the problem "
           "reports an admin chooses to send.</p>"
           "<h2>Questions</h2>"
           "<p>Ask the people who look after this room.</p>"
           "</body></html>\n";
}

void SimWebServer::Serve()
{
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Answer(client);
        close(client);
    }
}

void SimWebServer::Answer(int client) const
{
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kWebRequestMaxBytes) {
        pollfd in{client, POLLIN, 0};
        if (poll(&in, 1, kWebRequestWaitMs) <= 0)
            return;
        const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<size_t>(n));
    }
    const std::string path = RequestedWebPath(request);
    std::string status = "200 OK";
    std::string body = PrivacyPage();
    if (path.empty()) {
        status = "400 Bad Request";
        body = "bad request\n";
    } else if (!IsPrivacyWebPath(path)) {
        status = "404 Not Found";
        body = "not found\n";
    }
    SendWholeReply(client, "HTTP/1.0 " + status + "\r\nContent-Type: " +
                               (status[0] == '2' ? "text/html; charset=utf-8" : "text/plain; charset=utf-8") +
                               "\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body);
}

} // namespace qbt_sdk::sim
