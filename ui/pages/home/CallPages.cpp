/*
 * Registers factories that build the calling pages, by page type with PageController and by tab
 * with the home surface, and supplies the phone number hooks for QBTController. The factories
 * capture nothing and build a new page on each call.
 */
#include "ui/pages/PageRegistry.h"

#include "ui/framework/PageController.h"
#include "ui/pages/home/HomeSubPages.h"
#include "ui/pages/home/MeetNowNew.h"
#include "ui/pages/home/Phone.h"
#include "ui/pages/home/SilentModePage.h"
#include "ui/pages/home/SipInCall.h"

// The calling pages: the phone page (its own type and the main page's phone tab), the SIP call
// page and the silent-mode page.
void RegisterCallPages()
{
    PageController::RegisterPageFactory(PageType::Phone, [](const PageBuildContext& context) -> DuiLib::CControlUI* {
        auto* page = new Phone(context.paintManager, context.owner);
        // Only a page built through this factory takes the sharing mode from the context; the
        // phone tab below keeps the page's default.
        page->SetSharingPageMode(context.marked);
        return page;
    });
    PageController::RegisterPageFactory(PageType::SipInCall,
                                        [](const PageBuildContext& context) -> DuiLib::CControlUI* {
                                            return new SipInCall(context.paintManager, context.owner);
                                        });
    PageController::RegisterPageFactory(PageType::SilentMode,
                                        [](const PageBuildContext& context) -> DuiLib::CControlUI* {
                                            return new SilentModePage(context.paintManager, context.owner);
                                        });
    RegisterHomeSubPage(HomeSubPage::Phone,
                        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner) {
                            // The cast fixes the lambda's return type as the base control pointer,
                            // since none is declared.
                            return static_cast<DuiLib::CControlUI*>(new Phone(paintManager, owner));
                        });
    // The meet-now tab; the invite page builds its own with the invite mode on.
    RegisterHomeSubPage(HomeSubPage::MeetNow,
                        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner) {
                            return static_cast<DuiLib::CControlUI*>(new MeetNowNew(paintManager, owner, false));
                        });
}

// Takes the hooks by value, replaces the two phone number entries and returns the copy. The other
// hooks pass through unchanged, so the call can be chained with other functions that fill in
// theirs.
QBTController::Hooks PhoneNumberBindingHooks(QBTController::Hooks hooks)
{
    hooks.phoneNumberInit = [] { Phone::QBTPhoneNumberInit(); };
    hooks.phoneNumberUninit = [] { Phone::QBTPhoneNumberUnInit(); };
    return hooks;
}
