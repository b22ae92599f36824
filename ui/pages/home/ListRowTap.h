#pragma once

// The tap test list rows of the home pages run on their own presses (the meet-now rows, the phone
// page's contacts): a release within 10 pixels of the press on each axis is a tap. The rows still
// hand the press, the moves and the release to their list, so a finger that drags a row scrolls
// the list (and the page hears the list's press and release events) without the list ever
// selecting the row.

#include <cstdlib>

#include "duilib/UIlib.h"

namespace list_rows {

inline constexpr int kTapSlop = 10;

// True when a press that went down at `down` and came up at `up` is a tap.
[[nodiscard]] inline bool IsTap(POINT down, POINT up)
{
    return std::abs(up.x - down.x) <= kTapSlop && std::abs(up.y - down.y) <= kTapSlop;
}

class RowTap {
public:
    // Handles the row's pointer events; true when the row consumed the event. `tapped` is set
    // on the release of a tap (the caller reports it after this returns).
    bool OnEvent(DuiLib::CListContainerElementUI& row, DuiLib::TEventUI& event, bool& tapped)
    {
        tapped = false;
        DuiLib::CListUI* list = ListOf(row);
        switch (event.Type) {
        case DuiLib::UIEVENT_BUTTONDOWN:
            m_down = event.ptMouse;
            m_pressed = true;
            if (list)
                list->OnRowPress(event);
            return true;
        case DuiLib::UIEVENT_MOUSEMOVE:
            if (m_pressed && list)
                list->OnRowMove(event);
            return m_pressed;
        case DuiLib::UIEVENT_MOUSELEAVE:
            return true;
        case DuiLib::UIEVENT_BUTTONUP: {
            const bool wasPressed = m_pressed;
            m_pressed = false;
            if (list)
                list->OnRowRelease(event);
            tapped = wasPressed && !event.bCanceled && IsTap(m_down, event.ptMouse);
            return true;
        }
        default:
            return false;
        }
    }

    // The row's whole event handling: pointer events as above, `onTap` after a tap (the row may
    // be gone once it returns), every other event to the list element's own handling.
    template <class OnTap>
    void HandleEvent(DuiLib::CListContainerElementUI& row, DuiLib::TEventUI& event, OnTap onTap)
    {
        bool tapped = false;
        if (!OnEvent(row, event, tapped)) {
            row.DuiLib::CListContainerElementUI::DoEvent(event);
            return;
        }
        if (tapped)
            onTap();
    }

private:
    static DuiLib::CListUI* ListOf(DuiLib::CListContainerElementUI& row)
    {
        DuiLib::IListOwnerUI* owner = row.GetOwner();
        auto* control = dynamic_cast<DuiLib::CControlUI*>(owner);
        return control ? static_cast<DuiLib::CListUI*>(control->GetInterface(L"List")) : nullptr;
    }

    POINT m_down{0, 0};
    bool m_pressed{false};
};

} // namespace list_rows
