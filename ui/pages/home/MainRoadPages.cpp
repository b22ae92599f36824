#include "ui/pages/PageRegistry.h"

void RegisterMainRoadPages() {}
