/*
 * Serves one generated HTML page to loopback clients from a single background thread. Start opens
 * the listening socket and the stop pipe, then launches Serve, whose poll loop accepts clients,
 * reads each request, has AnswerFor build the response and sends it as the socket takes it. The
 * list of open connections lives inside Serve, so it needs no lock; the members the thread reads
 * are set before it starts. The destructor ends the loop by writing a byte to the pipe, and closes
 * the descriptors after the thread is gone.
 */
#include "qbt_sdk/sim/SimWebServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "bsx/Logging.h"
#include "qbt_sdk/sim/SimHelpers.h"

namespace qbt_sdk::sim {

namespace {

// A request's line and headers at most; a longer one is answered as bad.
constexpr size_t kWebRequestMaxBytes = 8192;

// The path of a GET request line, without its query; empty for anything else.
std::string RequestedWebPath(const std::string& request)
{
    // The method must be "GET" in capitals. "GET /privacy?x=1 HTTP/1.0" gives "/privacy", because
    // the search starts at index 4 and stops at the '?'. A request line with no delimiter after
    // the path yields an empty string, which AnswerFor treats as a bad request.
    if (request.rfind("GET ", 0) != 0)
        return {};
    const size_t end = request.find_first_of(" ?#\r\n", 4);
    return end == std::string::npos ? std::string() : request.substr(4, end - 4);
}

bool IsPrivacyWebPath(std::string_view path)
{
    // "/PrivacyPolicy.html" is the fixed address a build may put in its place.
    if (path == "/privacy" || path == "/PrivacyPolicy.html")
        return true;
    // "/<language>/privacy.html", the language letters, digits and dashes only.
    constexpr std::string_view tail = "/privacy.html";
    // The tail is 13 characters, so a path needs at least 15: "/privacy.html" and "//privacy.html"
    // have no language and fail here. The size test must come first, as it keeps the subtraction
    // in substr from wrapping.
    if (path.size() <= tail.size() + 1 || path.substr(path.size() - tail.size()) != tail || path[0] != '/')
        return false;
    // For "/en-us/privacy.html" the sizes are 19 - 13 - 1 = 5, which leaves "en-us". A further
    // slash inside this part fails the loop below, so deeper folders are not matched.
    const std::string_view language = path.substr(1, path.size() - tail.size() - 1);
    for (char c : language) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

// The page's texts, each with its English words for a table that lacks it.
struct PageLine {
    unsigned int id;
    bool heading;
    const char* english;
};
constexpr unsigned int kPrivacyLanguageTag = 2664;
constexpr unsigned int kPrivacyTitle = 2406;
// The order here is the order on the page.
constexpr PageLine kPrivacyLines[] = {
    {6311, false,
     "This room is simulated: no meeting, person or recording in it is real, and nothing you do here leaves "
     "this device."},
    {6312, true, "What the room keeps"},
    {6313, false,
     "The room's name, its settings and the list of recent meetings are kept on this device only, so that the "
     "room is ready when people come in."},
    {6314, true, "What the room shares"},
    {6315, false,
     "Nothing. A real room shares what a meeting needs with the service that hosts it: the room's name, the "
     "people's video and sound while they are in the meeting, and the problem reports an admin chooses to send."},
    {6316, true, "Questions"},
    {6317, false, "Ask the people who look after this room."},
};

// Fits element text and double-quoted attributes; a single quote passes unchanged, so the result
// must not go into a single-quoted attribute. Each character is looked at once, so an ampersand
// written by an earlier replacement is not escaped again.
std::string HtmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

SimWebServer::~SimWebServer()
{
    // The thread is joinable only after a successful Start. The byte wakes poll even when no
    // client is connected, and the join must come before the closes below, or Serve could use a
    // descriptor number that has since been given to something else.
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
    // A second call while the server runs changes nothing and keeps the same port.
    if (m_thread.joinable())
        return true;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname below then reads the chosen port back into the
    // same structure.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    // The pipe is made last, so on any failure here only the listening socket can need closing.
    // With m_listen back at -1 and m_port still 0, Address stays empty and Start may be called
    // again.
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listen, 64) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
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

// Builds the page anew on each call, so it follows the string table in use at that moment.
// AnswerFor calls this on the serving thread, so the table lookups happen there too.
std::string SimWebServer::PrivacyPage()
{
    const std::string language = TableText(kPrivacyLanguageTag, "en-us");
    std::string page = "<!DOCTYPE html>\n<html lang=\"" + HtmlEscaped(language) +
                       "\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width\"><title>";
    const std::string title = HtmlEscaped(TableText(kPrivacyTitle, "Privacy Policy"));
    page += title +
            "</title>"
            "<style>body{margin:0;padding:32px 48px;font-family:sans-serif;font-size:18px;line-height:1.5;"
            "color:#17202b;background:#ffffff}h1{font-size:28px;margin:0 0 16px}h2{font-size:21px;margin:28px 0 8px}"
            "</style></head><body><h1>" +
            title + "</h1>";
    for (const PageLine& line : kPrivacyLines) {
        const char* tag = line.heading ? "h2" : "p";
        page += std::string("<") + tag + ">" + HtmlEscaped(TableText(line.id, line.english)) + "</" + tag + ">";
    }
    return page + "</body></html>\n";
}

namespace {

using WebClock = std::chrono::steady_clock;

// One client: its request until the blank line, then the answer until it is all sent.
struct WebConnection {
    // Nothing closes this descriptor on destruction; Serve does so and sets it to -1 to mark the
    // entry for removal.
    int fd = -1;
    // Peers that cannot be told all carry -1, and so share one allowance of maxPerPeer.
    int64_t peer = -1;
    WebClock::time_point deadline;
    std::string request;
    std::string answer;
    size_t sent = 0;
    bool answering = false;
};

// Reads what the client has; false when the connection is done with (closed, failed, too long
// a request that is then answered as bad).
bool ReadWebRequest(WebConnection& c)
{
    char buffer[1024];
    for (;;) {
        const ssize_t n = recv(c.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        // An empty socket is the normal way out: the connection is kept and the next poll waits
        // for more.
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        // A client that closes its side before the blank line gets no answer.
        if (n == 0)
            return false;
        c.request.append(buffer, static_cast<size_t>(n));
        // The whole request is searched, not just the new piece, so a blank line split over two
        // reads is found. The size is tested after appending, so the request can reach 8191 + 1024
        // = 9215 bytes.
        if (c.request.find("\r\n\r\n") != std::string::npos || c.request.size() >= kWebRequestMaxBytes) {
            c.answer = SimWebServer::AnswerFor(c.request);
            c.answering = true;
            return true;
        }
    }
}

// Sends what the socket takes; false when the connection is done with (all sent or failed).
bool SendWebAnswer(WebConnection& c)
{
    while (c.sent < c.answer.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here; without it SIGPIPE
        // could end the whole process.
        const ssize_t n = send(c.fd, c.answer.data() + c.sent, c.answer.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        c.sent += static_cast<size_t>(n);
    }
    return false;
}

// The cast drops fractions, so one millisecond is added: with 2.4 ms left the result is 3, and
// poll does not wake just short of the deadline and spin. A deadline 5 ms past gives 0, never a
// negative value, which poll would take as no limit.
int MsUntil(WebClock::time_point deadline, WebClock::time_point now)
{
    return static_cast<int>(
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1));
}

} // namespace

void SimWebServer::Serve()
{
    std::vector<WebConnection> open;
    std::vector<pollfd> fds;
    std::set<int64_t> refusedPeers; // told about once until they are served again
    const auto closeAll = [&] {
        for (WebConnection& c : open)
            close(c.fd);
        open.clear();
    };
    for (;;) {
        // Slot 0 is the stop pipe, slot 1 the listening socket, and slot 2 + i belongs to open[i].
        // The list must therefore keep its order and size until the events have been handled;
        // closed entries are only marked until then.
        fds.clear();
        fds.push_back({m_stop[0], POLLIN, 0});
        // At the bound, newcomers wait in the kernel's queue until a connection is done.
        fds.push_back({open.size() < m_options.maxConnections ? m_listen : -1, POLLIN, 0});
        // With no connection open, poll waits without a limit; otherwise it wakes for the nearest
        // deadline.
        int timeoutMs = -1;
        const WebClock::time_point now = WebClock::now();
        for (const WebConnection& c : open) {
            fds.push_back({c.fd, static_cast<short>(c.answering ? POLLOUT : POLLIN), 0});
            const int left = MsUntil(c.deadline, now);
            if (timeoutMs < 0 || left < timeoutMs)
                timeoutMs = left;
        }
        if (poll(fds.data(), fds.size(), timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            closeAll();
            return;
        }
        if (fds[0].revents != 0) {
            closeAll();
            return;
        }
        for (size_t i = 0; i < open.size(); ++i) {
            WebConnection& c = open[i];
            // Poll reports errors and hang-ups unasked, so any event leads to a read or send,
            // which then finds out what happened.
            const short events = fds[2 + i].revents;
            if (events == 0)
                continue;
            // Once a request is complete its answer is tried at once, without another round of
            // poll. A request still incomplete keeps the connection without sending.
            const bool keep = c.answering ? SendWebAnswer(c) : ReadWebRequest(c) && (!c.answering || SendWebAnswer(c));
            if (!keep) {
                close(c.fd);
                c.fd = -1;
            }
        }
        // The time is taken again because handling the clients used some of it. The check covers
        // clients that were just active, so steady small reads do not extend a deadline.
        const WebClock::time_point after = WebClock::now();
        for (WebConnection& c : open) {
            if (c.fd >= 0 && after >= c.deadline) {
                QBT_LOG(logging::LOG_WARNING) << "[WinQBT]"
                                              << "SimWebServer: closed a connection whose request or answer took "
                                                 "longer than "
                                              << m_options.requestDeadlineMs << " ms ";
                close(c.fd);
                c.fd = -1;
            }
        }
        open.erase(std::remove_if(open.begin(), open.end(), [](const WebConnection& c) { return c.fd < 0; }),
                   open.end());
        if ((fds[1].revents & POLLIN) == 0)
            continue;
        while (open.size() < m_options.maxConnections) {
            const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0)
                break; // none left (the listening socket does not block)
            WebConnection c;
            c.fd = client;
            c.peer = m_options.peerOf ? m_options.peerOf(client) : LoopbackPeerUser(client);
            // The newcomer is not yet in the list. With a share of 4, the fourth connection counts
            // 3 and is taken, while the fifth counts 4 and is closed.
            const size_t held = static_cast<size_t>(std::count_if(
                open.begin(), open.end(), [&c](const WebConnection& other) { return other.peer == c.peer; }));
            if (held >= m_options.maxPerPeer) {
                // Beyond its share: closed at once, so it holds neither a place nor the queue.
                if (refusedPeers.insert(c.peer).second)
                    QBT_LOG(logging::LOG_WARNING) << "[WinQBT]"
                                                  << "SimWebServer: refusing connections of peer " << c.peer
                                                  << " beyond its " << m_options.maxPerPeer << " at once ";
                close(client);
                continue;
            }
            refusedPeers.erase(c.peer);
            c.deadline = WebClock::now() + std::chrono::milliseconds(m_options.requestDeadlineMs);
            open.push_back(std::move(c));
        }
    }
}

// Asks the kernel's socket diagnostics over netlink for the client's end of the connection and
// takes the owner from the reply. Every failure ends in -1.
int64_t SimWebServer::LoopbackPeerUser(int fd)
{
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t localLength = sizeof(local);
    socklen_t peerLength = sizeof(peer);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 || peer.sin_family != AF_INET)
        return -1;
    const int diag = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diag < 0)
        return -1;
    // The peer's own socket, looked up by its four numbers: from the peer's address to ours.
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    // Source and destination are seen from the client: if it uses port 40000 and this server 8080,
    // the source is 40000. Ports and addresses are copied as they are, since both structures hold
    // them in network byte order.
    message.request.id.idiag_sport = peer.sin_port;
    message.request.id.idiag_dport = local.sin_port;
    message.request.id.idiag_src[0] = peer.sin_addr.s_addr;
    message.request.id.idiag_dst[0] = local.sin_addr.s_addr;
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    int64_t user = -1;
    alignas(nlmsghdr) char answer[4096];
    pollfd ready{diag, POLLIN, 0};
    if (sendto(diag, &message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel)) ==
            static_cast<ssize_t>(sizeof(message)) &&
        poll(&ready, 1, 100) == 1) {
        const ssize_t n = recv(diag, answer, sizeof(answer), MSG_DONTWAIT);
        const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
        const size_t whole = NLMSG_LENGTH(sizeof(inet_diag_msg));
        // An error reply has another message type and leaves -1. The lengths are checked before
        // copying, so a short reply is never read as a full record.
        if (n >= static_cast<ssize_t>(whole) && header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
            header->nlmsg_len >= whole && header->nlmsg_len <= static_cast<size_t>(n)) {
            inet_diag_msg found{};
            std::memcpy(&found, answer + NLMSG_HDRLEN, sizeof(found));
            user = found.idiag_uid;
        }
    }
    close(diag);
    return user;
}

// The path alone picks the outcome: "POST /privacy" has no GET path and gets 400, "GET /other"
// followed by a space gets 404.
std::string SimWebServer::AnswerFor(const std::string& request)
{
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
    // The length counts the bytes of the body, not its characters, which matters for translated
    // text in UTF-8.
    return "HTTP/1.0 " + status +
           "\r\nContent-Type: " + (status[0] == '2' ? "text/html; charset=utf-8" : "text/plain; charset=utf-8") +
           "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

} // namespace qbt_sdk::sim
