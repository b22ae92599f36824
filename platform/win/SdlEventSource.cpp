#include "win/SdlEventSource.h"

#include "win/Log.h"
#include "win/TopLevelWindow.h"
#include "win/VideoSystem.h"
#include "win/Window.h"
#include "win/WindowRegistry.h"

#include <SDL.h>

namespace win {

namespace {

struct KeyRow {
    SDL_Keycode key;
    UINT vk;
};

constexpr KeyRow kKeys[] = {
    { SDLK_BACKSPACE, VK_BACK },   { SDLK_TAB, VK_TAB },         { SDLK_RETURN, VK_RETURN },
    { SDLK_KP_ENTER, VK_RETURN },  { SDLK_LSHIFT, VK_SHIFT },    { SDLK_RSHIFT, VK_SHIFT },
    { SDLK_LCTRL, VK_CONTROL },    { SDLK_RCTRL, VK_CONTROL },   { SDLK_LALT, VK_MENU },
    { SDLK_RALT, VK_MENU },        { SDLK_ESCAPE, VK_ESCAPE },   { SDLK_SPACE, VK_SPACE },
    { SDLK_PAGEUP, VK_PRIOR },     { SDLK_PAGEDOWN, VK_NEXT },   { SDLK_END, VK_END },
    { SDLK_HOME, VK_HOME },        { SDLK_LEFT, VK_LEFT },       { SDLK_UP, VK_UP },
    { SDLK_RIGHT, VK_RIGHT },      { SDLK_DOWN, VK_DOWN },       { SDLK_DELETE, VK_DELETE },
    { SDLK_F1, VK_F1 },            { SDLK_F1 + 1, VK_F1 + 1 },   { SDLK_F1 + 2, VK_F1 + 2 },
    { SDLK_F4, VK_F4 },            { SDLK_F5, VK_F5 },           { SDLK_F12, VK_F12 },
};

UINT VirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<UINT>('0' + (key - SDLK_0));
    for (const KeyRow& row : kKeys)
        if (row.key == key)
            return row.vk;
    return 0;
}

// Keys whose press also types a control character.
UINT ControlChar(UINT vk)
{
    switch (vk) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        return vk;
    default:
        return 0;
    }
}

WPARAM MouseKeys()
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mod = SDL_GetModState();
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT))
        keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT))
        keys |= MK_RBUTTON;
    if (mod & KMOD_SHIFT)
        keys |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        keys |= MK_CONTROL;
    return keys;
}

}  // namespace

SdlEventSource::SdlEventSource() : m_wakeType(SDL_RegisterEvents(1)) {}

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
    if (m_wakeType == static_cast<uint32_t>(-1))
        return;
    SDL_Event event {};
    event.type = m_wakeType;
    SDL_PushEvent(&event);
}

void SdlEventSource::Handle(const SDL_Event& event)
{
    VideoSystem& video = VideoSystem::Get();
    switch (event.type) {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
    case SDL_MOUSEMOTION:
        // Mouse events SDL makes up from touch are skipped: the finger events carry the touch.
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            PostMessage(video.WindowFor(event.motion.windowID), WM_MOUSEMOVE, MouseKeys(),
                        MAKELPARAM(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID)
            break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        UINT msg = 0;
        if (event.button.button == SDL_BUTTON_LEFT)
            msg = down ? (event.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (msg != 0)
            PostMessage(video.WindowFor(event.button.windowID), msg, MouseKeys(),
                        MAKELPARAM(event.button.x, event.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        PostMessage(video.WindowFor(event.wheel.windowID), WM_MOUSEWHEEL,
                    MAKEWPARAM(static_cast<int>(MouseKeys()), event.wheel.y * WHEEL_DELTA), MAKELPARAM(x, y));
        break;
    }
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
    case SDL_DISPLAYEVENT:
        if (event.display.event == SDL_DISPLAYEVENT_CONNECTED ||
            event.display.event == SDL_DISPLAYEVENT_DISCONNECTED ||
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
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (auto* window = dynamic_cast<TopLevelWindow*>(FromHandle(hwnd)))
            window->OnBackendResized(event.window.data1, event.window.data2);
        PostMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(event.window.data1, event.window.data2));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        PostMessage(hwnd, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        PostMessage(hwnd, WM_ACTIVATEAPP, 1, 0);
        PostMessage(hwnd, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        PostMessage(hwnd, WM_KILLFOCUS, 0, 0);
        PostMessage(hwnd, WM_ACTIVATEAPP, 0, 0);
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

void SdlEventSource::HandleFinger(const SDL_Event& event)
{
    // Touch SDL makes up from the mouse is skipped: the mouse events carry it.
    if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
        return;
    const HWND hwnd = VideoSystem::Get().WindowFor(event.tfinger.windowID);
    auto* window = dynamic_cast<TopLevelWindow*>(FromHandle(hwnd));
    if (window == nullptr)
        return;
    const SIZE size = window->GetClientSize();
    const int x = static_cast<int>(event.tfinger.x * static_cast<float>(size.cx));
    const int y = static_cast<int>(event.tfinger.y * static_cast<float>(size.cy));
    const int64_t finger = static_cast<int64_t>(event.tfinger.fingerId);

    UINT id = 0;
    auto found = m_pointers.find(finger);
    if (event.type == SDL_FINGERDOWN) {
        if (found != m_pointers.end())
            m_pointers.erase(found);
        id = m_nextPointerId++;
        if (m_nextPointerId > 0xFFFF)
            m_nextPointerId = 2;
        m_pointers[finger] = id;
        if (!m_hasPrimary) {
            m_hasPrimary = true;
            m_primaryFinger = finger;
        }
    } else {
        if (found == m_pointers.end())
            return;  // a finger that went down before we looked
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
    const UINT vk = VirtualKey(event.key.keysym.sym);
    if (hwnd == nullptr || vk == 0)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    LPARAM lParam = 1;
    if (event.key.repeat)
        lParam |= LPARAM { 1 } << 30;
    if (!down)
        lParam |= (LPARAM { 1 } << 30) | (LPARAM { 1 } << 31);
    const UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    PostMessage(hwnd, msg, vk, lParam);
    if (down && !alt)
        if (const UINT ch = ControlChar(vk))
            PostMessage(hwnd, WM_CHAR, ch, lParam);
}

void SdlEventSource::HandleText(const SDL_Event& event)
{
    const HWND hwnd = VideoSystem::Get().WindowFor(event.text.windowID);
    if (hwnd == nullptr)
        return;
    // UTF-8 -> code points; a broken sequence is dropped byte by byte.
    const auto* s = reinterpret_cast<const unsigned char*>(event.text.text);
    while (*s != 0) {
        uint32_t cp = 0;
        int extra = 0;
        if (*s < 0x80) {
            cp = *s;
        } else if ((*s & 0xE0) == 0xC0) {
            cp = *s & 0x1F;
            extra = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            extra = 2;
        } else if ((*s & 0xF8) == 0xF0) {
            cp = *s & 0x07;
            extra = 3;
        } else {
            ++s;
            continue;
        }
        ++s;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++s) {
            if ((*s & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*s & 0x3F);
        }
        if (ok)
            PostMessage(hwnd, WM_CHAR, cp, 1);
    }
}

}  // namespace win
