#include "win/SdlEventSource.h"

#include "win/KeySnoop.h"
#include "win/Log.h"
#include "win/NativeWindow.h"
#include "win/TopLevelWindow.h"
#include "win/VideoSystem.h"
#include "win/Window.h"
#include "win/WindowInternal.h"
#include "win/WindowRegistry.h"

#include "win/SdlApi.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace win {

namespace {

// Virtual keys beyond the common ones of WinTypes.h (Windows' values).
constexpr UINT kVkClear = 0x0C;
constexpr UINT kVkPause = 0x13;
constexpr UINT kVkCapital = 0x14;
constexpr UINT kVkPrintScreen = 0x2C;
constexpr UINT kVkInsert = 0x2D;
constexpr UINT kVkLeftWin = 0x5B;
constexpr UINT kVkRightWin = 0x5C;
constexpr UINT kVkApps = 0x5D;
constexpr UINT kVkNumpad0 = 0x60;
constexpr UINT kVkMultiply = 0x6A;
constexpr UINT kVkAdd = 0x6B;
constexpr UINT kVkSubtract = 0x6D;
constexpr UINT kVkDecimal = 0x6E;
constexpr UINT kVkDivide = 0x6F;
constexpr UINT kVkF13 = 0x7C;
constexpr UINT kVkNumLock = 0x90;
constexpr UINT kVkScroll = 0x91;
constexpr UINT kVkOem1 = 0xBA;      // ;:
constexpr UINT kVkOemPlus = 0xBB;   // =+
constexpr UINT kVkOemComma = 0xBC;  // ,<
constexpr UINT kVkOemMinus = 0xBD;  // -_
constexpr UINT kVkOemPeriod = 0xBE; // .>
constexpr UINT kVkOem2 = 0xBF;      // /?
constexpr UINT kVkOem3 = 0xC0;      // `~
constexpr UINT kVkOem4 = 0xDB;      // [{
constexpr UINT kVkOem5 = 0xDC;      // \|
constexpr UINT kVkOem6 = 0xDD;      // ]}
constexpr UINT kVkOem7 = 0xDE;      // '"

struct KeyRow {
    SDL_Keycode key;
    UINT vk;
};

constexpr KeyRow kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_LGUI, kVkLeftWin},
    {SDLK_RGUI, kVkRightWin},
    {SDLK_APPLICATION, kVkApps},
    {SDLK_PAUSE, kVkPause},
    {SDLK_CAPSLOCK, kVkCapital},
    {SDLK_NUMLOCKCLEAR, kVkNumLock},
    {SDLK_SCROLLLOCK, kVkScroll},
    {SDLK_PRINTSCREEN, kVkPrintScreen},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, kVkInsert},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_CLEAR, kVkClear},
    {SDLK_KP_MULTIPLY, kVkMultiply},
    {SDLK_KP_PLUS, kVkAdd},
    {SDLK_KP_MINUS, kVkSubtract},
    {SDLK_KP_DIVIDE, kVkDivide},
    {SDLK_SEMICOLON, kVkOem1},
    {SDLK_EQUALS, kVkOemPlus},
    {SDLK_PLUS, kVkOemPlus},
    {SDLK_COMMA, kVkOemComma},
    {SDLK_MINUS, kVkOemMinus},
    {SDLK_PERIOD, kVkOemPeriod},
    {SDLK_SLASH, kVkOem2},
    {SDLK_BACKQUOTE, kVkOem3},
    {SDLK_LEFTBRACKET, kVkOem4},
    {SDLK_BACKSLASH, kVkOem5},
    {SDLK_RIGHTBRACKET, kVkOem6},
    {SDLK_QUOTE, kVkOem7},
};

// Keypad keys: with Num Lock the digit, without it the navigation key printed beside it.
struct KeypadRow {
    SDL_Keycode key;
    UINT withNumLock;
    UINT withoutNumLock;
};

