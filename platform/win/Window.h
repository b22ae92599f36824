#pragma once

// Windows as message targets. A window is registered under a handle (HWND) that is an id in a
// registry, so a stale handle is harmless: posting to it is refused, sending to it returns 0.
// Dispatch looks the target up by handle at the moment of delivery, so a handler may destroy its
// own window (or another) at any time.

#include "win/Timers.h"
#include "win/WinTypes.h"

#include <string>

namespace win {

class MessageTarget {
public:
    MessageTarget() = default;
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;
    // Destroys the window if it still exists. Note that from here the derived part is already
    // gone, so a derived class that wants its WM_DESTROY calls Destroy() itself first.
    virtual ~MessageTarget();

    // The window procedure. Set handled = true when the message was dealt with; unhandled
    // messages get the default processing (WM_CLOSE destroys the window; a primary pointer's
    // WM_POINTERDOWN/UPDATE/UP becomes WM_LBUTTONDOWN/WM_MOUSEMOVE/WM_LBUTTONUP).
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

    [[nodiscard]] HWND GetHWND() const { return m_hwnd; }
    [[nodiscard]] const std::wstring& GetClassName() const { return m_className; }

    // A hidden window that only receives messages. False when this object has a window already.
    bool CreateMessageOnly(const std::wstring& className);
    // WM_DESTROY is delivered first, then the handle is released, its timers killed and
    // OnFinalMessage called (which may delete this object). Safe to call twice.
    void Destroy();

protected:
    // Called after the window is gone; the object is no longer touched afterwards.
    virtual void OnFinalMessage(HWND hwnd) {}

    // Registers this object under a fresh handle (used by the window kinds).
    bool Register(const std::wstring& className, bool topLevel);
    // Back-end clean-up between WM_DESTROY and the release of the handle.
    virtual void OnDestroyWindow() {}

private:
    HWND m_hwnd{nullptr};
    std::wstring m_className;
    bool m_destroying{false};
};

// Any thread. False (message dropped) when hwnd is not a window. hwnd == nullptr posts to the
// thread: filters see it, no window gets it.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// UI thread, synchronous. 0 when hwnd is not a window. From another thread the call is carried
// over to the UI thread and waits for it.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
[[nodiscard]] bool IsWindow(HWND hwnd);
// First live window of this process with that class name; nullptr when none.
[[nodiscard]] HWND FindWindow(const std::wstring& className);
// The object behind a handle (UI thread); nullptr when gone.
[[nodiscard]] MessageTarget* FromHandle(HWND hwnd);

} // namespace win
