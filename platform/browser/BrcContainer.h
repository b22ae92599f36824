#pragma once

// The browser container: "navigating" opens the address in the desktop's own browser through
// xdg-open, run off the UI thread with the address as its one argument (no shell). Only http and
// https addresses are opened. A refused address, a failed start or a failing exit comes back on
// the UI thread as the sink's navigation error (slot 4). The container's window (slot 2) is ours:
// it shows which address was opened, or that it could not be (BrcAddressWindow.h).

#include <string>

#include "win/WinTypes.h"

class BrcAddressWindow;

// What the container tells its window, in slot order; a window overrides what it uses.
class IBrcContainerSink {
public:
    virtual void OnSlot0(int, int) {}
    virtual void BringBrowserWindowToTop(int) {}
    virtual void OnSlot2(int) {}
    virtual void OnSlot3() {}
    // url, error (1 refused address, 2 could not start, 3 the browser failed), native code.
    virtual void NotifyNavigateError(const char* url, int error, int nativeCode) {}
    virtual void OnSlot5(int, int, int, int, int) {}
    virtual void OnSlot6(int, int) {}
    virtual void OnSlot7() {}
    virtual void OnSlot8(int) {}
    virtual void* GetMessageLoop() { return nullptr; }

protected:
    virtual ~IBrcContainerSink() = default;
};

class IBrcContainer {
public:
    static constexpr int kErrorRefusedAddress = 1;
    static constexpr int kErrorStartFailed = 2;
    static constexpr int kErrorBrowserFailed = 3;

    // Slot 1: creates the container's window, owned by parent (hidden until its owner shows it).
    virtual bool Create(HWND parent, int a, int b) = 0;
    // Slot 2: that window; null before slot 1 and after slot 11.
    virtual HWND GetWindow() = 0;
    // Slot 3: asynchronous; true when the launch was started. The window shows the address.
    virtual bool Navigate(const char* utf8Url, int flag) = 0;
    // Slot 11: the window goes.
    virtual int Close() = 0;
    // Slot 21: right before the container is destroyed.
    virtual int Release() = 0;

    // The window's two captions, in the owner's language: the page is open in the browser, and
    // the browser could not open it.
    virtual void SetTexts(const std::wstring& opening, const std::wstring& failed) = 0;
    // The window object behind slot 2 (null when there is none).
    [[nodiscard]] virtual BrcAddressWindow* GetAddressWindow() const = 0;

    // Tests: waits for the launches started so far (a join, not a sleep) and gives what the
    // launcher printed.
    virtual std::string WaitForLaunchesForTesting() = 0;

protected:
    virtual ~IBrcContainer() = default;
    friend void BrcDestroyContainer(IBrcContainer* container);
};

// Null without a sink.
IBrcContainer* BrcCreateContainer(IBrcContainerSink* sink);
void BrcDestroyContainer(IBrcContainer* container);

// Whether an address may be opened: http:// or https:// (any case) with a host, no control
// characters.
[[nodiscard]] bool BrcIsOpenableUrl(const std::string& url);
