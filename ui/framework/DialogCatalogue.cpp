#include "ui/pages/PageRegistry.h"

void RegisterDialogCatalogue() {}
