#include "core/CustomizationHook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// This build's privacy hook: the fixed privacy page of the service site for Simplified Chinese,
// the address built from the web server for every other language; nothing for another hook, a
// wrong count, an area outside 0..2 or an address without a host.
TEST(BuildCustomization, ThePrivacyAddressByLanguageAndArguments)
{
    const std::wstring english = L"https://web.example/privacy?onlycontent=1&nohyperlink=1";
    const std::wstring chinese = L"https://web.example:8443/zh-cn/privacy.html?onlycontent=1&nohyperlink=1";
    struct Case {
        const char* name;
        int area, hook, count;
        std::wstring language, address, expected;
    } cases[] = {
        {"English keeps its address", 1, 3, 2, L"en-us", english, english},
        {"German keeps its address", 1, 3, 2, L"de-de", L"https://web.example/de-de/privacy.html",
         L"https://web.example/de-de/privacy.html"},
        {"Simplified Chinese: the fixed page", 1, 3, 2, L"zh-cn", chinese,
         L"https://web.example:8443/PrivacyPolicy.html"},
        {"any area 0..2", 0, 3, 2, L"zh-cn", L"http://web.example/x", L"http://web.example/PrivacyPolicy.html"},
        {"no web server: the relative address stays", 1, 3, 2, L"zh-cn", L"/zh-cn/privacy.html",
         L"/zh-cn/privacy.html"},
        {"a host-less scheme stays", 1, 3, 2, L"zh-cn", L"https:///x", L"https:///x"},
        {"area 3 does nothing", 3, 3, 2, L"zh-cn", chinese, chinese},
        {"hook 4 does nothing", 1, 4, 2, L"zh-cn", chinese, chinese},
        {"a wrong count does nothing", 1, 3, 1, L"zh-cn", chinese, chinese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bsx::CStringT arguments[2] = {c.language, c.address};
        ApplyBuildCustomization(c.area, c.hook, c.count, arguments);
        EXPECT_EQ(std::wstring(arguments[1]), c.expected);
        EXPECT_EQ(std::wstring(arguments[0]), c.language);
    }
    ApplyBuildCustomization(1, 3, 2, nullptr); // no arguments: nothing to touch
}

} // namespace
