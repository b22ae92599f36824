#pragma once

// Hand-over between processes of the same user: a second instance finds the running one by its
// main window's class name and sends it copy-data synchronously; the running instance's window
// gets WM_COPYDATA with a COPYDATASTRUCT and its result goes back to the sender.
// Transport: a local socket named after the class in a private folder ($XDG_RUNTIME_DIR/qbt, or
// /tmp/qbt-<uid>; mode 0700, owned by the user). Peers of another user are refused, frames over
// kMaxCopyDataBytes or malformed are refused with a log line. Connections are served side by side,
// each with one deadline for its whole frame and a small cap on how many are open (and a share
// of it for each sending process), so an idle, slow or flooding peer never delays another's
// hand-over; the kernel's queue of waiting connections is large,
// and a sender that still finds it full tries again within its time limit, so that a flood of
// connections does not refuse a valid one.

#include "win/WinTypes.h"

#include <memory>
#include <string>

namespace win {

constexpr DWORD kMaxCopyDataBytes = 64 * 1024; // the same as kCopyDataMaxPayload

// False when no instance listens for className, on timeout, or when the data is too large.
bool SendCopyDataToRunningInstance(const std::wstring& className, ULONG_PTR kind, const void* data, DWORD size,
                                   LRESULT* result, int timeoutMs);

// Path of the socket for className (for tests and diagnostics).
[[nodiscard]] std::string CopyDataSocketPath(const std::wstring& className);

// Listens for className and delivers to hwnd until destroyed (TopLevelWindow owns one).
class CopyDataReceiver {
public:
    ~CopyDataReceiver();
    CopyDataReceiver(const CopyDataReceiver&) = delete;
    CopyDataReceiver& operator=(const CopyDataReceiver&) = delete;

    // nullptr when another live instance already listens or the socket cannot be set up.
    [[nodiscard]] static std::unique_ptr<CopyDataReceiver> Start(const std::wstring& className, HWND hwnd);

    // Tests: the peer uid the receiver accepts (-1 = its own, the default).
    static void SetAllowedPeerUidForTesting(long uid);

    struct State;

private:
    explicit CopyDataReceiver(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

} // namespace win
