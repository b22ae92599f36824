/*
 * Connects the sharing and inviting screens to the framework by handing it one factory lambda per
 * screen, so the code that opens a screen needs only its key and not its class. The keys fall into
 * four groups: a home sub-page, pages by PageType, dialogs hosted in a meeting, and a dialog
 * registered by its own type constant. Registering builds no screen: a lambda makes a new object
 * when it is called, from the arguments it then receives, and captures nothing.
 */
#include "ui/pages/sharing/SharingRegistration.h"

#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/HomeSubPages.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"
#include "ui/pages/sharing/CallRoomSystem.h"
#include "ui/pages/sharing/InWebinarMeeting.h"
#include "ui/pages/sharing/InvitePage.h"
#include "ui/pages/sharing/MeetingInformation.h"
#include "ui/pages/sharing/Presentation.h"
#include "ui/pages/sharing/ShareInMeetingDialog.h"
#include "ui/pages/sharing/SharingPage.h"

void RegisterSharingPages()
{
    // The cast makes the lambda's deduced return type the base pointer, which the other lambdas
    // get from a trailing return type.
    RegisterHomeSubPage(HomeSubPage::Presentation,
                        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner) {
                            return static_cast<DuiLib::CControlUI*>(new Presentation(paintManager, owner));
                        });
    PageController::RegisterPageFactory(PageType::SharingPage,
                                        [](const PageBuildContext& context) -> DuiLib::CControlUI* {
                                            return new SharingPage(context.paintManager, context.owner);
                                        });
    PageController::RegisterPageFactory(PageType::InvitePage,
                                        [](const PageBuildContext& context) -> DuiLib::CControlUI* {
                                            return new InvitePage(context.paintManager, context.owner);
                                        });
    PageController::RegisterPageFactory(PageType::InWebinarMeeting,
                                        [](const PageBuildContext& context) -> DuiLib::CControlUI* {
                                            return new InWebinarMeeting(context.paintManager);
                                        });
    // The paint manager parameter stays unnamed because the dialog's constructor takes no
    // arguments.
    RegisterHostedMeetingDialog(HostedDialogKind::ShareInMeeting, [](DuiLib::CPaintManagerUI*) -> DuiLib::CControlUI* {
        return new ShareInMeetingDialog();
    });
    RegisterHostedMeetingDialog(
        HostedDialogKind::MeetingInformation,
        [](DuiLib::CPaintManagerUI*) -> DuiLib::CControlUI* { return new MeetingInformation(); });
    DialogFactory::RegisterOwnDialog(
        CallRoomSystem::kDialogType, [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
            return new CallRoomSystem(context.paintManager, context.builderCallback, context.thirdPartyMeeting);
        });
}
