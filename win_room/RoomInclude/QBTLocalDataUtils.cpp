/*
 * Reads and writes the program's settings file and its encrypted store, both INI files in the data
 * folder that use one common section. The LocalDB methods seal a value, turn it into Base64 and
 * pass it to the LocalConfig methods under the store's file name; reading runs the same path
 * backwards. Each LocalConfig call first checks the store for foreign contents and moves it aside
 * if needed, whereas a damaged settings file is only logged, on reading. Failed writes reach one
 * process-wide handler, once until a handler is set again.
 */
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include "bsx/FileName.h"
#include "bsx/Logging.h"
#include "common/Crypto/Libcrypto.h"
#include "win_room/RoomInclude/DataProtection.h"
#include "win_room/RoomInclude/IniFile.h"

#include <cerrno>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Owns the instance through the base type, so the base class needs a virtual destructor for reset
// to destroy the derived object properly.
std::unique_ptr<QBTLocalDataUtils> g_instance;

// Who hears of the first write that failed in this run, and whether it was told already.
std::function<void(const Bsx::CStringT&)>& WriteFailureHandler()
{
    static std::function<void(const Bsx::CStringT&)> handler;
    return handler;
}
// Lives outside the instance, so DestroyInstance doesn't clear it; only SetWriteFailureHandler
// does.
bool g_writeFailureReported = false;

void ReportWriteFailure(const Bsx::CStringT& folder)
{
    if (g_writeFailureReported)
        return;
    // Set before the handler runs, so a handler that itself triggers a failing write doesn't get
    // called again from within.
    g_writeFailureReported = true;
    QBT_LOG(3) << "QBTLocalDataUtils: the settings cannot be saved in " << folder << " ";
    if (WriteFailureHandler())
        WriteFailureHandler()(folder);
}

// Both files are private to the user; the store is always brought back to this mode.
constexpr mode_t kFileMode = 0600;

Bsx::CStringT AppFolder()
{
    return Bsx::GetRoamingAppDataFolder() + L"/" + QBTKeyConstants::kAppFolderName;
}

// Decides the treatment of a file: the store is moved aside when damaged and has its mode forced
// on every write, other files are not.
bool IsStoreFile(const Bsx::CStringT& fileName)
{
    return fileName == QBTKeyConstants::kLocalDBFileName;
}

// A store that holds none of its section (random bytes, another program's file) would read as
// empty with nothing said, and the next write would keep the bytes under the new section: it is
// kept aside under its name and the time, and the store starts empty.
void SetAsideDamagedStore(const std::string& path)
{
    std::string contents;
    int error = 0;
    // A file that can't be read stays where it is; only contents that were read and lack the
    // section justify the move.
    if (!IniFile::ReadContents(path, contents, error) ||
        !IniFile::HoldsLinesButNotSection(contents, Bsx::WideToUtf8(QBTKeyConstants::kConfigSection)))
        return;
    const time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = path + ".damaged-" + stamp;
    // rename would replace an existing file, so a taken name gets "-1", "-2" and so on until a
    // free one is found, which keeps earlier damaged copies.
    for (int n = 1; ::access(aside.c_str(), F_OK) == 0; ++n)
        aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) == 0)
        QBT_LOG(3) << "QBTLocalDataUtils: the store " << path << " holds no readable section (" << contents.size()
                   << " bytes); kept as " << aside << ", starting empty";
    else
        QBT_LOG(3) << "QBTLocalDataUtils: the store " << path << " holds no readable section and cannot be moved "
                   << "aside, error " << errno;
}

// Gives make_unique a public constructor to call; GetInstance is the only place that builds one.
class LocalDataUtilsInstance : public QBTLocalDataUtils {
public:
    LocalDataUtilsInstance() = default;
};

} // namespace

QBTLocalDataUtils* QBTLocalDataUtils::GetInstance()
{
    if (!g_instance)
        g_instance = std::make_unique<LocalDataUtilsInstance>();
    return g_instance.get();
}

