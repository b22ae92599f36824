// The time texts ask the controller for the UI language only in their default environment, which
// the time-text target replaces with its own. The controller itself (and all it pulls in) is not
// built for the fuzz targets; reaching this would mean the target lost its environment.

#include "core/QBTController.h"

#include <cstdio>
#include <cstdlib>

QBTController* QBTController::GetInstance()
{
    std::fprintf(stderr, "fuzz: the controller is not part of the fuzz build\n");
    std::abort();
}

UINT QBTController::GetUILanguageId()
{
    std::abort();
}
