/*
 * Turns the room's proximity code into an ultrasonic signal and plays it on a worker thread.
 * Notifications lead to CheckPlayUltrasound, which generates samples or stops; samples go into a
 * shared buffer and a command word into a queue, and the worker takes both to drive the output.
 * Device notices take a second path: FindPredefinedDevice stores the speaker it picked and posts a
 * notification, on which _OnDeviceNameChange switches the output and its volume. Separate locks
 * guard the buffers, the device choice with its whitelist, and the queue. Init starts the worker,
 * and words queued before that wait for it.
 */
#include "services/ultrasonic/QBTUltraSonicPlayer.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "services/store/participants/QBTParticipantsUtil.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <thread>
#include <utility>

namespace {

constexpr const char* kPrefix = "[WinQBT]Class QBTUltraSonicPlayer: ";
// Also the pace of playback: with no command waiting, the worker repeats its play step after this
// wait.
constexpr uint32_t kCommandWaitMs = 10;

// The volume control used when the environment brings none: it opens the mixer of the card that
// the device id belongs to and passes each call on to it.
class AlsaVolume final : public IUltrasoundVolume {
public:
    bool Open(const std::string& deviceId) override { return m_mixer.Open(audio::MixerCardOf(deviceId)); }
    bool GetRange(audio::VolumeRange& range) override { return m_mixer.GetRange(range); }
    bool GetLevel(float& levelDb) override { return m_mixer.GetLevel(levelDb); }
    bool SetLevel(float levelDb) override { return m_mixer.SetLevel(levelDb); }

private:
    audio::MixerVolume m_mixer;
};

std::string UltraSonicPlayerUpper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Null tells a missing key from an empty value. The pointer leads into the item's own map, so it
// must not outlive the item.
const std::string* Find(const SpeakerWhitelistItem& item, const char* key)
{
    const auto it = item.values.find(key);
    return it == item.values.end() ? nullptr : &it->second;
}

// Divides each sample, so a higher level is quieter: level 4 turns 12000 into 3000. Level 0 or
// below returns the samples as they came, which also keeps the division away from zero.
std::vector<int16_t> Attenuate(std::vector<int16_t> samples, int level)
{
    if (level > 0) {
        for (int16_t& sample : samples)
            sample = static_cast<int16_t>(sample / level);
    }
    return samples;
}

} // namespace

// The generator used when the environment brings none. The controller's block is copied into the
// vector and freed on return; on failure the samples are left untouched.
bool QBTUltraSonicPlayer::GenerateWithController(const Bsx::CStringT& code, int action, std::vector<int16_t>& samples,
                                                 UltrasoundFormat& format)
{
    std::unique_ptr<int16_t[]> block;
    int32_t count = 0;
    if (!QBTController::GetInstance()->GenerateUltrasound(code, action, block, count, format))
        return false;
    samples.assign(block.get(), block.get() + count);
    return true;
}

std::unique_ptr<IQBTUltraSonicPlayer> QBTUltraSonicPlayer::Create()
{
    return Create(Environment{});
}

std::unique_ptr<QBTUltraSonicPlayer> QBTUltraSonicPlayer::Create(Environment environment)
{
    return std::unique_ptr<QBTUltraSonicPlayer>(new QBTUltraSonicPlayer(std::move(environment)));
}

// Null when the shared player is of another class, so callers have to test the result.
QBTUltraSonicPlayer* QBTUltraSonicPlayer::GetInstance()
{
    return dynamic_cast<QBTUltraSonicPlayer*>(IQBTUltraSonicPlayer::GetInstance());
}

// Each hook the caller left empty gets its real counterpart, so the generator, the device list and
// the volume control can be replaced one at a time.
QBTUltraSonicPlayer::QBTUltraSonicPlayer(Environment environment) : m_env(std::move(environment))
{
    if (!m_env.generate)
        m_env.generate = GenerateWithController;
    if (!m_env.listDevices)
        m_env.listDevices = [] { return audio::ListRenderDevices(); };
    if (!m_env.makeVolume)
        m_env.makeVolume = [] { return std::make_unique<AlsaVolume>(); };
    m_output = std::make_unique<WaveOutDevice>();
    m_audioClient = std::make_unique<AudioClient>();
}