// Pointers handed out earlier dangle after this; the next GetInstance builds a new object.
void QBTLocalDataUtils::DestroyInstance()
{
    g_instance.reset();
}

// Clearing the flag lets the new handler hear of the next failure even if one was already reported
// before it was set.
void QBTLocalDataUtils::SetWriteFailureHandler(std::function<void(const Bsx::CStringT& folder)> handler)
{
    WriteFailureHandler() = std::move(handler);
    g_writeFailureReported = false;
}

Bsx::CStringT QBTLocalDataUtils::GetDataFolder() const
{
    return AppFolder() + L"/" + QBTKeyConstants::kDataFolderName;
}

Bsx::CStringT QBTLocalDataUtils::GetLogsFolder() const
{
    return AppFolder() + L"/" + QBTKeyConstants::kLogsFolderName;
}

Bsx::CStringT QBTLocalDataUtils::GetConfigFilePath(const Bsx::CStringT& fileName) const
{
    return GetDataFolder() + L"/" + fileName;
}

// Returns true when the value is stored or, for an empty value, when the key is gone. A key that
// IniFile refuses, such as one with "=", fails like a disk error and reaches the write-failure
// handler too.
bool QBTLocalDataUtils::SetValueToLocalConfig(Bsx::CStringT key, Bsx::CStringT value, Bsx::CStringT fileName)
{
    if (key.IsEmpty()) {
        QBT_LOG(3) << "QBTLocalDataUtils:SetValueToLocalConfig, Key cannot be NULL";
        return false;
    }
    const std::string path = Bsx::WideToUtf8(GetConfigFilePath(fileName));
    const std::string section = Bsx::WideToUtf8(QBTKeyConstants::kConfigSection);
    const std::string key8 = Bsx::WideToUtf8(key);
    // Has to come before the write, which would otherwise add the section to the foreign bytes and
    // so hide the damage from later checks.
    if (IsStoreFile(fileName))
        SetAsideDamagedStore(path);
    int error = 0;
    // An empty value removes the key, as the profile functions do with no value at all.
    const bool ok = value.IsEmpty() ? IniFile::RemoveValue(path, section, key8, &error)
                                    : IniFile::WriteValue(path, section, key8, Bsx::WideToUtf8(value), kFileMode,
                                                          IsStoreFile(fileName), &error);
    if (!ok) {
        QBT_LOG(3) << "QBTLocalDataUtils:SetValueToLocalConfig, Failed! Key:" << key << " Error ID:" << error << " ";
        ReportWriteFailure(GetDataFolder());
        return false;
    }
    return true;
}

// An absent key, an absent file and an unreadable file all give an empty string, so callers can't
// tell them apart; only the unreadable file is logged. Reading the store can rename it on disk if
// it turns out damaged, after which the key reads as absent.
Bsx::CStringT QBTLocalDataUtils::GetValueFromLocalConfig(Bsx::CStringT key, Bsx::CStringT fileName)
{
    if (key.IsEmpty()) {
        QBT_LOG(3) << "QBTLocalDataUtils:GetValueFromLocalConfig, Key cannot be NULL";
        return {};
    }
    const std::string path = Bsx::WideToUtf8(GetConfigFilePath(fileName));
    if (IsStoreFile(fileName))
        SetAsideDamagedStore(path);
    else
        ReportDamagedSettingsFile(path);
    const IniFile::ReadResult result =
        IniFile::ReadValue(path, Bsx::WideToUtf8(QBTKeyConstants::kConfigSection), Bsx::WideToUtf8(key));
    // Once the file can be read again its remembered error is dropped, so a later failure is
    // logged anew, even with the same error number.
    if (result.status != IniFile::ReadStatus::ReadError && !m_reportedReadErrors.empty())
        m_reportedReadErrors.erase(path);
    switch (result.status) {
    case IniFile::ReadStatus::Found:
        return Bsx::Utf8ToWide(result.value);
    case IniFile::ReadStatus::KeyMissing:
    case IniFile::ReadStatus::FileMissing:
        return {};
    case IniFile::ReadStatus::ReadError:
        ReportReadError(path, key, result.errorNumber);
        return {};
    }
    return {};
}

