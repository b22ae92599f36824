#include "ui/pages/PageRegistry.h"

void RegisterFrameworkDialogs() {}
