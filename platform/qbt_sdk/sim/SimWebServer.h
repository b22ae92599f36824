#pragma once

// The simulated room's own web server, on the loopback address only (127.0.0.1, a port the
// system picks): it serves the service's privacy page, so that the controller's web view has a
// page to show without a network. A scenario whose web server is "loopback" answers this server's
// address. Anything but the privacy page is not found.
//
// Any local user can connect, so no client may hold it: connections are served side by side on
// one thread that never blocks on a client, each has one deadline for its whole request and
// answer (not per read: a client that drips bytes is cut at it too), at most maxConnections are
// served at once (newcomers wait in the kernel's queue), and stopping closes whatever is open.
// Each peer (the user of the process at the other end) has a share of maxPerPeer connections at
// once; a connection beyond it is closed as it is accepted, so that no one local user fills the
// server, or its queue, for the others.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace qbt_sdk::sim {

class SimWebServer {
public:
    struct Options {
        // From a connection's accept to the last byte of its answer.
        int requestDeadlineMs{3000};
        size_t maxConnections{16};
        size_t maxPerPeer{4};
        // Who an accepted connection's peer is; by default the user at the other end
        // (LoopbackPeerUser).
        std::function<int64_t(int fd)> peerOf{};
    };

    SimWebServer() = default;
    explicit SimWebServer(Options options) : m_options(std::move(options)) {}
    ~SimWebServer();
    SimWebServer(const SimWebServer&) = delete;
    SimWebServer& operator=(const SimWebServer&) = delete;

    // Listens and serves; false (and a log line) when no socket could be had.
    bool Start();
    // "http://127.0.0.1:<port>"; empty before Start or when it failed.
    [[nodiscard]] std::string Address() const;
    // The page served at the privacy addresses, "/privacy", "/<language>/privacy.html" and the
    // build's fixed "/PrivacyPolicy.html", in the language of the string table in use.
    [[nodiscard]] static std::string PrivacyPage();
    // The whole answer to a request's bytes (its request line and headers).
    [[nodiscard]] static std::string AnswerFor(const std::string& request);
    // The user id of the socket at the other end of a loopback TCP connection, as the kernel's
    // socket table has it; -1 when it cannot be told.
    [[nodiscard]] static int64_t LoopbackPeerUser(int fd);

private:
    void Serve();

    Options m_options;
    int m_listen = -1;
    int m_stop[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
};

} // namespace qbt_sdk::sim
