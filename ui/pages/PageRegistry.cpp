#include "ui/pages/PageRegistry.h"

void RegisterPagesAndDialogs()
{
    // Dialogs first: a page may look its dialogs up while it is registered.
    RegisterFrameworkDialogs();
    RegisterDialogCatalogue();
    RegisterMainRoadPages();
    RegisterHomePages();
    RegisterCallPages();
    RegisterMeetingPages();
    RegisterPanelPages();
}
