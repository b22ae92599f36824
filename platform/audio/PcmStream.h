#pragma once

// One PCM playback stream on an ALSA device, in the room SDK's sample format: signed 16-bit
// samples, interleaved when there is more than one channel. A block write returns once the block
// has played (or failed), so the caller keeps exactly one block in flight.

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _snd_pcm snd_pcm_t;

namespace audio {

class PcmStream {
public:
    // Extra time a block may take beyond its own length before the write counts as failed.
    static constexpr unsigned kWriteMarginMs = 1000;

    PcmStream() = default;
    ~PcmStream();
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    // Opens the device (an ALSA PCM name: "default", "null", "plughw:CARD=x,DEV=0",
    // "file:FILE=/path.wav,FORMAT=wav") for 16-bit playback. False, with a log line, when the
    // device is missing or refuses the format; only 16 bits per sample are supported.
    bool Open(const std::string& device, unsigned channels, unsigned bitsPerSample, unsigned sampleRate);
    enum class WriteResult {
        Played,
        Failed,
        TimedOut
    };

    // Writes count samples (all channels counted) and waits until they have played, at most the
    // block's length plus kWriteMarginMs.
    WriteResult WriteBlock(const int16_t* samples, std::size_t count);
    // Drops what is queued and makes the stream ready for the next write.
    void Reset();
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_pcm != nullptr; }
    [[nodiscard]] unsigned Channels() const { return m_channels; }
    [[nodiscard]] unsigned SampleRate() const { return m_rate; }
    [[nodiscard]] const std::string& Device() const { return m_device; }

private:
    snd_pcm_t* m_pcm{nullptr};
    unsigned m_channels{0};
    unsigned m_rate{0};
    std::string m_device;
};

} // namespace audio
