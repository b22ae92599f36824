#pragma once

// Shared set-up of the controller, state-machine and event-sink suites: a private settings
// folder, the manual test clock, the recording room service handed out by qbt_init, and an
// ultrasonic player that counts what it is asked.

#include "clock/ManualClock.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/qbt_sdk.h"
#include "services/ultrasonic/IQBTUltraSonicPlayer.h"
#include "support/QBTEventInjector.h"
#include "support/RecordingQBTAppService.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

struct UltrasoundCounts {
    int init { 0 };
    int check { 0 };
    int stop { 0 };
};

class CountingUltraSonicPlayer final : public IQBTUltraSonicPlayer {
public:
    explicit CountingUltraSonicPlayer(UltrasoundCounts& counts) : m_counts(counts) {}
    void Init() override { ++m_counts.init; }
    void CheckPlayUltrasound() override { ++m_counts.check; }
    void StopUltrasound() override { ++m_counts.stop; }

private:
    UltrasoundCounts& m_counts;
};

class ControllerTestEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qbt_ctl_test_XXXXXX";
        const char* dir = mkdtemp(pattern);
        ASSERT_NE(dir, nullptr);
        m_folder = dir;
        setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
        // Start-up creates the application's data and logs folders before anything reads them.
        std::filesystem::create_directories(m_folder + "/config/CorvaneMeeting Dozov/data");
        std::filesystem::create_directories(m_folder + "/config/CorvaneMeeting Dozov/logs");
        std::filesystem::create_directories(m_folder + "/data");
        IQBTUltraSonicPlayer::DestroyInstance();
        IQBTUltraSonicPlayer::SetFactory(
            [this] { return std::make_unique<CountingUltraSonicPlayer>(ultrasound); });
        qbt_set_service_for_testing(&service);
        QBTController::GetInstance()->SetHooks({});
    }

    void TearDown() override
    {
        QBTController::GetInstance()->Uninit();
        QBTController::GetInstance()->SetHooks({});
        qbt_set_service_for_testing(nullptr);
        IQBTUltraSonicPlayer::DestroyInstance();
        IQBTUltraSonicPlayer::SetFactory({});
        QBTAppData::DestroyInstance();
        QBTLocalDataUtils::DestroyInstance();
        // Leave the shared state machine as a fresh process would find it.
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kCreated);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    qbt::ManualClock clock;
    RecordingQBTAppService service;
    QBTEventInjector injector { service };
    UltrasoundCounts ultrasound;

private:
    std::string m_folder;
};
