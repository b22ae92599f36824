#include "ui/framework/PageKit.h"

namespace page_kit {

bool BuildLayout(DuiLib::CControlUI* into, unsigned int layoutId, DuiLib::IDialogBuilderCallback* callback,
                 DuiLib::CPaintManagerUI* paintManager)
{
    DuiLib::CDialogBuilder builder;
    return builder.Create(layoutId, L"XML", callback, paintManager, into) != nullptr;
}

std::wstring SpokenName(std::initializer_list<std::wstring> parts)
{
    std::wstring name;
    for (const std::wstring& part : parts) {
        if (part.empty())
            continue;
        if (!name.empty())
            name += L", ";
        name += part;
    }
    return name;
}

} // namespace page_kit
