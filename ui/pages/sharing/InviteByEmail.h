#pragma once

// The invite page's e-mail tab: addresses, subject and invitation text (filled from the running
// meeting at each show) and Send, which is enabled only while every address is valid and the
// subject and text are not empty. The text goes out as HTML with outside markup escaped. A send
// that is refused (or cannot be made) keeps the page and its input and says so. A finger dragged
// on the invitation text scrolls it (and closes the on-screen keyboard first when it is open).

#include <string>
#include <vector>

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/MainWindowEventBase.h"

class InviteByEmail : public DuiLib::CContainerUI,
                      public DuiLib::IDialogBuilderCallback,
                      public INotifcationHandler,
                      public MainWindowEventBase,
                      public Bsx::CTimerProc {
public:
    static constexpr unsigned int kLayoutId = 141;

    InviteByEmail(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~InviteByEmail() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    // The main window's touch input: a drag that starts on the invitation text scrolls it.
    int OnMainWindowTouch(WPARAM wParam, LPARAM lParam) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    // The addresses of a To text: "," blanks and tabs separate like ";"; empty parts drop out.
    [[nodiscard]] static std::vector<std::wstring> SplitAddresses(std::wstring text);
    // The HTML body of an invitation text: "&", "<" and ">" escaped, then each carriage return a
    // line break and each blank a hard space.
    [[nodiscard]] static std::wstring BuildBody(const std::wstring& text);

    bool ParseAddresses();
    [[nodiscard]] bool CanSend();
    bool OnSend(DuiLib::TNotifyUI* msg);
    bool OnTextChanged(DuiLib::TNotifyUI* msg);
    bool OnEditEvent(DuiLib::TEventUI* event);
    void OnKeyboardChanged(int a);
    // Where the caret's line ends in the invitation text, in window pixels.
    [[nodiscard]] int CaretBottom() const;

    [[nodiscard]] bool IsDragging() const { return m_dragging; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void FillFromMeeting();

    std::vector<std::wstring> m_addresses;
    bool m_keyboardShown = false;
    int m_keyboardHeight = 0;
    int m_scrollOffset = 0;
    int m_scrollTarget = 0;
    uintptr_t m_scrollTimerId = 0;
    bool m_listening = false;
    bool m_keyboardClosedByDrag = false;
    bool m_dragging = false;
    bool m_touchStarted = false;
    POINT m_touchStart{0, 0};
    SIZE m_startScroll{0, 0};
    DuiLib::CControlUI* m_leftControl = nullptr;
    DuiLib::CButtonUI* m_send = nullptr;
    DuiLib::CRichEditUI* m_to = nullptr;
    DuiLib::CRichEditUI* m_subject = nullptr;
    DuiLib::CRichEditUI* m_content = nullptr;
    DuiLib::CControlUI* m_bottom = nullptr;
    DuiLib::CControlUI* m_cover = nullptr;
};
