/*
 * Turns mono samples into two-channel data and opens a PCM stream for that format. ResetData has
 * to come before Open, which uses the channels, depth and rate it stored.
 * ReleaseAudioRenderResources ends the record and adds it to a process-wide count.
 */
#include "services/ultrasonic/AudioClient.h"

#include <atomic>

namespace {

std::unique_ptr<int16_t[]> ToStereo(const int16_t* samples, uint32_t count)
{
    // Widened before doubling so that a large count cannot wrap in 32 bits; {5, 7} becomes {5, 5,
    // 7, 7}.
    auto stereo = std::make_unique<int16_t[]>(static_cast<std::size_t>(count) * 2);
    for (uint32_t i = 0; i < count; ++i) {
        stereo[2 * i] = samples[i];
        stereo[2 * i + 1] = samples[i];
    }
    return stereo;
}

} // namespace

void AudioClient::ResetData(const int16_t* samples, uint32_t count, uint16_t bitsPerSample, uint32_t sampleRate)
{
    // A null pointer becomes an empty signal, so ToStereo never reads through it.
    if (!samples)
        count = 0;
    m_bitsPerSample = bitsPerSample;
    m_sampleRate = sampleRate;
    m_channels = 2;
    m_pPlayData = ToStereo(samples, count);
    m_playDataLen = count * 2;
    m_playDataLeft = m_playDataLen;
}

void AudioClient::ResetZeroData(const int16_t* samples, uint32_t count)
{
    if (!samples)
        count = 0;
    m_pZeroData = ToStereo(samples, count);
    m_zeroDataLen = count * 2;
}

bool AudioClient::Open(const std::string& device)
{
    Close();
    auto format = std::make_unique<AudioStreamFormat>();
    format->channels = m_channels;
    format->sampleRate = m_sampleRate;
    format->bitsPerSample = m_bitsPerSample;
    // Bytes in one frame: two channels of 16 bits give 4.
    format->blockAlign = static_cast<uint16_t>(m_channels * m_bitsPerSample / 8);
    format->bytesPerSecond = format->blockAlign * m_sampleRate;
    m_pWaveFormat = std::move(format);
    auto stream = std::make_unique<audio::PcmStream>();
    if (!stream->Open(device, m_channels, m_bitsPerSample, m_sampleRate))
        return false;
    // Two milliseconds of frames: 48000 / 500 = 96.
    m_playBlockSize = m_sampleRate / 500;
    m_stream = std::move(stream);
    return true;
}

void AudioClient::Close()
{
    m_stream.reset();
}

namespace {
std::atomic<uint64_t> g_releasedRecords{0};
} // namespace

void ReleaseAudioRenderResources(AudioClient& client)
{
    client.m_pZeroData.reset();
    client.m_pPlayData.reset();
    client.m_pWaveFormat.reset();
    client.m_stream.reset();
    // Relaxed order is enough, as the count guards no other data.
    g_releasedRecords.fetch_add(1, std::memory_order_relaxed);
}

uint64_t ReleasedAudioRenderRecordCount()
{
    return g_releasedRecords.load(std::memory_order_relaxed);
}
