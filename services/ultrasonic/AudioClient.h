#pragma once

// The second way out for the proximity signal: a shared stream that takes the signal as two
// interleaved channels in small blocks. The player keeps one for its whole life but its switch
// stays off, so in practice the record is released as it was built. Both of the original audio
// interfaces (the client and its render service) are one stream handle here.

#include "audio/PcmStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AudioStreamFormat {
    uint16_t formatTag{1}; // PCM
    uint16_t channels{0};
    uint32_t sampleRate{0};
    uint32_t bytesPerSecond{0};
    uint16_t blockAlign{0};
    uint16_t bitsPerSample{0};
};

struct AudioClient {
    std::unique_ptr<audio::PcmStream> m_stream; // the client and its render service
    std::unique_ptr<AudioStreamFormat> m_pWaveFormat;
    std::unique_ptr<int16_t[]> m_pPlayData;
    std::unique_ptr<int16_t[]> m_pZeroData;
    uint32_t m_zeroDataLen{0};
    uint32_t m_bufferFrameCount{0};
    uint32_t m_playDataLen{0};
    uint32_t m_playDataLeft{0};
    uint32_t m_playBlockSize{0};
    bool m_bStopped{false};
    uint16_t m_channels{0};
    uint16_t m_bitsPerSample{0};
    uint32_t m_sampleRate{0};

    // Takes the player's mono samples and format; the stream plays them on both channels.
    void ResetData(const int16_t* samples, uint32_t count, uint16_t bitsPerSample, uint32_t sampleRate);
    void ResetZeroData(const int16_t* samples, uint32_t count);
    bool Open(const std::string& device);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_stream && m_stream->IsOpen(); }
};

// Gives back everything the record holds: the sample arrays and the format first, then the
// stream. Safe on a record never opened, already closed or still open; the record must not be
// used afterwards.
void ReleaseAudioRenderResources(AudioClient& client);
// How many records ReleaseAudioRenderResources has given back in this process, from any thread
// (diagnostics and tests: each record is given back exactly once).
[[nodiscard]] uint64_t ReleasedAudioRenderRecordCount();
