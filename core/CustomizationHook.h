#pragma once

#include "bsx/BsxString.h"

#include <functional>

// Lets a build for one customer adjust a few values in place. Area 1, hook 3 is the privacy
// address: two arguments, the language text and the address, which the hook may replace.
// Without an installed customisation nothing changes; start-up installs this build's own
// (ApplyBuildCustomization). The hooks that hide controls of pages are the pages' own
// (ui/pages/home/CustomizationHook.h).
constexpr int kCustomizationAreaUrls = 1;
constexpr int kCustomizationHookPrivacyUrl = 3;

using CustomizationHandler = std::function<void(int area, int hookId, int argumentCount, Bsx::CStringT* arguments)>;

void CustomizationHook(int area, int hookId, int argumentCount, Bsx::CStringT* arguments);
void SetCustomizationHandler(CustomizationHandler handler);

// This build's value hooks. Hook 3 (any area 0..2, exactly two arguments): for the "zh-cn"
// language the address becomes the service site's fixed privacy page, "/PrivacyPolicy.html" on
// the host the address names; every other language keeps the address built from the web server.
// An address without a host (no web server known) is left as it is. Other hooks, a wrong count
// or an area outside 0..2 change nothing.
void ApplyBuildCustomization(int area, int hookId, int argumentCount, Bsx::CStringT* arguments);
