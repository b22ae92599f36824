#include "win_room/RoomInclude/IniFile.h"

#include "bsx/FileName.h"
#include "bsx/Logging.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return true;
}

// One line of the file without its line break, and where it sits. A line ends at "\r\n", "\n",
// a lone "\r" (files of old editors) or the end of the file.
struct Line {
    std::string_view text; // without its line break
    size_t begin{0};       // offset of the line
    size_t end{0};         // offset just past its line break
};

std::vector<Line> SplitLines(const std::string& contents)
{
    std::vector<Line> lines;
    size_t pos = 0;
    // A UTF-8 byte-order mark written by an editor is not part of the first line's text.
    if (contents.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    while (pos < contents.size()) {
        const size_t brk = contents.find_first_of("\r\n", pos);
        const size_t textEnd = brk == std::string::npos ? contents.size() : brk;
        size_t next = brk == std::string::npos ? contents.size() : brk + 1;
        if (brk != std::string::npos && contents[brk] == '\r' && next < contents.size() && contents[next] == '\n')
            ++next;
        lines.push_back(Line{std::string_view(contents).substr(pos, textEnd - pos), pos, next});
        pos = next;
    }
    return lines;
}

// The file's own line break (its first one), for the lines we add; "\n" for a file without any.
std::string LineBreakOf(const std::string& contents)
{
    const size_t brk = contents.find_first_of("\r\n");
    if (brk == std::string::npos || contents[brk] == '\n')
        return "\n";
    return brk + 1 < contents.size() && contents[brk + 1] == '\n' ? "\r\n" : "\r";
}

bool EndsWithLineBreak(const std::string& text)
{
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// Appends a line break of the file's kind that stays a break of its own: after a lone "\r" a
// "\n" would only complete that break, and a lone "\r" before a "\n" (a blank line that follows)
// would swallow it. In both cases "\r\n" is used.
void AppendLineBreak(std::string& out, const std::string& eol, char next)
{
    const bool afterLoneCr = eol.front() == '\n' && !out.empty() && out.back() == '\r';
    const bool beforeLf = eol.back() == '\r' && next == '\n';
    out += afterLoneCr || beforeLf ? "\r\n" : eol;
}

bool IsComment(std::string_view trimmed)
{
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

// The section name of a header line "[name]", or false.
bool SectionName(std::string_view trimmed, std::string_view& name)
{
    if (trimmed.empty() || trimmed.front() != '[')
        return false;
    const size_t close = trimmed.find(']');
    if (close == std::string_view::npos)
        return false;
    name = Trim(trimmed.substr(1, close - 1));
    return true;
}

// The key and raw value of "key=value", or false for a line that is not one.
bool KeyValue(std::string_view trimmed, std::string_view& key, std::string_view& value)
{
    if (trimmed.empty() || IsComment(trimmed) || trimmed.front() == '[')
        return false;
    const size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(trimmed.substr(0, eq));
    if (key.empty())
        return false;
    value = Trim(trimmed.substr(eq + 1));
    return true;
}

std::string Unquote(std::string_view value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string Quote(const std::string& value)
{
    if (value.empty())
        return value;
    const bool blankAtEdge =
        kBlanks.find(value.front()) != std::string_view::npos || kBlanks.find(value.back()) != std::string_view::npos;
    const bool quotedAlready = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (blankAtEdge || quotedAlready)
        return "\"" + value + "\"";
    return value;
}

// Lines [first, last) of the first section of that name; false when there is none.
bool FindSection(const std::vector<Line>& lines, std::string_view section, size_t& first, size_t& last)
{
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (!SectionName(Trim(lines[i].text), name))
            continue;
        if (inside) {
            last = i;
            return true;
        }
        if (EqualsNoCase(name, section)) {
            inside = true;
            first = i + 1;
        }
    }
    if (inside)
        last = lines.size();
    return inside;
}

// A FIFO or device in place of the file is refused (logged) rather than read: it would hold the
// reader, and the start, for good. So is a file far larger than any settings file or store grows
// (a few kilobytes): read whole at every look, it would take the memory and the time of the start.
// Its callers then go on as with an unreadable file.
bool ReadWholeFile(const std::string& path, std::string& contents, int& errorNumber)
{
    return Bsx::ReadRegularFile(path, contents, &errorNumber, 0, IniFile::kMaxFileBytes) == Bsx::FileRead::Read;
}

void SetError(int* errorNumber, int value)
{
    if (errorNumber)
        *errorNumber = value;
}

// "<name>.XXXXXX" as mkstemp makes it from "<name>.XXXXXX": six letters or digits.
bool IsTemporaryOf(std::string_view entry, std::string_view name)
{
    if (entry.size() != name.size() + 1 + 6 || entry.substr(0, name.size()) != name || entry[name.size()] != '.')
        return false;
    for (const char c : entry.substr(name.size() + 1)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain)
            return false;
    }
    return true;
}

// True the first time a path is asked about in this process.
bool FirstTimeFor(const std::string& path)
{
    static std::mutex lock;
    static std::set<std::string> seen;
    std::lock_guard<std::mutex> guard(lock);
    return seen.insert(path).second;
}

} // namespace

void IniFile::RemoveStaleTemporaries(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name))
            continue;
        struct stat st {};
        // Only our own plain files; a younger one may be another instance's write in progress.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || now - st.st_mtime < kStaleTemporarySeconds)
            continue;
        const int error = ::unlinkat(dirFd, entry->d_name, 0) == 0 ? 0 : errno;
        if (error == 0)
            QBT_LOG(1) << "IniFile: removed " << folder << "/" << entry->d_name << ", left by an interrupted write";
        else
            QBT_LOG(2) << "IniFile: cannot remove the leftover " << folder << "/" << entry->d_name << ", error "
                       << error;
    }
    ::closedir(dir);
}

