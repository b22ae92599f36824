/*
 * Finds the user's standard folders, takes paths apart and joins them, and reads or replaces whole
 * files. Paths are wide strings inside CFileName; they are turned to forward slashes before being
 * split or joined, and to UTF-8 just before a system call. The free functions for reading and
 * replacing take UTF-8 paths directly. Reading goes through OpenRegularFile, which turns away
 * anything but a regular file of acceptable size, and replacing goes through a temporary file and
 * a rename. The record of refusals already logged is shared by all threads under its own lock.
 */
#include "bsx/FileName.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "bsx/Logging.h"

namespace Bsx {

namespace {

std::wstring EnvPath(const char* name)
{
    const char* v = std::getenv(name);
    // XDG says relative values are to be ignored.
    if (!v || v[0] != '/')
        return {};
    return Utf8ToWide(std::string(v));
}

std::wstring HomeFolder()
{
    std::wstring home = EnvPath("HOME");
    if (!home.empty())
        return home;
    // Reached when HOME is unset or relative. The result points into storage that a later call may
    // overwrite, so the folder is converted to an own string at once.
    const passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir)
        return Utf8ToWide(std::string(pw->pw_dir));
    return {};
}

std::wstring UnderHome(const wchar_t* sub)
{
    const std::wstring home = HomeFolder();
    return home.empty() ? std::wstring() : CFileName::Join(home, sub);
}

std::wstring StripTrailingSeparators(std::wstring p)
{
    // Stops at one character so that the root survives: "/a//" becomes "/a", but "/" stays "/".
    while (p.size() > 1 && p.back() == L'/')
        p.pop_back();
    return p;
}

} // namespace

CFileName& CFileName::Append(const std::wstring& part)
{
    m_path = Join(m_path, part);
    return *this;
}

// An empty result means an unknown folder number, no usable location, or a folder that could not
// be created. A non-zero create makes missing folders along the way.
CStringT CFileName::GetSpecialDirectory(int folder, int create)
{
    std::wstring path;
    switch (folder) {
    case kSpecialFolderAppData:
        path = EnvPath("XDG_CONFIG_HOME");
        if (path.empty())
            path = UnderHome(L".config");
        break;
    case kSpecialFolderLocalAppData:
        path = EnvPath("XDG_DATA_HOME");
        if (path.empty())
            path = UnderHome(L".local/share");
        break;
    case kSpecialFolderRuntime:
        // There is no fallback for this one: without an absolute XDG_RUNTIME_DIR the path stays
        // empty and nothing is created.
        path = EnvPath("XDG_RUNTIME_DIR");
        break;
    case kSpecialFolderTemp:
        path = EnvPath("TMPDIR");
        if (path.empty())
            path = L"/tmp";
        break;
    case kSpecialFolderHome:
        path = HomeFolder();
        break;
    case kSpecialFolderProgram:
        path = GetProgramDirectory();
        break;
    case kSpecialFolderCache:
        path = EnvPath("XDG_CACHE_HOME");
        if (path.empty())
            path = UnderHome(L".cache");
        break;
    default:
        return CStringT();
    }
    path = StripTrailingSeparators(path);
    // Folders made here are open to their owner only; one that already exists keeps its mode.
    if (!path.empty() && create && !CreateDirectories(path, 0700))
        return CStringT();
    return CStringT(path);
}

CStringT CFileName::GetAppPubCertPath()
{
    return Join(GetProgramDirectory(), L"certs");
}

CStringT CFileName::GetProgramPath()
{
    char buf[4096];
    // readlink writes no terminating NUL, so the string is built from the byte count it returns.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return CStringT();
    return CStringT(Utf8ToWide(std::string(buf, static_cast<size_t>(n))));
}

CStringT CFileName::GetProgramDirectory()
{
    return GetDirectory(GetProgramPath());
}

// stat follows symbolic links, so a link whose target is gone counts as not existing.
bool CFileName::IsExists(const std::wstring& path)
{
    if (path.empty())
        return false;
    struct stat st {};
    return ::stat(ToSystemPath(path).c_str(), &st) == 0;
}