QBTUltraSonicPlayer::~QBTUltraSonicPlayer()
{
    // The listener goes first: once the watcher has stopped, no device notice can reach a player
    // being destroyed.
    if (m_watcher)
        m_watcher->Stop();
    m_watcher.reset();
    m_notificationClient.reset();

    // The quit word ends the worker's loop. After the join no other thread uses the output or the
    // audio client, so the steps below need no lock.
    SignalEvent(kUltrasoundQuit);
    if (m_worker.IsValid()) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "~QBTUltraSonicPlayer(), join begin ...";
        m_worker.Join();
        QBT_LOG(logging::LOG_INFO) << kPrefix << "~QBTUltraSonicPlayer(), join end ...";
    }
    // Put back only after the worker has ended, so the raised level lasts until the last sound is
    // out.
    RestoreVolume();
    if (m_audioClient) {
        // The worker never ran: the record is still ours to release.
        ReleaseAudioRenderResources(*m_audioClient);
        m_audioClient.reset();
    }
    m_output.reset();
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->UnRegisterNotification(this);
}

void QBTUltraSonicPlayer::Init()
{
    if (m_initDone)
        return;
    // Set before the steps that can fail, so a failed Init is not tried again by a later call.
    m_initDone = true;
    if (!m_worker.Start(this, "ultrasonic")) {
        QBT_LOG(logging::LOG_ERROR) << kPrefix << "failed to create ultrasonic thread";
        return;
    }
    // Filled before the watcher starts and before the first device search, as both match devices
    // against this list.
    InitBuiltInWhitelist();

    m_notificationClient = std::make_unique<CMMNotificationClient>(this);
    m_watcher = std::make_unique<audio::DeviceWatcher>(m_env.listDevices);
    // The listener keeps this raw pointer, so the client has to outlive the watcher; the
    // destructor stops and drops the watcher first.
    CMMNotificationClient* client = m_notificationClient.get();
    m_watcher->SetListener([client] { client->OnDeviceStateChanged(); });
    // With a period of 0 the watcher exists but is not started, and the speaker is then picked
    // only by direct calls.
    if (m_env.watchPeriodMs > 0)
        m_watcher->Start(m_env.watchPeriodMs);

    RegisterNotifications();

    QBT_LOG(logging::LOG_INFO) << kPrefix << "GenerateUltrasound code = 000000 action = 0";
    std::vector<int16_t> neutral;
    UltrasoundFormat format;
    // Without the neutral signal Init ends here, before a speaker is picked; the worker and the
    // notifications are already running by then.
    if (!m_env.generate(L"000000", 0, neutral, format)) {
        QBT_LOG(logging::LOG_ERROR) << kPrefix << "GenerateUltrasound code = 000000 action = 0 failed";
        return;
    }
    {
        // Stored before _OnDeviceNameChange below, which derives the weakened neutral signal from
        // it.
        Bsx::CAutoLock guard(m_bufferLock);
        m_neutral = std::move(neutral);
    }
    // The search stores its choice and posts a notification; the direct call after it applies that
    // choice now instead of relying on when the notification arrives.
    FindPredefinedDevice();
    _OnDeviceNameChange();
    if (!m_currentCode.empty())
        SignalEvent(kUltrasoundReset | kUltrasoundStart);
}

void QBTUltraSonicPlayer::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : {QBTNotificationId::ReleaseNote, QBTNotificationId::LocalSharingStatus,
                                 QBTNotificationId::UltrasoundState, QBTNotificationId::WebSettingsUpdated,
                                 QBTNotificationId::UltrasoundSpeakerSearch, QBTNotificationId::UltrasoundMeetingState})
        center->RegisterNotification(id, this);
}

// Four of the ids only say that something the decision depends on may have changed, so they run
// the same full check. UltrasoundSpeakerSearch is what FindPredefinedDevice posts: the search may
// run on the watcher's thread, and the output is switched from here.
void QBTUltraSonicPlayer::OnNotification(QBTNotificationId id, int a, int /*b*/)
{
    switch (id) {
    case QBTNotificationId::ReleaseNote:
        QBT_LOG(logging::LOG_INFO) << kPrefix << "OnGetReleaseNote";
        CheckPlayUltrasound();
        break;
    case QBTNotificationId::WebSettingsUpdated:
        QBT_LOG(logging::LOG_INFO) << kPrefix << "OnUpdatedWebSettingsNotification";
        CheckPlayUltrasound();
        break;
    case QBTNotificationId::LocalSharingStatus:
        QBT_LOG(logging::LOG_INFO) << kPrefix << "OnUpdateAirPlayBlackMagicStatus";
        CheckPlayUltrasound();
        break;
    case QBTNotificationId::UltrasoundMeetingState:
        CheckPlayUltrasound();
        break;
    case QBTNotificationId::UltrasoundSpeakerSearch:
        _OnDeviceNameChange();
        break;
    case QBTNotificationId::UltrasoundState:
        OnUserChangedNotification(a);
        break;
    default:
        break;
    }
}

