/*
 * Plays interleaved 16-bit blocks through ALSA, holding the calling thread until a block has
 * sounded, failed or run out of time. Open stores the handle, channel count and rate, and
 * WriteBlock uses them to turn samples into frames and frames into milliseconds. After a result
 * other than Played, Reset clears the queue for the next block. Nothing here locks, so calls on
 * one stream must not overlap.
 */
#include "audio/PcmStream.h"

#include "bsx/Logging.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <thread>

namespace audio {

PcmStream::~PcmStream()
{
    Close();
}

bool PcmStream::Open(const std::string& device, unsigned channels, unsigned bitsPerSample, unsigned sampleRate)
{
    // The old device is released before the format is checked, so a failed Open leaves the stream
    // closed.
    Close();
    if (bitsPerSample != 16 || channels == 0 || channels > 8 || sampleRate == 0) {
        QBT_LOG(logging::LOG_ERROR) << "audio: unsupported format, channels = " << channels
                                    << ", bits = " << bitsPerSample << ", rate = " << sampleRate;
        return false;
    }
    snd_pcm_t* pcm = nullptr;
    int result = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (result < 0) {
        QBT_LOG(logging::LOG_ERROR) << "audio: cannot open " << device << ": " << snd_strerror(result);
        return false;
    }
    // Half a second of device buffer: enough for any block the player writes at once.
    result =
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, sampleRate, 1, 500000);
    if (result < 0) {
        QBT_LOG(logging::LOG_ERROR) << "audio: " << device << " refuses the format: " << snd_strerror(result);
        // The handle is not in m_pcm yet, so Close would not release it.
        snd_pcm_close(pcm);
        return false;
    }
    m_pcm = pcm;
    m_channels = channels;
    m_rate = sampleRate;
    m_device = device;
    return true;
}

PcmStream::WriteResult PcmStream::WriteBlock(const int16_t* samples, std::size_t count)
{
    if (!m_pcm || !samples || count < m_channels)
        return WriteResult::Failed;
    // ALSA counts frames, one sample per channel: 4410 stereo samples are 2205 frames. Samples
    // after the last whole frame are not played.
    const snd_pcm_uframes_t frames = count / m_channels;
    const auto blockMs = static_cast<long long>(frames) * 1000 / m_rate;
    // One deadline covers both the writing and the playing out: 2205 frames at 44100 Hz last 50
    // ms, so the limit is 1050 ms from now.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(blockMs + static_cast<long long>(kWriteMarginMs));

    snd_pcm_uframes_t written = 0;
    while (written < frames) {
        if (std::chrono::steady_clock::now() > deadline) {
            QBT_LOG(logging::LOG_ERROR) << "audio: block not taken in time on " << m_device;
            return WriteResult::TimedOut;
        }
        // The device may take fewer frames than offered. The pointer moves in samples, hence the
        // factor m_channels, while the length stays in frames.
        snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, samples + written * m_channels, frames - written);
        if (n == -EAGAIN)
            continue;
        if (n < 0) {
            // An underrun between two blocks is expected: the stream is made ready again.
            n = snd_pcm_recover(m_pcm, static_cast<int>(n), 1);
            if (n < 0) {
                QBT_LOG(logging::LOG_ERROR)
                    << "audio: write failed on " << m_device << ": " << snd_strerror(static_cast<int>(n));
                return WriteResult::Failed;
            }
            continue;
        }
        written += static_cast<snd_pcm_uframes_t>(n);
    }
    // Wait until the device has played what is queued.
    for (;;) {
        snd_pcm_sframes_t delay = 0;
        const int state = snd_pcm_state(m_pcm);
        if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_PREPARED)
            break; // drained (underrun) or stopped: nothing more is queued
        if (snd_pcm_delay(m_pcm, &delay) < 0 || delay <= 0)
            break;
        if (state == SND_PCM_STATE_PREPARED) {
            // A block shorter than the start threshold does not start by itself.
            snd_pcm_start(m_pcm);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            QBT_LOG(logging::LOG_ERROR) << "audio: block did not finish in time on " << m_device;
            return WriteResult::TimedOut;
        }
        // Sleeps half the time still queued, kept between 1 and 20 ms: 441 frames at 44100 Hz are
        // 10 ms and give 5, while 4410 frames would give 50 and are cut to 20.
        const long long waitMs = std::max<long long>(1, static_cast<long long>(delay) * 1000 / m_rate / 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(waitMs, 20)));
    }
    return WriteResult::Played;
}

void PcmStream::Reset()
{
    if (!m_pcm)
        return;
    // Dropping stops the stream at once, and it takes no new samples until it is prepared again.
    snd_pcm_drop(m_pcm);
    snd_pcm_prepare(m_pcm);
}

void PcmStream::Close()
{
    if (!m_pcm)
        return;
    snd_pcm_drop(m_pcm);
    const int result = snd_pcm_close(m_pcm);
    if (result < 0)
        QBT_LOG(logging::LOG_WARNING) << "audio: close of " << m_device << " failed: " << snd_strerror(result);
    // A null handle makes a second Close do nothing. m_device is kept, so Device() still names the
    // last device opened.
    m_pcm = nullptr;
    m_channels = 0;
    m_rate = 0;
}

} // namespace audio
