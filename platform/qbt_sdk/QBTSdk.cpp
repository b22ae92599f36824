#include "qbt_sdk/qbt_sdk.h"

#include "bsx/Logging.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// Entry points run on the UI thread only, as the whole SDK does.
std::unique_ptr<IQBTAppService> g_ownedService;
IQBTAppService* g_currentService = nullptr;
IQBTAppService* g_testService = nullptr;

} // namespace

IQBTAppService* qbt_init()
{
    if (g_currentService != nullptr) {
        return g_currentService;
    }
    if (g_testService != nullptr) {
        g_currentService = g_testService;
        return g_currentService;
    }
    const char* selected = std::getenv("QBT_SDK");
    const std::string_view choice = (selected != nullptr && *selected != '\0') ? selected : "sim";
    if (choice == "none") {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk: QBT_SDK=none, no room service";
        return nullptr;
    }
    if (choice != "sim") {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk: unknown QBT_SDK value \"" << choice
                                      << "\", the simulated room is used";
    }
    const std::string path = qbt_sdk::sim::SimScenario::DefaultPath();
    auto room = std::make_unique<qbt_sdk::sim::SimRoomService>(qbt_sdk::sim::SimScenario::LoadFromFile(path));
    // The program's simulated room remembers its tokens and pairings across restarts.
    room->UseStateFile(qbt_sdk::sim::SimRoomService::DefaultStatePath());
    g_ownedService = std::move(room);
    g_currentService = g_ownedService.get();
    return g_currentService;
}

void qbt_uninit()
{
    g_currentService = nullptr;
    g_ownedService.reset();
}

void qbt_set_service_for_testing(IQBTAppService* service)
{
    if (g_currentService != nullptr && g_currentService != g_ownedService.get()) {
        g_currentService = nullptr; // the previous test service is no longer handed out
    }
    g_testService = service;
}