void IniFile::RemoveStaleTemporariesOnce(const std::string& path)
{
    if (FirstTimeFor(path))
        RemoveStaleTemporaries(path);
}

bool IniFile::IsWritableKey(const std::string& key)
{
    const std::string_view trimmed = Trim(key);
    if (trimmed.empty() || trimmed.front() == '[' || IsComment(trimmed))
        return false;
    return key.find_first_of(std::string_view("=\r\n\0", 4)) == std::string::npos;
}

bool IniFile::ReadContents(const std::string& path, std::string& contents, int& errorNumber)
{
    return ReadWholeFile(path, contents, errorNumber);
}

bool IniFile::HoldsLinesButNotSection(const std::string& contents, const std::string& section)
{
    const std::vector<Line> lines = SplitLines(contents);
    size_t first = 0;
    size_t last = 0;
    if (FindSection(lines, section, first, last))
        return false;
    return std::any_of(lines.begin(), lines.end(), [](const Line& line) {
        const std::string_view trimmed = Trim(line.text);
        return !trimmed.empty() && !IsComment(trimmed);
    });
}

bool IniFile::IsWritableValue(const std::string& value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

bool IniFile::FindValue(const std::string& contents, const std::string& section, const std::string& key,
                        std::string& value)
{
    const std::vector<Line> lines = SplitLines(contents);
    size_t first = 0;
    size_t last = 0;
    if (!FindSection(lines, section, first, last))
        return false;
    const std::string_view wanted = Trim(key);
    for (size_t i = first; i < last; ++i) {
        std::string_view k;
        std::string_view v;
        if (KeyValue(Trim(lines[i].text), k, v) && EqualsNoCase(k, wanted)) {
            value = Unquote(v);
            return true;
        }
    }
    return false;
}

std::string IniFile::UpdateContents(const std::string& contents, const std::string& section, const std::string& key,
                                    const std::string* value)
{
    const std::vector<Line> lines = SplitLines(contents);
    const std::string_view wanted = Trim(key);
    const std::string newLine = value ? std::string(wanted) + "=" + Quote(*value) : std::string();
    const std::string eol = LineBreakOf(contents);

    size_t first = 0;
    size_t last = 0;
    if (!FindSection(lines, section, first, last)) {
        if (!value)
            return contents;
        std::string out = contents;
        if (!out.empty() && !EndsWithLineBreak(out))
            AppendLineBreak(out, eol, '\0');
        if (!out.empty())
            AppendLineBreak(out, eol, '['); // a blank line before the new section
        out += "[" + section + "]";
        AppendLineBreak(out, eol, '\0');
        out += newLine;
        AppendLineBreak(out, eol, '\0');
        return out;
    }

    std::string out;
    out.reserve(contents.size() + newLine.size() + 4);
    out.append(contents, 0, lines.empty() ? contents.size() : lines.front().begin);
    bool written = false;
    size_t insertAt = first; // just after the section's last non-blank line
    for (size_t i = first; i < last; ++i)
        if (!Trim(lines[i].text).empty())
            insertAt = i + 1;

    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (i >= first && i < last) {
            std::string_view k;
            std::string_view v;
            if (KeyValue(Trim(line.text), k, v) && EqualsNoCase(k, wanted)) {
                // The first entry takes the new value and keeps its own line break; duplicates
                // go, or they would show through once the first is removed.
                if (value && !written) {
                    out += newLine;
                    const size_t breakAt = line.begin + line.text.size();
                    out.append(contents, breakAt, line.end - breakAt);
                    written = true;
                }
                continue;
            }
        }
        if (value && !written && i == insertAt) {
            // The line before ends in a line break (a later line follows it).
            out += newLine;
            AppendLineBreak(out, eol, contents[line.begin]);
            written = true;
        }
        out.append(contents, line.begin, line.end - line.begin);
    }
    if (value && !written) {
        if (!out.empty() && !EndsWithLineBreak(out))
            AppendLineBreak(out, eol, '\0');
        out += newLine;
        AppendLineBreak(out, eol, '\0');
    }
    return out;
}

