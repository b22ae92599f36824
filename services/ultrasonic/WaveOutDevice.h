#pragma once

// Plays the proximity signal on the speaker the player chose, one block at a time: each write
// returns once the block has played. A fresh open plays its first two blocks silent (the output
// settles before the signal is heard), a start block glides from the old level to the new one,
// and a fade-out ends the last block softly. Only the player's worker calls it, except
// SetDevice, which the UI thread calls; the two share only the device id and name, under a lock.

#include "audio/PcmStream.h"
#include "bsx/BsxString.h"
#include "bsx/Critical.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WaveOutDevice {
public:
    enum Action {
        kPlay = 1,
        kStart = 2,
        kFadeOut = 4
    };
    // Blocks written silent after each open.
    static constexpr int kMutedBlocks = 2;

    WaveOutDevice() = default;
    ~WaveOutDevice();
    WaveOutDevice(const WaveOutDevice&) = delete;
    WaveOutDevice& operator=(const WaveOutDevice&) = delete;

    // Remembers the speaker for the next open; true when the id or the name changed. Never reopens.
    bool SetDevice(const std::string& deviceId, const Bsx::CStringT& name);
    [[nodiscard]] std::string GetDeviceId() const;

    // Opens the remembered speaker by its id. False, with a log line, when no speaker is chosen or
    // it cannot be opened (it went away): then nothing plays.
    bool Open();
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_stream.IsOpen(); }
    bool Play(int action);

    // Buffers handed over by the worker; the device owns them from then on.
    void SetSamples(std::vector<int16_t> samples, UltrasoundFormat format);
    void SetNeutralSignal(std::vector<int16_t> samples);

    [[nodiscard]] int16_t GetLastPeak() const { return m_lastPeak; }

    // The start block that moves from the last peak to this block's level: empty when nothing is
    // to be written; the block itself when the levels are close or no neutral signal is known;
    // otherwise the neutral signal with a gain gliding from the old level to the new one.
    // Updates the last peak.
    std::vector<int16_t> MakeTransitionBlock(std::vector<int16_t> block, bool& write);
    [[nodiscard]] static int16_t PeakOf(const std::vector<int16_t>& block);
    static void FadeOut(std::vector<int16_t>& block);

private:
    bool WriteAndWait(std::vector<int16_t> block);

    mutable Bsx::CCritical m_lock;
    std::string m_deviceId;
    Bsx::CStringT m_deviceName;

    audio::PcmStream m_stream;
    int16_t m_lastPeak{0};
    bool m_rampPending{false};
    int m_blocksSinceOpen{0};
    std::vector<int16_t> m_neutral;
    std::vector<int16_t> m_samples;
    std::vector<int16_t> m_lastBlock;
    UltrasoundFormat m_format{};
};
