/*
 * Hides single controls on the sign-in and about pages: the hook id picks a control name, which is
 * then looked up below the page passed in. A page that is no container, or that lacks the named
 * control, is left as it is.
 */
#include "ui/pages/home/CustomizationHook.h"

#include "duilib/UIContainer.h"

namespace {
void HideNamed(DuiLib::CControlUI* page, const wchar_t* name)
{
    auto* container = dynamic_cast<DuiLib::CContainerUI*>(page);
    if (DuiLib::CControlUI* control = container ? container->FindSubControl(name) : nullptr)
        control->SetVisible(false);
}
} // namespace

void CustomizationHook(int area, int hookId, int argumentCount, DuiLib::CControlUI* first, DuiLib::CControlUI* second)
{
    // The area is just range-checked; from here on the hook id alone decides what is hidden.
    if (area < kCustomizationAreaSignInEntrance || area > kCustomizationAreaAbout || !first)
        return;
    switch (hookId) {
    case kCustomizationHookTestMeeting:
        if (argumentCount == 1)
            HideNamed(first, L"LoginEntrance_StartTestMeeting_Button");
        return;
    case kCustomizationHookSignUp:
        if (argumentCount != 2)
            return;
        HideNamed(first, L"Login_SignUp_Button");
        if (second)
            second->SetVisible(false);
        return;
    case kCustomizationHookProblemReport:
        if (argumentCount == 1)
            HideNamed(first, L"SettingsAboutPage_SendPR_VLayout");
        return;
    default:
        return;
    }
}
