#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/PageRegistry.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/NormalTipDialog.h"

void RegisterMeetingPages()
{
    PageController::RegisterPageFactory(PageInMeeting, [](const PageBuildContext& context) -> DuiLib::CControlUI* {
        return new InMeeting(context.paintManager);
    });
    DialogFactory::RegisterOwnDialog(DialogNormalTip, [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
        auto* tip = new NormalTipDialog(context.paintManager, context.builderCallback);
        tip->SetTipText(context.text);
        tip->SetPeriod(static_cast<int>(context.timeoutMs));
        tip->SetShowGif(context.withAnimation);
        return tip;
    });
}
