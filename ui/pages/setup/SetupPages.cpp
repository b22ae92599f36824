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
void SetupPagesRegister(PageType type)
{
    PageController::RegisterPageFactory(type, [](const PageBuildContext& context) -> DuiLib::CControlUI* {
        return new Page(context.paintManager, context.owner);
    });
}

} // namespace

void RegisterSetupPages()
{
    SetupPagesRegister<NoVexaZeradFound>(PageNoVexaZeradFound);
    SetupPagesRegister<AddNewRoom>(PageAddNewRoom);
    SetupPagesRegister<SelectCalendar>(PageSelectCalendar);
    SetupPagesRegister<SelectLocation>(PageSelectLocation);
    SetupPagesRegister<AddCalendarResource>(PageAddCalendarResource);
    SetupPagesRegister<EnterCalendarResource>(PageEnterCalendarResource);
    SetupPagesRegister<SetPasscode>(PageSetPasscode);
}
