#pragma once

// The base of every control: identity, visibility and enabled state, position and sizing rules,
// colours, images and text look, input and painting hooks, and the notify/event sources pages
// bind their handlers to.

#include <cairo.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>

#include "duilib/UIDefine.h"
#include "duilib/UIDelegate.h"

namespace DuiLib {

class CPaintManagerUI;
class CAccProxyObject;

// FindControl flags.
constexpr UINT UIFIND_ALL = 0x00000000;
constexpr UINT UIFIND_VISIBLE = 0x00000001;
constexpr UINT UIFIND_ENABLED = 0x00000002;
constexpr UINT UIFIND_HITTEST = 0x00000004;
constexpr UINT UIFIND_TOP_FIRST = 0x00000008;
constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// Answers whether a control is the one sought; FindControl returns the first it accepts.
using FindControlProc = std::function<bool(CControlUI*)>;

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // Identity.
    [[nodiscard]] virtual const wchar_t* GetClass() const;
    // The object behind an interface name ("Control", "Container", "TabLayout", "IList"...), or null.
    virtual void* GetInterface(const std::wstring& name);
    [[nodiscard]] virtual UINT GetControlFlags() const;
    [[nodiscard]] const std::wstring& GetName() const { return m_sName; }
    virtual void SetName(const std::wstring& name);

    // Tree.
    [[nodiscard]] CControlUI* GetParent() const { return m_pParent; }
    [[nodiscard]] CPaintManagerUI* GetManager() const { return m_pManager; }
    // Attaches the control (and its subtree) to a paint manager; with init, DoInit runs once.
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    // Runs DoInit and the OnInit source the first time only.
    void Init();
    [[nodiscard]] bool IsInited() const { return m_bInited; }
    virtual CControlUI* FindControl(const FindControlProc& proc, UINT flags);

    // Text and look.
    [[nodiscard]] virtual std::wstring GetText() const;
    virtual void SetText(const std::wstring& text);
    [[nodiscard]] std::wstring GetToolTip() const { return m_sToolTip; }
    void SetToolTip(const std::wstring& text) { m_sToolTip = text; }
    [[nodiscard]] UINT_PTR GetTag() const { return m_pTag; }
    void SetTag(UINT_PTR tag) { m_pTag = tag; }
    [[nodiscard]] const std::wstring& GetUserData() const { return m_sUserData; }
    void SetUserData(const std::wstring& text) { m_sUserData = text; }

