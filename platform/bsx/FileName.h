#pragma once

// File names, special folders and small file-system queries.
//
// Paths are wide texts of UTF-8 file names. The functions here accept "\" as a separator as well
// (it is converted to "/"), because much of the program builds its paths the way the original
// platform did; no file name of ours contains a backslash.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <limits>
#include <string>

#include "bsx/BsxString.h"

namespace Bsx {

// The special folders the program asks for, by number.
enum SpecialFolder : int {
    kSpecialFolderAppData = 0,      // per-user roaming application data: $XDG_CONFIG_HOME or ~/.config
    kSpecialFolderLocalAppData = 1, // per-user local data: $XDG_DATA_HOME or ~/.local/share
    kSpecialFolderRuntime = 2,      // $XDG_RUNTIME_DIR (sockets); empty when unset
    kSpecialFolderTemp = 3,         // $TMPDIR or /tmp
    kSpecialFolderHome = 4,         // $HOME (or the password database's home)
    kSpecialFolderProgram = 5,      // the folder of the running program
    kSpecialFolderCache = 6,        // $XDG_CACHE_HOME or ~/.cache
};

class CFileName {
public:
    CFileName() = default;
    explicit CFileName(const std::wstring& path) : m_path(ToNativePath(path)) {}

    [[nodiscard]] const CStringT& GetPath() const noexcept { return m_path; }
    [[nodiscard]] CStringT GetFileName() const { return GetFileName(m_path); }
    [[nodiscard]] CStringT GetExtension() const { return GetExtension(m_path); }
    [[nodiscard]] CStringT GetFileTitle() const { return GetFileTitle(m_path); }
    [[nodiscard]] CStringT GetDirectory() const { return GetDirectory(m_path); }
    CFileName& Append(const std::wstring& part);

    // The folder of the given kind, without a trailing "/". create != 0 creates it (mode 0700)
    // when it is missing. Empty when it cannot be determined.
    [[nodiscard]] static CStringT GetSpecialDirectory(int folder, int create = 0);
    // Folder of the public certificate bundle ("qcacert.pem") shipped with the program:
    // <program folder>/certs.
    [[nodiscard]] static CStringT GetAppPubCertPath();
    [[nodiscard]] static CStringT GetProgramPath();
    [[nodiscard]] static CStringT GetProgramDirectory();

    [[nodiscard]] static bool IsExists(const std::wstring& path);
    [[nodiscard]] static bool IsDirectory(const std::wstring& path);
    [[nodiscard]] static bool IsFile(const std::wstring& path);
    // Creates the last level only; true when it exists afterwards.
    static bool CreateDirectory(const std::wstring& path, mode_t mode = 0700);
    // Creates every missing level; true when it exists afterwards.
    static bool CreateDirectories(const std::wstring& path, mode_t mode = 0700);
    static bool DeleteFile(const std::wstring& path);
    // Size in bytes, -1 when the file cannot be read.
    [[nodiscard]] static int64_t GetFileSize(const std::wstring& path);

    // "a" + "b" -> "a/b", with exactly one separator between them.
    [[nodiscard]] static CStringT Join(const std::wstring& a, const std::wstring& b);
    // Last component: "/x/y.png" -> "y.png".
    [[nodiscard]] static CStringT GetFileName(const std::wstring& path);
    // Extension with its dot: "y.png" -> ".png"; "" when none.
    [[nodiscard]] static CStringT GetExtension(const std::wstring& path);
    // Last component without extension: "/x/y.png" -> "y".
    [[nodiscard]] static CStringT GetFileTitle(const std::wstring& path);
    // Everything before the last component, without the separator: "/x/y.png" -> "/x".
    [[nodiscard]] static CStringT GetDirectory(const std::wstring& path);
    // "\" -> "/".
    [[nodiscard]] static CStringT ToNativePath(const std::wstring& path);
    // The UTF-8 bytes the operating system takes, separators converted.
    [[nodiscard]] static std::string ToSystemPath(const std::wstring& path);

private:
    CStringT m_path;
};

// Convenience forms of the special folders.
[[nodiscard]] CStringT GetRoamingAppDataFolder();
[[nodiscard]] CStringT GetLocalAppDataFolder();
[[nodiscard]] CStringT GetRuntimeFolder();

// Replaces the file at path with contents, so that a crash or a power cut leaves the old file or
// the new one, never half of either: a temporary beside it ("<name>.XXXXXX") is written with
// the mode, flushed and renamed over it, and the folder is flushed too. On failure the temporary
// is gone and errorNumber (when given) holds the errno.
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path, const std::string& contents, mode_t mode,
                                         int* errorNumber = nullptr);

// What opening or reading a file that must be a regular one came to.
enum class FileRead {
    Read,
    Missing,    // nothing at the path (errorNumber ENOENT)
    NotRegular, // a FIFO, device, socket or folder: refused with a log line (errorNumber EINVAL)
    TooLarge,   // larger than the caller's bound: refused with a log line (errorNumber EFBIG)
    Failed,     // errorNumber holds the errno
};

// No bound on a file's size.
inline constexpr uint64_t kAnyFileSize = std::numeric_limits<uint64_t>::max();

struct OpenedFile {
    int fd{-1}; // the caller's to close when status is Read
    FileRead status{FileRead::Failed};
    int errorNumber{0};
    struct stat info {};
};

// Opens path for reading only when it is a regular file of at most maxBytes. The open never waits
// (a FIFO there would hold the caller for good, a device might do anything) and the type and size
// are checked on the open descriptor, so nothing can be swapped in between; extraFlags adds to the
// open's (O_NOFOLLOW). A refusal is logged once for a path, however often it is asked for again,
// until the path opens well.
[[nodiscard]] OpenedFile OpenRegularFile(const std::string& path, int extraFlags = 0, uint64_t maxBytes = kAnyFileSize);
// The whole of a regular file, by OpenRegularFile; one that grows past maxBytes while it is read
// is refused too.
[[nodiscard]] FileRead ReadRegularFile(const std::string& path, std::string& contents, int* errorNumber = nullptr,
                                       int extraFlags = 0, uint64_t maxBytes = kAnyFileSize);

} // namespace Bsx