// Logs once per file and error number, as a broken file would otherwise add a line for every key
// asked for. emplace leaves an existing entry unchanged, so it->second still holds the earlier
// error for the comparison: EACCES twice logs once, a following EIO logs again.
void QBTLocalDataUtils::ReportReadError(const std::string& path, const Bsx::CStringT& key, int errorNumber)
{
    const auto [it, added] = m_reportedReadErrors.emplace(path, errorNumber);
    if (!added && it->second == errorNumber)
        return;
    it->second = errorNumber;
    QBT_LOG(3) << "QBTLocalDataUtils:GetValueFromLocalConfig, Failed! Key:" << key << " Error ID:" << errorNumber
               << "; every value of " << path << " takes its default until it can be read";
}

// Unlike the store, the file is left in place. Its path is remembered only once damage is found,
// so until then every read of a setting also reads the whole file for this check.
void QBTLocalDataUtils::ReportDamagedSettingsFile(const std::string& path)
{
    if (m_reportedSettingsFiles.count(path) != 0)
        return;
    std::string contents;
    int error = 0;
    if (!IniFile::ReadContents(path, contents, error) ||
        !IniFile::HoldsLinesButNotSection(contents, Bsx::WideToUtf8(QBTKeyConstants::kConfigSection)))
        return;
    m_reportedSettingsFiles.insert(path);
    QBT_LOG(3) << "QBTLocalDataUtils: the settings file " << path << " holds no readable ["
               << Bsx::WideToUtf8(QBTKeyConstants::kConfigSection) << "] section (" << contents.size()
               << " bytes); every setting it would hold takes its default";
}

// An empty value stays empty through EncryptData and so removes the key from the store. If sealing
// fails, nothing is written and the old value stays; the failure is reported like a failed write,
// and the plain text never goes to the file.
bool QBTLocalDataUtils::SetValueToLocalDB(Bsx::CStringT key, Bsx::CStringT value)
{
    if (key.IsEmpty()) {
        QBT_LOG(3) << "QBTLocalDataUtils:SetValueToLocalDB, Key cannot be NULL";
        return false;
    }
    std::string encrypted;
    if (!EncryptData(Bsx::WideToUtf8(value), encrypted)) {
        ReportWriteFailure(GetDataFolder());
        return false;
    }
    return SetValueToLocalConfig(key, Bsx::Utf8ToWide(encrypted), QBTKeyConstants::kLocalDBFileName);
}

// An absent key passes through DecryptData as empty text and counts as success, so the warning is
// logged only for a stored value that can't be opened. Both cases return an empty string.
Bsx::CStringT QBTLocalDataUtils::GetValueFromLocalDB(Bsx::CStringT key)
{
    if (key.IsEmpty()) {
        QBT_LOG(3) << "QBTLocalDataUtils:GetValueFromLocalDB, Key cannot be NULL";
        return {};
    }
    const Bsx::CStringT stored = GetValueFromLocalConfig(key, QBTKeyConstants::kLocalDBFileName);
    std::string plain;
    if (!DecryptData(Bsx::WideToUtf8(stored), plain)) {
        QBT_LOG(2) << "QBTLocalDataUtils:GetValueFromLocalDB, the value of Key:" << key
                   << " cannot be opened and reads as empty ";
        return {};
    }
    return Bsx::Utf8ToWide(plain);
}

// On failure the output is empty, never the plain text or half a result. Empty input succeeds
// without sealing, because Base64Encode refuses zero bytes and the callers use empty text to mean
// no value.
bool QBTLocalDataUtils::EncryptData(const std::string& plain, std::string& encrypted)
{
    encrypted.clear();
    if (plain.empty())
        return true;
    std::string sealed;
    if (!DataProtection::Seal(plain, sealed) || !Base64EncodeText(sealed, encrypted)) {
        QBT_LOG(2) << "QBTLocalDataUtils: EncryptData(), encryption error";
        encrypted.clear();
        return false;
    }
    QBT_LOG(0) << "QBTLocalDataUtils: EncryptData(), encryption success";
    return true;
}