    [[nodiscard]] int GetFont() const { return m_iFont; }
    virtual void SetFont(int index);
    [[nodiscard]] DWORD GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(DWORD argb);
    [[nodiscard]] DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetDisabledTextColor(DWORD argb);
    [[nodiscard]] RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);
    // DT_* flags (duilib/render/UIRender.h).
    [[nodiscard]] UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextStyle(UINT style);

    [[nodiscard]] DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD argb);
    [[nodiscard]] DWORD GetBkColor2() const { return m_dwBackColor2; }
    void SetBkColor2(DWORD argb);
    [[nodiscard]] const std::wstring& GetBkImage() const { return m_sBkImage; }
    void SetBkImage(const std::wstring& image);
    [[nodiscard]] DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD argb);
    [[nodiscard]] int GetBorderSize() const { return m_rcBorderSize.left; }
    void SetBorderSize(int size);
    [[nodiscard]] RECT GetBorderSizeRect() const { return m_rcBorderSize; }
    void SetBorderSize(RECT sizes);
    [[nodiscard]] int GetTopBorderSize() const { return m_rcBorderSize.top; }
    void SetTopBorderSize(int size);
    [[nodiscard]] SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE round);
    // A colour before it is painted (kept as given; hook for colour adjustment).
    [[nodiscard]] virtual DWORD GetAdjustColor(DWORD argb) const { return argb; }

    // Position in window pixels, set by the parent's layout.
    [[nodiscard]] virtual const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool needInvalidate = true);
    [[nodiscard]] int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    [[nodiscard]] int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    [[nodiscard]] int GetX() const { return m_rcItem.left; }
    [[nodiscard]] int GetY() const { return m_rcItem.top; }
    // Outer padding in layout units (l, t, r, b; negative values allowed).
    [[nodiscard]] RECT GetPadding() const { return m_rcPadding; }
    void SetPadding(RECT rc);
    // Fixed size and position in layout units; 0 width or height means "take what the layout gives".
    [[nodiscard]] SIZE GetFixedXY() const { return m_cXY; }
    void SetFixedXY(SIZE xy);
    [[nodiscard]] int GetFixedWidth() const { return m_cxyFixed.cx; }
    void SetFixedWidth(int cx);
    [[nodiscard]] int GetFixedHeight() const { return m_cxyFixed.cy; }
    void SetFixedHeight(int cy);
    [[nodiscard]] int GetMinWidth() const { return m_cxyMin.cx; }
    void SetMinWidth(int cx);
    [[nodiscard]] int GetMaxWidth() const { return m_cxyMax.cx; }
    void SetMaxWidth(int cx);
    [[nodiscard]] int GetMinHeight() const { return m_cxyMin.cy; }
    void SetMinHeight(int cy);
    [[nodiscard]] int GetMaxHeight() const { return m_cxyMax.cy; }
    void SetMaxHeight(int cy);
    // A floating control is placed by its fixed x/y (or "pos") inside its parent, not stacked.
    [[nodiscard]] bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool f);
    // Size the control wants in pixels given the space available (layouts ask it).
    virtual SIZE EstimateSize(SIZE available);

    // Visibility: own flag and visibility through the parents.
    [[nodiscard]] virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    [[nodiscard]] bool IsOwnVisible() const { return m_bVisible; }
    virtual void SetVisible(bool visible = true);
    virtual void SetInternVisible(bool visible = true);
    // Enabled: own flag and every parent's.
    [[nodiscard]] virtual bool IsEnabled() const;
    [[nodiscard]] bool IsOwnEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enabled = true);
    [[nodiscard]] bool IsMouseEnabled() const { return m_bMouseEnabled; }
    void SetMouseEnabled(bool enabled = true) { m_bMouseEnabled = enabled; }
    [[nodiscard]] bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    void SetKeyboardEnabled(bool enabled = true) { m_bKeyboardEnabled = enabled; }
    [[nodiscard]] bool IsTabStop() const { return m_bTabStop; }
    void SetTabStop(bool tabStop = true) { m_bTabStop = tabStop; }
    [[nodiscard]] bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    // A control that refuses activation (disabled, hidden) returns false.
    virtual bool Activate();

    // Input: Event is the entry point (OnEvent source first, then DoEvent unless a handler said false).
    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);
    virtual void DoInit() {}

    // Attribute by name as in layouts; unknown names are logged and ignored.
    virtual void SetAttribute(const std::wstring& name, const std::wstring& value);
    // Applies "name=\"value\" name2=\"value2\"" lists (layout defaults).
    void ApplyAttributeList(const std::wstring& list);

    // Painting.
    void Invalidate();
    [[nodiscard]] bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();
    // Paints the control where it meets rcPaint; false to stop painting siblings above it.
    virtual bool DoPaint(cairo_t* cr, const RECT& rcPaint);
    virtual void PaintBkColor(cairo_t* cr);
    virtual void PaintBkImage(cairo_t* cr);
    virtual void PaintStatusImage(cairo_t* cr);
    virtual void PaintText(cairo_t* cr);
    virtual void PaintBorder(cairo_t* cr);
    // Draws an image attribute string over the control; false when it could not be drawn.
    bool DrawImage(cairo_t* cr, const std::wstring& image, const RECT* dest = nullptr);

    // Accessibility.
    [[nodiscard]] const std::wstring& GetAccessibleName() const { return m_sAccName; }
    // Readers are told when the name they hear changes.
    void SetAccessibleName(const std::wstring& name);
    // Created on first use; owned by the control.
    CAccProxyObject* GetAccProxyObject();

    // Scale of the control's paint manager (1.0 without one).
    [[nodiscard]] double GetScale() const;
    // A layout value in pixels.
    [[nodiscard]] int Scaled(int logical) const;
    // A length in pixels (a rectangle of GetPos) in layout units.
    [[nodiscard]] int Unscaled(int pixels) const;

    // Sources: handlers added with +=.
    CEventSource OnInit;    // param: the control
    CEventSource OnDestroy; // param: the control, while it is still whole
    CEventSource OnNotify;  // param: TNotifyUI*
    CEventSource OnEvent;   // param: TEventUI*
    CEventSource OnSize;    // param: the control

protected:
    // Whether a point (window pixels) lies in the control.
    [[nodiscard]] bool Contains(POINT pt) const;
    // Content rectangle: position less text padding, in pixels.
    [[nodiscard]] RECT GetTextRect() const;
    // The control's text colour for its current state.
    [[nodiscard]] virtual DWORD CurrentTextColor() const;
    // Hover highlight kept in a control's UISTATE_* bits, for UIEVENT_MOUSEENTER and
    // UIEVENT_MOUSELEAVE: an enabled control turns UISTATE_HOT on as the pointer enters, and any
    // control turns it off as the pointer leaves; each change repaints.
    void TrackHot(const TEventUI& event, UINT& state);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    std::wstring m_sName;
    std::wstring m_sText;
    std::wstring m_sToolTip;
    std::wstring m_sUserData;
    std::wstring m_sAccName;
    UINT_PTR m_pTag = 0;

    RECT m_rcItem{0, 0, 0, 0};
    RECT m_rcPadding{0, 0, 0, 0};
    SIZE m_cXY{0, 0};
    SIZE m_cxyFixed{0, 0};
    SIZE m_cxyMin{0, 0};
    SIZE m_cxyMax{9999, 9999};
    bool m_bFloat = false;

    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bTabStop = false;
    bool m_bFocused = false;
    bool m_bUpdateNeeded = true;
    bool m_bInited = false;

    int m_iFont = -1;
    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    RECT m_rcTextPadding{0, 0, 0, 0};
    UINT m_uTextStyle = 0x24; // DT_SINGLELINE | DT_VCENTER

    DWORD m_dwBackColor = 0;
    DWORD m_dwBackColor2 = 0;
    std::wstring m_sBkImage;
    DWORD m_dwBorderColor = 0;
    RECT m_rcBorderSize{0, 0, 0, 0};
    SIZE m_cxyBorderRound{0, 0};

    std::unique_ptr<CAccProxyObject> m_pAccProxy;
    // Area being painted (pixels) while DoPaint runs.
    RECT m_rcPaint{0, 0, 0, 0};
    bool m_bImageFailureLogged = false;

    friend class CPaintManagerUI;
    friend class CContainerUI;
};

} // namespace DuiLib
