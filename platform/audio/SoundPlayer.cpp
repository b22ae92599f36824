/*
 * Plays queued sound files in order on one worker thread. Play adds a path under m_lock and wakes
 * Run, which takes the paths out one by one and hands each to PlayOne without holding the lock.
 * PlayOne decodes the file with ReadWavFile, then either records it or writes it to the PcmStream
 * that Run owns. The lock guards the queue, the busy and stop flags and the list of played clips,
 * while the stream needs none because only the worker touches it.
 */
#include "audio/SoundPlayer.h"

#include "audio/PcmStream.h"
#include "bsx/FileName.h"
#include "bsx/Logging.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace audio {

namespace {

// Built byte by byte, so neither the host's byte order nor alignment matters: 44 AC 00 00 gives
// 0xAC44, which is 44100. Each byte is widened before its shift to keep the top one out of the
// sign bit.
uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Sounds are short; a file larger than this is not one of ours.
constexpr std::size_t kMaxFileBytes = 8u << 20;

} // namespace

bool ReadWavFile(const std::string& path, SoundClip& clip)
{
    // Emptied first, so a failed read leaves nothing of an earlier sound in the clip.
    clip = SoundClip{};
    // A FIFO or a folder in its place is refused without waiting, a file past the bound unread.
    std::string contents;
    const Bsx::FileRead read = Bsx::ReadRegularFile(path, contents, nullptr, 0, kMaxFileBytes);
    if (read != Bsx::FileRead::Read) {
        if (read != Bsx::FileRead::NotRegular && read != Bsx::FileRead::TooLarge)
            QBT_LOG(logging::LOG_ERROR) << "audio: cannot read the sound " << path;
        return false;
    }
    const std::vector<unsigned char> bytes(contents.begin(), contents.end());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        QBT_LOG(logging::LOG_ERROR) << "audio: " << path << " is not a WAVE file";
        return false;
    }
    bool haveFormat = false;
    unsigned format = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Le32(&bytes[at + 4]);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap, whereas
        // adding size to body could where size_t has 32 bits. A chunk claiming more bytes than
        // remain ends the search.
        if (size > bytes.size() - body)
            break;
        // The last field read ends at byte 16 of the body, so a shorter chunk is passed over like
        // an unknown one.
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            format = Le16(&bytes[body]);
            clip.channels = Le16(&bytes[body + 2]);
            clip.sampleRate = Le32(&bytes[body + 4]);
            clip.bitsPerSample = Le16(&bytes[body + 14]);
            haveFormat = true;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && haveFormat) {
            // Format 1 is plain PCM. The zero checks matter to callers, which divide by the
            // channel count and the rate.
            if (format != 1 || clip.bitsPerSample != 16 || clip.channels == 0 || clip.sampleRate == 0)
                break;
            clip.samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<int16_t>(Le16(&bytes[body + 2 * i]));
            return true;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a 5-byte body at 20
        // puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    QBT_LOG(logging::LOG_ERROR) << "audio: " << path << " holds no 16-bit PCM samples";
    clip = SoundClip{};
    return false;
}

SoundPlayer::SoundPlayer(Backend backend, std::string device) : m_backend(backend), m_device(std::move(device))
{
    // Started in the body, when the lock, the queue and the flags that Run uses have been
    // constructed.
    m_thread = std::thread([this] { Run(); });
}

SoundPlayer::~SoundPlayer()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set under the lock, so the worker cannot miss it between testing its wait condition and
        // falling asleep.
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

SoundPlayer::Backend SoundPlayer::BackendFromEnvironment()
{
    const char* chosen = std::getenv("QBT_AUDIO_BACKEND");
    if (chosen && std::strcmp(chosen, "null") == 0)
        return Backend::Null;
    if (chosen && std::strcmp(chosen, "alsa") == 0)
        return Backend::Alsa;
    // Reached when the variable is unset or holds some other value; a recognised value wins over
    // QBT_TEST.
    return std::getenv("QBT_TEST") ? Backend::Null : Backend::Alsa;
}

bool SoundPlayer::Play(const std::string& path)
{
    if (path.empty())
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only waiting sounds count: the one being played has left the queue, so 16 can wait
        // behind it.
        if (m_stop || m_queue.size() >= kMaxQueued)
            return false;
        m_queue.push_back(path);
    }
    m_wake.notify_one();
    return true;
}

std::vector<SoundPlayer::Played> SoundPlayer::PlayedClips() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_played;
}

void SoundPlayer::ClearPlayedClips()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_played.clear();
}

bool SoundPlayer::WaitUntilIdle(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // An empty queue is not enough, because Run removes a path before playing it; m_busy covers
    // that last sound.
    return m_idle.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_queue.empty() && !m_busy; });
}

void SoundPlayer::Run()
{
    PcmStream stream;
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        if (m_queue.empty()) {
            m_busy = false;
            m_idle.notify_all();
            // Nothing waits: the device goes back to the others.
            if (stream.IsOpen()) {
                // Closing can take time, so Play must not be kept waiting on the lock meanwhile. A
                // path may arrive during the close, hence the fresh look at the queue afterwards.
                guard.unlock();
                stream.Close();
                guard.lock();
                continue;
            }
            m_wake.wait(guard, [this] { return m_stop || !m_queue.empty(); });
        }
        if (m_stop)
            break;
        if (m_queue.empty())
            continue;
        const std::string path = m_queue.front();
        m_queue.pop_front();
        m_busy = true;
        guard.unlock();
        PlayOne(path, stream);
        guard.lock();
    }
    m_busy = false;
    m_idle.notify_all();
}

void SoundPlayer::PlayOne(const std::string& path, PcmStream& stream)
{
    SoundClip clip;
    if (!ReadWavFile(path, clip))
        return;
    const std::size_t frames = clip.samples.size() / clip.channels;
    if (m_backend == Backend::Null) {
        // Run has released m_lock before this call; the mutex is not recursive, so holding it
        // there would deadlock here.
        std::lock_guard<std::mutex> guard(m_lock);
        m_played.push_back(Played{path, frames});
        return;
    }
    // Sounds that follow each other in the same channel count and rate share the open device. The
    // sample size needs no comparison, as ReadWavFile accepts only 16 bits.
    if (!stream.IsOpen() || stream.Channels() != clip.channels || stream.SampleRate() != clip.sampleRate) {
        if (!stream.Open(m_device, clip.channels, clip.bitsPerSample, clip.sampleRate))
            return;
    }
    // After a failure the stream stays open but emptied, so the next sound does not queue behind
    // the remains of this one.
    if (stream.WriteBlock(clip.samples.data(), frames * clip.channels) != PcmStream::WriteResult::Played)
        stream.Reset();
}

} // namespace audio
