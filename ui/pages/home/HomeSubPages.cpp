/*
 * Keeps one maker per home sub-page in a map and calls it on request, so an empty or unregistered
 * entry yields null.
 */
#include "ui/pages/home/HomeSubPages.h"

#include <map>

namespace {

std::map<HomeSubPage, HomeSubPageFactory>& Factories()
{
    // Built on first use, so a registration works however early it runs.
    static std::map<HomeSubPage, HomeSubPageFactory> factories;
    return factories;
}

} // namespace

void RegisterHomeSubPage(HomeSubPage which, HomeSubPageFactory factory)
{
    Factories()[which] = std::move(factory);
}

DuiLib::CControlUI* CreateHomeSubPage(HomeSubPage which, DuiLib::CPaintManagerUI* paintManager,
                                      DuiLib::IDialogBuilderCallback* owner)
{
    const auto it = Factories().find(which);
    if (it == Factories().end() || !it->second)
        return nullptr;
    return it->second(paintManager, owner);
}

void ClearHomeSubPages()
{
    Factories().clear();
}
