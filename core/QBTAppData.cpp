/*
 * Keeps the room's shared state in keyed maps and records, and moves the few values that must
 * outlive a run to and from local files. The store is built on demand and can be destroyed, while
 * the three installed callbacks live outside it and carry over to the next store. At start,
 * ReadConfigFromFile copies the file values into the text map, where later readers find them. File
 * access goes through QBTLocalDataUtils. Changes to join-only mode and speaker volume are stored
 * first and then announced through PostNotification, so a handler reads the new value.
 */
#include "core/QBTAppData.h"

#include "bsx/FileName.h"
#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/CustomizationHook.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <memory>
#include <utility>

// Expands to an expression that reads className, so it compiles only inside non-static members of
// the store. Callers append the rest of the line with <<.
#define QBT_STORE_LOG(level)                                                                                           \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: " << className.c_str()

namespace {

constexpr float kMaxSpeakerVolume = 255.0f;

// The base constructor is protected, so std::make_unique cannot build a QBTAppData directly. This
// subclass only opens the constructor; deletion through the base pointer works because the
// destructor is virtual.
class AppDataInstance : public QBTAppData {
public:
    AppDataInstance() = default;
};

std::unique_ptr<QBTAppData> g_appData;

// An empty function means "not installed", so each reader tests its hook before calling it.
struct Hooks {
    std::function<bool()> touchMonitorQuery;
    std::function<Bsx::CStringT()> webServerQuery;
    std::function<void(QBTNotificationId, int, int)> notificationPoster;
};

Hooks& GetHooks()
{
    // A function-local static is built on first use, so a hook can be installed even during
    // another file's static initialisation.
    static Hooks hooks;
    return hooks;
}

} // namespace

QBTAppData* QBTAppData::GetInstance()
{
    if (!g_appData)
        g_appData = std::make_unique<AppDataInstance>();
    return g_appData.get();
}

void QBTAppData::DestroyInstance()
{
    // Pointers obtained earlier from GetInstance dangle after this. Fetch the store again instead
    // of keeping one across a shutdown.
    g_appData.reset();
}

QBTAppData::~QBTAppData() = default;

void QBTAppData::SetTouchMonitorQuery(std::function<bool()> query)
{
    GetHooks().touchMonitorQuery = std::move(query);
}

void QBTAppData::SetWebServerQuery(std::function<Bsx::CStringT()> query)
{
    GetHooks().webServerQuery = std::move(query);
}

void QBTAppData::SetNotificationPoster(std::function<void(QBTNotificationId id, int a, int b)> poster)
{
    GetHooks().notificationPoster = std::move(poster);
}

void QBTAppData::PostNotification(QBTNotificationId id, int a, int b) const
{
    // An installed poster replaces the notification center; an event goes to one of them, not
    // both.
    if (GetHooks().notificationPoster) {
        GetHooks().notificationPoster(id, a, b);
        return;
    }
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
}

// ----- Value maps ---------------------------------------------------------------------------

void QBTAppData::SetStringValue(Bsx::CStringT key, Bsx::CStringT value)
{
    stringValues[std::move(key)] = std::move(value);
}

Bsx::CStringT QBTAppData::GetStringValue(Bsx::CStringT key) const
{
    const auto it = stringValues.find(key);
    return it == stringValues.end() ? Bsx::CStringT() : it->second;
}

void QBTAppData::RemoveStringValue(Bsx::CStringT key)
{
    stringValues.erase(key);
}

void QBTAppData::SetIntValue(int value, Bsx::CStringT key)
{
    intValues[std::move(key)] = value;
}

int QBTAppData::GetIntValue(Bsx::CStringT key) const
{
    const auto it = intValues.find(key);
    // A stored -1 cannot be told apart from a missing key.
    return it == intValues.end() ? -1 : it->second;
}

void QBTAppData::RemoveIntValue(Bsx::CStringT key)
{
    intValues.erase(key);
}

void QBTAppData::SetBoolValue(bool value, Bsx::CStringT key)
{
    // Must run before the map is written: the rule compares the new value with the old one, and
    // storing first would make every change look like none. It also needs key before the next line
    // moves it away.
    SetJoinOnlyMode(key, value);
    // For the join-only key this repeats the write after a change, but it is what creates the
    // entry when false is set for the first time.
    boolValues[std::move(key)] = value;
}

bool QBTAppData::GetBoolValue(Bsx::CStringT key, bool& value) const
{
    const auto it = boolValues.find(key);
    if (it == boolValues.end())
        return false;
    value = it->second;
    return true;
}

void QBTAppData::RemoveBoolValue(Bsx::CStringT key)
{
    boolValues.erase(key);
}

