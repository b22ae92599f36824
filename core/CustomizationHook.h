#pragma once

#include "bsx/BsxString.h"

#include <functional>

// Lets a build for one customer adjust a few values in place. Area 1, hook 3 is the privacy
// address: two arguments, the language text and the address, which the hook may replace.
// Without an installed customisation nothing changes. The hooks that hide controls of pages are
// the pages' own (ui/pages/home/CustomizationHook.h).
constexpr int kCustomizationAreaUrls = 1;
constexpr int kCustomizationHookPrivacyUrl = 3;

using CustomizationHandler = std::function<void(int area, int hookId, int argumentCount, Bsx::CStringT* arguments)>;

void CustomizationHook(int area, int hookId, int argumentCount, Bsx::CStringT* arguments);
void SetCustomizationHandler(CustomizationHandler handler);