Bsx::CStringT QBTUltraSonicPlayer::ReadCode() const
{
    return Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetSharingStatus().proximityCode);
}

// Runs the tests from the strongest down. The program's own switch returns without touching
// playback, while a disabled login or join-only mode stops it. After that the code and silent mode
// decide: empty and silent stops, empty alone changes nothing, a code in silent mode changes
// nothing, and a code outside silent mode is played.
void QBTUltraSonicPlayer::CheckPlayUltrasound()
{
    if (!m_enabledByProgram) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "CheckPlayUltrasound: ultrasound is disabled by program";
        return;
    }
    QBTAppData* store = QBTAppData::GetInstance();
    if (store->GetLoginInfo().ultrasonicDisabled) {
        QBT_LOG(logging::LOG_INFO) << kPrefix
                                   << "CheckPlayUltrasound: loginInfo.ultrasonicDisabled = true, call StopUltrasound()";
        StopUltrasound();
        return;
    }
    bool joinOnly = false;
    // Join-only mode counts only when the store has the value and it is true; a missing key lets
    // the check go on.
    if (store->GetBoolValue(QBTKeyConstants::Key_IsJoinOnlyMode, joinOnly) && joinOnly) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "CheckPlayUltrasound: isJoinOnlyMode = true, call StopUltrasound()";
        StopUltrasound();
        return;
    }
    const Bsx::CStringT code = ReadCode();
    const bool silent = QBTParticipantsUtil::GetInstance()->silentMode;
    if (code.empty() && silent) {
        QBT_LOG(logging::LOG_INFO) << kPrefix
                                   << "CheckPlayUltrasound: in silent mode, code is empty(), call StopUltrasound()";
        StopUltrasound();
        return;
    }
    if (code.empty()) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "CheckPlayUltrasound: no action when code is empty";
        return;
    }
    if (silent) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "CheckPlayUltrasound: in silent mode, code is not empty(), no action";
        return;
    }
    PlayUltrasound(code);
}

void QBTUltraSonicPlayer::PlayUltrasound(const Bsx::CStringT& code)
{
    const int state = QBTStateMachine::GetInstance()->GetState();
    // In other call states the request is dropped without a stop, so what is playing and the
    // current code stay as they were.
    if (state != QBTCallState::kNoMeeting && state != QBTCallState::kJoiningMeeting &&
        state != QBTCallState::kInMeeting) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "PlayUltrasound: unknown action = " << state;
        return;
    }
    // The samples of this code were handed over before, so a start word is enough and the
    // generator is not run again.
    if (code == m_currentCode) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "ultrasound code is equal to current code";
        SignalEvent(kUltrasoundStart);
        return;
    }
    QBT_LOG(logging::LOG_INFO) << kPrefix << "GenerateUltrasound code = " << Bsx::WideToUtf8(code) << " action = 0";
    std::vector<int16_t> samples;
    UltrasoundFormat format;
    // Stopping also clears the current code, so the next check with the same code generates again
    // instead of taking the shortcut above.
    if (!m_env.generate(code, 0, samples, format)) {
        StopUltrasound();
        return;
    }
    SetPcmBuffer(std::move(samples), format);
    // Recorded only after the samples are handed over, because an equal code is later taken as
    // proof that they were.
    m_currentCode = code;
}

void QBTUltraSonicPlayer::StopUltrasound()
{
    QBT_LOG(logging::LOG_INFO) << kPrefix << "StopUltrasound";
    SignalEvent(kUltrasoundStop);
    // Without this the same code would count as already loaded when it comes back, and would only
    // get a start word.
    m_currentCode.clear();
}

