/*
 * Exercises the ALSA side of the audio layer without a sound card. Card listing reads a small proc
 * tree written to a temporary folder, the watcher polls a list the test edits, and playback goes
 * to ALSA's null and file devices. The file device closes the loop, since its WAV is read back and
 * compared with the samples sent. Device strings such as plughw:CARD=Audio,DEV=0 link the parts:
 * listing produces them, streams open them and the mixer derives its card from them.
 */
#include "audio/AudioDevices.h"
#include "audio/MixerVolume.h"
#include "audio/PcmStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A private folder removed at the end of the test.
struct TempFolder {
    TempFolder()
    {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/qbt_audio_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { fs::remove_all(path); }
    void Write(const std::string& relative, const std::string& text) const
    {
        // An ofstream does not create directories, so asound/card0 must exist before
        // asound/card0/id can be written.
        fs::create_directories(fs::path(path + "/" + relative).parent_path());
        std::ofstream(path + "/" + relative) << text;
    }
    std::string path;
};

std::vector<int16_t> ReadWavSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    // 44 bytes is the plain WAV header: 12 for RIFF, 24 for fmt and 8 for the data chunk's head. A
    // shorter file yields no samples.
    if (bytes.size() < 44)
        return samples;
    // Samples are little-endian, and the bytes go through uint8_t so that a negative char does not
    // spread its sign: 0x20, 0xFE gives 0xFE20, which is -480. An odd last byte is dropped.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return samples;
}

} // namespace

TEST(AudioDevicesTest, UsbInstancePathFromUsbid)
{
    // Both ids need four hex digits; lower-case ones come out upper-case, as in a017 to A017.
    // Anything else gives an empty path.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"046d:0874", "USB\\VID_046D&PID_0874\\card1"},
        {"17EF:a017", "USB\\VID_17EF&PID_A017\\card1"},
        {"46d:874", ""},
        {"zzzz:0874", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(audio::UsbInstancePath(c.text, 1), c.expected) << c.text;
}

TEST(AudioDevicesTest, ListsCardsOfTheProcTree)
{
    TempFolder root;
    // The display name is the text after " - ". Card 0 gets no usbid file, so its instance path
    // falls back to SND\card0.
    root.Write("asound/cards", " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                               "                      HDA Intel PCH at 0xf7f10000 irq 32\n"
                               " 1 [Audio          ]: USB-Audio - Logitech Tap Audio\n");
    root.Write("asound/card0/id", "PCH\n");
    root.Write("asound/card1/id", "Audio\n");
    root.Write("asound/card1/usbid", "046d:0874\n");
    root.Write("asound/card7/usbid", "046d:0874\n"); // no id: skipped
    const std::vector<audio::RenderDevice> devices = audio::ListRenderDevices(root.path);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, "plughw:CARD=PCH,DEV=0");
    EXPECT_EQ(devices[0].name, "HDA Intel PCH");
    EXPECT_EQ(devices[0].instancePath, "SND\\card0");
    EXPECT_EQ(devices[1].name, "Logitech Tap Audio");
    EXPECT_EQ(devices[1].instancePath, "USB\\VID_046D&PID_0874\\card1");
    EXPECT_TRUE(audio::ListRenderDevices(root.path + "/missing").empty());
}

TEST(AudioDevicesTest, WatcherNoticesDevicesComingAndGoing)
{
    std::vector<audio::RenderDevice> now;
    // The lambda captures the list by reference, so edits to it show at the next Poll.
    audio::DeviceWatcher watcher([&now] { return now; });
    int calls = 0;
    watcher.SetListener([&calls] { ++calls; });
    EXPECT_FALSE(watcher.Poll()) << "the first look only records";
    now.push_back({"plughw:CARD=Audio,DEV=0", "Tap", "USB\\VID_046D&PID_0874\\card1"});
    EXPECT_TRUE(watcher.Poll());
    EXPECT_FALSE(watcher.Poll());
    now.clear();
    EXPECT_TRUE(watcher.Poll());
    // Adding and removing the device make two calls; the first look and the unchanged poll make
    // none.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(watcher.Start(1000));
    watcher.Stop();
    EXPECT_FALSE(watcher.IsRunning());
}

TEST(PcmStreamTest, NullDevicePlaysAndMissingDeviceFails)
{
    audio::PcmStream stream;
    ASSERT_TRUE(stream.Open("null", 1, 16, 48000));
    const std::vector<int16_t> block(480, 1000);
    EXPECT_EQ(stream.WriteBlock(block.data(), block.size()), audio::PcmStream::WriteResult::Played);
    EXPECT_EQ(stream.WriteBlock(block.data(), block.size()), audio::PcmStream::WriteResult::Played);
    stream.Close();
    EXPECT_EQ(stream.WriteBlock(block.data(), block.size()), audio::PcmStream::WriteResult::Failed);
    EXPECT_FALSE(stream.Open("plughw:CARD=NoSuchCard,DEV=0", 1, 16, 48000));
    EXPECT_FALSE(stream.Open("null", 1, 8, 48000)) << "only 16-bit samples";
}

TEST(PcmStreamTest, FilePcmWritesTheSamplesToAWav)
{
    TempFolder folder;
    const std::string wav = folder.path + "/out.wav";
    {
        // The stream lives in an inner block so that it is destroyed, and the file finished,
        // before the WAV is read.
        audio::PcmStream stream;
        ASSERT_TRUE(stream.Open("file:FILE=" + wav + ",FORMAT=wav", 2, 16, 48000));
        std::vector<int16_t> block;
        // With two channels these 960 interleaved samples are 480 frames; WriteBlock is given the
        // sample count.
        for (int i = 0; i < 960; ++i)
            block.push_back(static_cast<int16_t>(i - 480));
        ASSERT_EQ(stream.WriteBlock(block.data(), block.size()), audio::PcmStream::WriteResult::Played);
    }
    const std::vector<int16_t> samples = ReadWavSamples(wav);
    ASSERT_EQ(samples.size(), 960u);
    EXPECT_EQ(samples.front(), -480);
    EXPECT_EQ(samples.back(), 479);
}

TEST(MixerVolumeTest, MissingCardHasNoVolume)
{
    audio::MixerVolume mixer;
    EXPECT_FALSE(mixer.Open("hw:CARD=NoSuchCard"));
    float level = 0;
    audio::VolumeRange range;
    EXPECT_FALSE(mixer.GetLevel(level));
    EXPECT_FALSE(mixer.GetRange(range));
    EXPECT_FALSE(mixer.SetLevel(0));
    // The mixer belongs to the card, so the plug prefix and the device number are dropped; a name
    // without a card maps to "default".
    EXPECT_EQ(audio::MixerCardOf("plughw:CARD=Audio,DEV=0"), "hw:CARD=Audio");
    EXPECT_EQ(audio::MixerCardOf("null"), "default");
}
