/*
 * Hands out makers for the pages, the dialog and the home sub-pages of this area to three
 * registries: the page controller, the dialog factory and the home sub-page table. Nothing is
 * built while the function runs; a lambda does its new when a registry calls it, and returns the
 * raw pointer as a control. The call therefore has to come before the first request for one of
 * these types.
 */
#include "ui/pages/PageRegistry.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/HomeSubPages.h"
#include "ui/pages/home/JoinMeeting.h"
#include "ui/pages/home/LoginEntrance.h"
#include "ui/pages/home/LoginWithEmail.h"
#include "ui/pages/home/PairingCode.h"
#include "ui/pages/home/PairingCodeInfoDialog.h"
#include "ui/pages/home/SelectRoom.h"

void RegisterMainRoadPages()
{
    PageRegistration signIn;
    signIn.create = [](const PageBuildContext& context) -> DuiLib::CControlUI* {
        return new LoginWithEmail(context.paintManager, context.owner);
    };
    // The page arrives as a plain control, so the cast picks out the sign-in page; null or a
    // control of another kind is passed over and the text is dropped.
    signIn.showParameter = [](DuiLib::CControlUI* page, const Bsx::CStringT& parameter) {
        if (auto* signInPage = dynamic_cast<LoginWithEmail*>(page))
            signInPage->ShowInvalidInfo(std::wstring(parameter));
    };
    // The record is moved into the registry, so signIn must not be used after this line.
    PageController::RegisterPageFactory(PageType::LoginWithEmail, std::move(signIn));
    PageController::RegisterPageFactory(PageType::SelectRoom,
                                        [](const PageBuildContext& context) -> DuiLib::CControlUI* {
                                            return new SelectRoom(context.paintManager, context.owner);
                                        });
    PageController::RegisterPageFactory(PageType::PairingCode,
                                        [](const PageBuildContext& context) -> DuiLib::CControlUI* {
                                            return new PairingCode(context.paintManager, context.owner);
                                        });

    DialogFactory::RegisterOwnDialog(
        DialogType::PairingCodeInfo, [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
            return new PairingCodeInfoDialog(context.paintManager, context.builderCallback);
        });

    RegisterHomeSubPage(HomeSubPage::JoinMeeting,
                        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner) {
                            // This lambda names no return type, so the cast sets it to the common
                            // control type. The paint manager and the owner go in the opposite
                            // order from the other makers.
                            return static_cast<DuiLib::CControlUI*>(new JoinMeeting(owner, paintManager));
                        });
    RegisterHomeSubPage(HomeSubPage::LoginEntrance,
                        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner) {
                            return static_cast<DuiLib::CControlUI*>(new LoginEntrance(paintManager, owner));
                        });
}