void QBTUltraSonicPlayer::SetPcmBuffer(std::vector<int16_t> samples, UltrasoundFormat format)
{
    // Weakened before the lock is taken, so the worker is not kept waiting during the division.
    samples = Attenuate(std::move(samples), m_energyWeakenLevel);
    {
        Bsx::CAutoLock guard(m_bufferLock);
        // The swap leaves the old samples in the local vector, to be freed after the lock is
        // released. The format changes under the same lock, so the worker cannot pair new samples
        // with an old format.
        m_pending.swap(samples);
        m_pendingFormat = format;
    }
    // Both bits travel in one word, and the worker handles the reset before the start, so the new
    // samples are loaded before they play.
    SignalEvent(kUltrasoundReset | kUltrasoundStart);
}

void QBTUltraSonicPlayer::OnUserChangedNotification(int action)
{
    QBT_LOG(logging::LOG_INFO) << kPrefix << "OnUserChangedNotification";
    // Goes on only for action 0 and fewer than five displayed participants: with four it
    // continues, with five it returns.
    if (action != 0 || QBTParticipantsUtil::GetInstance()->GetDisplayedParticipantCount() >= 5)
        return;
    // The quiet window and a room whose ultrasound is off must stay silent, whatever the event.
    if (!m_enabledByProgram) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "OnUserChangedNotification: ultrasound is disabled by program";
        return;
    }
    if (QBTAppData::GetInstance()->GetLoginInfo().ultrasonicDisabled || ReadCode().empty()) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "GenerateUltrasound code = NULL action = 8";
        std::vector<int16_t> samples;
        UltrasoundFormat format;
        if (m_env.generate(Bsx::CStringT(), 8, samples, format)) {
            SetPcmBuffer(std::move(samples), format);
            // The buffer no longer holds the samples of a code, so the code played before must be
            // generated anew when it returns.
            m_currentCode.clear();
        }
    }
}

// ----- Volume -----------------------------------------------------------------------------------

bool QBTUltraSonicPlayer::ApplyPlayVolume(const std::string& deviceId)
{
    // The old device gets its own level back before its control is replaced; otherwise its saved
    // level would be lost.
    if (m_volume && m_volumeDevice != deviceId)
        RestoreVolume();
    // The level is saved only when the control is first opened. A second call for the same device
    // skips this, or it would save the raised level as the one to restore.
    if (!m_volume) {
        m_volume = m_env.makeVolume();
        m_volumeDevice = deviceId;
        if (!m_volume || !m_volume->Open(deviceId)) {
            QBT_LOG(logging::LOG_WARNING) << kPrefix << "no volume control for " << deviceId;
            m_volume.reset();
            return false;
        }
        float level = 0.0f;
        // When the level cannot be read the flag stays false, and RestoreVolume then drops the
        // control without setting a level.
        m_haveSavedLevel = m_volume->GetLevel(level);
        m_savedLevel = level;
        if (!m_haveSavedLevel)
            QBT_LOG(logging::LOG_WARNING) << kPrefix << "GetMasterVolumeLevel failed";
    }
    audio::VolumeRange range;
    // A failure from here on keeps the control and the saved level, so RestoreVolume can still put
    // the level back.
    if (!m_volume->GetRange(range)) {
        QBT_LOG(logging::LOG_WARNING) << kPrefix << "GetVolumeRange failed";
        return false;
    }
    if (!m_volume->SetLevel(range.maxDb)) {
        QBT_LOG(logging::LOG_WARNING) << kPrefix << "SetMasterVolumeLevel failed";
        return false;
    }
    return true;
}

// False means either that no control was held or that setting the level failed. The control is
// dropped in both cases, so a failed restore is not repeated and a second call does nothing.
bool QBTUltraSonicPlayer::RestoreVolume()
{
    if (!m_volume)
        return false;
    bool restored = true;
    if (m_haveSavedLevel && !m_volume->SetLevel(m_savedLevel)) {
        QBT_LOG(logging::LOG_WARNING) << kPrefix << "SetMasterVolumeLevel failed";
        restored = false;
    }
    m_volume.reset();
    m_volumeDevice.clear();
    m_haveSavedLevel = false;
    return restored;
}

// ----- Device pick --------------------------------------------------------------------------------