void QBTAppData::SetJoinOnlyMode(Bsx::CStringT key, bool value)
{
    if (key != QBTKeyConstants::Key_IsJoinOnlyMode)
        return;
    bool present = false;
    const bool found = GetBoolValue(QBTKeyConstants::Key_IsJoinOnlyMode, present);
    // A missing entry counts as false. With no entry, true is a change and false is not; with true
    // stored, only false is a change.
    const bool changed = found ? present != value : value;
    if (!changed) {
        boolValues[QBTKeyConstants::Key_IsJoinOnlyModeUpdate] = false;
        return;
    }
    boolValues[QBTKeyConstants::Key_IsJoinOnlyModeUpdate] = true;
    boolValues[QBTKeyConstants::Key_IsJoinOnlyMode] = value;
    PostNotification(QBTNotificationId::JoinOnlyMode, 0, 0);
}

void QBTAppData::RemoveCountrySelections()
{
    RemoveStringValue(QBTKeyConstants::Key_MainPageCountryId);
    RemoveStringValue(QBTKeyConstants::Key_SharingPageCountryId);
}

// ----- Local files --------------------------------------------------------------------------

bool QBTAppData::SaveToken(Bsx::CStringT key, Bsx::CStringT token)
{
    if (key.IsEmpty()) {
        QBT_STORE_LOG(3) << ", SaveToken, Key cannot be NULL";
        return false;
    }
    QBTLocalDataUtils* files = QBTLocalDataUtils::GetInstance();
    std::string encrypted;
    if (!files->EncryptData(Bsx::WideToUtf8(token), encrypted))
        return false;
    // RestoreToken undoes these steps in reverse, so the text conversions, key and file name must
    // stay matched in both.
    const bool written =
        files->SetValueToLocalConfig(key, Bsx::Utf8ToWide(encrypted), QBTKeyConstants::kLocalDBFileName);
    if (!written) {
        QBT_STORE_LOG(3) << ", SaveToken, the token could not be written ";
    }
    return written;
}

Bsx::CStringT QBTAppData::RestoreToken(Bsx::CStringT key)
{
    if (key.IsEmpty()) {
        QBT_STORE_LOG(3) << ", RestoreToken, Key cannot be NULL";
        return {};
    }
    QBTLocalDataUtils* files = QBTLocalDataUtils::GetInstance();
    const Bsx::CStringT stored = files->GetValueFromLocalConfig(key, QBTKeyConstants::kLocalDBFileName);
    std::string plain;
    if (!files->DecryptData(Bsx::WideToUtf8(stored), plain)) {
        // A token sealed for someone else would only fail the sign-in later; start without one.
        QBT_STORE_LOG(2) << ", RestoreToken, the stored token cannot be opened and is not used ";
        return {};
    }
    return Bsx::Utf8ToWide(plain);
}

void QBTAppData::ReadConfigFromFile()
{
    const Bsx::CStringT webServer = GetWebServerFromConfig();
    // The file and the map use different keys for the token. When nothing usable is restored, the
    // empty text still overwrites the map entry.
    const Bsx::CStringT token = RestoreToken(QBTKeyConstants::kRefreshTokenDBKey);
    const Bsx::CStringT roomEmail = GetValueFromLocalDB(QBTKeyConstants::RoomEmail);
    QBT_STORE_LOG(1) << ", ReadConfigFromFile(), Web domain = "
                     << (webServer.IsEmpty() ? std::wstring(L"NULL") : static_cast<const std::wstring&>(webServer));
    SetStringValue(QBTKeyConstants::kConfWebServer, webServer);
    SetStringValue(QBTKeyConstants::VexaRefreshToken, token);
    SetStringValue(QBTKeyConstants::RoomEmail, roomEmail);
}

Bsx::CStringT QBTAppData::GetWebServerFromConfig()
{
    const Bsx::CStringT value =
        GetValueFromLocalConfig(QBTKeyConstants::kWebServerKey, QBTKeyConstants::kSettingsFileName);
    // The default is returned but not written back to the settings file.
    return value.IsEmpty() ? Bsx::CStringT(QBTKeyConstants::kDefaultWebServer) : value;
}

bool QBTAppData::IsStandaloneRun()
{
    const auto& query = GetHooks().touchMonitorQuery;
    // Without a query, or when it answers false, the settings file is not consulted at all.
    if (!query || !query())
        return true;
    const Bsx::CStringT text =
        GetValueFromLocalConfig(QBTKeyConstants::kStandaloneRunKey, QBTKeyConstants::kSettingsFileName);
    bool standalone = false;
    // With a touch monitor present, text that does not parse as a boolean means not standalone.
    if (!Bsx::StringToBool(text, &standalone))
        return false;
    return standalone;
}

int QBTAppData::GetWorkMode()
{
    if (m_unsavedWorkMode >= 0)
        return m_unsavedWorkMode;
    const Bsx::CStringT text = GetValueFromLocalDB(QBTKeyConstants::Key_QBWorkMode);
    if (text == L"1")
        return 1;
    if (text == L"2")
        return 2;
    return 0;
}

