/*
 * Passes value hooks to one replaceable process-wide handler, and supplies the build's own
 * handler, which rewrites the privacy address in place. Calls made before SetCustomizationHandler
 * leave the arguments as they are.
 */
#include "core/CustomizationHook.h"

#include <string>
#include <utility>

namespace {
CustomizationHandler& Handler()
{
    // Built on first use, so it can be set during start-up whatever the initialisation order.
    static CustomizationHandler handler;
    return handler;
}

// "https://host:port" of an absolute http(s) address; empty for anything else.
std::wstring OriginOf(const std::wstring& address)
{
    for (const wchar_t* scheme : {L"https://", L"http://"}) {
        const std::wstring prefix(scheme);
        if (address.compare(0, prefix.size(), prefix) != 0)
            continue;
        const size_t hostEnd = address.find_first_of(L"/?#", prefix.size());
        const std::wstring origin = address.substr(0, hostEnd);
        return origin.size() > prefix.size() ? origin : std::wstring();
    }
    return {};
}
} // namespace

void CustomizationHook(int area, int hookId, int argumentCount, Bsx::CStringT* arguments)
{
    // Calling an empty std::function would throw.
    if (Handler() && arguments && argumentCount > 0)
        Handler()(area, hookId, argumentCount, arguments);
}

void SetCustomizationHandler(CustomizationHandler handler)
{
    Handler() = std::move(handler);
}

void ApplyBuildCustomization(int area, int hookId, int argumentCount, Bsx::CStringT* arguments)
{
    if (area < 0 || area > 2 || hookId != kCustomizationHookPrivacyUrl || argumentCount != 2 || !arguments)
        return;
    if (arguments[0] != L"zh-cn")
        return;
    const std::wstring origin = OriginOf(arguments[1]);
    if (!origin.empty())
        arguments[1] = origin + L"/PrivacyPolicy.html";
}
