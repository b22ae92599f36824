#include "ui/pages/PageRegistry.h"

void RegisterMeetingPages() {}
