/*
 * Seals and opens byte strings with a per-user key kept in a file. Seal and Open both fetch the
 * key through LoadKey, which reads the key file and creates it only when it does not exist. The
 * key is read again for each call and held in a KeyHolder, so it stays in memory no longer than
 * the call. Seal lays out format byte, nonce, cipher text and tag in that order, and Open finds
 * the parts again by their fixed sizes.
 */
#include "win_room/RoomInclude/DataProtection.h"

#include "bsx/FileName.h"
#include "bsx/Logging.h"
#include "common/Crypto/Libcrypto.h"
#include "win_room/RoomInclude/IniFile.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Key = std::array<unsigned char, DataProtection::kKeyBytes>;

constexpr const char* kAppFolder = "CorvaneMeeting Dozov";
constexpr const char* kKeyFileName = "controller.key";

// Wipes the key from memory when it goes out of scope.
struct KeyHolder {
    Key bytes{};
    ~KeyHolder() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// On false, errorNumber tells LoadKey whether the file is absent (ENOENT) or unusable, and key may
// be partly filled.
bool ReadKeyFile(const std::string& path, Key& key, int& errorNumber)
{
    // Never waits on a FIFO or device in its place: that is refused like any damaged key file.
    Bsx::OpenedFile file = Bsx::OpenRegularFile(path, O_NOFOLLOW);
    if (file.status != Bsx::FileRead::Read) {
        errorNumber = file.errorNumber;
        return false;
    }
    const int fd = file.fd;
    const struct stat& st = file.info;
    // The file must belong to the effective user and hold exactly 32 bytes; a shorter or longer
    // one is reported as EINVAL, which LoadKey does not answer with a new key.
    if (st.st_uid != ::geteuid() || st.st_size != static_cast<off_t>(key.size())) {
        errorNumber = EINVAL;
        ::close(fd);
        return false;
    }
    // Tests the group and other bits: 0644 & 077 is 044 and is repaired, 0600 & 077 is 0. Reading
    // goes on even if the repair fails.
    if ((st.st_mode & 077) != 0) {
        QBT_LOG(2) << "DataProtection: the key file was readable by others; its mode is set back to 0600";
        (void)::fchmod(fd, 0600);
    }
    size_t done = 0;
    // One read may return fewer bytes than asked or be interrupted by a signal. A return of 0
    // means the file shrank after the size check, and counts as damaged.
    while (done < key.size()) {
        const ssize_t n = ::read(fd, key.data() + done, key.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errorNumber = n < 0 ? errno : EINVAL;
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return true;
}

bool MakeFolders(const std::string& folder)
{
    // Each missing level is created private to the user.
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        // Stops at each slash and at the end: "/a/b" makes "/a" at pos 2 and "/a/b" at pos 4.
        // Starting at 1 skips the root.
        if (pos != folder.size() && folder[pos] != '/')
            continue;
        const std::string part = folder.substr(0, pos);
        // EEXIST is the normal case for the upper levels, and also covers another process making
        // the folder at the same moment.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Creates the key file once. Two processes starting together must end up with the same key, so
// the new key is written to a private temporary file and linked into place, which fails when the
// other one was first; then that one's key is read.
bool CreateKeyFile(const std::string& folder, const std::string& path, Key& key, int& errorNumber)
{
    if (!MakeFolders(folder)) {
        errorNumber = errno;
        return false;
    }
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        errorNumber = EIO;
        return false;
    }
    std::string temp = path + ".XXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a writable, null-terminated
    // buffer; the result is copied back to temp for the link and unlink below.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        errorNumber = errno;
        return false;
    }
    temp.assign(name.data());
    // The key is complete and flushed to disk before it gets its final name, so no reader finds a
    // partial key under that name.
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
              ::fsync(fd) == 0;
    if (!ok)
        errorNumber = errno;
    ::close(fd);
    // link needs both names on one file system, which holds because temp sits beside path.
    // Unlinking temp afterwards removes only the extra name.
    if (ok && ::link(temp.c_str(), path.c_str()) != 0) {
        errorNumber = errno;
        ok = false;
    }
    ::unlink(temp.c_str());
    if (ok)
        return true;
    // Another process won the race, so the key generated here is overwritten with the one on disk.
    if (errorNumber == EEXIST)
        return ReadKeyFile(path, key, errorNumber);
    return false;
}

bool LoadKey(Key& key)
{
    const std::string path = DataProtection::KeyFilePath();
    if (path.empty()) {
        QBT_LOG(3) << "DataProtection: no folder for the key file (neither XDG_DATA_HOME nor HOME is set)";
        return false;
    }
    // A key file's creation killed half-way leaves "controller.key.XXXXXX" beside it.
    IniFile::RemoveStaleTemporariesOnce(path);
    int error = 0;
    if (ReadKeyFile(path, key, error))
        return true;
    // ENOENT alone leads to creation; any other error falls through to the log.
    if (error == ENOENT && CreateKeyFile(DataProtection::KeyFolder(), path, key, error))
        return true;
    // A damaged key file is left alone: replacing it would make every stored value unreadable for good.
    QBT_LOG(3) << "DataProtection: the key file " << path << " cannot be used, error " << error << " ("
               << std::strerror(error) << ")";
    return false;
}

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

} // namespace

std::string DataProtection::KeyFolder()
{
    // $XDG_DATA_HOME, or ~/.local/share.
    const std::string base = Bsx::WideToUtf8(Bsx::GetLocalAppDataFolder());
    // Without this check an unset base would give a folder directly under the root. The empty
    // result passes through KeyFilePath to LoadKey, which reports it.
    if (base.empty())
        return {};
    return base + "/" + kAppFolder;
}

std::string DataProtection::KeyFilePath()
{
    const std::string folder = KeyFolder();
    return folder.empty() ? std::string() : folder + "/" + kKeyFileName;
}

bool DataProtection::LooksSealed(const std::string& bytes)
{
    // The smallest sealed value is 1 + 12 + 16 = 29 bytes, that of an empty text. This checks the
    // form only; whether the value is genuine shows when Open verifies the tag.
    return bytes.size() >= 1 + kNonceBytes + kTagBytes && static_cast<unsigned char>(bytes[0]) == kFormatByte;
}

bool DataProtection::Seal(const std::string& plain, std::string& sealed)
{
    KeyHolder key;
    if (!LoadKey(key.bytes))
        return false;
    // A fresh nonce for each call: GCM loses its protection when a nonce repeats under the same
    // key.
    std::array<unsigned char, kNonceBytes> nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
        return false;

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    const unsigned char format = kFormatByte;
    std::vector<unsigned char> cipher(plain.size() + 16);
    int len = 0;
    int total = 0;
    std::array<unsigned char, kTagBytes> tag{};
    // The steps depend on their order: cipher, nonce length, then key and nonce, then the format
    // byte as associated data (null output), then the text. total saves len before the final call
    // overwrites it.
    const bool ok =
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), nonce.data()) == 1
        // The format byte is authenticated too, so it cannot be changed unnoticed.
        && EVP_EncryptUpdate(ctx.get(), nullptr, &len, &format, 1) == 1 &&
        EVP_EncryptUpdate(ctx.get(), cipher.data(), &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        (total = len, EVP_EncryptFinal_ex(ctx.get(), cipher.data() + total, &len) == 1) &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), tag.data()) == 1;
    if (!ok)
        return false;
    total += len;
    // Cleared only after the cipher succeeded, so a failed Seal leaves the caller's string as it
    // was.
    sealed.clear();
    sealed.reserve(1 + kNonceBytes + static_cast<size_t>(total) + kTagBytes);
    sealed.push_back(static_cast<char>(kFormatByte));
    sealed.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    sealed.append(reinterpret_cast<const char*>(cipher.data()), static_cast<size_t>(total));
    sealed.append(reinterpret_cast<const char*>(tag.data()), tag.size());
    return true;
}