bool QBTAppData::SetWorkMode(int mode)
{
    // The number is written unchecked; GetWorkMode narrows it on reading. Mode 7 is stored as "7"
    // and reads back as 0, and the in-memory fallback below also turns 7 into 0, so both paths
    // agree. A later successful write resets the fallback to -1 and the file counts again.
    const bool written = SetValueToLocalDB(QBTKeyConstants::Key_QBWorkMode, Bsx::IntToString(mode));
    // The device goes on working in the mode chosen even when the folder takes no writes.
    m_unsavedWorkMode = written ? -1 : (mode == 1 || mode == 2 ? mode : 0);
    if (!written) {
        QBT_STORE_LOG(3) << ", SetWorkMode(), the working mode " << mode << " could not be written ";
    }
    return written;
}

bool QBTAppData::IsLockSettingOn() const
{
    // GetBoolValue leaves its out value alone when the key is absent, so this initial value is the
    // default.
    bool locked = true;
    (void)GetBoolValue(QBTKeyConstants::LockSetting, locked);
    return locked;
}

std::string QBTAppData::GetPrivacyPolicyUrl()
{
    Bsx::CStringT host;
    if (GetHooks().webServerQuery)
        host = GetHooks().webServerQuery();
    if (host.IsEmpty())
        host = QBTKeyConstants::kDefaultWebServer;
    const Bsx::CStringT language = LoadStringFromRes(str::kEnUs);
    Bsx::CStringT address;
    // English has no language segment and a different page name. For "de-de" the result is the
    // host followed by /de-de/privacy.html and the same query.
    if (language == L"en-us")
        address = host + L"/privacy?onlycontent=1&nohyperlink=1";
    else
        address = host + L"/" + language + L"/privacy.html?onlycontent=1&nohyperlink=1";
    // The address is read back from slot 1 after the hook call, so a replacement written there
    // takes effect, while a change to the language in slot 0 does not.
    Bsx::CStringT arguments[2] = {language, address};
    CustomizationHook(kCustomizationAreaUrls, kCustomizationHookPrivacyUrl, 2, arguments);
    return Bsx::WideToUtf8(arguments[1]);
}

bool QBTAppData::SetValueToLocalConfig(Bsx::CStringT key, Bsx::CStringT value, Bsx::CStringT fileName)
{
    return QBTLocalDataUtils::GetInstance()->SetValueToLocalConfig(std::move(key), std::move(value),
                                                                   std::move(fileName));
}

Bsx::CStringT QBTAppData::GetValueFromLocalConfig(Bsx::CStringT key, Bsx::CStringT fileName)
{
    return QBTLocalDataUtils::GetInstance()->GetValueFromLocalConfig(std::move(key), std::move(fileName));
}

bool QBTAppData::SetValueToLocalDB(Bsx::CStringT key, Bsx::CStringT value)
{
    return QBTLocalDataUtils::GetInstance()->SetValueToLocalDB(std::move(key), std::move(value));
}

Bsx::CStringT QBTAppData::GetValueFromLocalDB(Bsx::CStringT key)
{
    return QBTLocalDataUtils::GetInstance()->GetValueFromLocalDB(std::move(key));
}

Bsx::CStringT QBTAppData::GetLocalDataFilePath(Bsx::CStringT fileName)
{
    return QBTLocalDataUtils::GetInstance()->GetConfigFilePath(fileName);
}

Bsx::CStringT QBTAppData::GetLogsFolder()
{
    return QBTLocalDataUtils::GetInstance()->GetLogsFolder();
}

Bsx::CStringT QBTAppData::GetCaBundlePath()
{
    // Only builds the path; whether the file exists is not checked.
    return Bsx::CFileName::GetAppPubCertPath() + L"/qcacert.pem";
}

// ----- Camera presets, speaker volume -------------------------------------------------------

void QBTAppData::SetCameraPresets(const CameraPresetMap& presets)
{
    // Replaces the whole map, so presets missing from the new one lose their names.
    cameraPresetNames = presets;
}

std::string QBTAppData::GetCameraPresetName(int presetIndex) const
{
    if (presetIndex < 0)
        return {};
    const auto it = cameraPresetNames.find(presetIndex);
    return it == cameraPresetNames.end() ? std::string() : it->second;
}

void QBTAppData::SetCameraPresetName(int presetIndex, const std::string& name)
{
    // Renames known presets only. An unknown index is ignored rather than inserted, so the set of
    // presets changes only through SetCameraPresets.
    const auto it = cameraPresetNames.find(presetIndex);
    if (it != cameraPresetNames.end())
        it->second = name;
}

void QBTAppData::SetSpeakerVolume(float volume)
{
    // Neither checks the range nor compares with the old volume, so setting the same value again
    // still notifies.
    audioDeviceInfo.speakerVolume = volume;
    PostNotification(QBTNotificationId::SpeakerVolume, 0, 0);
}

void QBTAppData::SetSpeakerVolumeInRange(float volume)
{
    // Written as a negated in-range test so that NaN, which fails both comparisons, is refused
    // too. 0 and 255 pass; 255.5 leaves the old volume in place and sends no notification.
    if (!(volume >= 0.0f && volume <= kMaxSpeakerVolume))
        return;
    SetSpeakerVolume(volume);
}
