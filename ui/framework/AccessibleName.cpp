/*
 * Writes a control's spoken name to its accessibility proxy and reads it back; without a control
 * or proxy a write is dropped and a read gives an empty string.
 */
#include "ui/framework/AccessibleName.h"

void SetAccessibleNameOfControl(DuiLib::CControlUI* control, Bsx::CStringT name)
{
    if (!control)
        return;
    DuiLib::CAccProxyObject* proxy = control->GetAccProxyObject();
    if (!proxy)
        return;
    proxy->SetDisplayName(name.empty() ? nullptr : name.c_str());
}

Bsx::CStringT GetAccessibleNameOfControl(DuiLib::CControlUI* control)
{
    if (!control)
        return {};
    DuiLib::CAccProxyObject* proxy = control->GetAccProxyObject();
    return proxy ? Bsx::CStringT(proxy->GetDisplayName()) : Bsx::CStringT();
}
