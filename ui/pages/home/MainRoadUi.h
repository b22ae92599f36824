#pragma once

// Small steps every page of the main road repeats: finding a control of its own layout by name,
// giving a control a text of the resource module, naming it for screen readers, and measuring a
// text in a control's own font. Missing controls are skipped everywhere (null in, nothing done).

#include <string>

#include "duilib/UIlib.h"

namespace mainroad {

// The control of that name under the page, of that kind; null when absent or of another kind.
template <class T>
[[nodiscard]] T* FindAs(DuiLib::CContainerUI* page, const wchar_t* name)
{
    if (!page)
        return nullptr;
    return dynamic_cast<T*>(page->FindSubControl(name));
}

// The text of a string id; empty for an unknown id.
[[nodiscard]] std::wstring Text(unsigned int stringId);
void SetTextById(DuiLib::CControlUI* control, unsigned int stringId);
// The text screen readers announce for a control.
void SetAccessibleText(DuiLib::CControlUI* control, const std::wstring& text);
// Size of a text in the control's font and text style (calculate only), in pixels.
[[nodiscard]] SIZE MeasureInControl(const DuiLib::CControlUI* control, const std::wstring& text, int maxWidth = 0);
void SetVisibleIf(DuiLib::CControlUI* control, bool visible);
void SetEnabledIf(DuiLib::CControlUI* control, bool enabled);
[[nodiscard]] std::wstring Trimmed(const std::wstring& text);
// The main window's rectangle in high-DPI pixels; empty without a window.
[[nodiscard]] RECT MainWindowRect();

} // namespace mainroad
