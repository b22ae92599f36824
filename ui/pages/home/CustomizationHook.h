#pragma once

#include "bsx/BsxString.h"

#include <functional>

namespace DuiLib {
class CControlUI;
}

// Lets a build for one customer adjust a few values in place. Area 1, hook 3 is the privacy
// address: two arguments, the language text and the address, which the hook may replace.
// Without an installed customisation nothing changes.
constexpr int kCustomizationAreaUrls = 1;
constexpr int kCustomizationHookPrivacyUrl = 3;

// The hooks that hide controls of the sign-in pages and the about page. In this build: area 0,
// hook 0 (one argument, the sign-in entrance) hides its test-meeting button; area 1, hook 1 (two:
// the e-mail sign-in page and a control) hides the page's sign-up link and the given control;
// area 2, hook 2 (one: the about page) hides its problem-report section. A wrong argument count,
// a null first argument, an area outside 0..2 or another hook id changes nothing.
constexpr int kCustomizationAreaSignInEntrance = 0;
constexpr int kCustomizationAreaSignIn = 1;
constexpr int kCustomizationAreaAbout = 2;
constexpr int kCustomizationHookTestMeeting = 0;
constexpr int kCustomizationHookSignUp = 1;
constexpr int kCustomizationHookProblemReport = 2;
void CustomizationHook(int area, int hookId, int argumentCount, DuiLib::CControlUI* first,
                       DuiLib::CControlUI* second = nullptr);

using CustomizationHandler = std::function<void(int area, int hookId, int argumentCount, Bsx::CStringT* arguments)>;

void CustomizationHook(int area, int hookId, int argumentCount, Bsx::CStringT* arguments);
void SetCustomizationHandler(CustomizationHandler handler);