SpeakerWhitelistItem QBTUltraSonicPlayer::MakeWhitelistItem(const std::string& name, const std::string& vid,
                                                            const std::string& pid, const std::string& maxVolume,
                                                            const std::string& version)
{
    SpeakerWhitelistItem item;
    item.values["name"] = name;
    item.values["speaker_vid"] = vid;
    item.values["speaker_pid"] = pid;
    item.values["max_volume"] = maxVolume;
    item.values["qbt_version"] = version;
    return item;
}

std::string QBTUltraSonicPlayer::VersionText() const
{
    return Bsx::WideToUtf8(QBTController::GetInstance()->GetQBTVersion());
}

void QBTUltraSonicPlayer::InitBuiltInWhitelist()
{
    // Read before the lock, so no call into the controller is made while m_deviceLock is held.
    const std::string version = VersionText();
    Bsx::CAutoLock guard(m_deviceLock);
    m_whitelist = {
        MakeWhitelistItem("HP Bang & Olufsen Audio Module", "VID_03F0", "PID_0168", "0", version),
        MakeWhitelistItem("Logitech Tap Audio", "VID_046D", "PID_0874", "1", version),
        MakeWhitelistItem("Lenovo Hub 500 Audio", "VID_17EF", "PID_A017", "0", version),
    };
}

// Gives the index of the first item whose two ids both occur in the path, or -1. With the built-in
// list, a path holding "vid_046d" and "pid_0874" gives 1. Items with an empty id are passed over,
// because an empty text is found in every path.
int QBTUltraSonicPlayer::MatchWhitelist(const std::vector<SpeakerWhitelistItem>& whitelist,
                                        const std::string& instancePath)
{
    const std::string path = UltraSonicPlayerUpper(instancePath);
    for (std::size_t i = 0; i < whitelist.size(); ++i) {
        const std::string* pid = Find(whitelist[i], "speaker_pid");
        const std::string* vid = Find(whitelist[i], "speaker_vid");
        if (!pid) {
            QBT_LOG(logging::LOG_INFO) << kPrefix << "ultrasound: no speaker_pid found for whitelist item";
            continue;
        }
        if (!vid) {
            QBT_LOG(logging::LOG_INFO) << kPrefix << "ultrasound: no speaker_vid found for whitelist item";
            continue;
        }
        // Ids from the service may come in lower case; the path's are upper case.
        if (pid->empty() || vid->empty())
            continue;
        if (path.find(UltraSonicPlayerUpper(*pid)) != std::string::npos &&
            path.find(UltraSonicPlayerUpper(*vid)) != std::string::npos)
            return static_cast<int>(i);
    }
    return -1;
}

// Can run on the watcher's thread as well as from Init and ApplyWhitelistConfig, so it works on a
// copy of the whitelist and holds m_deviceLock only to read the list and to store the result. The
// devices are listed with no lock held.
void QBTUltraSonicPlayer::FindPredefinedDevice()
{
    const std::vector<audio::RenderDevice> devices = m_env.listDevices();
    QBT_LOG(logging::LOG_INFO) << kPrefix << "get role = 0 active device count = " << devices.size();
    std::vector<SpeakerWhitelistItem> whitelist;
    {
        Bsx::CAutoLock guard(m_deviceLock);
        whitelist = m_whitelist;
    }
    // Stored even when no device matches, so a speaker that has gone does not remain the chosen
    // one.
    SpeakerDeviceItem chosen;
    // The order of the devices decides, not that of the whitelist: the first device matching any
    // item wins.
    for (const audio::RenderDevice& device : devices) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "device item: name = " << device.name
                                   << ", production info = " << device.instancePath;
        const int match = MatchWhitelist(whitelist, device.instancePath);
        if (match < 0)
            continue;
        const SpeakerWhitelistItem& item = whitelist[static_cast<std::size_t>(match)];
        chosen.id = device.id;
        chosen.friendlyName = Bsx::Utf8ToWide(device.name);
        chosen.instancePath = device.instancePath;
        // Only the text "1" asks for full volume; any other value turns it off.
        if (const std::string* maxVolume = Find(item, "max_volume"))
            chosen.maxVolume = *maxVolume == "1";
        // Text that does not start with a number gives 0, which means no weakening.
        if (const std::string* level = Find(item, "energy_weaken_level"))
            chosen.energyWeakenLevel = std::atoi(level->c_str());
        QBT_LOG(logging::LOG_INFO) << kPrefix << "found predefined device name: " << device.name;
        break;
    }
    {
        Bsx::CAutoLock guard(m_deviceLock);
        m_chosenDevice = chosen;
    }
    // Posted even when the choice is the same as before; _OnDeviceNameChange finds out from
    // SetDevice whether the output has to change.
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->PostNotification(QBTNotificationId::UltrasoundSpeakerSearch, 0, 0);
}

