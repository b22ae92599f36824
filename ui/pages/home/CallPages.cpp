#include "ui/pages/PageRegistry.h"

void RegisterCallPages() {}
