/*
 * Plays blocks of 16-bit samples on one chosen speaker and smooths the level changes between them.
 * A device and samples are set first, then Open starts the stream, and each Play call picks or
 * shapes one block and passes it to WriteAndWait. The peak and content of the last block carry
 * over between calls, so that a start can glide from the old level and a fade-out can reuse what
 * was last played. The lock covers the device id, name and format, not the sample buffers.
 */
#include "services/ultrasonic/WaveOutDevice.h"

#include "bsx/Logging.h"

#include <algorithm>
#include <utility>

namespace {
constexpr const char* kWaveOutDevicePrefix = "[WinQBT]Class WaveOutDevice: ";
}

WaveOutDevice::~WaveOutDevice()
{
    Close();
}

// Returns true only when the id or name changed. An open stream stays on its old device until Open
// runs again.
bool WaveOutDevice::SetDevice(const std::string& deviceId, const Bsx::CStringT& name)
{
    Bsx::CAutoLock guard(m_lock);
    if (deviceId == m_deviceId && name == m_deviceName)
        return false;
    m_deviceId = deviceId;
    m_deviceName = name;
    return true;
}

std::string WaveOutDevice::GetDeviceId() const
{
    Bsx::CAutoLock guard(m_lock);
    return m_deviceId;
}

bool WaveOutDevice::Open()
{
    Close();
    std::string id;
    Bsx::CStringT name;
    UltrasoundFormat format;
    {
        // Copies the settings so that the lock is not held while the device opens.
        Bsx::CAutoLock guard(m_lock);
        id = m_deviceId;
        name = m_deviceName;
        format = m_format;
    }
    if (id.empty() || name.empty()) {
        QBT_LOG(logging::LOG_WARNING) << kWaveOutDevicePrefix << "No predefined device found. No ultrasound play";
        return false;
    }
    // The low 16 bits hold the channel count and the high 16 the sample width: 0x00100001 gives 1
    // channel and 16 bits.
    const auto channels = static_cast<unsigned>(format.channelsAndBits & 0xFFFF);
    const auto bits = static_cast<unsigned>((static_cast<uint32_t>(format.channelsAndBits) >> 16) & 0xFFFF);
    QBT_LOG(logging::LOG_INFO) << kWaveOutDevicePrefix << "open device id = " << id
                               << ", name = " << Bsx::WideToUtf8(name);
    if (!m_stream.Open(id, channels, bits, static_cast<unsigned>(format.sampleRate))) {
        // The chosen speaker is gone or refuses the signal: stay silent rather than play elsewhere.
        QBT_LOG(logging::LOG_WARNING) << kWaveOutDevicePrefix << "open failed, no ultrasound play on " << id;
        return false;
    }
    m_rampPending = true;
    m_blocksSinceOpen = 0;
    return true;
}

void WaveOutDevice::Close()
{
    m_stream.Close();
}

void WaveOutDevice::SetSamples(std::vector<int16_t> samples, UltrasoundFormat format)
{
    m_samples = std::move(samples);
    Bsx::CAutoLock guard(m_lock);
    m_format = format;
}

void WaveOutDevice::SetNeutralSignal(std::vector<int16_t> samples)
{
    m_neutral = std::move(samples);
}

int16_t WaveOutDevice::PeakOf(const std::vector<int16_t>& block)
{
    // Starting from 0 means an empty or wholly negative block has peak 0.
    int16_t peak = 0;
    for (const int16_t sample : block)
        peak = std::max(peak, sample);
    return peak;
}

void WaveOutDevice::FadeOut(std::vector<int16_t>& block)
{
    const double n = static_cast<double>(block.size());
    // The gain falls linearly: four samples of 1000 become 1000, 750, 500 and 250. An empty block
    // skips the loop, so n = 0 never divides.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<int16_t>(static_cast<double>(block[i]) * (1.0 - static_cast<double>(i) / n));
}