void CMMNotificationClient::OnDeviceStateChanged()
{
    if (m_player)
        m_player->FindPredefinedDevice();
}

// Compares part by part as numbers, so "5.10" is newer than "5.9", where a plain text comparison
// would say the opposite. A missing part counts as 0, which makes "5" and "5.0" equal; parts that
// are not numbers count as 0 too.
int QBTUltraSonicPlayer::CompareVersionText(const std::string& a, const std::string& b)
{
    std::istringstream left(a);
    std::istringstream right(b);
    for (;;) {
        std::string x;
        std::string y;
        const bool hasX = static_cast<bool>(std::getline(left, x, '.'));
        const bool hasY = static_cast<bool>(std::getline(right, y, '.'));
        if (!hasX && !hasY)
            return 0;
        const long vx = hasX ? std::atol(x.c_str()) : 0;
        const long vy = hasY ? std::atol(y.c_str()) : 0;
        if (vx != vy)
            return vx < vy ? -1 : 1;
    }
}

// Replaces the whole whitelist, the built-in items included, with the configured items that this
// version may use. If none qualifies the list ends up empty and no speaker is matched.
void QBTUltraSonicPlayer::ApplyWhitelistConfig(const UltrasoundConfig& config)
{
    const std::string version = VersionText();
    std::vector<SpeakerWhitelistItem> kept;
    for (const SpeakerWhitelistItem& item : config.speakerWhitelist) {
        const std::string* nameText = Find(item, "name");
        const std::string name = nameText ? *nameText : std::string();
        const std::string* itemVersion = Find(item, "qbt_version");
        if (!itemVersion) {
            QBT_LOG(logging::LOG_INFO) << kPrefix << "ultrasound: device = " << name
                                       << " not support for no qbt_version";
            continue;
        }
        // The version in the item is the lowest that supports it: running 5.9, an item for 5.9 is
        // kept and one for 6.0 is dropped.
        if (CompareVersionText(*itemVersion, version) > 0) {
            QBT_LOG(logging::LOG_INFO) << kPrefix << "ultrasound: device = " << name << " not support. (target version "
                                       << *itemVersion << " , current version " << version << ")...";
            continue;
        }
        kept.push_back(item);
    }
    {
        Bsx::CAutoLock guard(m_deviceLock);
        m_whitelist = std::move(kept);
    }
    // The old choice came from the old list, so the search runs again. It is called after the
    // guard has ended because it takes m_deviceLock itself.
    FindPredefinedDevice();
}

// Returns a copy, so the caller can go on reading it while the watcher's thread stores a new
// choice.
SpeakerDeviceItem QBTUltraSonicPlayer::GetChosenDevice() const
{
    Bsx::CAutoLock guard(m_deviceLock);
    return m_chosenDevice;
}

std::vector<SpeakerWhitelistItem> QBTUltraSonicPlayer::GetWhitelist() const
{
    Bsx::CAutoLock guard(m_deviceLock);
    return m_whitelist;
}

