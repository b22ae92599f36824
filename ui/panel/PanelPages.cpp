#include "ui/pages/PageRegistry.h"

void RegisterPanelPages() {}
