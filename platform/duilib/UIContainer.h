#pragma once

// Containers own their children: Remove and RemoveAll destroy what they take out (later, when the
// removal happens while an event or notify is being dispatched).

#include <vector>

#include "duilib/UIControl.h"

namespace DuiLib {

class CScrollBarUI;

class IContainerUI {
public:
    [[nodiscard]] virtual CControlUI* GetItemAt(int index) const = 0;
    [[nodiscard]] virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual bool SetItemIndex(CControlUI* control, int index) = 0;
    [[nodiscard]] virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    virtual bool Remove(CControlUI* control, bool doNotDestroy = false) = 0;
    virtual bool RemoveAt(int index, bool doNotDestroy = false) = 0;
    virtual void RemoveAll() = 0;

protected:
    virtual ~IContainerUI() = default;
};

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;

    [[nodiscard]] CControlUI* GetItemAt(int index) const override;
    [[nodiscard]] int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    [[nodiscard]] int GetCount() const override;
    // Takes ownership; the control is initialised when this container already is.
    bool Add(CControlUI* control) override;
    // Makes control a child of this container without destroying it anywhere: a child of another
    // container moves here (at the end); a child of this one stays in its place and is attached
    // again to this container's paint manager (initialised when the container is).
    bool AttachControl(CControlUI* control);
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    // Children are destroyed with the container (default on).
    [[nodiscard]] bool IsAutoDestroy() const { return m_bAutoDestroy; }
    void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
    // Removed children are destroyed after the running dispatch (default on).
    [[nodiscard]] bool IsDelayedDestroy() const { return m_bDelayedDestroy; }
    void SetDelayedDestroy(bool delayed) { m_bDelayedDestroy = delayed; }

    // First descendant with that name, or null.
    CControlUI* FindSubControl(const std::wstring& name);

    // Inner margin and gap between children, in layout units.
    [[nodiscard]] RECT GetInset() const { return m_rcInset; }
    void SetInset(RECT rc);
    [[nodiscard]] int GetChildPadding() const { return m_iChildPadding; }
    void SetChildPadding(int padding);
    // Alignment of children across the stacking direction: 0 left/top, 1 centre, 2 right/bottom.
    [[nodiscard]] UINT GetChildAlign() const { return m_uChildAlign; }
    void SetChildAlign(UINT align);
    void SetAlign(UINT align) { SetChildAlign(align); }
    [[nodiscard]] UINT GetChildVAlign() const { return m_uChildVAlign; }
    void SetChildVAlign(UINT align);

    // Scrolling (pixels). Position is clamped to the range.
    [[nodiscard]] virtual SIZE GetScrollPos() const;
    [[nodiscard]] virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE pos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void PageLeft();
    virtual void PageRight();
    virtual void EnableScrollBar(bool enableVertical = true, bool enableHorizontal = false);
    [[nodiscard]] CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
    [[nodiscard]] CScrollBarUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }
    // Whether the content may be scrolled vertically even without a scroll bar (touch drag).
    [[nodiscard]] bool IsScrollEnabled() const { return m_bScrollEnabled; }
    void SetScrollEnabled(bool enabled) { m_bScrollEnabled = enabled; }

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    CControlUI* FindControl(const FindControlProc& proc, UINT flags) override;
    bool DoPaint(cairo_t* cr, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

protected:
    // The area children are laid out in: position less inset and scroll bars.
    [[nodiscard]] RECT GetContentRect(RECT rc) const;
    // Places a floating child relative to the content rectangle.
    void SetFloatPos(int index);
    // Updates the scroll range after a layout measured the content (pixels).
    void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);
    // Lays the visible, non-floating children out one after another, top to bottom or left to
    // right; children without a length along the stack share the spare room.
    void StackItems(bool vertical);
    // Detaches a child from the tree and destroys it (now or after the dispatch).
    void ReleaseChild(CControlUI* control, bool doNotDestroy);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset{0, 0, 0, 0};
    int m_iChildPadding = 0;
    UINT m_uChildAlign = 0;
    UINT m_uChildVAlign = 0;
    bool m_bAutoDestroy = true;
    bool m_bDelayedDestroy = true;
    bool m_bScrollEnabled = false;
    SIZE m_szScrollPos{0, 0};
    SIZE m_szScrollRange{0, 0};
    CScrollBarUI* m_pVerticalScrollBar = nullptr;   // owned
    CScrollBarUI* m_pHorizontalScrollBar = nullptr; // owned
};

} // namespace DuiLib
