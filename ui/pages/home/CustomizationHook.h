#pragma once

// The customisation hooks of the pages; the value hooks (privacy address) are core's.
#include "core/CustomizationHook.h"

namespace DuiLib {
class CControlUI;
}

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
