/*
 * Covers the path of a sound from a WAV file on disk, through the reader, to the player's
 * back-end. The tests write their own waves and compare what was decoded, recorded or sent to an
 * ALSA file device with the same generated ramp. Play queues a path and playback goes on after it
 * returns, so results are looked at after WaitUntilIdle. The last test changes process-wide
 * environment variables, which the back-end choice reads.
 */
#include "audio/SoundPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bounds the wait, so a player that never goes idle fails the test and does not hang it.
constexpr unsigned kSoundWithinMs = 10000;

struct SoundFolder {
    SoundFolder()
    {
        char pattern[] = "/tmp/qbt_sound_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~SoundFolder() { fs::remove_all(path); }
    std::string path;
};

// Low byte first, as RIFF requires: 8000 is 0x1F40 and is written as 0x40, 0x1F.
void PutLe16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutLe32(std::string& out, uint32_t v)
{
    PutLe16(out, static_cast<uint16_t>(v & 0xFFFF));
    PutLe16(out, static_cast<uint16_t>(v >> 16));
}

// A RIFF/WAVE file of 16-bit mono samples at 8 kHz, with an extra chunk before "data" as some
// editors write one.
std::string WriteWav(const std::string& path, const std::vector<int16_t>& samples, uint16_t bits = 16)
{
    // The samples are encoded first because the size of the data chunk stands in front of them.
    std::string data;
    for (int16_t s : samples)
        PutLe16(data, static_cast<uint16_t>(s));
    std::string body = "WAVE";
    body += "fmt ";
    // The fmt fields in order: 16 bytes long, PCM, one channel, 8000 frames and 16000 bytes a
    // second, 2 bytes a frame. The bits argument changes just the last field; samples are still
    // written as two bytes.
    PutLe32(body, 16);
    PutLe16(body, 1);
    PutLe16(body, 1);
    PutLe32(body, 8000);
    PutLe32(body, 8000 * 2);
    PutLe16(body, 2);
    PutLe16(body, bits);
    body += "LIST";
    // The chunk's size is 3, but RIFF chunks start on even offsets, so a pad byte follows that the
    // size does not count. A reader that skips just 3 bytes misses the "data" tag by one.
    PutLe32(body, 3);
    body += "abc";
    body.push_back('\0');
    body += "data";
    PutLe32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    // The RIFF size leaves out its own 8-byte head. For 240 samples it is 4 + 24 + 12 + 8 + 480 =
    // 528.
    PutLe32(file, static_cast<uint32_t>(body.size()));
    file += body;
    std::ofstream(path, std::ios::binary) << file;
    return path;
}

// Steps of 37 from -4000 give both signs and make a shifted or lost sample visible. Up to 994
// samples fit in 16 bits; the longest used here, 960, ends at 31483.
std::vector<int16_t> Ramp(int count)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(static_cast<int16_t>(i * 37 - 4000));
    return samples;
}

} // namespace

TEST(SoundFileTest, ReadsPcmWavesAndRefusesTheRest)
{
    SoundFolder dir;
    audio::SoundClip clip;
    ASSERT_TRUE(audio::ReadWavFile(WriteWav(dir.path + "/tone.wav", Ramp(240)), clip));
    EXPECT_EQ(clip.channels, 1u);
    EXPECT_EQ(clip.sampleRate, 8000u);
    EXPECT_EQ(clip.samples, Ramp(240));
    struct Case {
        const char* name;
        std::string path;
    } refused[] = {
        {"missing", dir.path + "/none.wav"},
        {"8-bit samples", WriteWav(dir.path + "/eight.wav", Ramp(10), 8)},
        {"not a wave", dir.path + "/text.wav"},
    };
    // Written before the loop reads it; it starts with the RIFF tag, so checking that tag alone
    // would not be enough to refuse it.
    std::ofstream(dir.path + "/text.wav") << "RIFF, but only words";
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(audio::ReadWavFile(c.path, clip));
        // The clip still held the 240 samples of the good file, so a failed read has to clear
        // them.
        EXPECT_TRUE(clip.samples.empty());
    }
}

