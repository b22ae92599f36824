#pragma once

// Stacking layouts: children one below another, side by side, in a grid, or one at a time (tabs).

#include "duilib/UIContainer.h"

namespace DuiLib {

class CVerticalLayoutUI : public CContainerUI {
public:
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    SIZE EstimateSize(SIZE available) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    SIZE EstimateSize(SIZE available) override;
};

class CTileLayoutUI : public CContainerUI {
public:
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    [[nodiscard]] int GetColumns() const { return m_nColumns; }
    void SetColumns(int columns);
    // Cell size in layout units; 0 width means the width divided by the columns.
    [[nodiscard]] SIZE GetItemSize() const { return m_szItem; }
    void SetItemSize(SIZE size);

private:
    int m_nColumns = 1;
    SIZE m_szItem{0, 0};
};

// Shows one child at a time.
class CTabLayoutUI : public CContainerUI {
public:
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    void RemoveAll() override;

    [[nodiscard]] int GetCurSel() const { return m_iCurSel; }
    // False for an index out of range.
    bool SelectItem(int index);
    bool SelectItem(CControlUI* control);

private:
    void ShowSelected();

    int m_iCurSel = -1;
    int m_iInitSel = -1;
};

} // namespace DuiLib
