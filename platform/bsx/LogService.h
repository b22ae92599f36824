#pragma once

// The log service connection. On the original platform it forwards this program's log lines to
// a collector process; here the lines already go to the logs folder, so the service only records
// and logs its state changes.

namespace Bsx {

class CLogService {
public:
    static CLogService* GetInstance();

    // The kind tells the collector which program connects (the controller uses 7).
    bool ConnectToServer(int kind);
    void DisconnectFromServer();
    [[nodiscard]] bool IsConnected() const noexcept { return m_connected; }
    [[nodiscard]] int GetKind() const noexcept { return m_kind; }

private:
    CLogService() = default;

    bool m_connected = false;
    int m_kind = 0;
};

} // namespace Bsx
