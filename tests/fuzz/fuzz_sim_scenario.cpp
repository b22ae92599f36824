// The simulated room reads a scenario file named by an environment variable, and its own state
// file from the user's data folder. Any text gives a scenario or a reason, and any text taken as
// the state file leaves a service that answers; wrong fields keep their defaults.

#include "FuzzSupport.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "qbt_sdk/sim/SimScenario.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string json(reinterpret_cast<const char*>(data), size);
    qbt_sdk::sim::SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    if (!qbt_sdk::sim::SimScenario::Parse(json, scenario, error, warnings))
        FUZZ_CHECK(!error.empty());

    qbt_sdk::sim::SimRoomService service(qbt_sdk::sim::SimScenario{}, [] { return int64_t{1709647650000}; });
    (void)service.ApplyStateText(json);
    (void)service.LoginWithRefreshToken(L"token", L"sim-room@example.invalid");
    FUZZ_CHECK(service.PendingEventCount() > 0);
    service.Pump();
    return 0;
}
