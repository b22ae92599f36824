#pragma once

// Text controls: drawn with the control's font (by index), colour, padding and DT_* style.

#include "duilib/UIControl.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
public:
    CLabelUI();
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void SetText(const std::wstring& text) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintText(cairo_t* cr) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void SetFont(int index) override;

    // Width follows the text (plus text padding), capped by the maximum width.
    [[nodiscard]] bool IsAutoCalcWidth() const { return m_bAutoCalcWidth; }
    void SetAutoCalcWidth(bool autoWidth);
    void ApplyAutoWidth() { SetAutoCalcWidth(true); }
    // Size the text needs with the control's font and style, in layout units (as fixed sizes and
    // paddings are), wrapped at maxWidth layout units; 0 for no limit. Rounded up, so that a fixed
    // width of that size holds the text at any scale.
    [[nodiscard]] SIZE MeasureText(int maxWidth = 9999) const;
    // The same in pixels of the control's paint manager (as GetPos is).
    [[nodiscard]] SIZE MeasureTextPixels(int maxWidth = 9999) const;

    // Markup "<f N>..</f>" (a run in font N) and "<n>" (a line break) in the text, drawn and
    // measured in those fonts (duilib/UITextMarkup.h); buttons showing two fonts use it.
    [[nodiscard]] bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool html = true);

protected:
    bool m_bAutoCalcWidth = false;
    bool m_bShowHtml = false;
};

// A label that wraps by default.
// A block of text. With link="true" the whole text is a link: a tap on it sends "link" (the window
// bases re-post it to themselves), in the link colour "linkcolor" when one is given.
class CTextUI : public CLabelUI {
public:
    CTextUI();
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    [[nodiscard]] UINT GetControlFlags() const override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    [[nodiscard]] bool IsLink() const { return m_bLink; }

private:
    bool m_bLink = false;
    bool m_bLinkPressed = false;
};

} // namespace DuiLib
