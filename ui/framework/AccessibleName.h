#pragma once

// The spoken name of a control: what a screen reader says for icon-only buttons and the like.

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"

// Sets the name on the control's accessibility proxy (an empty name clears it); nothing for a
// null control or one without a proxy.
void SetAccessibleNameOfControl(DuiLib::CControlUI* control, Bsx::CStringT name);
// The proxy's name; empty when the control or its proxy is missing.
[[nodiscard]] Bsx::CStringT GetAccessibleNameOfControl(DuiLib::CControlUI* control);
