#pragma once

// Shared set-up of the controller, state-machine and event-sink suites: a private settings
// folder, the manual test clock, the recording room service handed out by qbt_init, and an
// ultrasonic player that counts what it is asked.

#include "clock/ManualClock.h"
#include "core/IQBTUltraSonicPlayer.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/qbt_sdk.h"
#include "support/QBTEventInjector.h"
#include "support/RecordingQBTAppService.h"
#include "support/TempHome.h"
#include "support/TypePrinters.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

struct UltrasoundCounts {
    int init{0};
    int check{0};
    int stop{0};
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
        // A private settings home with the data and logs folders that start-up would create.
        m_home = std::make_unique<TempHome>();
        IQBTUltraSonicPlayer::DestroyInstance();
        IQBTUltraSonicPlayer::SetFactory([this] { return std::make_unique<CountingUltraSonicPlayer>(ultrasound); });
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
        m_home.reset();
    }

    qbt::ManualClock clock;
    RecordingQBTAppService service;
    QBTEventInjector injector{service};
    UltrasoundCounts ultrasound;

private:
    std::unique_ptr<TempHome> m_home;
};
