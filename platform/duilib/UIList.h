#pragma once

// Lists of rows. Rows are CListContainerElementUI containers holding any controls, or plain
// CListLabelElementUI text rows. The list notifies "itemselect", "itemclick", "itemactivate" and
// "listupdated", and sends its own event source UIEVENT_LISTMOVE_BEGIN / _END around a press.

#include "duilib/UILayout.h"

namespace DuiLib {

class CListUI;

// Look shared by the rows of a list.
struct TListInfoUI {
    int nFont = -1;
    UINT uTextStyle = 0x24;
    RECT rcTextPadding{0, 0, 0, 0};
    DWORD dwTextColor = 0;
    DWORD dwBkColor = 0;
    DWORD dwSelectedTextColor = 0;
    DWORD dwSelectedBkColor = 0;
    DWORD dwHotTextColor = 0;
    DWORD dwHotBkColor = 0;
    DWORD dwDisabledTextColor = 0;
    DWORD dwLineColor = 0;
    std::wstring sSelectedImage;
    std::wstring sHotImage;
};

// Text of a cell for lists that draw rows from a callback.
class IListCallbackUI {
public:
    virtual std::wstring GetItemText(CControlUI* control, int index, int subItem) = 0;

protected:
    virtual ~IListCallbackUI() = default;
};

// The part of a list its rows talk to ("IList").
class IListOwnerUI {
public:
    [[nodiscard]] virtual TListInfoUI* GetListInfo() = 0;
    [[nodiscard]] virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int index, bool takeFocus = false, bool sendNotify = true) = 0;
    virtual void DoEvent(TEventUI& event) = 0;

protected:
    virtual ~IListOwnerUI() = default;
};

// The part of a row its list talks to ("ListItem").
class IListItemUI {
public:
    [[nodiscard]] virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    [[nodiscard]] virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* owner) = 0;
    [[nodiscard]] virtual bool IsSelected() const = 0;
    // May refuse (false).
    virtual bool Select(bool select = true, bool sendNotify = true) = 0;
    virtual void DrawItemText(cairo_t* cr, const RECT& rcItem) = 0;
    [[nodiscard]] virtual std::wstring GetAccDisplayName() { return {}; }

