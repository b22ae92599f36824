#pragma once

// Short sounds from files (key tones): 16-bit PCM WAV files played one after another on a thread
// of the player's own, so the caller (the UI thread) never waits for a file or a device. Play
// queues the file and returns at once; the thread reads it, opens the device when it has none,
// plays it, and lets the device go once the queue is empty.
//
// Back-ends: ALSA on a device (default "default"); or the null back-end, which plays nothing and
// records what it would have played (chosen when QBT_AUDIO_BACKEND=null, or QBT_TEST is set and
// QBT_AUDIO_BACKEND is not "alsa").

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audio {

class PcmStream;

// A sound file read into memory.
struct SoundClip {
    unsigned channels{0};
    unsigned bitsPerSample{0};
    unsigned sampleRate{0};
    std::vector<int16_t> samples; // interleaved
};

// Reads a RIFF/WAVE file of 16-bit PCM samples; false (with a log line) for anything else.
bool ReadWavFile(const std::string& path, SoundClip& clip);

class SoundPlayer {
public:
    enum class Backend {
        Alsa,
        Null
    };
    // What the null back-end played: the file and its length in frames.
    struct Played {
        std::string path;
        std::size_t frames{0};
    };

    // More waiting sounds than this are dropped: a finger faster than the tones loses tones, not time.
    static constexpr std::size_t kMaxQueued = 16;

    explicit SoundPlayer(Backend backend, std::string device = "default");
    // Ends the thread; sounds still waiting are dropped, the one playing ends first.
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // The back-end the environment chooses (see above).
    [[nodiscard]] static Backend BackendFromEnvironment();

    // Queues the file; false when the path is empty or the queue is full.
    bool Play(const std::string& path);

    // Null back-end: what was played, in order.
    [[nodiscard]] std::vector<Played> PlayedClips() const;
    void ClearPlayedClips();
    // Waits until every queued sound has played, at most timeoutMs; false on time-out (tests).
    bool WaitUntilIdle(unsigned timeoutMs);

private:
    void Run();
    void PlayOne(const std::string& path, PcmStream& stream);

    const Backend m_backend;
    const std::string m_device;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::string> m_queue;
    bool m_busy{false};
    bool m_stop{false};
    std::vector<Played> m_played;
    std::thread m_thread;
};

} // namespace audio
