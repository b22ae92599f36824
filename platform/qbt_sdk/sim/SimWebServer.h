#pragma once

// The simulated room's own web server, on the loopback address only (127.0.0.1, a port the
// system picks): it serves the service's privacy page, so that the controller's web view has a
// page to show without a network. A scenario whose web server is "loopback" answers this server's
// address. One request at a time on a thread of its own; anything but the privacy page is not
// found.

#include <string>
#include <thread>

namespace qbt_sdk::sim {

class SimWebServer {
public:
    SimWebServer() = default;
    ~SimWebServer();
    SimWebServer(const SimWebServer&) = delete;
    SimWebServer& operator=(const SimWebServer&) = delete;

    // Listens and serves; false (and a log line) when no socket could be had.
    bool Start();
    // "http://127.0.0.1:<port>"; empty before Start or when it failed.
    [[nodiscard]] std::string Address() const;
    // The page served at the privacy addresses, "/privacy" and "/<language>/privacy.html".
    [[nodiscard]] static std::string PrivacyPage();

private:
    void Serve();
    void Answer(int client) const;

    int m_listen = -1;
    int m_stop[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
};

} // namespace qbt_sdk::sim