constexpr KeypadRow kKeypad[] = {
    {SDLK_KP_0, kVkNumpad0 + 0, kVkInsert},  {SDLK_KP_1, kVkNumpad0 + 1, VK_END},
    {SDLK_KP_2, kVkNumpad0 + 2, VK_DOWN},    {SDLK_KP_3, kVkNumpad0 + 3, VK_NEXT},
    {SDLK_KP_4, kVkNumpad0 + 4, VK_LEFT},    {SDLK_KP_5, kVkNumpad0 + 5, kVkClear},
    {SDLK_KP_6, kVkNumpad0 + 6, VK_RIGHT},   {SDLK_KP_7, kVkNumpad0 + 7, VK_HOME},
    {SDLK_KP_8, kVkNumpad0 + 8, VK_UP},      {SDLK_KP_9, kVkNumpad0 + 9, VK_PRIOR},
    {SDLK_KP_PERIOD, kVkDecimal, VK_DELETE},
};

UINT VirtualKey(const SDL_Keysym& keysym)
{
    const SDL_Keycode key = keysym.sym;
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return kVkF13 + static_cast<UINT>(key - SDLK_F13);
    for (const KeyRow& row : kKeys)
        if (row.key == key)
            return row.vk;
    for (const KeypadRow& row : kKeypad)
        if (row.key == key)
            return (keysym.mod & KMOD_NUM) != 0 ? row.withNumLock : row.withoutNumLock;
    // Letters and digits of a non-Latin layout: by their position, as Windows names them.
    const SDL_Scancode code = keysym.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<UINT>('A' + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<UINT>('1' + (code - SDL_SCANCODE_1));
    if (code == SDL_SCANCODE_0)
        return '0';
    return 0;
}

// The character a key press types that SDL's text events leave out (they carry printable text
// only): the editing keys, and Ctrl+letter as its control code.
struct SnoopKeyRow {
    SDL_Scancode scancode;
    uint16_t evdev;      // the Linux input code; X key codes are 8 more
    uint32_t keysym;     // X keysym
    uint32_t numLockSym; // on the keypad with NumLock on; 0: the same
};

// The keys a screen reader's commands use besides letters and digits (the keypad without and
// with NumLock, the editing and arrow keys, the modifiers), with the codes X gives them.
constexpr SnoopKeyRow kSnoopKeys[] = {
    {SDL_SCANCODE_RETURN, 28, 0xff0d, 0},       {SDL_SCANCODE_ESCAPE, 1, 0xff1b, 0},
    {SDL_SCANCODE_BACKSPACE, 14, 0xff08, 0},    {SDL_SCANCODE_TAB, 15, 0xff09, 0},
    {SDL_SCANCODE_SPACE, 57, 0x20, 0},          {SDL_SCANCODE_MINUS, 12, 0x2d, 0},
    {SDL_SCANCODE_EQUALS, 13, 0x3d, 0},         {SDL_SCANCODE_LEFTBRACKET, 26, 0x5b, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 27, 0x5d, 0},   {SDL_SCANCODE_BACKSLASH, 43, 0x5c, 0},
    {SDL_SCANCODE_SEMICOLON, 39, 0x3b, 0},      {SDL_SCANCODE_APOSTROPHE, 40, 0x27, 0},
    {SDL_SCANCODE_GRAVE, 41, 0x60, 0},          {SDL_SCANCODE_COMMA, 51, 0x2c, 0},
    {SDL_SCANCODE_PERIOD, 52, 0x2e, 0},         {SDL_SCANCODE_SLASH, 53, 0x2f, 0},
    {SDL_SCANCODE_CAPSLOCK, 58, 0xffe5, 0},     {SDL_SCANCODE_INSERT, 110, 0xff63, 0},
    {SDL_SCANCODE_HOME, 102, 0xff50, 0},        {SDL_SCANCODE_PAGEUP, 104, 0xff55, 0},
    {SDL_SCANCODE_DELETE, 111, 0xffff, 0},      {SDL_SCANCODE_END, 107, 0xff57, 0},
    {SDL_SCANCODE_PAGEDOWN, 109, 0xff56, 0},    {SDL_SCANCODE_RIGHT, 106, 0xff53, 0},
    {SDL_SCANCODE_LEFT, 105, 0xff51, 0},        {SDL_SCANCODE_DOWN, 108, 0xff54, 0},
    {SDL_SCANCODE_UP, 103, 0xff52, 0},          {SDL_SCANCODE_NUMLOCKCLEAR, 69, 0xff7f, 0},
    {SDL_SCANCODE_KP_DIVIDE, 98, 0xffaf, 0},    {SDL_SCANCODE_KP_MULTIPLY, 55, 0xffaa, 0},
    {SDL_SCANCODE_KP_MINUS, 74, 0xffad, 0},     {SDL_SCANCODE_KP_PLUS, 78, 0xffab, 0},
    {SDL_SCANCODE_KP_ENTER, 96, 0xff8d, 0},     {SDL_SCANCODE_KP_1, 79, 0xff9c, 0xffb1},
    {SDL_SCANCODE_KP_2, 80, 0xff99, 0xffb2},    {SDL_SCANCODE_KP_3, 81, 0xff9b, 0xffb3},
    {SDL_SCANCODE_KP_4, 75, 0xff96, 0xffb4},    {SDL_SCANCODE_KP_5, 76, 0xff9d, 0xffb5},
    {SDL_SCANCODE_KP_6, 77, 0xff98, 0xffb6},    {SDL_SCANCODE_KP_7, 71, 0xff95, 0xffb7},
    {SDL_SCANCODE_KP_8, 72, 0xff97, 0xffb8},    {SDL_SCANCODE_KP_9, 73, 0xff9a, 0xffb9},
    {SDL_SCANCODE_KP_0, 82, 0xff9e, 0xffb0},    {SDL_SCANCODE_KP_PERIOD, 83, 0xff9f, 0xffae},
    {SDL_SCANCODE_LCTRL, 29, 0xffe3, 0},        {SDL_SCANCODE_LSHIFT, 42, 0xffe1, 0},
    {SDL_SCANCODE_LALT, 56, 0xffe9, 0},         {SDL_SCANCODE_LGUI, 125, 0xffeb, 0},
    {SDL_SCANCODE_RCTRL, 97, 0xffe4, 0},        {SDL_SCANCODE_RSHIFT, 54, 0xffe2, 0},
    {SDL_SCANCODE_RALT, 100, 0xffea, 0},        {SDL_SCANCODE_RGUI, 126, 0xffec, 0},
    {SDL_SCANCODE_APPLICATION, 127, 0xff67, 0},
};

// The Linux input codes of the letters a..z and of the digits 1..9, 0.
constexpr uint16_t kLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr uint16_t kDigitCodes[10] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint16_t kFunctionCodes[12] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88};

