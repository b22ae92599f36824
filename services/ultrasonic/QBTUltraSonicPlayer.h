#pragma once

// The room's ultrasonic proximity signal. Decides on the UI thread when the signal plays and with
// which code, has the room SDK synthesize the samples, and hands them to one worker thread of its
// own, which writes them block by block to the chosen speaker. The speaker is picked from a white
// list of USB speakers matched against the machine's render devices, again whenever a device
// comes or goes (the watcher's thread), and handed to the UI thread by notification UltrasoundSpeakerSearch.

#include "audio/AudioDevices.h"
#include "audio/MixerVolume.h"
#include "bsx/BsxString.h"
#include "bsx/Critical.h"
#include "bsx/Event.h"
#include "bsx/Thread.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/IQBTUltraSonicPlayer.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/QBTRecords.h"
#include "services/ultrasonic/AudioClient.h"
#include "services/ultrasonic/CMMNotificationClient.h"
#include "services/ultrasonic/WaveOutDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Command words of the worker; one word may carry several.
enum UltrasoundCommand : uint32_t {
    kUltrasoundIdle = 1,
    kUltrasoundPlay = 2,
    kUltrasoundStop = 4,
    kUltrasoundQuit = 8,
    kUltrasoundReset = 16,
    kUltrasoundStart = 32,
    kUltrasoundResetZeroData = 128,
};

// One render device as the speaker pick sees it.
struct SpeakerDeviceItem {
    bool maxVolume{false};
    std::string id;
    Bsx::CStringT friendlyName;
    std::string instancePath;
    int energyWeakenLevel{0};
};

// The master level of the speaker that plays the signal.
class IUltrasoundVolume {
public:
    virtual ~IUltrasoundVolume() = default;
    virtual bool Open(const std::string& deviceId) = 0;
    virtual bool GetRange(audio::VolumeRange& range) = 0;
    virtual bool GetLevel(float& levelDb) = 0;
    virtual bool SetLevel(float levelDb) = 0;
};

class QBTUltraSonicPlayer final : public IQBTUltraSonicPlayer, public INotifcationHandler, public Bsx::IThread {
public:
    // What the player reaches outside itself; each unset entry takes the real one.
    struct Environment {
        // Synthesizes the samples of a code (QBTController::GenerateUltrasound).
        std::function<bool(const Bsx::CStringT& code, int action, std::vector<int16_t>& samples,
                           UltrasoundFormat& format)>
            generate;
        std::function<std::vector<audio::RenderDevice>()> listDevices;
        std::function<std::unique_ptr<IUltrasoundVolume>()> makeVolume;
        // How often the watcher looks for devices coming and going; 0 runs no watcher thread.
        unsigned watchPeriodMs{1000};
    };

    // The controller's synthesis as the player takes it (the default of Environment::generate).
    static bool GenerateWithController(const Bsx::CStringT& code, int action, std::vector<int16_t>& samples,
                                       UltrasoundFormat& format);

    static std::unique_ptr<IQBTUltraSonicPlayer> Create();
    static std::unique_ptr<QBTUltraSonicPlayer> Create(Environment environment);
    // The process-wide player when it is this kind, else null.
    static QBTUltraSonicPlayer* GetInstance();

    ~QBTUltraSonicPlayer() override;

    void Init() override;
    void CheckPlayUltrasound() override;
    void StopUltrasound() override;
    void ApplyWhitelistConfig(const UltrasoundConfig& config) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // Any thread: queues a command word and wakes the worker.
    void SignalEvent(uint32_t command);
    // Picks the speaker again and posts notification UltrasoundSpeakerSearch (UI thread or the watcher's thread).
    void FindPredefinedDevice();
    void _OnDeviceNameChange();
    void OnUserChangedNotification(int action);

