/*
 * Builds the cover's layout into the control itself; the builder's result is deliberately ignored.
 */
#include "ui/pages/home/DimScreenBlank.h"

#include "ui/pages/home/HomePageParts.h"

DimScreenBlank::DimScreenBlank(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
    SetTag(TypeNumber(kPageType));
}
