/*
 * Drives the ultrasonic signal code from the decision to play down to the samples that reach a
 * speaker. The fixture hands the player an environment of lambdas, so generated codes, the speaker
 * list and the mixer come from fixture members that a test can change and inspect. The decision
 * tests set the shared QBTAppData and QBTStateMachine singletons first, then trigger a check and
 * read the queued commands. The device tests shape blocks directly or play them into a WAV file
 * through ALSA's file plugin and read the samples back. The remaining tests count how often
 * buffers and render records are released.
 */
#include "ServicesFixture.h"

#include "core/QBTKeyConstants.h"
#include "services/ultrasonic/AudioClient.h"
#include "services/ultrasonic/QBTUltraSonicPlayer.h"
#include "services/ultrasonic/WaveOutDevice.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The first member packs two values: 16 in the high half and 1 in the low half.
constexpr UltrasoundFormat kMono48k{(16 << 16) | 1, 48000};

// Alternates +level and -level, so the block's peak is level, even indexes are positive and odd
// ones negative. Assertions elsewhere pick even indexes for that reason. The default 480 samples
// last 10 ms at 48000 Hz.
std::vector<int16_t> Block(int16_t level, std::size_t n = 480)
{
    std::vector<int16_t> block(n);
    for (std::size_t i = 0; i < n; ++i)
        block[i] = static_cast<int16_t>(i % 2 ? -level : level);
    return block;
}

// Returns an empty vector when the file cannot be opened, so callers check the size before they
// index.
std::vector<int16_t> ReadWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    // Skips a 44-byte WAV header without parsing it; an odd last byte is dropped. The uint8_t
    // casts stop sign extension: bytes C0 E0 give 0xE0C0, which is -8000, whereas a signed low
    // byte would overwrite the high one.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return samples;
}

// Kept outside FakeVolume because makeVolume hands out a new object per call, and the log has to
// collect what all of them did.
struct VolumeLog {
    std::vector<std::string> opened;
    std::vector<float> levels;
};

class FakeVolume final : public IUltrasoundVolume {
public:
    explicit FakeVolume(VolumeLog& log) : m_log(log) {}
    bool Open(const std::string& id) override
    {
        m_log.opened.push_back(id);
        return true;
    }
    bool GetRange(audio::VolumeRange& range) override
    {
        // The 6.0 is the level a speaker is expected to be raised to, and the -20.0 from GetLevel
        // is the one expected back afterwards.
        range = {-60.0f, 6.0f, 0.5f};
        return true;
    }
    bool GetLevel(float& level) override
    {
        level = -20.0f;
        return true;
    }
    bool SetLevel(float level) override
    {
        m_log.levels.push_back(level);
        return true;
    }

private:
    // Held by reference, so the log must outlive the fake; it is a fixture member.
    VolumeLog& m_log;
};

// The hardware path carries the vendor and product ids that whitelist matching looks for. The
// default id names ALSA's null PCM, which discards what is written.
audio::RenderDevice Tap(const std::string& id = "null")
{
    return {id, "Logitech Tap Audio", "USB\\VID_046D&PID_0874\\card1"};
}

} // namespace

class UltrasonicTest : public ServicesFixture {
protected:
    // The lambdas capture the fixture, so a player must be destroyed before it; tests hold players
    // in locals, which end with the test body.
    std::unique_ptr<QBTUltraSonicPlayer> MakePlayer()
    {
        QBTUltraSonicPlayer::Environment env;
        env.generate = [this](const Bsx::CStringT& code, int action, std::vector<int16_t>& samples,
                              UltrasoundFormat& format) {
            // Logged before the refusal check, so a refused request counts as a generation too. An
            // empty code with action 8 is logged as "/8".
            generated.push_back(Bsx::WideToUtf8(code) + "/" + std::to_string(action));
            if (refuse)
                return false;
            // Code 000000 gets a quiet block at level 1000; any other code, the empty one
            // included, gets codeLevel as it stands at the time of the call.
            samples = code == L"000000" ? Block(1000) : Block(codeLevel);
            format = kMono48k;
            return true;
        };
        env.listDevices = [this] { return devices; };
        env.makeVolume = [this] { return std::make_unique<FakeVolume>(volume); };
        env.watchPeriodMs = 0;
        return QBTUltraSonicPlayer::Create(std::move(env));
    }
    // Replaces the whole sharing status with a default one that carries just this code.
    static void SetCode(const std::string& code)
    {
        SharingStatus status;
        status.proximityCode = code;
        QBTAppData::GetInstance()->SetSharingStatus(status);
    }