// The key as X would have named it, for listeners that know keys by X's names and codes.
SnoopedKey SnoopedFrom(const SDL_KeyboardEvent& key)
{
    SnoopedKey snooped;
    snooped.down = key.type == SDL_KEYDOWN;
    snooped.timeMs = key.timestamp;
    const Uint16 mod = key.keysym.mod;
    if (mod & KMOD_SHIFT)
        snooped.modifiers |= 1;
    if (mod & KMOD_CAPS)
        snooped.modifiers |= 2;
    if (mod & KMOD_CTRL)
        snooped.modifiers |= 4;
    if (mod & KMOD_ALT)
        snooped.modifiers |= 8;
    if (mod & KMOD_NUM)
        snooped.modifiers |= 16;
    if (mod & KMOD_GUI)
        snooped.modifiers |= 64;
    const SDL_Scancode code = key.keysym.scancode;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        const int i = code - SDL_SCANCODE_A;
        snooped.keycode = static_cast<uint16_t>(kLetterCodes[i] + 8);
        snooped.keysym = static_cast<uint32_t>((shift != ((mod & KMOD_CAPS) != 0) ? 'A' : 'a') + i);
    } else if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
        const int i = code - SDL_SCANCODE_1;
        snooped.keycode = static_cast<uint16_t>(kDigitCodes[i] + 8);
        snooped.keysym = static_cast<uint32_t>(i == 9 ? '0' : '1' + i);
    } else if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        const int i = code - SDL_SCANCODE_F1;
        snooped.keycode = static_cast<uint16_t>(kFunctionCodes[i] + 8);
        snooped.keysym = static_cast<uint32_t>(0xffbe + i);
    } else {
        for (const SnoopKeyRow& row : kSnoopKeys) {
            if (row.scancode != code)
                continue;
            snooped.keycode = static_cast<uint16_t>(row.evdev + 8);
            snooped.keysym = (mod & KMOD_NUM) && row.numLockSym ? row.numLockSym : row.keysym;
            break;
        }
    }
    if (snooped.keysym >= 0x20 && snooped.keysym < 0x7f && !(mod & (KMOD_CTRL | KMOD_ALT)))
        snooped.text = std::string(1, static_cast<char>(snooped.keysym));
    return snooped;
}

