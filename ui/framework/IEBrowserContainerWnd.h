#pragma once

// A child window that shows a web page for its owner (the privacy-policy window) through the
// browser container: it creates the container when it is created, keeps the container's window
// filling its client area, navigates on request, logs the errors the container reports and tears
// the container down when it is destroyed. The container's web view lies over that window, so
// the page shows inside the program's screen.

#include <string>

#include "browser/BrcContainer.h"
#include "duilib/UIWindowWnd.h"

namespace win {
class TopLevelWindow;
}

class CIEBrowserContainerWnd : public DuiLib::CWindowWnd, public IBrcContainerSink {
public:
    static constexpr const wchar_t* kWindowClassName = L"QBT_IE_Container_Cls";
    static constexpr UINT kClassStyle = DuiLib::UI_CS_HREDRAW | DuiLib::UI_CS_VREDRAW | DuiLib::UI_CS_DBLCLKS;
    static constexpr DWORD kStyleChild = 0x40000000;
    static constexpr DWORD kStyle = kStyleChild | DuiLib::UI_WS_CLIPSIBLINGS | DuiLib::UI_WS_CLIPCHILDREN;
    static constexpr DWORD kExStyle = DuiLib::UI_WS_EX_TOOLWINDOW | DuiLib::UI_WS_EX_TOPMOST;

    CIEBrowserContainerWnd() = default;
    ~CIEBrowserContainerWnd() override;
    CIEBrowserContainerWnd(const CIEBrowserContainerWnd&) = delete;
    CIEBrowserContainerWnd& operator=(const CIEBrowserContainerWnd&) = delete;

    // Creates the window as a child of parent at rect, in layout units of the parent's client
    // area; hidden until Show. Null when the parent is not a window.
    HWND Create(HWND parent, const RECT& logicalRect);
    // Shows or hides the window together with the container's window on it.
    void Show(bool show);

    void NavigateUrl(std::string url);
    void InitIEContainer();
    void TermIEContainer();

    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return kWindowClassName; }
    [[nodiscard]] UINT GetClassStyle() const override { return kClassStyle; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // IBrcContainerSink
    void BringBrowserWindowToTop(int) override;
    void NotifyNavigateError(const char* url, int error, int nativeCode) override;
    void* GetMessageLoop() override;

    [[nodiscard]] IBrcContainer* GetContainer() const { return m_container; }
    [[nodiscard]] const std::string& GetLastUrl() const { return m_lastUrl; }
    [[nodiscard]] int GetNavigateErrorCount() const { return m_errors; }
    // The container's window (its slot 2), null when there is none.
    [[nodiscard]] HWND GetBrowserWindow() const;

private:
    void FitBrowserWindow(HWND browser);
    void KeepBrowserAbove(win::TopLevelWindow* browser);
    void PaintBackground();

    IBrcContainer* m_container = nullptr;
    std::string m_lastUrl;
    int m_errors = 0;
};
