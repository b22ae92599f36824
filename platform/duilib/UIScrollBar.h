/*
 * Declares a scroll bar that keeps its own copy of the position and passes user input on to its
 * owner. The setters change the bar alone; only pointer events handled in DoEvent scroll the owner
 * as well.
 */
#pragma once

// A scroll bar owned by a container (or standing alone): range, position, a thumb to drag.

#include "duilib/UIControl.h"

namespace DuiLib {

class CContainerUI;

class CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(cairo_t* cr) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    [[nodiscard]] CContainerUI* GetOwner() const { return m_pOwner; }
    void SetOwner(CContainerUI* owner) { m_pOwner = owner; }
    [[nodiscard]] bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal = true);
    [[nodiscard]] int GetScrollRange() const { return m_nRange; }
    void SetScrollRange(int range);
    [[nodiscard]] int GetScrollPos() const { return m_nScrollPos; }
    void SetScrollPos(int pos);
    [[nodiscard]] int GetLineSize() const { return m_nLineSize; }
    void SetLineSize(int size) { m_nLineSize = size; }
    // Bar thickness in layout units.
    [[nodiscard]] int GetThickness() const { return m_nThickness; }
    void SetThickness(int thickness) { m_nThickness = thickness; }
    [[nodiscard]] RECT GetThumbRect() const;
    void SetThumbColor(DWORD argb)
    {
        m_dwThumbColor = argb;
        Invalidate();
    }

private:
    // Not owned. Null for a bar standing alone, which then moves without scrolling anything or
    // sending scroll notifications.
    CContainerUI* m_pOwner = nullptr;
    bool m_bHorizontal = false;
    // The highest position, not the content's length; the position stays within 0 and this.
    int m_nRange = 0;
    int m_nScrollPos = 0;
    int m_nLineSize = 8;
    int m_nThickness = 6;
    DWORD m_dwThumbColor = 0x80808080;
    bool m_bDragging = false;
    // Pointer and scroll position at the press on the thumb; meaningful only while dragging.
    POINT m_ptDragStart{0, 0};
    int m_nDragStartPos = 0;
};

} // namespace DuiLib
