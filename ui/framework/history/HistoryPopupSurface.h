#pragma once

// Where the history pop-up lives on screen and how its modal loop runs: the one window-specific
// part of the pop-up. The pop-up's behaviour (rows, choices, delete, clear, refill) talks only to
// this interface, so it can move onto an owned pop-up window without change.
//
// Today's surface (TopMostContainerSurface) is a container built from layout 177 inside the main
// window's top-most container, with a nested run of the UI message loop as its modal loop.

#include "duilib/UIContainer.h"
#include "duilib/UIDefine.h"
#include "win/WinTypes.h"

#include <functional>
#include <memory>

class IHistoryPopupSurface {
public:
    virtual ~IHistoryPopupSurface() = default;

    // Builds layout 177 and routes its notifications to the notifier; the root, or null.
    virtual DuiLib::CContainerUI* Create(DuiLib::INotifyUI* notifier) = 0;
    [[nodiscard]] virtual bool Exists() const = 0;
    // Places the pop-up (pixels of the owner window's screen) and shows it.
    virtual void MoveAndShow(const RECT& rc) = 0;
    [[nodiscard]] virtual RECT GetRect() const = 0;
    // Runs the modal loop: every message goes to the filter first (true: it was handled and is
    // not delivered). Returns when EndModal is called (true) or the program is quitting (false).
    virtual bool RunModalLoop(const std::function<bool(const MSG&)>& filter) = 0;
    // Ends the modal loop after the current message ("close the window").
    virtual void EndModal() = 0;
    // Whether a button press lands outside the pop-up.
    [[nodiscard]] virtual bool IsPressOutside(const MSG& msg) const = 0;
    // Takes the pop-up off the screen and frees its controls.
    virtual void Destroy() = 0;
};

// The nested run of the UI message loop that a surface uses as its modal loop: every message goes
// to the filter first; End() ends the run after the current message.
class PopupModalLoop {
public:
    bool Run(const std::function<bool(const MSG&)>& filter);
    void End();
    // Whether a message is a press (button or pointer down), the kind that may close a pop-up.
    [[nodiscard]] static bool IsPress(const MSG& msg);

private:
    class LoopFilter;
    bool m_endRequested{false};
};

// The pop-up as a container in the main window's top-most container.
class TopMostContainerSurface : public IHistoryPopupSurface {
public:
    TopMostContainerSurface() = default;
    ~TopMostContainerSurface() override;

    DuiLib::CContainerUI* Create(DuiLib::INotifyUI* notifier) override;
    [[nodiscard]] bool Exists() const override { return m_root != nullptr; }
    void MoveAndShow(const RECT& rc) override;
    [[nodiscard]] RECT GetRect() const override { return m_rect; }
    bool RunModalLoop(const std::function<bool(const MSG&)>& filter) override;
    void EndModal() override;
    [[nodiscard]] bool IsPressOutside(const MSG& msg) const override;
    void Destroy() override;

private:
    DuiLib::CContainerUI* m_root{nullptr};
    DuiLib::CContainerUI* m_host{nullptr};
    DuiLib::INotifyUI* m_notifier{nullptr};
    bool m_hostWasVisible{false};
    PopupModalLoop m_loop;
    RECT m_rect{0, 0, 0, 0};
};

// The size of the screen the pop-up is placed on (the main window's client area, which covers
// it); 0 x 0 when there is no main window.
[[nodiscard]] SIZE HistoryPopupScreenSize();

// The surface the pop-up uses unless a test supplies its own.
[[nodiscard]] std::unique_ptr<IHistoryPopupSurface> CreateDefaultHistoryPopupSurface();
