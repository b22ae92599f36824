#pragma once

// The browser container: a web view inside the program. The web engine runs in a program of its
// own (qbt_browser, BrcHelper.h), started when the container is created and ended when it is
// destroyed, so the controller links no engine; its window lies exactly over the container's
// window (slot 2) and follows it. Only http and https addresses are shown, of the site asked for.
// A refused address, a page that cannot be loaded, and the program failing to start or ending
// come back on the UI thread as the sink's navigation error (slot 4); after an ending the next
// navigation starts the program again. The program is pinged now and then and after each hide:
// one that does not answer within a few seconds is hung, and is killed (reported as its crash).

#include <string>

#include "win/WinTypes.h"

class BrcPageWindow;

// What the container tells its window, in slot order; a window overrides what it uses.
class IBrcContainerSink {
public:
    virtual void OnSlot0(int, int) {}
    virtual void BringBrowserWindowToTop(int) {}
    virtual void OnSlot2(int) {}
    virtual void OnSlot3() {}
    // url, error and native code: brc::kError* of BrcHelperProtocol.h.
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
    // Slot 1: creates the container's window, owned by parent (hidden until its owner shows it).
    virtual bool Create(HWND parent, int a, int b) = 0;
    // Slot 2: that window; null before slot 1 and after slot 11.
    virtual HWND GetWindow() = 0;
    // Slot 3: asynchronous; true when the address was handed to the web view.
    virtual bool Navigate(const char* utf8Url, int flag) = 0;
    // Slot 11: the window goes (and the page with it).
    virtual int Close() = 0;
    // Slot 21: right before the container is destroyed.
    virtual int Release() = 0;

    // The window object behind slot 2 (null when there is none).
    [[nodiscard]] virtual BrcPageWindow* GetPageWindow() const = 0;

    // Tests: waits until the web view has answered everything sent so far (not on the headless
    // back-end's stand-in, which answers nothing by itself) and gives what it was told, one line
    // each ("start" for each start of the program), answers not yet handed on stay queued for the
    // UI thread's loop.
    virtual std::string WaitForLaunchesForTesting() = 0;
    // Tests: the web-view program's process id (0 when none runs, and on the stand-in).
    [[nodiscard]] virtual int HelperProcessIdForTesting() const = 0;
    // Tests on the headless stand-in: as if the web view had answered line, or ended with status.
    virtual void SimulateHelperAnswerForTesting(const std::string& line) = 0;
    virtual void SimulateHelperEndForTesting(int status) = 0;
    // Tests on the headless stand-in: as if the web view hung (it answers nothing from here on).
    virtual void SimulateHelperHangForTesting() = 0;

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

// The folder under which the web view keeps its private folder (the program's data folder,
// UTF-8); set before the first container is created.
void BrcSetDataFolder(const std::string& utf8Folder);
