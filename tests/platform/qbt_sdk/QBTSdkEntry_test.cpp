/*
 * Checks which service qbt_init hands out and what survives qbt_uninit. The choice is steered by
 * environment variables, set for the length of a test by a scoped helper, or by a service
 * registered for testing, which takes precedence. Each test that starts a service ends it again,
 * because the service is shared by the whole process and would otherwise reach the next test.
 */
#include "support/RecordingQBTAppService.h"

#include "qbt_sdk/qbt_sdk.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // Copied into a string, since the pointer from getenv may no longer hold the old value
        // once the variable is changed.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        // A null value means the variable is to be absent, which is different from set but empty.
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        // An empty optional records that the variable didn't exist before, so it is removed again
        // instead of being left empty.
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

const std::string kScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

TEST(QBTSdkEntryTest, NoneGivesNoService)
{
    ScopedEnv sdk("QBT_SDK", "none");
    EXPECT_EQ(qbt_init(), nullptr);
    qbt_uninit();
}

TEST(QBTSdkEntryTest, SimIsTheDefaultAndCanBeStartedAgain)
{
    const TempHome home; // the simulated room keeps its state in the user's data folder
    ScopedEnv sdk("QBT_SDK", nullptr);
    ScopedEnv scenario("QBT_SIM_SCENARIO", kScenarioPath.c_str());
    IQBTAppService* first = qbt_init();
    ASSERT_NE(first, nullptr);
    // A second call while the service is running gives the same object, and the single qbt_uninit
    // below ends it.
    EXPECT_EQ(qbt_init(), first);
    EXPECT_EQ(first->GetVersion(), L"1.0.0.1");
    qbt_uninit();

    IQBTAppService* second = qbt_init();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetDisplayVersion(), L"1.0.0 (simulated room)");
    qbt_uninit();
}

TEST(QBTSdkEntryTest, UnknownChoiceFallsBackToTheSimulatedRoom)
{
    const TempHome home;
    ScopedEnv sdk("QBT_SDK", "real");
    // The scenario path doesn't exist either, so the start has to manage with neither a known
    // choice nor a file.
    ScopedEnv scenario("QBT_SIM_SCENARIO", "/nonexistent/scenario.json");
    IQBTAppService* service = qbt_init();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GetVersion(), L"1.0.0.1"); // built-in defaults
    qbt_uninit();
}

// The program's simulated room takes back, after a restart, the room key it handed out.
TEST(QBTSdkEntryTest, TheProgramsSimulatedRoomKeepsItsStateAcrossStarts)
{
    const TempHome home;
    ScopedEnv sdk("QBT_SDK", nullptr);
    ScopedEnv scenario("QBT_SIM_SCENARIO", kScenarioPath.c_str());
    ASSERT_NE(qbt_init(), nullptr);
    qbt_uninit();
    const std::string path = qbt_sdk::sim::SimRoomService::DefaultStatePath();
    EXPECT_EQ(path, home.DataHome() + "/qbt-sim/room-state.json");
    // Read after qbt_uninit, so this is the state that the first run left behind for the next.
    const std::string first = TempHome::ReadFile(path);
    EXPECT_NE(first.find("\"roomKeys\""), std::string::npos);
    ASSERT_NE(qbt_init(), nullptr);
    qbt_uninit();
    EXPECT_EQ(TempHome::ReadFile(path), first) << "the same keys, read back and kept";
}

TEST(QBTSdkEntryTest, TestServiceIsHandedOut)
{
    // With "none" chosen, any service that qbt_init returns must be the registered one.
    ScopedEnv sdk("QBT_SDK", "none");
    RecordingQBTAppService fake;
    qbt_set_service_for_testing(&fake);
    EXPECT_EQ(qbt_init(), &fake);
    qbt_uninit();
    // The registration outlasts qbt_uninit and holds until it is taken back.
    EXPECT_EQ(qbt_init(), &fake);
    qbt_uninit();
    // Taken back before the local fake goes out of scope, or later tests would be handed a
    // dangling pointer.
    qbt_set_service_for_testing(nullptr);
    EXPECT_EQ(qbt_init(), nullptr);
    qbt_uninit();
}

} // namespace
