/*
 * Hands PageController a factory for each listed page type that has type info; a container is made
 * only when its factory runs.
 */
#include "support/app/PlainPages.h"

#include <string>

#include "core/PageType.h"
#include "duilib/UIlib.h"
#include "ui/framework/PageController.h"

namespace qbt_test {

void RegisterPlainPagesForEveryType()
{
    for (PageType type : kPageTypes) {
        if (!GetPageTypeInfo(type))
            continue;
        PageRegistration registration;
        // Captures nothing: tag and name both come from the context's page type, so they agree
        // with each other.
        registration.create = [](const PageBuildContext& context) -> DuiLib::CControlUI* {
            auto* page = new DuiLib::CContainerUI();
            page->SetTag(static_cast<UINT_PTR>(context.pageType));
            page->SetName(L"PlainPage_" + std::to_wstring(TypeNumber(context.pageType)));
            return page;
        };
        PageController::RegisterPageFactory(type, std::move(registration));
    }
}

} // namespace qbt_test
