#include "ui/pages/PageRegistry.h"

void RegisterHomePages() {}