UINT ControlChar(UINT vk, bool ctrl)
{
    switch (vk) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        return vk;
    default:
        break;
    }
    if (ctrl && vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 1;
    return 0;
}

WPARAM ButtonBit(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    default:
        return 0;
    }
}

WPARAM ModifierKeys()
{
    const SDL_Keymod mod = SDL_GetModState();
    WPARAM keys = 0;
    if (mod & KMOD_SHIFT)
        keys |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        keys |= MK_CONTROL;
    return keys;
}

// Finger position (0..1 across the window) -> client pixel.
int FingerToPixel(float normalized, int extent)
{
    if (extent <= 1)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(normalized) * (extent - 1)));
}

// Next code point of UTF-8 text; invalid sequences (overlong, surrogates, beyond U+10FFFF,
// broken) yield 0 and move on by one byte.
uint32_t NextCodePoint(const unsigned char*& s, const unsigned char* end)
{
    const unsigned char lead = *s++;
    if (lead < 0x80)
        return lead;
    int extra = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    const unsigned char* p = s;
    for (int i = 0; i < extra; ++i, ++p) {
        if (p >= end || (*p & 0xC0) != 0x80)
            return 0; // also stops at the terminating zero
        cp = (cp << 6) | (*p & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    s = p;
    return cp;
}

} // namespace

SdlEventSource::SdlEventSource() : m_wakeType(SDL_RegisterEvents(1))
{
    if (m_wakeType == static_cast<uint32_t>(-1))
        Log(2, "SdlEventSource: no user event left; posts from other threads wait for the next event");
}

void SdlEventSource::Pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        Handle(event);
}

void SdlEventSource::Wait(int timeoutMs)
{
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) != 0)
        Handle(event);
}

void SdlEventSource::Wake()
{
    if (m_wakeType == static_cast<uint32_t>(-1) || m_wakePending.exchange(true))
        return;
    SDL_Event event{};
    event.type = m_wakeType;
    if (SDL_PushEvent(&event) != 1)
        m_wakePending = false;
}

WPARAM SdlEventSource::MouseKeys() const
{
    return m_buttons | ModifierKeys();
}

void SdlEventSource::Handle(const SDL_Event& event)
{
    if (event.type == m_wakeType) {
        // Cleared before the loop looks at its queue, so a post after this point wakes again.
        m_wakePending = false;
        return;
    }
    // The X button event SDL passes on just before its own button event, if any.
    const std::optional<POINT> xButtonAt = std::exchange(m_xButtonAt, std::nullopt);
    if (event.type == SDL_SYSWMEVENT) {
        POINT place{};
        if (X11ButtonPlace(event, place.x, place.y))
            m_xButtonAt = place;
        return;
    }
    const HWND justClosed = m_justClosed;
    m_justClosed = nullptr;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
    case SDL_MOUSEMOTION:
        HandleMouseMotion(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event, xButtonAt);
        break;
    case SDL_MOUSEWHEEL:
        HandleMouseWheel(event);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleFinger(event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event);
        break;
    case SDL_TEXTINPUT:
        HandleText(event);
        break;
    case SDL_QUIT:
        m_justClosed = justClosed;
        HandleQuit();
        m_justClosed = nullptr;
        break;
    case SDL_DISPLAYEVENT:
        if (event.display.event == SDL_DISPLAYEVENT_CONNECTED || event.display.event == SDL_DISPLAYEVENT_DISCONNECTED ||
            event.display.event == SDL_DISPLAYEVENT_ORIENTATION) {
            Log(1, "SdlEventSource: displays changed");
            BroadcastDisplayChange();
        }
        break;
    default:
        break;
    }
}

