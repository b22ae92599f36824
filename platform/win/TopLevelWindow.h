#pragma once

// A visible window on a display (SDL), or on the headless back-end an in-memory window of the
// same size. Painting: LockSurface() gives the pixel buffer (LockBand() a band of it, where the
// window is drawn band by band), Present() shows the dirty part.
// Input arrives as window messages on the UI thread:
//   touch   -> WM_POINTERDOWN / WM_POINTERUPDATE / WM_POINTERUP, pointer id in LOWORD(wParam),
//              flags in HIWORD(wParam), client position in lParam;
//   mouse   -> WM_MOUSEMOVE, WM_LBUTTONDOWN/UP/DBLCLK, WM_RBUTTONDOWN/UP, WM_MOUSEWHEEL, all with
//              the client position in lParam (the wheel too) and MK_ bits in wParam;
//   keys    -> WM_KEYDOWN / WM_KEYUP (virtual key in wParam; WM_SYSKEYDOWN/UP while Alt is held),
//              WM_CHAR (UTF-32 code point);
//   closing -> WM_CLOSE; display added or removed -> WM_DISPLAYCHANGE; size -> WM_SIZE.
// A window created with a class name also receives WM_COPYDATA sent from another process of the
// same user (see CopyData.h).
//
// Pop-ups (CreatePopup) are owned windows placed at a screen rectangle: menus, pickers, the
// on-screen keyboard. A kiosk often has no window manager to stack separate windows, and tests run
// headless, so a pop-up has no window-system window of its own: its pixels are composited over its
// root owner's picture, in z-order. It is still a window in every other way: its own handle and
// messages, its own buffer (so its own paint manager), shown and hidden, moved, ordered (top-most
// band, brought to front), shown without activation. Input to the root owner whose point lies in
// a visible pop-up goes to the top-most such pop-up instead, in its client coordinates; a finger
// or button that went down on a pop-up stays with it until it is lifted. Key messages go to the
// pop-up last shown with activation, while it is visible.

#include "win/Surface.h"
#include "win/WinTypes.h"
#include "win/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win {

class TopLevelWindowBackend;

class TopLevelWindow : public MessageTarget {
public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    // Creates the window on displayIndex (clamped to the displays present). Full-screen covers
    // the display's bounds; otherwise the window gets `size` and is centred on the display. A
    // window of no size (0 by 0) has nothing to show: it is a window in every other way (messages,
    // shown and hidden), at the display's origin, but no window of the window system, and covers
    // no point of the screen. Hidden until Show(true). WM_CREATE is sent once the window exists.
    bool Create(const std::wstring& className, const std::wstring& title, int displayIndex, bool fullScreen,
                SIZE size = {});

    // Pop-up owned by `owner` at screenRect (pixels, screen coordinates). A rectangle that reaches
    // past the root owner's window (its display, when full-screen) is moved inside it, and cut
    // only where it is larger: a picker asked for near a screen edge stays whole and reachable.
    // One wholly outside it is left where it was asked (and is not seen).
    // WM_CREATE is sent once it exists; hidden until Show(true).
    bool CreatePopup(const std::wstring& className, const std::wstring& title, HWND owner, const RECT& screenRect,
                     bool topMost = false);

    void Show(bool show);
    // activate = false shows a pop-up without taking the keys (a top-level window ignores it).
    void Show(bool show, bool activate);
    [[nodiscard]] bool IsPopup() const;
    [[nodiscard]] HWND GetOwner() const;
    // The window's rectangle on the screen, in pixels.
    [[nodiscard]] RECT GetWindowRect() const;
    // Moves and sizes a pop-up (a top-level window keeps its display and size), kept inside the
    // root owner's window as CreatePopup keeps it; WM_MOVE and WM_SIZE follow. False for a window
    // that is gone.
    bool SetWindowRect(const RECT& screenRect);
    // Z-order of pop-ups: top-most ones stay above the others; BringToTop raises within its band.
    void SetTopMost(bool topMost);
    [[nodiscard]] bool IsTopMost() const;
    void BringToTop();
    // Brings a shown top-level window to the front of the desktop's windows (a pop-up: to the top
    // of its band). Nothing for a hidden or destroyed window. Headless, the raises are counted.
    void Raise();
    [[nodiscard]] int RaiseCount() const;
    [[nodiscard]] bool IsVisible() const;
    [[nodiscard]] SIZE GetClientSize() const;
    [[nodiscard]] int GetDisplayIndex() const;
    // Moves the window to another display (keeps full-screen).
    bool MoveToDisplay(int displayIndex);
    void SetTitle(const std::wstring& title);
    [[nodiscard]] std::wstring GetTitle() const;

    // The pixel buffer, cairo ARGB32 layout; invalid when the window is gone. On the screen it is
    // the window system's own surface where that has the layout (the pop-ups are blended into it
    // on Present), so the picture is drawn once and not copied; lock it again for each paint.
    [[nodiscard]] Surface LockSurface();
    // The surface to draw `area` into. A window on SDL's X11 driver with someone to repaint it
    // (SetRepaintHandler) is drawn band by band: the surface is a band of whole rows from area.top
    // (Surface::top) and as many below as it holds; draw the part of `area` it holds, lock again
    // for the rest, then Present. Each band is sent to the X window when the next is locked, so
    // no full-screen image is kept. Every other window gets LockSurface().
    [[nodiscard]] Surface LockBand(const RECT& area);
    // Who paints a part of the window again when asked (its paint manager). A window drawn band by
    // band keeps no picture: what a pop-up over it changes or uncovers, and what the window system
    // loses, is painted again by it.
    void SetRepaintHandler(std::function<void(const RECT&)> repaint);
    // Shows the buffer; dirty == nullptr means all of it.
    void Present(const RECT* dirty = nullptr);
    // A copy of the pixels last presented (width * height, row-major, ARGB32); with SDL they are
    // read back from the window system's surface, so alpha is 0xFF there.
    [[nodiscard]] std::vector<uint32_t> ReadPresentedPixels() const;
    // Blends the visible pop-ups over `picture` (all of this window, width * height, ARGB32) as
    // the screen shows them over the window's own picture.
    void ComposePopupsOver(std::vector<uint32_t>& picture) const;
    // Number of Present calls so far.
    [[nodiscard]] int PresentCount() const;

    // Listens for copy-data from other processes under this class name (done by Create already).
    bool EnableCopyDataReceiver(const std::wstring& className);

    // The window system changed the size (the buffer follows; WM_SIZE is posted by the caller).
    void OnBackendResized(int width, int height);
    // The window system lost the window's picture: the last buffer is shown again (not counted
    // as a Present); before the first Present there is nothing to show.
    void OnBackendExposed();

protected:
    void OnDestroyWindow() override;

private:
    friend class TopLevelWindowBackend;
    friend HWND RouteInputToPopup(HWND hwnd, UINT msg, WPARAM wParam, LPARAM& lParam);
    friend HWND WindowFromPoint(POINT point);
    // Repaints the part of the root owner's picture a pop-up covers (screen rectangle).
    void RepaintOwnerArea(const RECT& screenRect);

    std::unique_ptr<TopLevelWindowBackend> m_backend;
};

} // namespace win
