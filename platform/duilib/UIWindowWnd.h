#pragma once

// The UI library's top-level window: a window procedure object on the windowing layer's
// top-level window, with the library's scaling bases. Subclasses name their window class, handle
// messages in HandleMessage and hand what they do not handle to DefWindowProc (the windowing
// layer's default processing).

#include <memory>

#include "duilib/UIHighDpi.h"
#include "win/WinTypes.h"

namespace win {
class TopLevelWindow;
}

namespace DuiLib {

class CPaintManagerUI;

// Window styles (the values the program's windows are described with).
constexpr DWORD UI_WS_POPUP = 0x80000000;
constexpr DWORD UI_WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD UI_WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD UI_WS_EX_TOPMOST = 0x00000008;
constexpr DWORD UI_WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD UI_WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD UI_WS_EX_NOACTIVATE = 0x08000000;
constexpr UINT UI_CS_VREDRAW = 0x0001;
constexpr UINT UI_CS_HREDRAW = 0x0002;
constexpr UINT UI_CS_DBLCLKS = 0x0008;

// The window's own scale (percent and dpi).
class CWindowScalable : public CScalable {
public:
    ~CWindowScalable() override = default;
};

// Whether positions handed to the window are in layout units (scaled) or pixels.
class IWindowPositionFlag {
public:
    virtual ~IWindowPositionFlag() = default;
    [[nodiscard]] bool IsPositionScaled() const { return m_positionScaled; }
    void SetPositionScaled(bool scaled) { m_positionScaled = scaled; }

private:
    bool m_positionScaled = true;
};

// Follows the display's scale when the window moves to another display.
class CHighDpiWnd {
public:
    virtual ~CHighDpiWnd() = default;
};

class CWindowWnd : public CWindowScalable, public IWindowPositionFlag, public CHighDpiWnd {
public:
    CWindowWnd();
    ~CWindowWnd() override;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    [[nodiscard]] HWND GetHWND() const;
    operator HWND() const { return GetHWND(); }

    // A window that asked for it (SetCreateFullScreen) covers its display. Otherwise a width or
    // height of 0 gives a window of no size, owned or not: it gets its messages and is shown and
    // hidden, but shows nothing and covers no point of the screen (see win::TopLevelWindow::Create).
    // With a live parent and a size, the window is a pop-up owned by the parent at (x, y, cx, cy)
    // in screen pixels (see win::TopLevelWindow::CreatePopup); UI_WS_EX_TOPMOST puts it in the
    // top-most band. Without a parent and with a size, it is a window of that size centred on its
    // display. The window's scale (and its paint manager's DPI) comes from the display under it.
    // Null when the window could not be created.
    HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc);
    HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x = 0, int y = 0, int cx = 0,
                int cy = 0);
    HWND CreateDuiWindow(HWND parent, const wchar_t* name, DWORD style = 0, DWORD exStyle = 0);

    [[nodiscard]] virtual const wchar_t* GetWindowClassName() const = 0;
    [[nodiscard]] virtual const wchar_t* GetSuperClassName() const { return nullptr; }
    [[nodiscard]] virtual UINT GetClassStyle() const { return 0; }
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hwnd) {}

    // The default processing of a message the window did not handle.
    LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);

    // A window with UI_WS_EX_NOACTIVATE never takes the keys when shown.
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Pixels, screen coordinates. A pop-up moves and resizes; a full-screen window goes to the
    // display holding the rectangle's centre. The scale follows the display.
    bool MoveWindow(const RECT& pixels, bool repaint = true);
    [[nodiscard]] RECT GetWindowRect() const;
    void SetTopMost(bool topMost);
    void BringToTop();
    [[nodiscard]] bool IsWindowVisible() const;
    // Posts WM_CLOSE.
    void Close(UINT ret = 0);
    void DestroyWindow();
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Display the window is created on and moved to (index of the windowing layer's displays).
    void SetCreateDisplayIndex(int index) { m_displayIndex = index; }
    // The next Create makes a window that covers its display, whatever size it names.
    void SetCreateFullScreen(bool fullScreen) { m_createFullScreen = fullScreen; }
    bool MoveToDisplay(int index);
    [[nodiscard]] int GetDisplayIndex() const;
    [[nodiscard]] SIZE GetClientSize() const;

    [[nodiscard]] DWORD GetStyle() const { return m_style; }
    [[nodiscard]] DWORD GetExStyle() const { return m_exStyle; }
    void SetExStyle(DWORD exStyle) { m_exStyle = exStyle; }
    // Icon resource id (kept; the windowing layer shows no icons).
    void SetIcon(UINT resourceId) { m_iconId = resourceId; }
    [[nodiscard]] UINT GetIcon() const { return m_iconId; }

    // Paints the manager's tree into this window's surface and presents it.
    void BindPaintManager(CPaintManagerUI* manager);

    [[nodiscard]] win::TopLevelWindow* GetTopLevelWindow() const;

private:
    class Target;
    void TakeDisplayScale();
    friend class Target;
    LRESULT Dispatch(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);

    std::unique_ptr<Target> m_target;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    UINT m_iconId = 0;
    int m_displayIndex = 0;
    bool m_createFullScreen = false;
    bool m_defaultRequested = false;
    bool m_destructing = false;
    CPaintManagerUI* m_boundManager = nullptr;
};

} // namespace DuiLib