// The null back-end records each sound it played, in the order asked; a file it cannot read is
// skipped and the next still plays.
TEST(SoundPlayerTest, NullBackendRecordsWhatItPlayedInOrder)
{
    SoundFolder dir;
    const std::string a = WriteWav(dir.path + "/a.wav", Ramp(960));
    const std::string b = WriteWav(dir.path + "/b.wav", Ramp(480));
    audio::SoundPlayer player(audio::SoundPlayer::Backend::Null);
    // An empty path is refused at once, while a missing file is accepted by Play and dropped
    // later, when its turn comes.
    EXPECT_FALSE(player.Play(""));
    for (const std::string& path : {a, dir.path + "/missing.wav", b, a})
        EXPECT_TRUE(player.Play(path));
    ASSERT_TRUE(player.WaitUntilIdle(kSoundWithinMs));
    const std::vector<audio::SoundPlayer::Played> played = player.PlayedClips();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].path, a);
    EXPECT_EQ(played[0].frames, 960u);
    EXPECT_EQ(played[1].path, b);
    EXPECT_EQ(played[1].frames, 480u);
    EXPECT_EQ(played[2].path, a);
}

// On ALSA the samples reach the device: a file device writes them into a wave of its own.
TEST(SoundPlayerTest, AlsaBackendPlaysTheSamplesOnTheDevice)
{
    SoundFolder dir;
    const std::string tone = WriteWav(dir.path + "/tone.wav", Ramp(800));
    const std::string out = dir.path + "/out.wav";
    {
        // The player is destroyed at the end of this block, before the device's output file is
        // read.
        audio::SoundPlayer player(audio::SoundPlayer::Backend::Alsa, "file:FILE=" + out + ",FORMAT=wav");
        ASSERT_TRUE(player.Play(tone));
        ASSERT_TRUE(player.WaitUntilIdle(kSoundWithinMs));
        EXPECT_TRUE(player.PlayedClips().empty()) << "only the null back-end records";
    }
    audio::SoundClip written;
    ASSERT_TRUE(audio::ReadWavFile(out, written));
    // The output may be longer than the clip, so the comparison takes its first 800 samples.
    ASSERT_GE(written.samples.size(), 800u);
    EXPECT_EQ(std::vector<int16_t>(written.samples.begin(), written.samples.begin() + 800), Ramp(800));
}

TEST(SoundPlayerTest, TheEnvironmentChoosesTheBackend)
{
    const char* savedTest = std::getenv("QBT_TEST");
    // The value is copied because setenv may invalidate the pointer from getenv; the pointer is
    // then used just to tell unset from empty.
    const std::string keptTest = savedTest ? savedTest : "";
    // QBT_AUDIO_BACKEND wins when set. Without it, QBT_TEST=1 selects the null back-end, and with
    // neither set it is ALSA.
    struct Case {
        const char* test;
        const char* backend;
        audio::SoundPlayer::Backend expected;
    } cases[] = {
        {"1", nullptr, audio::SoundPlayer::Backend::Null},
        {"1", "alsa", audio::SoundPlayer::Backend::Alsa},
        {nullptr, nullptr, audio::SoundPlayer::Backend::Alsa},
        {nullptr, "null", audio::SoundPlayer::Backend::Null},
    };
    for (const Case& c : cases) {
        c.test ? setenv("QBT_TEST", c.test, 1) : unsetenv("QBT_TEST");
        c.backend ? setenv("QBT_AUDIO_BACKEND", c.backend, 1) : unsetenv("QBT_AUDIO_BACKEND");
        EXPECT_EQ(audio::SoundPlayer::BackendFromEnvironment(), c.expected);
    }
    unsetenv("QBT_AUDIO_BACKEND");
    savedTest ? setenv("QBT_TEST", keptTest.c_str(), 1) : unsetenv("QBT_TEST");
}
