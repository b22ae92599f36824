/*
 * Declares three controls, each a refinement of the one before: a push button on top of a label,
 * an option that adds a selected flag and a group name, and a check box that wraps the option's
 * selection in check terms. Input reaches them through DoEvent() and Activate(), and the UISTATE_*
 * bits sit in one protected field that subclasses can read. The background and text colour hooks
 * are virtual and the option overrides them again, so selection can change the look without an
 * event handler of its own.
 */
#pragma once

// Buttons ("click" on a release inside after a press), options (selection, groups) and check boxes.

#include "duilib/UILabel.h"

namespace DuiLib {

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    [[nodiscard]] UINT GetControlFlags() const override;
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(cairo_t* cr) override;
    void PaintBkColor(cairo_t* cr) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    // The image getters return references to the members, so a caller that needs the old value
    // after a later setter call has to copy it first.
    [[nodiscard]] const std::wstring& GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(const std::wstring& image);
    [[nodiscard]] const std::wstring& GetHotImage() const { return m_sHotImage; }
    void SetHotImage(const std::wstring& image);
    [[nodiscard]] const std::wstring& GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(const std::wstring& image);
    [[nodiscard]] const std::wstring& GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(const std::wstring& image);
    [[nodiscard]] const std::wstring& GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(const std::wstring& image);
    [[nodiscard]] const std::wstring& GetForeImage() const { return m_sForeImage; }
    void SetForeImage(const std::wstring& image);

    // The colour setters only invalidate: a colour changes no size, so no new layout is needed.
    // Colours are packed ARGB with the alpha in the top byte.
    void SetHotTextColor(DWORD argb)
    {
        m_dwHotTextColor = argb;
        Invalidate();
    }
    [[nodiscard]] DWORD GetHotTextColor() const { return m_dwHotTextColor; }
    void SetPushedTextColor(DWORD argb)
    {
        m_dwPushedTextColor = argb;
        Invalidate();
    }
    [[nodiscard]] DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
    void SetFocusedTextColor(DWORD argb)
    {
        m_dwFocusedTextColor = argb;
        Invalidate();
    }
    [[nodiscard]] DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }
    void SetHotBkColor(DWORD argb)
    {
        m_dwHotBkColor = argb;
        Invalidate();
    }
    [[nodiscard]] DWORD GetHotBkColor() const { return m_dwHotBkColor; }
    void SetPushedBkColor(DWORD argb)
    {
        m_dwPushedBkColor = argb;
        Invalidate();
    }
    [[nodiscard]] DWORD GetPushedBkColor() const { return m_dwPushedBkColor; }

    // UISTATE_* bits.
    [[nodiscard]] UINT GetButtonState() const { return m_uButtonState; }

protected:
    // COptionUI overrides this again, so a call through a button pointer reaches the option's
    // choice of colour.
    [[nodiscard]] DWORD CurrentTextColor() const override;

    // Bits are combined, so test one with & and not with ==; a new button has none set.
    UINT m_uButtonState = 0;
    std::wstring m_sNormalImage;
    std::wstring m_sHotImage;
    std::wstring m_sPushedImage;
    std::wstring m_sFocusedImage;
    std::wstring m_sDisabledImage;
    std::wstring m_sForeImage;
    // The initial 0 has zero alpha, so it differs from opaque black, which is 0xFF000000.
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwFocusedTextColor = 0;
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwPushedBkColor = 0;
};

// Selected or not; options of one group in one paint manager exclude each other.
class COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    // Groups are kept per paint manager, so the same group name under two managers makes two
    // independent groups.
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool Activate() override;
    void PaintStatusImage(cairo_t* cr) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    [[nodiscard]] const std::wstring& GetGroup() const { return m_sGroupName; }
    void SetGroup(const std::wstring& group);
    [[nodiscard]] bool IsSelected() const { return m_bSelected; }
    // Sends "selectchanged" when the state changes and sendNotify is set.
    virtual void Selected(bool selected, bool sendNotify = true);

    [[nodiscard]] const std::wstring& GetSelectedImage() const { return m_sSelectedImage; }
    void SetSelectedImage(const std::wstring& image);
    [[nodiscard]] const std::wstring& GetSelectedHotImage() const { return m_sSelectedHotImage; }
    void SetSelectedHotImage(const std::wstring& image);
    void SetSelectedTextColor(DWORD argb)
    {
        m_dwSelectedTextColor = argb;
        Invalidate();
    }
    [[nodiscard]] DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor; }
    void SetSelectedBkColor(DWORD argb)
    {
        m_dwSelectedBkColor = argb;
        Invalidate();
    }
    [[nodiscard]] DWORD GetSelectedBkColor() const { return m_dwSelectedBkColor; }

protected:
    [[nodiscard]] DWORD CurrentTextColor() const override;
    void PaintBkColor(cairo_t* cr) override;

    bool m_bSelected = false;
    std::wstring m_sGroupName;
    std::wstring m_sSelectedImage;
    std::wstring m_sSelectedHotImage;
    DWORD m_dwSelectedTextColor = 0;
    DWORD m_dwSelectedBkColor = 0;
};

// An option without a group that toggles on each click: "click" comes before the toggle,
// "selectchanged" after it.
class CCheckBoxUI : public COptionUI {
public:
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    [[nodiscard]] bool GetCheck() const { return IsSelected(); }
    // Selected() notifies on a change only, so SetCheck(true) on a box that is already checked
    // sends nothing. Being virtual, it also runs the override of a subclass.
    void SetCheck(bool check) { Selected(check, true); }
    // Changes the same flag silently, for callers whose own "selectchanged" handler must not run,
    // such as when they fill in stored settings.
    void SetCheckWithoutNotify(bool check) { Selected(check, false); }
};

} // namespace DuiLib
