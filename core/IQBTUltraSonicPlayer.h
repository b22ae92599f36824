#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <functional>
#include <memory>

// What the call state machine and the controller ask of the ultrasonic proximity player.
// The process-wide player is made by an installable factory so that the real player (with its
// audio worker) and test doubles plug in without the core knowing their types; until a factory
// is installed a silent player stands in.
class IQBTUltraSonicPlayer {
public:
    using Factory = std::function<std::unique_ptr<IQBTUltraSonicPlayer>()>;

    virtual ~IQBTUltraSonicPlayer() = default;

    // Creates the audio endpoints and the worker; called once by the controller's start-up.
    virtual void Init() = 0;
    // Plays the current code unless something switches the signal off, else stops it.
    virtual void CheckPlayUltrasound() = 0;
    // Tells the worker to stop and clears the current code.
    virtual void StopUltrasound() = 0;
    // Reads the speaker white list and the limits of the service's ultrasound configuration.
    virtual void ApplyWhitelistConfig(const UltrasoundConfig& config) {}

    // The process-wide player, created on first use by the installed factory.
    static IQBTUltraSonicPlayer* GetInstance();
    // Deletes the process-wide player (its destructor joins its worker); the next
    // GetInstance creates a new one.
    static void DestroyInstance();
    // True while a process-wide player exists.
    static bool HasInstance();
    // Installs the factory used by the next creation; an empty factory restores the silent player.
    static void SetFactory(Factory factory);
    // Installs the factory unless one is installed already (start-up's default, which a test's
    // own factory keeps precedence over).
    static void SetFactoryIfNone(Factory factory);
};
