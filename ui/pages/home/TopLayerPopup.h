#pragma once

// A pop-up in the main window's top layer (the program's pop-ups live in its one window) that
// runs a nested message loop while it is open: the country picker and the more-numbers window
// are built on it. Create builds the layout into the top layer, Run shows it over a rectangle and
// returns once End was called, Destroy takes it out again. A quit that arrives inside the loop is
// passed on to the program's own loop. A test hook can run in place of the loop.

#include <functional>

#include "duilib/UIlib.h"
#include "win/WinTypes.h"

class TopLayerPopup {
public:
    // owner names the pop-up in log lines.
    TopLayerPopup(unsigned int layoutId, const wchar_t* listName, const char* owner)
        : m_layoutId(layoutId), m_listName(listName), m_owner(owner)
    {}
    ~TopLayerPopup() { Destroy(); }
    TopLayerPopup(const TopLayerPopup&) = delete;
    TopLayerPopup& operator=(const TopLayerPopup&) = delete;

    // Builds the layout into the main window's top layer; the notifier hears its list.
    bool Create(DuiLib::INotifyUI* notifier);
    void Destroy();
    // Shows the pop-up over rect and runs the loop (or testLoop) until End; filter sees every
    // message of the loop first and returns true for one it used up.
    void Run(const RECT& rect, const std::function<bool(const MSG&)>& filter, const std::function<void()>& testLoop);
    void End();

    // A press (mouse or pointer) outside the pop-up's rectangle.
    [[nodiscard]] bool IsPressOutside(const MSG& msg) const;
    [[nodiscard]] bool IsCreated() const { return m_root != nullptr; }
    [[nodiscard]] bool IsLooping() const { return m_looping; }
    // End was asked for while the loop runs: the pop-up goes when the loop returns.
    [[nodiscard]] bool IsEnding() const { return m_looping && m_endRequested; }
    [[nodiscard]] DuiLib::CListUI* GetList() const { return m_list; }
    [[nodiscard]] DuiLib::CPaintManagerUI* GetPaintManager() const { return m_paintManager; }

private:
    unsigned int m_layoutId;
    const wchar_t* m_listName;
    const char* m_owner;
    RECT m_rect{0, 0, 0, 0};
    DuiLib::INotifyUI* m_notifier{nullptr};
    DuiLib::CContainerUI* m_root{nullptr};
    DuiLib::CContainerUI* m_host{nullptr};
    DuiLib::CListUI* m_list{nullptr};
    DuiLib::CPaintManagerUI* m_paintManager{nullptr};
    bool m_looping{false};
    bool m_endRequested{false};
    bool m_testing{false};
};
