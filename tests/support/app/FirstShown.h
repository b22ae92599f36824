#pragma once

// Of a dialog's two buttons side by side and their stacked twins (texts too long for a row, as in
// some languages), the ones the screen shows.

#include <initializer_list>

#include "duilib/UIControl.h"

namespace qbt_test {

// The first of the controls the screen shows (it and every parent visible); null when none is.
inline DuiLib::CControlUI* FirstShown(std::initializer_list<DuiLib::CControlUI*> controls)
{
    for (DuiLib::CControlUI* control : controls) {
        bool shown = control != nullptr;
        for (DuiLib::CControlUI* each = control; shown && each; each = each->GetParent())
            shown = each->IsVisible();
        if (shown)
            return control;
    }
    return nullptr;
}

} // namespace qbt_test
