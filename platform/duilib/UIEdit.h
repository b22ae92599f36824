#pragma once

// Single-line text input ("edit") and the rich edit the dialogs use; both are drawn by the library
// and fed by WM_CHAR and the editing keys. GetText always returns the real text, also in password mode.

#include "duilib/UILabel.h"

namespace DuiLib {

// Rich-edit event mask bits.
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;

class CEditUI : public CLabelUI {
public:
    CEditUI();
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    [[nodiscard]] UINT GetControlFlags() const override;
    void SetText(const std::wstring& text) override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(cairo_t* cr) override;
    void PaintText(cairo_t* cr) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    // 0 means no limit.
    [[nodiscard]] int GetMaxChar() const { return m_iMaxChar; }
    void SetMaxChar(int maxChar);
    [[nodiscard]] bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly);
    [[nodiscard]] bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetNumberOnly(bool numberOnly);
    [[nodiscard]] bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordMode(bool password);
    [[nodiscard]] wchar_t GetPasswordChar() const { return m_cPasswordChar; }
    void SetPasswordChar(wchar_t c);
    [[nodiscard]] const std::wstring& GetPromptText() const { return m_sPromptText; }
    void SetPromptText(const std::wstring& text);
    void SetPromptTextColor(DWORD argb)
    {
        m_dwPromptTextColor = argb;
        Invalidate();
    }
    [[nodiscard]] DWORD GetPromptTextColor() const { return m_dwPromptTextColor; }

    // Caret and selection as character indices.
    [[nodiscard]] int GetCaretPos() const { return m_iCaret; }
    void SetCaretPos(int pos);
    void SetSel(int start, int end);
    void SetSelAll();
    void SetSelNone();
    [[nodiscard]] int GetSelStart() const;
    [[nodiscard]] int GetSelEnd() const;
    [[nodiscard]] std::wstring GetSelText() const;
    // Replaces the selection (or inserts at the caret) as typing would, honouring the limits.
    void ReplaceSel(const std::wstring& text, bool sendNotify = true);
    // Caret point in pixels (window coordinates).
    [[nodiscard]] POINT GetCaretPixelPos() const;

    [[nodiscard]] const std::wstring& GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(const std::wstring& image)
    {
        m_sNormalImage = image;
        Invalidate();
    }
    [[nodiscard]] const std::wstring& GetHotImage() const { return m_sHotImage; }
    void SetHotImage(const std::wstring& image)
    {
        m_sHotImage = image;
        Invalidate();
    }
    [[nodiscard]] const std::wstring& GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(const std::wstring& image)
    {
        m_sFocusedImage = image;
        Invalidate();
    }
    [[nodiscard]] const std::wstring& GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(const std::wstring& image)
    {
        m_sDisabledImage = image;
        Invalidate();
    }

protected:
    // Text as drawn: password characters in password mode.
    [[nodiscard]] std::wstring GetDisplayText() const;
    bool InsertText(const std::wstring& text);
    void DeleteRange(int start, int end);
    void TextChanged();
    bool HandleKeyDown(TEventUI& event);
    // Readers are told of the text and the caret as they now are.
    void TellAccessibility();

    int m_iMaxChar = 0;
    bool m_bReadOnly = false;
    bool m_bNumberOnly = false;
    bool m_bPasswordMode = false;
    wchar_t m_cPasswordChar = L'*';
    std::wstring m_sPromptText;
    DWORD m_dwPromptTextColor = 0xFFA0A0A0;
    int m_iCaret = 0;
    int m_iAccCaret = -1;  // the caret readers were last told of
    int m_iSelAnchor = -1; // -1: no selection
    UINT m_uButtonState = 0;
    bool m_bWantReturn = false;
    std::wstring m_sNormalImage;
    std::wstring m_sHotImage;
    std::wstring m_sFocusedImage;
    std::wstring m_sDisabledImage;
};

class CRichEditUI : public CEditUI {
public:
    CRichEditUI();
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    // ENM_* bits; kept for callers that widen it (every change is reported as "textchanged").
    [[nodiscard]] DWORD GetEventMask() const { return m_dwEventMask; }
    void SetEventMask(DWORD mask) { m_dwEventMask = mask; }
    [[nodiscard]] bool IsMultiLine() const { return m_bMultiLine; }
    void SetMultiLine(bool multiLine) { m_bMultiLine = multiLine; }
    [[nodiscard]] bool IsWantReturn() const { return m_bWantReturn; }
    void SetWantReturn(bool want) { m_bWantReturn = want; }
    // Horizontal text scroll (pixels) for long single lines.
    [[nodiscard]] SIZE GetScrollPos() const { return m_szScroll; }
    void SetScrollPos(SIZE pos);
    void PageRight();

private:
    DWORD m_dwEventMask = ENM_CHANGE;
    bool m_bMultiLine = false;
    SIZE m_szScroll{0, 0};
};

} // namespace DuiLib
