#include "ui/pages/setup/SetupPages.h"

#include "ui/framework/PageController.h"
#include "ui/framework/PageType.h"
#include "ui/pages/setup/AddCalendarResource.h"
#include "ui/pages/setup/AddNewRoom.h"
#include "ui/pages/setup/EnterCalendarResource.h"
#include "ui/pages/setup/NoVexaZeradFound.h"
#include "ui/pages/setup/SelectCalendar.h"
#include "ui/pages/setup/SelectLocation.h"
#include "ui/pages/setup/SetPasscode.h"

namespace {

template <class Page>
void Register(PageType type)
{
    PageController::RegisterPageFactory(type, [](const PageBuildContext& context) -> DuiLib::CControlUI* {
        return new Page(context.paintManager, context.owner);
    });
}

} // namespace

void RegisterSetupPages()
{
    Register<NoVexaZeradFound>(PageNoVexaZeradFound);
    Register<AddNewRoom>(PageAddNewRoom);
    Register<SelectCalendar>(PageSelectCalendar);
    Register<SelectLocation>(PageSelectLocation);
    Register<AddCalendarResource>(PageAddCalendarResource);
    Register<EnterCalendarResource>(PageEnterCalendarResource);
    Register<SetPasscode>(PageSetPasscode);
}
