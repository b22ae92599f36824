#pragma once

// Lets a page scroll one container by dragging a finger, from the WM_TOUCH input the main window
// forwards while the page is visible. Scrolling is vertical only and the content follows the
// finger. The page supplies the container and its fixed touch id.

#include "core/PageDialogTypes.h"
#include "duilib/UIlib.h"
#include "ui/framework/MainWindowEventBase.h"

class MainWindow;

class IPageScrollable : public MainWindowEventBase {
public:
    // Turns touch scrolling on or off; nothing when the state does not change.
    void EnableTouchScroll(bool enable);
    // One touch message; -1 when wParam is 0, else 0.
    int OnMainWindowTouch(WPARAM wParam, LPARAM lParam) override;

    [[nodiscard]] bool IsDragging() const { return m_dragging; }

protected:
    IPageScrollable() = default;
    ~IPageScrollable() override;

    virtual DuiLib::CContainerUI* GetScrollContainer() = 0;
    virtual int GetTouchId() = 0;

private:
    void OnTouchDown(POINT screenPoint);
    void OnTouchMove(POINT screenPoint);
    // The touch point in the main window's client coordinates, where the controls are placed.
    [[nodiscard]] POINT ToClient(POINT screenPoint) const;

    MainWindow* m_window = nullptr; // the window it listens to while enabled
    DuiLib::CContainerUI* m_container = nullptr;
    bool m_enabled = false;
    int m_touchId = 0;
    PageType m_pageType = PageType::None;
    POINT m_start{0, 0};
    SIZE m_startScroll{0, 0};
    bool m_dragging = false;
};