bool CFileName::IsDirectory(const std::wstring& path)
{
    if (path.empty())
        return false;
    struct stat st {};
    return ::stat(ToSystemPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CFileName::IsFile(const std::wstring& path)
{
    if (path.empty())
        return false;
    struct stat st {};
    return ::stat(ToSystemPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CFileName::CreateDirectory(const std::wstring& path, mode_t mode)
{
    if (path.empty())
        return false;
    const std::string p = ToSystemPath(path);
    if (::mkdir(p.c_str(), mode) == 0)
        return true;
    // The folder may have been made by another thread or process in the meantime, which is as good
    // as success. A file of that name is still a failure.
    return errno == EEXIST && IsDirectory(path);
}

// Works from the deepest folder upwards by recursion. For "/a/b/c" with only "/a" present, it
// calls itself for "/a/b", which finds "/a", makes "b", and then "c" is made here. Folders already
// made stay if a later step fails.
bool CFileName::CreateDirectories(const std::wstring& path, mode_t mode)
{
    const std::wstring p = StripTrailingSeparators(ToNativePath(path));
    if (p.empty())
        return false;
    if (IsDirectory(p))
        return true;
    const std::wstring parent = GetDirectory(p);
    // A single relative name has an empty parent, and the parent of "/" is "/" itself; both must
    // end the recursion.
    if (!parent.empty() && parent != p && !CreateDirectories(parent, mode))
        return false;
    return CreateDirectory(p, mode);
}

bool CFileName::DeleteFile(const std::wstring& path)
{
    if (path.empty())
        return false;
    // unlink removes a symbolic link itself, not its target. A missing file gives false as well.
    return ::unlink(ToSystemPath(path).c_str()) == 0;
}

int64_t CFileName::GetFileSize(const std::wstring& path)
{
    if (path.empty())
        return -1;
    struct stat st {};
    if (::stat(ToSystemPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

// The second part is put below the first even when it starts with a slash: "/a/" and "/b" give
// "/a/b". If one part is empty, the other comes back with only its separators converted.
CStringT CFileName::Join(const std::wstring& a, const std::wstring& b)
{
    std::wstring left = ToNativePath(a);
    std::wstring right = ToNativePath(b);
    if (left.empty())
        return CStringT(right);
    if (right.empty())
        return CStringT(left);
    while (left.size() > 1 && left.back() == L'/')
        left.pop_back();
    size_t skip = 0;
    while (skip < right.size() && right[skip] == L'/')
        ++skip;
    right.erase(0, skip);
    // The root already ends in a slash; adding another would give "//b".
    if (left == L"/")
        return CStringT(left + right);
    return CStringT(left + L"/" + right);
}

// Trailing slashes are ignored, so "/a/b/" gives "b"; the root has no name and gives an empty
// string.
CStringT CFileName::GetFileName(const std::wstring& path)
{
    const std::wstring p = StripTrailingSeparators(ToNativePath(path));
    const size_t slash = p.rfind(L'/');
    if (slash == std::wstring::npos)
        return CStringT(p);
    if (p == L"/")
        return CStringT();
    return CStringT(p.substr(slash + 1));
}

CStringT CFileName::GetExtension(const std::wstring& path)
{
    const CStringT name = GetFileName(path);
    const size_t dot = name.rfind(L'.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::wstring::npos || dot == 0)
        return CStringT();
    // The dot is part of the result, and only the last one counts: "a.tar.gz" gives ".gz".
    return CStringT(name.substr(dot));
}

// Uses the same dot rule as GetExtension, so title plus extension always give back the file name:
// "a.tar" and ".gz", or ".profile" and nothing.
CStringT CFileName::GetFileTitle(const std::wstring& path)
{
    const CStringT name = GetFileName(path);
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0)
        return name;
    return CStringT(name.substr(0, dot));
}

// "/a/b/" gives "/a", "/a" gives "/", and a bare name gives an empty string rather than ".".
CStringT CFileName::GetDirectory(const std::wstring& path)
{
    const std::wstring p = StripTrailingSeparators(ToNativePath(path));
    const size_t slash = p.rfind(L'/');
    if (slash == std::wstring::npos)
        return CStringT();
    if (slash == 0)
        return CStringT(L"/");
    return CStringT(p.substr(0, slash));
}

CStringT CFileName::ToNativePath(const std::wstring& path)
{
    CStringT p(path);
    p.Replace(L'\\', L'/');
    return p;
}

std::string CFileName::ToSystemPath(const std::wstring& path)
{
    return WideToUtf8(ToNativePath(path));
}

CStringT GetRoamingAppDataFolder()
{
    return CFileName::GetSpecialDirectory(kSpecialFolderAppData);
}
CStringT GetLocalAppDataFolder()
{
    return CFileName::GetSpecialDirectory(kSpecialFolderLocalAppData);
}
CStringT GetRuntimeFolder()
{
    return CFileName::GetSpecialDirectory(kSpecialFolderRuntime);
}

namespace {

// write may take only part of the data, so the loop goes on from the first unwritten byte, and it
// retries when a signal interrupts the call.
bool WriteWhole(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void SetErrorNumber(int* errorNumber, int value)
{
    if (errorNumber)
        *errorNumber = value;
}

} // namespace

// Readers see either the whole old file or the whole new one. Up to the rename, a failure removes
// the temporary file and leaves the old one as it was. errorNumber may be null and is not written
// on success.
bool ReplaceFileAtomically(const std::string& path, const std::string& contents, mode_t mode, int* errorNumber)
{
    const size_t slash = path.rfind('/');
    // The folder is needed for the sync at the end: "/a/b" gives "/a", "/b" gives "/", and "b"
    // gives ".". The temporary file lies in the same folder because rename cannot cross file
    // systems.
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    std::string tempPath = path + ".XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, NUL-terminated buffer.
    std::vector<char> buffer(tempPath.begin(), tempPath.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        SetErrorNumber(errorNumber, errno);
        return false;
    }
    tempPath.assign(buffer.data());
    // errno is passed by value, so the close and unlink in here cannot change the error that gets
    // reported.
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        SetErrorNumber(errorNumber, error);
        return false;
    };
    // mkstemp creates the file for its owner only. fchmod sets the exact mode, unaffected by the
    // umask, before the new name becomes visible.
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    if (!WriteWhole(fd, contents))
        return fail(errno);
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (::fsync(fd) != 0)
        return fail(errno);
    // Does not go through fail, which would close the descriptor a second time; by then its number
    // could belong to a file opened by another thread.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        SetErrorNumber(errorNumber, error);
        return false;
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        SetErrorNumber(errorNumber, error);
        return false;
    }
    // The rename itself must reach the disk too, or a power cut could bring back the old file.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already replaced at this point, so a folder that cannot be opened or synced does
    // not turn the result into a failure.
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

namespace {

const char* FileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

// A file refused at every read (a FIFO as the settings file is asked for many times a second)
// is told about once: the refusal last logged for each path (what it came to and the kind of
// file), forgotten when the path opens well.
bool FirstRefusalOf(const std::string& path, FileRead why, mode_t kind)
{
    static std::mutex lock;
    static std::map<std::string, std::pair<FileRead, mode_t>> told;
    std::lock_guard<std::mutex> guard(lock);
    if (why == FileRead::Read) {
        if (!told.empty())
            told.erase(path);
        return false;
    }
    // Only the file type bits are kept, so a change of permissions does not count as a new
    // refusal, while a FIFO replaced by a folder does.
    const std::pair<FileRead, mode_t> refusal{why, kind & S_IFMT};
    const auto [it, added] = told.emplace(path, refusal);
    if (!added && it->second == refusal)
        return false;
    it->second = refusal;
    return true;
}

// Takes over the open descriptor and closes it. The text in what is used only for the wrong kind
// of file, so it may be null for TooLarge; that message takes the size from file.info.
OpenedFile Refuse(OpenedFile file, const std::string& path, FileRead why, int errorNumber, const char* what,
                  uint64_t maxBytes)
{
    if (FirstRefusalOf(path, why, file.info.st_mode)) {
        if (why == FileRead::TooLarge)
            QBT_LOG(logging::LOG_WARNING)
                << "file: " << path << " holds " << static_cast<long long>(file.info.st_size)
                << " bytes, far more than such a file may (" << maxBytes << "); it is not read";
        else
            QBT_LOG(logging::LOG_WARNING)
                << "file: " << path << " is " << what << ", not a regular file; it is not read";
    }
    ::close(file.fd);
    file.fd = -1;
    file.errorNumber = errorNumber;
    file.status = why;
    return file;
}

} // namespace

OpenedFile OpenRegularFile(const std::string& path, int extraFlags, uint64_t maxBytes)
{
    OpenedFile file;
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before its type could
    // be checked. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags);
    if (fd < 0) {
        file.errorNumber = errno;
        file.status = errno == ENOENT ? FileRead::Missing : FileRead::Failed;
        return file;
    }
    file.fd = fd;
    // Asks the open descriptor, not the path, so the file checked is the one that will be read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &file.info) != 0) {
        file.errorNumber = errno;
        ::close(fd);
        file.fd = -1;
        return file;
    }
    if (!S_ISREG(file.info.st_mode))
        return Refuse(file, path, FileRead::NotRegular, EINVAL, FileKind(file.info.st_mode), maxBytes);
    if (static_cast<uint64_t>(file.info.st_size) > maxBytes)
        return Refuse(file, path, FileRead::TooLarge, EFBIG, nullptr, maxBytes);
    (void)FirstRefusalOf(path, FileRead::Read, file.info.st_mode);
    // Reads of a regular file do not wait anyway; the flag goes so the descriptor reads plainly.
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the caller owns the descriptor and must close it.
    file.status = FileRead::Read;
    return file;
}

FileRead ReadRegularFile(const std::string& path, std::string& contents, int* errorNumber, int extraFlags,
                         uint64_t maxBytes)
{
    contents.clear();
    OpenedFile file = OpenRegularFile(path, extraFlags, maxBytes);
    if (file.status == FileRead::Read) {
        contents.reserve(static_cast<size_t>(file.info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                file.errorNumber = errno;
                file.status = FileRead::Failed;
                contents.clear();
                break;
            }
            if (n == 0)
                break;
            // contents never exceeds maxBytes, so the subtraction cannot wrap, whereas adding n
            // could for a very large limit. With a limit of 100000, a first read of 65536 leaves
            // 34464, and a second of 40000 is refused.
            if (static_cast<uint64_t>(n) > maxBytes - contents.size()) {
                // Grown since it was opened: what was checked no longer holds.
                file.info.st_size = static_cast<off_t>(contents.size() + static_cast<size_t>(n));
                file = Refuse(file, path, FileRead::TooLarge, EFBIG, nullptr, maxBytes);
                contents.clear();
                contents.shrink_to_fit();
                break;
            }
            contents.append(buffer, static_cast<size_t>(n));
        }
        // Refuse has already closed the file and set fd to -1; the other ways out of the loop
        // leave it open.
        if (file.fd >= 0)
            ::close(file.fd);
    }
    if (errorNumber)
        *errorNumber = file.errorNumber;
    return file.status;
}

} // namespace Bsx
