// The simulated room reads a scenario file named by an environment variable. Any text gives a
// scenario or a reason; wrong fields keep their defaults.

#include "FuzzSupport.h"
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
    return 0;
}
