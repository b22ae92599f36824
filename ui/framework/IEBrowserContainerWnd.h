#pragma once

// Shows a web page for its owner (the privacy-policy window) through the browser container. The
// container opens the desktop's browser, so this object keeps no browser window of its own: it
// creates the container, navigates it, logs the errors the container reports and tears it down.

#include <string>

#include "browser/BrcContainer.h"

class CIEBrowserContainerWnd : public IBrcContainerSink {
public:
    CIEBrowserContainerWnd() = default;
    ~CIEBrowserContainerWnd() override;
    CIEBrowserContainerWnd(const CIEBrowserContainerWnd&) = delete;
    CIEBrowserContainerWnd& operator=(const CIEBrowserContainerWnd&) = delete;

    // The owner's window stands where the browser window would (WM_CREATE of the original).
    void Create(HWND parent);
    // WM_DESTROY: the container goes.
    void Destroy();
    void NavigateUrl(std::string url);
    void InitIEContainer();
    void TermIEContainer();

    // IBrcContainerSink
    void BringBrowserWindowToTop(int) override {}
    void NotifyNavigateError(const char* url, int error, int nativeCode) override;

    [[nodiscard]] IBrcContainer* GetContainer() const { return m_container; }
    [[nodiscard]] const std::string& GetLastUrl() const { return m_lastUrl; }
    [[nodiscard]] int GetNavigateErrorCount() const { return m_errors; }

private:
    HWND m_parent = nullptr;
    IBrcContainer* m_container = nullptr;
    std::string m_lastUrl;
    int m_errors = 0;
};