std::vector<int16_t> WaveOutDevice::MakeTransitionBlock(std::vector<int16_t> block, bool& write)
{
    write = true;
    if (m_neutral.empty()) {
        QBT_LOG(logging::LOG_WARNING) << kWaveOutDevicePrefix << "got fade out action but no zero buffer";
        return block;
    }
    const int16_t peak = PeakOf(block);
    // A silent block, or one at the level already playing, needs no bridge; Play then reports
    // success without writing.
    if (peak <= 0 || peak == m_lastPeak) {
        m_lastPeak = peak;
        write = false;
        return {};
    }
    const double ratio = static_cast<double>(m_lastPeak) / static_cast<double>(peak);
    if (ratio >= 0.9 && ratio <= 1.1) {
        m_lastPeak = peak;
        return block;
    }
    // The glide is shaped from the neutral signal, not from the new samples. With a last peak of
    // 500 and a new one of 1000, ratio is 0.5 and the gain climbs from 0.5 through 0.75 halfway
    // towards 1. After a fade-out the last peak is 0, so it rises from silence.
    std::vector<int16_t> glide = m_neutral;
    const double n = static_cast<double>(glide.size());
    for (std::size_t i = 0; i < glide.size(); ++i) {
        const double gain = 1.0 + (ratio - 1.0) * (1.0 - static_cast<double>(i) / n);
        glide[i] = static_cast<int16_t>(static_cast<double>(glide[i]) * gain);
    }
    m_lastPeak = peak;
    return glide;
}

bool WaveOutDevice::Play(int action)
{
    if (!m_stream.IsOpen())
        return false;
    // Counts Play calls since Open, including those that write nothing; the first kMutedBlocks of
    // them stay muted.
    if (m_rampPending && ++m_blocksSinceOpen > kMutedBlocks)
        m_rampPending = false;

    std::vector<int16_t> block;
    if (action == kFadeOut) {
        block = std::move(m_lastBlock);
        // A moved-from vector has unspecified content, so it is emptied explicitly; if the write
        // then fails, no block remains to fade.
        m_lastBlock.clear();
        if (block.empty()) {
            QBT_LOG(logging::LOG_INFO) << kWaveOutDevicePrefix << "got fade out action but no last buffer";
            return true;
        }
        FadeOut(block);
        m_lastPeak = 0;
    } else {
        if (m_samples.empty()) {
            QBT_LOG(logging::LOG_WARNING) << kWaveOutDevicePrefix << "no buf available";
            return false;
        }
        block = m_samples;
        if (action == kStart) {
            bool write = true;
            block = MakeTransitionBlock(std::move(block), write);
            if (!write)
                return true;
        } else {
            m_lastPeak = PeakOf(block);
        }
    }
    return WriteAndWait(std::move(block));
}

bool WaveOutDevice::WriteAndWait(std::vector<int16_t> block)
{
    std::vector<int16_t> silent;
    const std::vector<int16_t>* toWrite = &block;
    if (m_rampPending) {
        // The settling blocks keep their length but carry no sound.
        silent.assign(block.size(), 0);
        toWrite = &silent;
    }
    switch (m_stream.WriteBlock(toWrite->data(), toWrite->size())) {
    case audio::PcmStream::WriteResult::Played:
        // Keeps the intended block even when silence was written in its place, so a later fade-out
        // starts from real samples.
        m_lastBlock = std::move(block);
        return true;
    case audio::PcmStream::WriteResult::TimedOut:
        QBT_LOG(logging::LOG_ERROR) << kWaveOutDevicePrefix << "block did not finish in time, closing the device";
        // Once closed, Play returns false until Open succeeds again, whereas a plain write failure
        // leaves the stream open.
        Close();
        m_lastBlock.clear();
        return false;
    case audio::PcmStream::WriteResult::Failed:
        break;
    }
    QBT_LOG(logging::LOG_ERROR) << kWaveOutDevicePrefix << "write failed";
    return false;
}
