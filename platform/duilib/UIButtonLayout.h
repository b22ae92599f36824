#pragma once

// Layouts that are also buttons (the back areas of the sign-in pages, the change-view button,
// indicators): children are laid out as in the plain layout, but a press anywhere inside goes to
// the layout itself, which shows its pushed colour and sends "click" on a release inside, as a
// button does. Kinds "ButtonLayout" (children side by side) and "VerticalButtonLayout" (stacked).
// Attributes beyond the layout's: "pushedbkcolor", and "disabledbkcolor", the background while
// the layout is disabled (a key that does nothing looks it).

#include "duilib/UILayout.h"

namespace DuiLib {

template <class Layout>
class CClickableLayoutUI : public Layout {
public:
    [[nodiscard]] UINT GetControlFlags() const override { return this->IsEnabled() ? UIFLAG_TABSTOP : 0; }
    void* GetInterface(const std::wstring& name) override
    {
        if (name == L"ButtonLayout")
            return this;
        return Layout::GetInterface(name);
    }
    // A hit anywhere inside is the layout's own, not a child's.
    CControlUI* FindControl(const FindControlProc& proc, UINT flags) override
    {
        if (flags & UIFIND_HITTEST) {
            if ((flags & UIFIND_VISIBLE) && !this->IsVisible())
                return nullptr;
            if ((flags & UIFIND_ENABLED) && !this->IsEnabled())
                return nullptr;
            return proc(this) ? this : nullptr;
        }
        return Layout::FindControl(proc, flags);
    }
    void DoEvent(TEventUI& event) override
    {
        switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (this->IsEnabled() && this->Contains(event.ptMouse)) {
                m_state |= UISTATE_PUSHED | UISTATE_CAPTURED;
                this->Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_state & UISTATE_CAPTURED) {
                const UINT before = m_state;
                m_state = this->Contains(event.ptMouse) ? (m_state | UISTATE_PUSHED) : (m_state & ~UISTATE_PUSHED);
                if (before != m_state)
                    this->Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_state & UISTATE_CAPTURED) {
                const bool inside = this->Contains(event.ptMouse) && !event.bCanceled;
                m_state &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                this->Invalidate();
                if (inside && this->IsEnabled() && this->m_pManager)
                    this->m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
            }
            return;
        case UIEVENT_KEYDOWN:
            if (this->IsEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN) && this->m_pManager) {
                this->m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
                return;
            }
            break;
        default:
            break;
        }
        Layout::DoEvent(event);
    }
    void SetAttribute(const std::wstring& name, const std::wstring& value) override
    {
        if (name == L"pushedbkcolor" || name == L"disabledbkcolor") {
            DWORD argb = 0;
            if (ParseColor(value, argb))
                (name == L"pushedbkcolor" ? m_pushedBkColor : m_disabledBkColor) = argb;
            return;
        }
        Layout::SetAttribute(name, value);
    }
    void SetPushedBkColor(DWORD argb) { m_pushedBkColor = argb; }
    [[nodiscard]] bool IsPushed() const { return (m_state & UISTATE_PUSHED) != 0; }

protected:
    void PaintBkColor(cairo_t* cr) override
    {
        const DWORD saved = this->m_dwBackColor;
        if (this->IsEnabled() && (m_state & UISTATE_PUSHED) && m_pushedBkColor)
            this->m_dwBackColor = m_pushedBkColor;
        else if (!this->IsEnabled() && m_disabledBkColor)
            this->m_dwBackColor = m_disabledBkColor;
        Layout::PaintBkColor(cr);
        this->m_dwBackColor = saved;
    }

private:
    UINT m_state = 0;
    DWORD m_pushedBkColor = 0;
    DWORD m_disabledBkColor = 0;
};

class CButtonLayoutUI : public CClickableLayoutUI<CHorizontalLayoutUI> {
public:
    [[nodiscard]] const wchar_t* GetClass() const override { return L"ButtonLayoutUI"; }
};

class CVerticalButtonLayoutUI : public CClickableLayoutUI<CVerticalLayoutUI> {
public:
    [[nodiscard]] const wchar_t* GetClass() const override { return L"VerticalButtonLayoutUI"; }
};

} // namespace DuiLib
