#pragma once

// Keeps the text of one edit control at most 32 characters long: every change that makes it
// longer (a pasted or prefilled text; typing stops at the limit) is cut back to its first 32
// characters.

#include <string>

#include "duilib/UIlib.h"

class MaxCharHelper {
public:
    static constexpr int kMaxChars = 32;

    // Remembers the control and watches its notifications; nothing for a null control.
    void Attach(DuiLib::CControlUI* control);

    [[nodiscard]] DuiLib::CControlUI* GetControl() const { return m_control; }
    // The text's first maxChars characters (all of it when shorter).
    [[nodiscard]] static std::wstring CutToLimit(const std::wstring& text, int maxChars);

private:
    void OnControlNotify();

    DuiLib::CControlUI* m_control = nullptr;
    int m_maxChars = kMaxChars;
};