DataProtection::OpenStatus DataProtection::Open(const std::string& sealed, std::string& plain)
{
    plain.clear();
    // Checked before the key is loaded, so an unsealed value neither needs nor creates a key file.
    if (!LooksSealed(sealed))
        return OpenStatus::NotSealed;
    KeyHolder key;
    if (!LoadKey(key.bytes))
        return OpenStatus::NoKey;

    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    const unsigned char* nonce = bytes + 1;
    const unsigned char* cipher = nonce + kNonceBytes;
    // Cannot wrap below zero, since LooksSealed ensured at least 29 bytes. A sealed value of 34
    // bytes gives 34 - 1 - 12 - 16 = 5.
    const size_t cipherLength = sealed.size() - 1 - kNonceBytes - kTagBytes;
    std::array<unsigned char, kTagBytes> tag{};
    std::memcpy(tag.data(), cipher + cipherLength, kTagBytes);

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return OpenStatus::Failed;
    std::vector<unsigned char> out(cipherLength + 16);
    int len = 0;
    int total = 0;
    // Mirrors Seal, with the same format byte as associated data. The tag has to be set before the
    // final call, which is where it is verified.
    const bool ok =
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes, 1) == 1 &&
        EVP_DecryptUpdate(ctx.get(), out.data(), &len, cipher, static_cast<int>(cipherLength)) == 1 &&
        (total = len,
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) == 1) &&
        EVP_DecryptFinal_ex(ctx.get(), out.data() + total, &len) == 1;
    if (!ok) {
        // The buffer may already hold decrypted bytes that did not pass the tag check; they are
        // wiped and plain stays empty.
        OPENSSL_cleanse(out.data(), out.size());
        return OpenStatus::Failed;
    }
    total += len;
    plain.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(total));
    OPENSSL_cleanse(out.data(), out.size());
    return OpenStatus::Opened;
}
