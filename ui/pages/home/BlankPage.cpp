/*
 * Builds the page from its layout and tags it with its type number.
 */
#include "ui/pages/home/BlankPage.h"

#include "ui/pages/home/HomePageParts.h"

BlankPage::BlankPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
    SetTag(TypeNumber(kPageType));
}