IniFile::ReadResult IniFile::ReadValue(const std::string& path, const std::string& section, const std::string& key)
{
    // Writes clean up as they go; the first look at a file also clears what an earlier run left.
    RemoveStaleTemporariesOnce(path);
    ReadResult result;
    std::string contents;
    int error = 0;
    if (!ReadWholeFile(path, contents, error)) {
        result.status = error == ENOENT ? ReadStatus::FileMissing : ReadStatus::ReadError;
        result.errorNumber = error;
        return result;
    }
    result.status = FindValue(contents, section, key, result.value) ? ReadStatus::Found : ReadStatus::KeyMissing;
    return result;
}

bool IniFile::ReplaceFileAtomically(const std::string& path, const std::string& contents, mode_t mode, int* errorNumber)
{
    return Bsx::ReplaceFileAtomically(path, contents, mode, errorNumber);
}

namespace {

// Reads the current file for a rewrite. A file that exists but cannot be read is never replaced:
// that would throw away everything it holds.
bool LoadForRewrite(const std::string& path, std::string& contents, bool& exists, mode_t& mode, int* errorNumber)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            SetError(errorNumber, errno);
            return false;
        }
        exists = false;
        contents.clear();
        return true;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(errorNumber, EISDIR);
        return false;
    }
    exists = true;
    mode = st.st_mode & 07777;
    int error = 0;
    if (!ReadWholeFile(path, contents, error)) {
        SetError(errorNumber, error);
        return false;
    }
    return true;
}

} // namespace

bool IniFile::WriteValue(const std::string& path, const std::string& section, const std::string& key,
                         const std::string& value, mode_t newFileMode, bool forceMode, int* errorNumber)
{
    if (!IsWritableKey(key) || !IsWritableValue(value) || !IsWritableKey(section)) {
        SetError(errorNumber, EINVAL);
        return false;
    }
    std::string contents;
    bool exists = false;
    mode_t mode = newFileMode;
    if (!LoadForRewrite(path, contents, exists, mode, errorNumber))
        return false;
    RemoveStaleTemporaries(path);
    const mode_t existingMode = mode;
    if (forceMode || !exists)
        mode = newFileMode;
    const std::string rewritten = UpdateContents(contents, section, key, &value);
    if (exists && rewritten == contents) {
        // Nothing changes; a store file that became too open still gets its mode back.
        if (existingMode != mode && ::chmod(path.c_str(), mode) != 0) {
            SetError(errorNumber, errno);
            return false;
        }
        return true;
    }
    return ReplaceFileAtomically(path, rewritten, mode, errorNumber);
}

bool IniFile::RemoveValue(const std::string& path, const std::string& section, const std::string& key, int* errorNumber)
{
    std::string contents;
    bool exists = false;
    mode_t mode = 0600;
    if (!LoadForRewrite(path, contents, exists, mode, errorNumber))
        return false;
    RemoveStaleTemporaries(path);
    if (!exists)
        return true;
    const std::string rewritten = UpdateContents(contents, section, key, nullptr);
    if (rewritten == contents)
        return true;
    return ReplaceFileAtomically(path, rewritten, mode, errorNumber);
}
