#pragma once

#include <algorithm>

// Progress bars (range, value, fore image) and sliders (a thumb dragged along the bar; "valuechanged"
// on release, and while moving when "sendmove" is set).

#include "duilib/UILabel.h"

namespace DuiLib {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    void PaintStatusImage(cairo_t* cr) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    [[nodiscard]] bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal = true);
    [[nodiscard]] int GetMinValue() const { return m_nMin; }
    void SetMinValue(int min);
    [[nodiscard]] int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int max);
    [[nodiscard]] int GetValue() const { return m_nValue; }
    // Clamped to the range.
    virtual void SetValue(int value);
    [[nodiscard]] const std::wstring& GetForeImage() const { return m_sForeImage; }
    void SetForeImage(const std::wstring& image);
    void SetForeColor(DWORD argb)
    {
        m_dwForeColor = argb;
        Invalidate();
    }

protected:
    // The filled part of the bar in pixels.
    [[nodiscard]] RECT GetForeRect() const;

    bool m_bHorizontal = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    std::wstring m_sForeImage;
    DWORD m_dwForeColor = 0;
};

class CSliderUI : public CProgressUI {
public:
    CSliderUI();
    [[nodiscard]] const wchar_t* GetClass() const override;
    void* GetInterface(const std::wstring& name) override;
    [[nodiscard]] UINT GetControlFlags() const override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(cairo_t* cr) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    // Step for keyboard changes.
    [[nodiscard]] int GetChangeStep() const { return m_nStep; }
    void SetChangeStep(int step) { m_nStep = step; }
    // What one arrow key changes: the change step, and at least a twentieth of the range (a step
    // a person notices, 5 %).
    [[nodiscard]] int GetKeyStep() const { return std::max(m_nStep, (GetMaxValue() - GetMinValue() + 19) / 20); }
    // Thumb size in layout units.
    [[nodiscard]] SIZE GetThumbSize() const { return m_szThumb; }
    void SetThumbSize(SIZE size);
    [[nodiscard]] RECT GetThumbRect() const;
    void SetThumbImage(const std::wstring& image)
    {
        m_sThumbImage = image;
        Invalidate();
    }
    void SetThumbHotImage(const std::wstring& image)
    {
        m_sThumbHotImage = image;
        Invalidate();
    }
    void SetThumbPushedImage(const std::wstring& image)
    {
        m_sThumbPushedImage = image;
        Invalidate();
    }
    [[nodiscard]] const std::wstring& GetThumbImage() const { return m_sThumbImage; }
    // Report the value while the thumb moves.
    [[nodiscard]] bool IsSendMove() const { return m_bSendMove; }
    void SetCanSendMove(bool send) { m_bSendMove = send; }
    [[nodiscard]] bool IsPressed() const { return (m_uButtonState & UISTATE_CAPTURED) != 0; }

private:
    [[nodiscard]] int ValueAtPoint(POINT pt) const;

    UINT m_uButtonState = 0;
    int m_nStep = 1;
    SIZE m_szThumb{10, 10};
    bool m_bSendMove = false;
    int m_nValueAtPress = 0;
    std::wstring m_sThumbImage;
    std::wstring m_sThumbHotImage;
    std::wstring m_sThumbPushedImage;
};

} // namespace DuiLib