void QBTUltraSonicPlayer::_OnDeviceNameChange()
{
    const SpeakerDeviceItem device = GetChosenDevice();
    // The volume is touched only when the output really changed, so repeated notices for one
    // speaker do not raise its level again.
    const bool changed = m_output->SetDevice(device.id, device.friendlyName);
    if (changed) {
        if (device.maxVolume)
            ApplyPlayVolume(device.id);
        else
            RestoreVolume();
    }
    QBT_LOG(logging::LOG_INFO) << kPrefix << "_OnDeviceNameChange: " << Bsx::WideToUtf8(device.friendlyName)
                               << ", need reopen: " << (changed ? 1 : 0);

    if (device.energyWeakenLevel != m_energyWeakenLevel) {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "_OnDeviceNameChange: energy level changed from "
                                   << m_energyWeakenLevel << " to " << device.energyWeakenLevel;
        m_energyWeakenLevel = device.energyWeakenLevel;
        {
            Bsx::CAutoLock guard(m_bufferLock);
            // Computed from the full-strength signal each time, so levels do not add up: going
            // from 2 to 4 gives a quarter of the original, not an eighth.
            m_attenuatedNeutral = Attenuate(m_neutral, m_energyWeakenLevel);
            // Tells the worker that a new neutral signal waits, so the word queued below has
            // something to take.
            m_attenuatedPending = true;
        }
        SignalEvent(kUltrasoundResetZeroData);
        if (!m_currentCode.empty()) {
            CheckPlayUltrasound();
            return;
        }
    }
    // With no current code the worker reloads the buffer but is not told to start playing.
    SignalEvent(m_currentCode.empty() ? kUltrasoundReset : (kUltrasoundReset | kUltrasoundStart));
}

// ----- Worker ---------------------------------------------------------------------------------------

void QBTUltraSonicPlayer::SignalEvent(uint32_t command)
{
    {
        // Queued before the event is set, so the worker finds the word when the event wakes it.
        Bsx::CAutoLock guard(m_queueLock);
        m_queue.push_back(command);
    }
    m_commandEvent.Set();
}

// Drops a word only when it equals the one just before it: start, start, stop, start becomes
// start, stop, start. The order has to survive, because the last start or stop decides whether the
// signal plays.
std::vector<uint32_t> QBTUltraSonicPlayer::MergeCommands(const std::vector<uint32_t>& batch)
{
    std::vector<uint32_t> merged;
    for (const uint32_t word : batch) {
        if (merged.empty() || merged.back() != word)
            merged.push_back(word);
    }
    return merged;
}

// Returns the queued words, or after 10 ms without a signal the repeat word alone, which keeps
// playback fed. The batch can be empty: if a word is queued just before the swap and its event set
// just after, the next wait wakes to an empty queue, and the loop simply goes round again.
std::vector<uint32_t> QBTUltraSonicPlayer::WaitForCommands(uint32_t repeat)
{
    if (m_commandEvent.Wait(kCommandWaitMs)) {
        std::vector<uint32_t> batch;
        Bsx::CAutoLock guard(m_queueLock);
        batch.swap(m_queue);
        return batch;
    }
    return {repeat};
}

std::vector<int16_t> QBTUltraSonicPlayer::GetPendingSamples() const
{
    Bsx::CAutoLock guard(m_bufferLock);
    return m_pending;
}

// The words taken here are gone from the queue, so the worker will not run them; its event is left
// as it is.
std::vector<uint32_t> QBTUltraSonicPlayer::TakeQueuedCommands()
{
    std::vector<uint32_t> queued;
    Bsx::CAutoLock guard(m_queueLock);
    queued.swap(m_queue);
    return queued;
}

std::vector<uint32_t> QBTUltraSonicPlayer::GetHandledCommands() const
{
    Bsx::CAutoLock guard(m_handledLock);
    return m_handled;
}

// Lives until a quit word has been handled. The repeat word carries the playing state from one
// batch to the next: idle at first, play after a start.
void QBTUltraSonicPlayer::ThreadProc()
{
    QBT_LOG(logging::LOG_INFO) << kPrefix << "QBTUltraSonicPlayer::ThreadProc begin";
    uint32_t repeat = kUltrasoundIdle;
    bool quit = false;
    while (!quit) {
        const std::vector<uint32_t> batch = MergeCommands(WaitForCommands(repeat));
        quit = RunEventLoop(batch, repeat);
    }
    // Released on the thread that used them. The destructor then finds the audio client empty and
    // does not release or count it a second time.
    m_output.reset();
    if (m_audioClient) {
        ReleaseAudioRenderResources(*m_audioClient);
        m_audioClient.reset();
    }
    QBT_LOG(logging::LOG_INFO) << kPrefix << "QBTUltraSonicPlayer::ThreadProc end";
}