    std::vector<std::string> generated;
    std::vector<audio::RenderDevice> devices;
    VolumeLog volume;
    int16_t codeLevel{8000};
    bool refuse{false};
};

// Each row writes all of its inputs, because the singletons keep their values from one row to the
// next. The expected results separate "queue a stop" from "queue nothing": a player disabled by
// program stays silent in the queue, while a login that disables ultrasound produces a stop.
TEST_F(UltrasonicTest, PlayDecision)
{
    struct Case {
        const char* name;
        bool enabled, loginDisabled, joinOnly, silent;
        const char* code;
        int state;
        std::vector<uint32_t> commands;
        size_t generations;
    } cases[] = {
        {"plays a code in a meeting", true, false, false, false, "123456", 7, {kUltrasoundReset | kUltrasoundStart}, 1},
        {"disabled by program: nothing", false, false, false, false, "123456", 7, {}, 0},
        {"ultrasound switched off: stop", true, true, false, false, "123456", 7, {kUltrasoundStop}, 0},
        {"join-only mode: stop", true, false, true, false, "123456", 7, {kUltrasoundStop}, 0},
        {"silent with no code: stop", true, false, false, true, "", 7, {kUltrasoundStop}, 0},
        {"no code: nothing", true, false, false, false, "", 7, {}, 0},
        {"silent with a code: nothing", true, false, false, true, "123456", 7, {}, 0},
        {"state 4 never plays", true, false, false, false, "123456", 4, {}, 0},
        {"state 5 plays", true, false, false, false, "123456", 5, {kUltrasoundReset | kUltrasoundStart}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so the log would otherwise carry over from the
        // previous row.
        generated.clear();
        auto player = MakePlayer();
        player->SetEnabledByProgram(c.enabled);
        LoginInfo login;
        login.ultrasonicDisabled = c.loginDisabled;
        QBTAppData::GetInstance()->SetLoginInfo(login);
        QBTAppData::GetInstance()->SetBoolValue(c.joinOnly, QBTKeyConstants::Key_IsJoinOnlyMode);
        QBTParticipantsUtil::GetInstance()->silentMode = c.silent;
        SetCode(c.code);
        QBTStateMachine::GetInstance()->SetState(c.state);
        // Drains whatever the setup above may have queued, so that the comparison covers
        // CheckPlayUltrasound alone.
        player->TakeQueuedCommands();
        player->CheckPlayUltrasound();
        EXPECT_EQ(player->TakeQueuedCommands(), c.commands);
        EXPECT_EQ(generated.size(), c.generations);
    }
}

TEST_F(UltrasonicTest, SameCodeGeneratedOnceAndRefusalStops)
{
    auto player = MakePlayer();
    QBTStateMachine::GetInstance()->SetState(7);
    SetCode("123456");
    player->CheckPlayUltrasound();
    // The second check with an unchanged code generates nothing new and queues a plain start,
    // without the reset bit that came with the first.
    player->CheckPlayUltrasound();
    EXPECT_EQ(generated, (std::vector<std::string>{"123456/0"}));
    EXPECT_EQ(player->TakeQueuedCommands(),
              (std::vector<uint32_t>{kUltrasoundReset | kUltrasoundStart, kUltrasoundStart}));
    refuse = true;
    // A new code is needed here: the old one would not be generated again, so the refusal would
    // never be reached.
    SetCode("654321");
    player->CheckPlayUltrasound();
    EXPECT_EQ(player->TakeQueuedCommands(), (std::vector<uint32_t>{kUltrasoundStop}));
    // The refused code is not kept as the current one.
    EXPECT_TRUE(player->GetCurrentCode().empty());
}

// A generation needs all three conditions at once: action 0, enabled by program and no sharing
// code. Each later row breaks one of them.
TEST_F(UltrasonicTest, UserChangedNotificationRespectsTheQuietState)
{
    struct Case {
        const char* name;
        int action;
        bool enabled;
        const char* code;
        size_t generations;
    } cases[] = {
        {"few people, no code: the action-8 signal", 0, true, "", 1},
        {"another action", 3, true, "", 0},
        {"a code stays", 0, true, "123456", 0},
        {"quiet schedule window stays quiet", 0, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        generated.clear();
        auto player = MakePlayer();
        player->SetEnabledByProgram(c.enabled);
        SetCode(c.code);
        player->OnUserChangedNotification(c.action);
        EXPECT_EQ(generated.size(), c.generations);
        if (c.generations == 1) {
            EXPECT_EQ(generated[0], "/8");
        }
    }
}

// Equal neighbours collapse into one, but the same command on both sides of a stop is kept, since
// the order start, stop, start has to survive. V{rs} is a vector with the single element rs, not
// one of rs elements.
TEST_F(UltrasonicTest, MergeCommands)
{
    using V = std::vector<uint32_t>;
    const uint32_t rs = kUltrasoundReset | kUltrasoundStart;
    EXPECT_EQ(QBTUltraSonicPlayer::MergeCommands({rs, rs}), V{rs});
    EXPECT_EQ(QBTUltraSonicPlayer::MergeCommands({rs, kUltrasoundStop, rs}), (V{rs, kUltrasoundStop, rs}));
    EXPECT_EQ(QBTUltraSonicPlayer::MergeCommands({}), V{});
}

// The expected value is the index of the matching item in the list, or -1 when none matches.
// Vendor and product must both be found in the path.
TEST_F(UltrasonicTest, WhitelistMatchIgnoresCase)
{
    const auto item = [](const char* vid, const char* pid) {
        return QBTUltraSonicPlayer::MakeWhitelistItem("x", vid, pid, "0", "1.0");
    };
    // Built by hand so that it holds nothing but the vendor key; the vendor matches the path, yet
    // the item must not.
    SpeakerWhitelistItem noPid;
    noPid.values["speaker_vid"] = "VID_046D";
    struct Case {
        const char* name;
        std::vector<SpeakerWhitelistItem> list;
        const char* path;
        int expected;
    } cases[] = {
        {"upper case", {item("VID_046D", "PID_0874")}, "USB\\VID_046D&PID_0874\\1", 0},
        {"lower-case path", {item("VID_046D", "PID_0874")}, "usb\\vid_046d&pid_0874\\1", 0},
        {"lower-case item", {item("vid_046d", "pid_0874")}, "USB\\VID_046D&PID_0874\\1", 0},
        {"other product", {item("VID_046D", "PID_0875")}, "USB\\VID_046D&PID_0874\\1", -1},
        {"missing pid never matches", {noPid}, "USB\\VID_046D&PID_0874\\1", -1},
        {"second item", {item("VID_1111", "PID_2222"), item("VID_046D", "PID_0874")}, "USB\\VID_046D&PID_0874", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBTUltraSonicPlayer::MatchWhitelist(c.list, c.path), c.expected) << c.name;
}

TEST_F(UltrasonicTest, DevicePickVersionGateAndVolume)
{
    // The first entry has no USB ids in its path, so the pick has to pass over it. The order of
    // the rest matters, because the first match wins.
    devices = {{"plughw:CARD=PCH,DEV=0", "Speakers", "SND\\card0"},
               Tap("plughw:CARD=Audio,DEV=0"),
               {"plughw:CARD=Hub,DEV=0", "Lenovo Hub 500 Audio", "USB\\VID_17EF&PID_A017\\card2"}};
    // The controller version that whitelist items are measured against; it is in place before Init
    // makes the pick.
    service.SetReturn("GetVersion", L"5.0.0");
    auto player = MakePlayer();
    player->Init();
    EXPECT_EQ(player->GetChosenDevice().id, "plughw:CARD=Audio,DEV=0") << "first enumerated whitelisted speaker";
    EXPECT_TRUE(player->GetChosenDevice().maxVolume);
    // The Tap plays at maximum: its own mixer is raised, not the default output.
    EXPECT_EQ(volume.opened, (std::vector<std::string>{"plughw:CARD=Audio,DEV=0"}));
    // 6.0 is the top of the range that FakeVolume reports.
    EXPECT_EQ(volume.levels, (std::vector<float>{6.0f}));

    // A web list whose only item needs a newer controller leaves no speaker.
    UltrasoundConfig config;
    config.speakerWhitelist.push_back(
        QBTUltraSonicPlayer::MakeWhitelistItem("Tap", "VID_046D", "PID_0874", "1", "999.0.0"));
    SpeakerWhitelistItem noVersion = QBTUltraSonicPlayer::MakeWhitelistItem("Tap", "VID_046D", "PID_0874", "1", "");
    // Takes the key away altogether, which is a different case from an empty version; this item
    // has to be dropped as well.
    noVersion.values.erase("qbt_version");
    config.speakerWhitelist.push_back(noVersion);
    player->ApplyWhitelistConfig(config);
    EXPECT_TRUE(player->GetWhitelist().empty());
    EXPECT_TRUE(player->GetChosenDevice().id.empty());
    // With no speaker left to choose, the level read before the raise, -20.0, is written back.
    player->_OnDeviceNameChange();
    EXPECT_EQ(volume.levels, (std::vector<float>{6.0f, -20.0f})) << "the raised speaker gets its level back";

    // A pick that gives the same device changes no volume.
    player->_OnDeviceNameChange();
    EXPECT_EQ(volume.levels.size(), 2u);

    // An energy weaken level of 2 halves the samples, rounding toward zero.
    config.speakerWhitelist = {QBTUltraSonicPlayer::MakeWhitelistItem("Hub", "vid_17ef", "pid_a017", "0", "1.0")};
    config.speakerWhitelist[0].values["energy_weaken_level"] = "2";
    player->ApplyWhitelistConfig(config);
    player->_OnDeviceNameChange();
    EXPECT_EQ(player->GetEnergyWeakenLevel(), 2);
    // An odd level makes the rounding visible: 8001 / 2 gives 4000 and -8001 / 2 gives -4000,
    // where an arithmetic shift would give -4001. The lambda reads codeLevel when called, so it
    // can be set this late.
    codeLevel = 8001;
    QBTStateMachine::GetInstance()->SetState(7);
    SetCode("123456");
    player->CheckPlayUltrasound();
    EXPECT_EQ(player->GetPendingSamples().front(), 4000);
    EXPECT_EQ(player->GetPendingSamples()[1], -4000);
}

// Compares the peak of a new block with the last one to decide between writing nothing, writing
// the block as it is and writing a glide made from the neutral signal.
TEST(WaveOutDeviceTest, TransitionRule)
{
    struct Case {
        const char* name;
        int16_t lastPeak;
        int16_t peak;
        bool neutral;
        bool write;
        bool unchanged;
        int16_t peakAfter;
    } cases[] = {
        {"same peak writes nothing", 8000, 8000, true, false, false, 8000},
        {"5 percent off writes the block", 8000, 8400, true, true, true, 8400},
        {"20 percent off glides from the neutral signal", 8000, 10000, true, true, false, 10000},
        {"no neutral signal writes the block, the peak stays", 8000, 10000, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveOutDevice device;
        if (c.neutral)
            device.SetNeutralSignal(Block(1000, 100));
        // The last peak comes from a played block: use the rule on a block of that level first.
        bool write = true;
        // The result is ignored; the call is there to leave c.lastPeak behind. Without a neutral
        // signal no peak is remembered, so the last row still has 0 after both calls.
        device.MakeTransitionBlock(Block(c.lastPeak, 100), write);
        const std::vector<int16_t> block = Block(c.peak, 100);
        const std::vector<int16_t> out = device.MakeTransitionBlock(block, write);
        EXPECT_EQ(write, c.write);
        if (c.write && c.unchanged) {
            EXPECT_EQ(out, block);
        }
        if (c.write && !c.unchanged) {
            // Gain 0.8 at the start, gliding to 1 at the end of the neutral signal.
            EXPECT_EQ(out.size(), 100u);
            // The start gain is the old peak over the new one, 8000 / 10000 = 0.8, applied to a
            // neutral sample of 1000. Index 98 is the last positive sample; a linear glide has
            // brought it to about 996.
            EXPECT_EQ(out[0], 800);
            EXPECT_GT(out[98], 980);
        }
        EXPECT_EQ(device.GetLastPeak(), c.peakAfter);
    }
    // Sample i of n is scaled by (n - i) / n: the first keeps its full level and the last ends at
    // 1/n, not at zero.
    std::vector<int16_t> fade(4, 1000);
    WaveOutDevice::FadeOut(fade);
    EXPECT_EQ(fade, (std::vector<int16_t>{1000, 750, 500, 250}));
}

TEST(WaveOutDeviceTest, MutedRampFadeAndReopenOnAFilePcm)
{
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/qbt_wave_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string wav = folder + "/out.wav";
    WaveOutDevice device;
    EXPECT_FALSE(device.Open()) << "no speaker chosen";
    EXPECT_FALSE(device.Play(WaveOutDevice::kPlay)) << "closed";
    // The result tells whether the device changed, hence false when the same one is set again.
    ASSERT_TRUE(device.SetDevice("file:FILE=" + wav + ",FORMAT=wav", L"Tap"));
    EXPECT_FALSE(device.SetDevice("file:FILE=" + wav + ",FORMAT=wav", L"Tap"));
    // 48 samples are 1 ms at 48000 Hz, which keeps the file small and the block borders easy to
    // compute.
    device.SetSamples(Block(8000, 48), kMono48k);
    ASSERT_TRUE(device.Open());
    EXPECT_TRUE(device.Play(WaveOutDevice::kFadeOut)) << "nothing played yet: nothing to fade";
    ASSERT_TRUE(device.Open());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(device.Play(WaveOutDevice::kPlay));
    ASSERT_TRUE(device.Play(WaveOutDevice::kFadeOut));
    // Closed before reading, so that the file is complete.
    device.Close();
    std::vector<int16_t> samples = ReadWav(wav);
    // Four played blocks and one fade. This is an ASSERT because the indexes below depend on the
    // size.
    ASSERT_EQ(samples.size(), 5u * 48);
    for (int i = 0; i < 96; ++i)
        ASSERT_EQ(samples[i], 0) << "the first two blocks after an open are silent, sample " << i;
    EXPECT_EQ(samples[96], 8000);
    EXPECT_EQ(samples[4 * 48], 8000) << "the fade starts at full level";
    // Index 238 is sample 46 of the fade block: 8000 * 2 / 48 is about 333, well below 800.
    EXPECT_LT(samples[5 * 48 - 2], 8000 / 10);

    // A reopen starts silent again; a speaker that went away stays silent.
    ASSERT_TRUE(device.Open());
    ASSERT_TRUE(device.Play(WaveOutDevice::kPlay));
    device.Close();
    samples = ReadWav(wav);
    // A single block shows that the reopen started the file afresh instead of appending to the
    // previous 240 samples.
    EXPECT_EQ(samples.size(), 48u);
    EXPECT_EQ(samples[0], 0);
    device.SetDevice("plughw:CARD=GoneAway,DEV=0", L"Tap");
    EXPECT_FALSE(device.Open());
    std::filesystem::remove_all(folder);
}

TEST_F(UltrasonicTest, TheSignalReallyPlaysOnAFilePcm)
{
    char pattern[] = "/tmp/qbt_player_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string wav = folder + "/signal.wav";
    // The hardware path satisfies the whitelist while the id leads to a file, so Init picks this
    // speaker and the worker plays into the WAV.
    devices = {Tap("file:FILE=" + wav + ",FORMAT=wav")};
    {
        // The inner scope destroys the player, which joins its worker, before the file is read.
        auto player = MakePlayer();
        player->Init();
        QBTStateMachine::GetInstance()->SetState(7);
        SetCode("123456");
        player->CheckPlayUltrasound();
        // The worker plays one block per wake-up; wait (bounded) until several blocks are written.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code error;
        // Waits for the header plus six blocks of 480 two-byte samples, 5804 bytes. The existence
        // check comes first so that the size of a missing file is not asked for.
        while ((!std::filesystem::exists(wav, error) || std::filesystem::file_size(wav, error) < 44 + 2 * 480 * 6) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        player->StopUltrasound();
        const auto stopDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const auto handled = player->GetHandledCommands();
            // The stop is handled on the worker thread. Leaving the scope before it has been
            // handled could cut off the fade that is checked below.
            if ((!handled.empty() && handled.back() == kUltrasoundStop) ||
                std::chrono::steady_clock::now() > stopDeadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    const std::vector<int16_t> samples = ReadWav(wav);
    ASSERT_GE(samples.size(), 480u * 5);
    // Output consists of whole blocks, which is what lets the last 480 samples be taken as the
    // fade.
    ASSERT_EQ(samples.size() % 480, 0u);
    for (std::size_t i = 0; i < 960; ++i)
        ASSERT_EQ(samples[i], 0) << "two silent blocks first, sample " << i;
    EXPECT_EQ(samples[960], 8000) << "then the code";
    EXPECT_EQ(samples[961], -8000);
    const std::size_t lastBlock = samples.size() - 480;
    EXPECT_EQ(samples[lastBlock], 8000) << "the fade starts from the last level";
    // Sample 478 of the fade is 8000 * 2 / 480, about 33.
    EXPECT_LT(std::abs(samples[samples.size() - 2]), 100) << "and ends near silence";
    std::filesystem::remove_all(folder);
}

TEST_F(UltrasonicTest, GenerateUltrasoundReleasesTheSdkBuffer)
{
    // Three sevens act as a marker: after a refusal, both the count and the contents must still be
    // these.
    std::unique_ptr<int16_t[]> block(new int16_t[3]{7, 7, 7});
    int32_t count = 3;
    UltrasoundFormat format{};
    service.SetReturn("GenerateUltrasound", false);
    EXPECT_FALSE(QBTController::GetInstance()->GenerateUltrasound(L"123456", 0, block, count, format));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(block[0], 7) << "a refused code leaves the caller's block as it was";
    EXPECT_EQ(service.CountOf("ReleaseUltrasound"), 0u);

    service.SetReturn("GenerateUltrasound", true);
    service.SetUltrasound({1, 2, 3, 4}, kMono48k);
    ASSERT_TRUE(QBTController::GetInstance()->GenerateUltrasound(L"123456", 0, block, count, format));
    EXPECT_EQ(count, 4);
    // Index 3 lies beyond the original three elements, so a successful call has to replace the
    // caller's array, not fill it in place.
    EXPECT_EQ(block[3], 4);
    EXPECT_EQ(format.sampleRate, 48000);
    EXPECT_EQ(service.CountOf("ReleaseUltrasound"), 1u) << "the SDK's buffer goes back after the copy";
}

// Releasing has to work on a client that was never opened, on an open one and on one already
// closed, and it leaves the buffer pointers null.
TEST(AudioClientTest, ReleaseInEveryState)
{
    AudioClient fresh;
    ReleaseAudioRenderResources(fresh);
    EXPECT_FALSE(fresh.IsOpen());

    AudioClient fed;
    const int16_t mono[3] = {1, 2, 3};
    fed.ResetData(mono, 3, 16, 48000);
    fed.ResetZeroData(mono, 3);
    // Three mono samples become six entries and the second is again 1, as when each sample is
    // written once per channel of a stereo pair.
    EXPECT_EQ(fed.m_playDataLen, 6u);
    EXPECT_EQ(fed.m_pPlayData[1], 1);
    ASSERT_TRUE(fed.Open("null"));
    EXPECT_EQ(fed.m_playBlockSize, 96u);
    ReleaseAudioRenderResources(fed);
    EXPECT_FALSE(fed.IsOpen());
    EXPECT_EQ(fed.m_pPlayData, nullptr);
    EXPECT_EQ(fed.m_pWaveFormat, nullptr);

    AudioClient closed;
    closed.ResetData(mono, 3, 16, 48000);
    ASSERT_TRUE(closed.Open("null"));
    closed.Close();
    ReleaseAudioRenderResources(closed);
    EXPECT_EQ(closed.m_pZeroData, nullptr);
}

TEST_F(UltrasonicTest, WorkerReleasesTheRenderRecordAndTheDestructorDoesNotAgain)
{
    // The device list is empty here, so the worker starts even when there is no speaker to choose.
    auto ran = MakePlayer();
    ran->Init();
    ASSERT_TRUE(ran->HasWorker());
    // The counter keeps running across players, so the test compares differences. A result of 2
    // would mean that the worker and the destructor had both released the record.
    const uint64_t beforeRan = ReleasedAudioRenderRecordCount();
    ran.reset(); // joins; the worker released the record, the destructor finds it gone
    EXPECT_EQ(ReleasedAudioRenderRecordCount() - beforeRan, 1u);

    auto never = MakePlayer();
    EXPECT_TRUE(never->HasAudioClient());
    const uint64_t beforeNever = ReleasedAudioRenderRecordCount();
    never.reset(); // no worker: the destructor releases it
    EXPECT_EQ(ReleasedAudioRenderRecordCount() - beforeNever, 1u);
}
