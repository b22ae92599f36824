#pragma once

// The history pop-up on a window of its own: an owned pop-up of the main window (composited over
// it by the window layer) with its own paint manager, so the list lies over everything the main
// window shows, dialogs included, and takes the touches that land on it.

#include <memory>

#include "ui/framework/history/HistoryPopupSurface.h"

class PopupWindowHistorySurface : public IHistoryPopupSurface {
public:
    PopupWindowHistorySurface();
    ~PopupWindowHistorySurface() override;

    DuiLib::CContainerUI* Create(DuiLib::INotifyUI* notifier) override;
    [[nodiscard]] bool Exists() const override { return m_root != nullptr; }
    void MoveAndShow(const RECT& rc) override;
    [[nodiscard]] RECT GetRect() const override { return m_rect; }
    bool RunModalLoop(const std::function<bool(const MSG&)>& filter) override;
    void EndModal() override;
    [[nodiscard]] bool IsPressOutside(const MSG& msg) const override;
    void Destroy() override;

    // The pop-up's window handle, null while it does not exist (tests).
    [[nodiscard]] HWND GetWindow() const;

private:
    class PopupWindow;

    std::unique_ptr<PopupWindow> m_window;
    DuiLib::CContainerUI* m_root{nullptr};
    RECT m_rect{0, 0, 0, 0};
    PopupModalLoop m_loop;
};

// The surface the join page gives its history pop-up.
[[nodiscard]] std::unique_ptr<IHistoryPopupSurface> CreatePopupWindowHistorySurface();
