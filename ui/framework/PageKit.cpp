#include "ui/framework/PageKit.h"

namespace page_kit {

bool BuildLayout(DuiLib::CControlUI* into, unsigned int layoutId, DuiLib::IDialogBuilderCallback* callback,
                 DuiLib::CPaintManagerUI* paintManager)
{
    DuiLib::CDialogBuilder builder;
    return builder.Create(layoutId, L"XML", callback, paintManager, into) != nullptr;
}

} // namespace page_kit