// Each word can carry several bits, tested in a fixed order: idle, quit and stop end the word,
// while new neutral data, reset, start and play follow one another within it. True tells
// ThreadProc to leave its loop.
bool QBTUltraSonicPlayer::RunEventLoop(const std::vector<uint32_t>& batch, uint32_t& repeat)
{
    for (const uint32_t word : batch) {
        // Plain idle and play words are left out, as they come back with every wait that runs out
        // and would swamp the record.
        if (word != kUltrasoundIdle && word != kUltrasoundPlay) {
            Bsx::CAutoLock guard(m_handledLock);
            m_handled.push_back(word);
        }
        if (word & kUltrasoundIdle)
            continue;
        if (word & kUltrasoundQuit) {
            QBT_LOG(logging::LOG_INFO) << kPrefix << "quit event waited ";
            // Fades only when the signal was playing, and the pause gives the fade time to sound
            // before the device is closed.
            if (repeat == kUltrasoundPlay) {
                m_output->Play(WaveOutDevice::kFadeOut);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            m_output->Close();
            if (m_audioClient)
                m_audioClient->Close();
            // Words behind the quit in this batch are dropped.
            return true;
        }
        if (word & kUltrasoundStop) {
            QBT_LOG(logging::LOG_INFO) << kPrefix << "stop event waited ";
            // After a fade that worked the device stays open, so the next start need not open it.
            // If the fade fails it is closed, and StartPlayback opens it afresh.
            if (repeat == kUltrasoundPlay && !m_output->Play(WaveOutDevice::kFadeOut))
                m_output->Close();
            repeat = kUltrasoundIdle;
            continue;
        }
        if (word & kUltrasoundResetZeroData) {
            QBT_LOG(logging::LOG_INFO) << kPrefix << "reset zerodata waited ";
            std::vector<int16_t> neutral;
            bool have = false;
            {
                Bsx::CAutoLock guard(m_bufferLock);
                // The flag is cleared with the swap, so a second such word with no new data leaves
                // the output's neutral signal alone instead of replacing it with an empty one.
                if (m_attenuatedPending) {
                    neutral.swap(m_attenuatedNeutral);
                    m_attenuatedPending = false;
                    have = true;
                }
            }
            if (have)
                m_output->SetNeutralSignal(std::move(neutral));
            repeat = kUltrasoundIdle;
        }
        if (word & kUltrasoundReset) {
            QBT_LOG(logging::LOG_INFO) << kPrefix << "reset event waited ";
            ResetBuffer(repeat);
        }
        if (word & kUltrasoundStart) {
            QBT_LOG(logging::LOG_INFO) << kPrefix << "start event waited ";
            StartPlayback();
            // Set even if the device could not be opened; the next play word then fails in
            // PlayBuffer, which turns the repeat word back to idle.
            repeat = kUltrasoundPlay;
        }
        if (word & kUltrasoundPlay)
            PlayBuffer(repeat);
    }
    return false;
}

// Copies the pending samples rather than moving them out, because a reset after a speaker change
// has to load the same ones again.
void QBTUltraSonicPlayer::ResetBuffer(uint32_t& repeat)
{
    std::vector<int16_t> copy;
    UltrasoundFormat format;
    {
        Bsx::CAutoLock guard(m_bufferLock);
        copy = m_pending;
        format = m_pendingFormat;
    }
    if (!copy.empty()) {
        m_output->SetSamples(std::move(copy), format);
        // The new samples wait for a start, which may be in the same word. With nothing pending,
        // the repeat word and the output stay as they were.
        repeat = kUltrasoundIdle;
    } else {
        QBT_LOG(logging::LOG_INFO) << kPrefix << "reset before data ready";
    }
}

void QBTUltraSonicPlayer::StartPlayback()
{
    // Often still open, since a stop that fades well does not close it.
    if (!m_output->IsOpen())
        m_output->Open();
    m_output->Play(WaveOutDevice::kStart);
}

// Handles a failed play step in two ways. An open device is closed and opened once more, and the
// repeat word stays on play, so the next pass tries again. A closed device, also one that the
// reopening left closed, turns the repeat word to idle, and only a new start gets it going.
void QBTUltraSonicPlayer::PlayBuffer(uint32_t& repeat)
{
    if (m_output->Play(WaveOutDevice::kPlay))
        return;
    if (m_output->IsOpen()) {
        QBT_LOG(logging::LOG_WARNING) << kPrefix << "Play faied, try to reopen device";
        m_output->Close();
        m_output->Open();
        m_output->Play(WaveOutDevice::kStart);
    } else {
        repeat = kUltrasoundIdle;
    }
}