    void SetEnabledByProgram(bool enabled) { m_enabledByProgram = enabled; }
    [[nodiscard]] const Bsx::CStringT& GetCurrentCode() const { return m_currentCode; }
    [[nodiscard]] SpeakerDeviceItem GetChosenDevice() const;
    [[nodiscard]] std::vector<SpeakerWhitelistItem> GetWhitelist() const;
    [[nodiscard]] int GetEnergyWeakenLevel() const { return m_energyWeakenLevel; }
    [[nodiscard]] bool HasWorker() const { return m_worker.IsValid(); }
    [[nodiscard]] bool HasAudioClient() const { return m_audioClient != nullptr; }
    // The samples waiting for the worker (tests).
    [[nodiscard]] std::vector<int16_t> GetPendingSamples() const;
    // Takes the commands not yet collected by the worker (a player without a worker: tests).
    std::vector<uint32_t> TakeQueuedCommands();
    // Commands the worker has handled, in order (diagnostics and tests).
    [[nodiscard]] std::vector<uint32_t> GetHandledCommands() const;

    // Drops every word equal to the one kept just before it.
    [[nodiscard]] static std::vector<uint32_t> MergeCommands(const std::vector<uint32_t>& batch);
    // The whitelist item the instance path matches: both ids occur in the path, letters of
    // either case; -1 when none.
    [[nodiscard]] static int MatchWhitelist(const std::vector<SpeakerWhitelistItem>& whitelist,
                                            const std::string& instancePath);
    [[nodiscard]] static SpeakerWhitelistItem MakeWhitelistItem(const std::string& name, const std::string& vid,
                                                                const std::string& pid, const std::string& maxVolume,
                                                                const std::string& version);
    // Compares dotted version texts number by number: <0, 0, >0.
    [[nodiscard]] static int CompareVersionText(const std::string& a, const std::string& b);

protected:
    void ThreadProc() override;

private:
    explicit QBTUltraSonicPlayer(Environment environment);

    void PlayUltrasound(const Bsx::CStringT& code);
    void SetPcmBuffer(std::vector<int16_t> samples, UltrasoundFormat format);
    void InitBuiltInWhitelist();
    bool ApplyPlayVolume(const std::string& deviceId);
    bool RestoreVolume();
    [[nodiscard]] Bsx::CStringT ReadCode() const;
    [[nodiscard]] std::string VersionText() const;

    // Worker side.
    std::vector<uint32_t> WaitForCommands(uint32_t repeat);
    bool RunEventLoop(const std::vector<uint32_t>& batch, uint32_t& repeat);
    void ResetBuffer(uint32_t& repeat);
    void StartPlayback();
    void PlayBuffer(uint32_t& repeat);

    Environment m_env;
    bool m_enabledByProgram{true};
    Bsx::CStringT m_currentCode;
    bool m_initDone{false};

    Bsx::CCritical m_queueLock;
    std::vector<uint32_t> m_queue;
    Bsx::CEvent m_commandEvent;
    Bsx::CThread m_worker;

    std::unique_ptr<WaveOutDevice> m_output;
    std::unique_ptr<AudioClient> m_audioClient;
    // Routes the signal through the shared stream instead of the block device; no part turns it on.

    std::unique_ptr<CMMNotificationClient> m_notificationClient;
    std::unique_ptr<audio::DeviceWatcher> m_watcher;

    // The speaker raised for playing and the level it had before.
    std::unique_ptr<IUltrasoundVolume> m_volume;
    std::string m_volumeDevice;
    bool m_haveSavedLevel{false};
    float m_savedLevel{0.0f};

    mutable Bsx::CCritical m_deviceLock;
    std::vector<SpeakerWhitelistItem> m_whitelist;
    SpeakerDeviceItem m_chosenDevice;

    mutable Bsx::CCritical m_bufferLock;
    std::vector<int16_t> m_pending;
    UltrasoundFormat m_pendingFormat{};
    std::vector<int16_t> m_neutral;
    std::vector<int16_t> m_attenuatedNeutral;
    bool m_attenuatedPending{false};
    int m_energyWeakenLevel{-1};

    mutable Bsx::CCritical m_handledLock;
    std::vector<uint32_t> m_handled;
};