protected:
    virtual ~IListItemUI() = default;
};

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    ~CListUI() override;
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    [[nodiscard]] UINT GetControlFlags() const override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    bool SetItemIndex(CControlUI* control, int index) override;

    [[nodiscard]] TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    [[nodiscard]] int GetCurSel() const override { return m_iCurSel; }
    // Selects a row (-1 clears); "itemselect" when sendNotify and the selection changed.
    bool SelectItem(int index, bool takeFocus = false, bool sendNotify = true) override;
    // The next row from index (step 1 down, -1 up) that shows and can be chosen; -1 when none.
    [[nodiscard]] int NextRow(int from, int step) const;
    // The row arrows go on from: the row of this list that holds the focus, else the current one.
    [[nodiscard]] int KeyRow() const;
    // Selects the row as the arrow keys do, and puts the focus on it.
    void SelectByKey(int index);
    // A list whose choice asks for something (the rows' own Select): the arrow keys only move the
    // focus among the rows, and Return or space chooses the row that has it, as a tap does.
    void SetArrowsMoveFocusOnly(bool only) { m_bArrowsMoveFocusOnly = only; }
    [[nodiscard]] bool ArrowsMoveFocusOnly() const { return m_bArrowsMoveFocusOnly; }
    // Scrolls so that the row is fully visible.
    void EnsureVisible(int index);
    // Notifies "itemactivate" for a row.
    void ActivateItem(int index);

    // The optional header: a horizontal layout above the rows (hidden by default).
    [[nodiscard]] CHorizontalLayoutUI* GetHeader() const { return m_pHeader; }
    void SetHeaderVisible(bool visible);
    [[nodiscard]] bool IsHeaderVisible() const;

    [[nodiscard]] IListCallbackUI* GetTextCallback() const { return m_pCallback; }
    void SetTextCallback(IListCallbackUI* callback) { m_pCallback = callback; }
    [[nodiscard]] bool IsTouchMode() const { return m_bTouchMode; }
    void SetIsTouchMode(bool touch) { m_bTouchMode = touch; }
    // Multi-select is not offered; kept for layouts that set it off.
    void SetMultiSelect(bool) {}

    void SetItemFont(int index)
    {
        m_ListInfo.nFont = index;
        NeedUpdate();
    }
    void SetItemTextColor(DWORD c)
    {
        m_ListInfo.dwTextColor = c;
        Invalidate();
    }
    void SetItemBkColor(DWORD c)
    {
        m_ListInfo.dwBkColor = c;
        Invalidate();
    }
    void SetSelectedItemTextColor(DWORD c)
    {
        m_ListInfo.dwSelectedTextColor = c;
        Invalidate();
    }
    void SetSelectedItemBkColor(DWORD c)
    {
        m_ListInfo.dwSelectedBkColor = c;
        Invalidate();
    }
    void SetHotItemTextColor(DWORD c)
    {
        m_ListInfo.dwHotTextColor = c;
        Invalidate();
    }
    void SetHotItemBkColor(DWORD c)
    {
        m_ListInfo.dwHotBkColor = c;
        Invalidate();
    }
    void SetItemTextPadding(RECT rc)
    {
        m_ListInfo.rcTextPadding = rc;
        NeedUpdate();
    }

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    CControlUI* FindControl(const FindControlProc& proc, UINT flags) override;
    bool DoPaint(cairo_t* cr, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    // Rows report a press, their moves and the release so the list can tell its event source
    // and, in touch mode, follow the finger.
    void OnRowPress(TEventUI& event);
    void OnRowMove(TEventUI& event);
    void OnRowRelease(TEventUI& event);
    // In touch mode a row dragged farther than a tap's tolerance is not clicked.
    [[nodiscard]] bool WasDragged() const { return m_bDragged; }

    // The timer of the container that holds the rows (the list itself here): in touch mode a
    // release with speed keeps the rows gliding on it, slowing down; a new press, the end of the
    // rows or the page (KillTimer) stops it.
    static constexpr UINT kGlideTimerId = 32512;
    [[nodiscard]] CContainerUI* GetList() { return this; }
    [[nodiscard]] bool IsGliding() const { return m_glideVelocity != 0.0; }

private:
    void GlideStep();
    // Stops the glide and raises the end of its movement.
    void EndGlide();
    void Reindex(int from);
    // Selects the row, or only focuses it where the arrows only move the focus.
    void MoveByKey(int index);
    void ContentChanged();

    TListInfoUI m_ListInfo;
    int m_iCurSel = -1;
    IListCallbackUI* m_pCallback = nullptr;
    bool m_bTouchMode = false;
    bool m_bArrowsMoveFocusOnly = false;
    bool m_bContentChanged = false;
    bool m_bPressed = false;
    bool m_bDragged = false;
    int m_dragStartY = 0;
    int m_dragStartScroll = 0;
    int m_lastY = 0;
    int64_t m_lastMoveMs = 0;
    double m_glideVelocity = 0.0;             // pixels per ms, positive scrolls down the rows
    TEventUI m_glideEnd{};                    // the release whose movement ends when the glide stops
    CHorizontalLayoutUI* m_pHeader = nullptr; // owned
};

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    [[nodiscard]] UINT GetControlFlags() const override;

    [[nodiscard]] int GetIndex() const override { return m_iIndex; }
    void SetIndex(int index) override { m_iIndex = index; }
    [[nodiscard]] IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* owner) override;
    [[nodiscard]] bool IsSelected() const override { return m_bSelected; }
    bool Select(bool select = true, bool sendNotify = true) override;
    void DrawItemText(cairo_t* cr, const RECT& rcItem) override;

    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TEventUI& event) override;
    bool DoPaint(cairo_t* cr, const RECT& rcPaint) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    // The row background by state; painted before the row's text and children.
    virtual void DrawItemBk(cairo_t* cr, const RECT& rcItem);

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
    CControlUI* m_pOwnerControl = nullptr;
};

class CListLabelElementUI : public CListContainerElementUI {
public:
    CListLabelElementUI();
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    SIZE EstimateSize(SIZE available) override;
    void DrawItemText(cairo_t* cr, const RECT& rcItem) override;
    bool DoPaint(cairo_t* cr, const RECT& rcPaint) override;
};

} // namespace DuiLib
