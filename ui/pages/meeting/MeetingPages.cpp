/*
 * Hands the page controller and the dialog factory the functions that build the meeting page, the
 * call page and the timed tip. Registering creates no control: a maker captures nothing and takes
 * what it needs from the build context given to it.
 */
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/PageRegistry.h"
#include "ui/pages/meeting/InCall.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/NormalTipDialog.h"

void RegisterMeetingPages()
{
    PageController::RegisterPageFactory(
        PageType::InMeeting,
        [](const PageBuildContext& context) -> DuiLib::CControlUI* { return new InMeeting(context.paintManager); });
    // The call page: type 20 is the same page opened over the sharing page.
    for (PageType type : {PageType::InCall, PageType::InCallSecond})
        PageController::RegisterPageFactory(type, [](const PageBuildContext& context) -> DuiLib::CControlUI* {
            // Both call types share this maker, so the difference between them comes in through
            // context.marked, not through the type.
            auto* page = new InCall(context.paintManager, context.owner);
            page->SetSharingVariant(context.marked);
            return page;
        });
    DialogFactory::RegisterOwnDialog(DialogType::NormalTip,
                                     [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
                                         auto* tip = new NormalTipDialog(context.paintManager, context.builderCallback);
                                         // The setters only store their values, so they run before
                                         // DoInit() and SetVisible(), which fit the text and start
                                         // the timer from them.
                                         tip->SetTipText(context.text);
                                         tip->SetPeriod(static_cast<int>(context.timeoutMs));
                                         tip->SetShowGif(context.withAnimation);
                                         return tip;
                                     });
}