// True means plain can be used, whether it was decrypted, was empty or was never sealed; false
// means a sealed value that couldn't be opened, with plain left empty.
bool QBTLocalDataUtils::DecryptData(const std::string& encrypted, std::string& plain)
{
    plain.clear();
    if (encrypted.empty())
        return true;
    std::string sealed;
    // Decoding alone proves little, since a handwritten word of four letters is valid Base64 too;
    // the decoded bytes must also look sealed before Open is tried.
    if (!Base64Decode(encrypted, sealed) || !DataProtection::LooksSealed(sealed)) {
        // Not a sealed value at all: a value written by hand reads back as it stands.
        QBT_LOG(2) << "QBTLocalDataUtils: DecryptData(), decryption error";
        plain = encrypted;
        return true;
    }
    switch (DataProtection::Open(sealed, plain)) {
    case DataProtection::OpenStatus::Opened:
        QBT_LOG(0) << "QBTLocalDataUtils: DecryptData(), decryption success";
        return true;
    // Open can still find that the bytes are no sealed value; the text is then returned as it
    // stands, just as above.
    case DataProtection::OpenStatus::NotSealed:
        plain = encrypted;
        return true;
    case DataProtection::OpenStatus::Failed:
    case DataProtection::OpenStatus::NoKey:
        break;
    }
    // Sealed for another user or altered: handing back the cipher text would pass garbage off as
    // the value (a refresh token, a working mode), so the caller gets nothing.
    QBT_LOG(2) << "QBTLocalDataUtils: DecryptData(), decryption error";
    plain.clear();
    return false;
}

// Produces one line without breaks, which the INI value needs. Null or empty input is a failure,
// not an empty text.
bool QBTLocalDataUtils::Base64Encode(const unsigned char* bytes, size_t length, std::string& text)
{
    text.clear();
    if (!bytes || length == 0)
        return false;
    // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
    // appends but leaves out of its result: 5 bytes need 4 * 2 + 1 = 9.
    std::vector<unsigned char> out(4 * ((length + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(out.data(), bytes, static_cast<int>(length));
    if (written <= 0)
        return false;
    text.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(written));
    return true;
}

bool QBTLocalDataUtils::Base64EncodeText(const std::string& bytes, std::string& text)
{
    return Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text);
}

// Returns raw bytes, which may include zeros. On failure bytes is empty, and a text that yields no
// bytes counts as a failure too.
bool QBTLocalDataUtils::Base64Decode(const std::string& text, std::string& bytes)
{
    bytes.clear();
    // One line of whole four-character groups; anything else is not one of our texts.
    if (text.empty() || text.size() % 4 != 0)
        return false;
    std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
    const int decoded =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (decoded < 0)
        return false;
    // The decoder counts the padding as bytes: one fewer per "=".
    int length = decoded;
    // "QUI=" decodes to 3 bytes including one of padding, so 2 remain ("AB"); "QQ==" loses two and
    // leaves 1 ("A").
    if (text.back() == '=')
        --length;
    if (text.size() >= 2 && text[text.size() - 2] == '=')
        --length;
    if (length <= 0)
        return false;
    bytes.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(length));
    return true;
}

bool QBTLocalDataUtils::DecodeBase64Text(const std::string& text, std::string& decoded)
{
    decoded.clear();
    std::string bytes;
    if (!Base64Decode(text, bytes))
        return false;
    // Going through c_str cuts the result at the first zero byte, so this suits text only; binary
    // data needs Base64Decode. If the first byte is zero, the result is empty and the call still
    // returns true.
    decoded.assign(bytes.c_str());
    return true;
}
