#pragma once

// The browser container's window (its slot 2): a pop-up owned by the container's window, which
// keeps it filling its client area. It marks where the page is: the web-view program's window
// lies exactly over it, and follows it as it is moved, sized, shown and hidden. Until the page
// is drawn, and on the headless back-end, it shows the blank page's white.

#include <functional>

#include "duilib/UIWindowWnd.h"

namespace win {
class TopLevelWindow;
}

// Fills a window's whole picture with one colour (ARGB) and shows it; nothing for no window.
void BrcFillWindow(win::TopLevelWindow* window, uint32_t pixel);

class BrcPageWindow : public DuiLib::CWindowWnd {
public:
    static constexpr const wchar_t* kClassName = L"QBT_Brc_Page_Cls";
    static constexpr uint32_t kBlankPixel = 0xFFFFFFFF;

    // changed runs after every move, size, showing and hiding.
    explicit BrcPageWindow(std::function<void()> changed);
    ~BrcPageWindow() override;
    BrcPageWindow(const BrcPageWindow&) = delete;
    BrcPageWindow& operator=(const BrcPageWindow&) = delete;

    // A hidden 1 x 1 pop-up owned by parent; its owner sizes and shows it. False when it could not
    // be created.
    bool CreateFor(HWND parent);

    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return kClassName; }
    [[nodiscard]] UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    std::function<void()> m_changed;
};
