#include "core/CustomizationHook.h"

#include <utility>

namespace {
CustomizationHandler& Handler()
{
    static CustomizationHandler handler;
    return handler;
}
} // namespace

void CustomizationHook(int area, int hookId, int argumentCount, Bsx::CStringT* arguments)
{
    if (Handler() && arguments && argumentCount > 0)
        Handler()(area, hookId, argumentCount, arguments);
}

void SetCustomizationHandler(CustomizationHandler handler)
{
    Handler() = std::move(handler);
}
