#pragma once

// Entry points of the room SDK. qbt_init hands out the service the environment selects:
// QBT_SDK=sim (the default) gives the simulated room, QBT_SDK=none gives null, and the controller
// then stays inert. Events reach the registered interfaces only from within IQBTAppService::Pump,
// on the thread that calls it.

#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/QBTEvents.h"
#include "qbt_sdk/QBTRecords.h"

// Returns the service, or null when none is selected. A second call before qbt_uninit returns the
// same service.
IQBTAppService* qbt_init();

// Ends the service that qbt_init handed out; qbt_init may be called again afterwards.
void qbt_uninit();

// Tests: makes qbt_init hand out the given service (not owned) until it is called again with null.
void qbt_set_service_for_testing(IQBTAppService* service);
