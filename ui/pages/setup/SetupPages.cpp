/*
 * Tells the page controller how to build each set-up page: RegisterSetupPages stores one factory
 * per page type, and a page object comes into being when its factory is called.
 */
#include "ui/pages/setup/SetupPages.h"

#include "core/PageType.h"
#include "ui/framework/PageController.h"
#include "ui/pages/setup/AddCalendarResource.h"
#include "ui/pages/setup/AddNewRoom.h"
#include "ui/pages/setup/EnterCalendarResource.h"
#include "ui/pages/setup/NoVexaZeradFound.h"
#include "ui/pages/setup/SelectCalendar.h"
#include "ui/pages/setup/SelectLocation.h"
#include "ui/pages/setup/SetPasscode.h"

namespace {

// Page must derive from CControlUI and have a constructor taking the paint manager and the owner.
// The lambda captures nothing, so each call returns a new page that shares no state with earlier
// ones.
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
    SetupPagesRegister<NoVexaZeradFound>(PageType::NoVexaZeradFound);
    SetupPagesRegister<AddNewRoom>(PageType::AddNewRoom);
    SetupPagesRegister<SelectCalendar>(PageType::SelectCalendar);
    SetupPagesRegister<SelectLocation>(PageType::SelectLocation);
    SetupPagesRegister<AddCalendarResource>(PageType::AddCalendarResource);
    SetupPagesRegister<EnterCalendarResource>(PageType::EnterCalendarResource);
    SetupPagesRegister<SetPasscode>(PageType::SetPasscode);
}
