#pragma once

// The on-screen keyboard: a pop-up of our own drawing at the bottom of a monitor, above the
// program's windows (top-most band), that never takes the keys. Tapping a key sends the window
// it types into (the owner, whose paint manager holds the focused edit box) what a hardware
// keyboard sends: WM_KEYDOWN, WM_CHAR for a character, WM_KEYUP. Pages: letters (with a one-shot
// shift), digits and symbols; keys for backspace, Enter, space, "@" and ".com", and one that
// hides the keyboard.
//
// The program's keyboard utility (QBTVirtualKeyboardUtils) shows and hides it and asks whether
// it is up and where; tests tap keys by their labels through the window's own input path.
// UI thread only.

#include "win/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kbd {

class KeyboardWindow;

class OnScreenKeyboard {
public:
    enum class Page {
        Letters,
        Digits,
        Symbols
    };
    // Told after the keyboard came up (its screen rectangle) or went down (an empty one).
    using VisibilityListener = std::function<void(bool shown, const RECT& rect)>;

    static OnScreenKeyboard& Get();

    // Shows the keyboard across the bottom of monitorRect (pixels, screen coordinates), owned by
    // and typing into `owner`, on page `first`, the one the box's content needs. Shown already
    // over the same owner and monitor for a box of that page: nothing changes (a page the user
    // turned to stays); for a box of another page it turns to that one. False when the owner is
    // not a window.
    bool Show(HWND owner, const RECT& monitorRect, Page first = Page::Letters);
    void Hide();
    // The window goes too (shutdown, tests).
    void Destroy();

    [[nodiscard]] bool IsShown() const;
    // The keyboard's rectangle on the screen; empty while hidden.
    [[nodiscard]] RECT GetRect() const;
    [[nodiscard]] HWND GetHWND() const;
    [[nodiscard]] HWND GetTarget() const { return m_owner; }
    [[nodiscard]] Page GetPage() const { return m_page; }
    [[nodiscard]] bool IsShifted() const { return m_shift; }
    // Labels of the keys on the current page, row by row.
    [[nodiscard]] std::vector<std::vector<std::wstring>> GetKeyLabels() const;
    // Centre of a key on the screen; false when the page has no such key.
    bool GetKeyCentre(const std::wstring& label, POINT& screenPoint) const;

    void SetVisibilityListener(VisibilityListener listener) { m_listener = std::move(listener); }

    // The keyboard's height for a monitor of that height (pixels).
    [[nodiscard]] static int HeightFor(int monitorHeight);
    // The fixed width of a key on a keyboard `keyboardWidth` layout units wide; 0 for the keys
    // that share their row's room.
    [[nodiscard]] static int KeyWidthFor(const std::wstring& label, int keyboardWidth);

    // Labels of the special keys.
    static constexpr const wchar_t* kShift = L"\u21E7";
    static constexpr const wchar_t* kBackspace = L"\u232B";
    static constexpr const wchar_t* kEnter = L"\u21B5";
    static constexpr const wchar_t* kSpace = L"space";
    static constexpr const wchar_t* kDigits = L"123";
    static constexpr const wchar_t* kSymbols = L"#+=";
    static constexpr const wchar_t* kLetters = L"ABC";
    static constexpr const wchar_t* kDotCom = L".com";
    static constexpr const wchar_t* kHide = L"\u2328";

    // The window's key handling (internal).
    void OnKey(const std::wstring& label);

private:
    OnScreenKeyboard() = default;
    void Rebuild();
    void OpenOn(Page page);
    void SendChar(wchar_t c);
    void SendKey(UINT vk, wchar_t c);
    void Notify(bool shown);

    std::unique_ptr<KeyboardWindow> m_window;
    HWND m_owner{nullptr};
    RECT m_monitor{};
    Page m_page{Page::Letters};
    // The page the last box asked for.
    Page m_first{Page::Letters};
    bool m_shift{false};
    VisibilityListener m_listener;
};

} // namespace kbd
