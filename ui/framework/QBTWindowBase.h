#pragma once

// The base of the program's own top-level windows: the UI library's window with a paint manager
// created at WM_CREATE, the routing of its controls' notifications and the custom-control hook of
// the layout builder.

#include <memory>

#include "duilib/UIWindowWnd.h"
#include "duilib/UIlib.h"

class QBTWindowBase : public DuiLib::CWindowWnd, public DuiLib::INotifyUI, public DuiLib::IDialogBuilderCallback {
public:
    // A window's own "click" and "link" notifications, re-posted to it (wParam = the sender).
    static constexpr UINT kMsgNotifyClick = 81025;
    static constexpr UINT kMsgNotifyLink = 81026;

    QBTWindowBase();
    ~QBTWindowBase() override;

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hwnd) override;

    virtual void OnNotify(DuiLib::TNotifyUI& msg) {}
    virtual void OnDialogOk() {}
    virtual void OnDialogCancel() {}

    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(const wchar_t* className) override { return nullptr; }

    void SetWindowIcon();
    // Layouts prefer "Segoe UI"; where it is not installed its fonts take the UI font instead.
    void InitWindowFont();
    // The windowing layer places windows by display: the display holding the rectangle's centre.
    void MoveWindowScaled(const RECT& rc);

    [[nodiscard]] DuiLib::CPaintManagerUI* GetPaintManager() const { return m_paintManager.get(); }

protected:
    // WM_CREATE of a window with a layout: a new paint manager on the window, the layout built
    // with this window as builder callback, attached, and this window as notifier. False when
    // the layout could not be built (the paint manager stays).
    bool CreatePaintManagerAndLayout(UINT layoutId, const wchar_t* type);

    std::unique_ptr<DuiLib::CPaintManagerUI> m_paintManager;
    // Icons this window owns; there are none on this windowing layer.
    void* m_smallIcon = nullptr;
    void* m_bigIcon = nullptr;
};