void SdlEventSource::HandleWindowEvent(const SDL_Event& event)
{
    const HWND hwnd = VideoSystem::Get().WindowFor(event.window.windowID);
    if (hwnd == nullptr)
        return;
    auto* window = dynamic_cast<TopLevelWindow*>(FromHandle(hwnd));
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        m_justClosed = hwnd;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (window == nullptr)
            break;
        {
            const SIZE before = window->GetClientSize();
            window->OnBackendResized(event.window.data1, event.window.data2);
            const SIZE after = window->GetClientSize();
            if (after.cx != before.cx || after.cy != before.cy)
                PostMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.cx, after.cy));
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The window system lost what was on screen: show the buffer again at once, and let
        // the window repaint what it wants to.
        if (window != nullptr)
            window->OnBackendExposed();
        PostMessage(hwnd, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (m_focused.insert(hwnd).second) {
            PostMessage(hwnd, WM_ACTIVATEAPP, 1, 0);
            PostMessage(hwnd, WM_SETFOCUS, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (m_focused.erase(hwnd) != 0) {
            PostCancelMode(hwnd);
            PostMessage(hwnd, WM_KILLFOCUS, 0, 0);
            PostMessage(hwnd, WM_ACTIVATEAPP, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_LEAVE:
        PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        PostMessage(hwnd, WM_DPICHANGED, 0, 0);
        break;
    default:
        break;
    }
}

void SdlEventSource::HandleMouseMotion(const SDL_Event& event)
{
    // Mouse events SDL makes up from touch are dropped: the finger events carry the touch.
    if (event.motion.which == SDL_TOUCH_MOUSEID)
        return;
    m_lastMouse = POINT{event.motion.x, event.motion.y};
    WPARAM keys = ModifierKeys();
    if (event.motion.state & SDL_BUTTON_LMASK)
        keys |= MK_LBUTTON;
    if (event.motion.state & SDL_BUTTON_RMASK)
        keys |= MK_RBUTTON;
    PostMessage(VideoSystem::Get().WindowFor(event.motion.windowID), WM_MOUSEMOVE, keys,
                MAKELPARAM(event.motion.x, event.motion.y));
}

void SdlEventSource::HandleMouseButton(const SDL_Event& event, std::optional<POINT> xButtonAt)
{
    if (event.button.which == SDL_TOUCH_MOUSEID)
        return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    const WPARAM bit = ButtonBit(event.button.button);
    if (bit == 0)
        return;
    if (down)
        m_buttons |= bit;
    else
        m_buttons &= ~bit;
    const HWND hwnd = VideoSystem::Get().WindowFor(event.button.windowID);
    POINT at{event.button.x, event.button.y};
    // SDL gives a button the place of the last motion it reported. A pointer that jumps (a finger
    // put down elsewhere) out of the web view's window, which lies inside ours, reaches our window
    // as a crossing that SDL counts as no motion at all, so the button would land where the
    // pointer was before the jump, on the page. The X button event that came just before holds
    // the real place; the window is told of the move first, as a desktop tells it.
    if (xButtonAt && (xButtonAt->x != at.x || xButtonAt->y != at.y)) {
        PostMessage(hwnd, WM_MOUSEMOVE, (down ? m_buttons & ~bit : m_buttons | bit) | ModifierKeys(),
                    MAKELPARAM(xButtonAt->x, xButtonAt->y));
        at = *xButtonAt;
    }
    m_lastMouse = at;
    UINT msg = 0;
    if (event.button.button == SDL_BUTTON_LEFT)
        msg = down ? (event.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    else
        msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    PostMessage(hwnd, msg, MouseKeys(), MAKELPARAM(at.x, at.y));
}

void SdlEventSource::HandleMouseWheel(const SDL_Event& event)
{
    if (event.wheel.which == SDL_TOUCH_MOUSEID)
        return;
    int steps = event.wheel.y;
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        steps = -steps;
    if (steps == 0)
        return;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    const POINT at{event.wheel.mouseX, event.wheel.mouseY};
#else
    const POINT at = m_lastMouse;
#endif
    // Position in client coordinates, like every other input message here.
    PostMessage(VideoSystem::Get().WindowFor(event.wheel.windowID), WM_MOUSEWHEEL,
                MAKEWPARAM(static_cast<int>(MouseKeys()), steps * WHEEL_DELTA), MAKELPARAM(at.x, at.y));
}

void SdlEventSource::HandleFinger(const SDL_Event& event)
{
    // Touch SDL makes up from the mouse is dropped: the mouse events carry it.
    if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
        return;
    const HWND hwnd = VideoSystem::Get().WindowFor(event.tfinger.windowID);
    auto* window = dynamic_cast<TopLevelWindow*>(FromHandle(hwnd));
    if (window == nullptr)
        return;
    const SIZE size = window->GetClientSize();
    const int x = FingerToPixel(event.tfinger.x, size.cx);
    const int y = FingerToPixel(event.tfinger.y, size.cy);
    const std::pair<int64_t, int64_t> finger{static_cast<int64_t>(event.tfinger.touchId),
                                             static_cast<int64_t>(event.tfinger.fingerId)};

    UINT id = 0;
    auto found = m_pointers.find(finger);
    if (event.type == SDL_FINGERDOWN) {
        if (found != m_pointers.end())
            m_pointers.erase(found);
        // The primary pointer is the first finger down while no other is in contact; a finger
        // that lands during a gesture never becomes it.
        if (m_pointers.empty()) {
            m_hasPrimary = true;
            m_primaryFinger = finger;
        }
        id = m_nextPointerId++;
        if (m_nextPointerId > 0xFFFF)
            m_nextPointerId = 2;
        m_pointers[finger] = id;
    } else {
        if (found == m_pointers.end())
            return; // a finger that went down before we looked
        id = found->second;
    }
    const bool primary = m_hasPrimary && m_primaryFinger == finger;
    UINT flags = primary ? POINTER_MESSAGE_FLAG_PRIMARY : 0;
    if (event.type != SDL_FINGERUP)
        flags |= POINTER_MESSAGE_FLAG_INCONTACT;
    const UINT msg = event.type == SDL_FINGERDOWN ? WM_POINTERDOWN
                     : event.type == SDL_FINGERUP ? WM_POINTERUP
                                                  : WM_POINTERUPDATE;
    PostMessage(hwnd, msg, MAKEWPARAM(static_cast<int>(id), static_cast<int>(flags)), MAKELPARAM(x, y));
    if (event.type == SDL_FINGERUP) {
        m_pointers.erase(finger);
        if (primary)
            m_hasPrimary = false;
    }
}

void SdlEventSource::HandleKey(const SDL_Event& event)
{
    const HWND hwnd = VideoSystem::Get().WindowFor(event.key.windowID);
    const UINT vk = VirtualKey(event.key.keysym);
    if (hwnd == nullptr)
        return;
    // A screen reader sees every key first; a key it keeps is its own command, not the program's.
    const SnoopedKey snooped = SnoopedFrom(event.key);
    if (SnoopKey(snooped)) {
        if (event.type == SDL_KEYDOWN) {
            m_snoopedKeys.insert(event.key.keysym.scancode);
            m_dropSnoopedText = !snooped.text.empty();
        } else
            m_snoopedKeys.erase(event.key.keysym.scancode);
        return;
    }
    if (event.type == SDL_KEYDOWN)
        m_dropSnoopedText = false;
    // The release of a key the reader kept is the reader's too.
    if (event.type == SDL_KEYUP && m_snoopedKeys.erase(event.key.keysym.scancode) != 0)
        return;
    if (vk == 0)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
    // Repeat count 1; bit 29: Alt held; bit 30: the key was down before; bit 31: released.
    LPARAM lParam = 1;
    if (alt)
        lParam |= LPARAM{1} << 29;
    if (event.key.repeat || !down)
        lParam |= LPARAM{1} << 30;
    if (!down)
        lParam |= LPARAM{1} << 31;
    const UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    PostMessage(hwnd, msg, vk, lParam);
    if (down && !alt)
        if (const UINT ch = ControlChar(vk, ctrl))
            PostMessage(hwnd, WM_CHAR, ch, lParam);
}

void SdlEventSource::HandleText(const SDL_Event& event)
{
    // What a key the screen reader kept would have typed.
    if (m_dropSnoopedText) {
        m_dropSnoopedText = false;
        return;
    }
    const HWND hwnd = VideoSystem::Get().WindowFor(event.text.windowID);
    if (hwnd == nullptr)
        return;
    const auto* s = reinterpret_cast<const unsigned char*>(event.text.text);
    const void* nul = std::memchr(event.text.text, 0, sizeof(event.text.text));
    const auto* end = nul != nullptr ? static_cast<const unsigned char*>(nul) : s + sizeof(event.text.text);
    while (s < end) {
        if (const uint32_t cp = NextCodePoint(s, end); cp != 0)
            PostMessage(hwnd, WM_CHAR, cp, 1);
    }
}

void SdlEventSource::HandleQuit()
{
    // The session asks the program to end: every window gets its close request (the one whose
    // own close request this quit follows already has it).
    const std::vector<HWND> windows = VideoSystem::Get().SdlWindows();
    Log(1, "SdlEventSource: quit requested by the window system");
    for (HWND hwnd : windows)
        if (hwnd != m_justClosed)
            PostMessage(hwnd, WM_CLOSE, 0, 0);
}

} // namespace win
