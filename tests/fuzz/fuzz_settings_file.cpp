// The settings file and the store are INI text that anyone with the user's rights may edit. From
// any bytes: what is read, written back and read again is unchanged; writing or removing one key
// changes no other value in any section; what holds none of our section (and so is kept aside as
// foreign) has nothing to read in it, and what was written is never foreign.
//
// Input: key NUL value NUL file contents.

#include "FuzzSupport.h"
#include "win_room/RoomInclude/IniFile.h"

#include <optional>
#include <vector>

namespace {

constexpr const char* kSection = "CorvaneMeetingChat";
constexpr size_t kMaxNames = 12;

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b)
{
    a = TrimBlanks(a);
    b = TrimBlanks(b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Names the text may hold: section headers and the left sides of lines with "=".
void CollectNames(const std::string& contents, std::vector<std::string>& sections, std::vector<std::string>& keys)
{
    size_t pos = 0;
    while (pos < contents.size()) {
        size_t end = contents.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = contents.size();
        const std::string_view line = TrimBlanks(std::string_view(contents).substr(pos, end - pos));
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            if (close != std::string_view::npos && sections.size() < kMaxNames)
                sections.emplace_back(TrimBlanks(line.substr(1, close - 1)));
        } else if (const size_t eq = line.find('='); eq != std::string_view::npos && keys.size() < kMaxNames) {
            keys.emplace_back(TrimBlanks(line.substr(0, eq)));
        }
        pos = end + 1;
    }
}

using Snapshot = std::vector<std::optional<std::string>>;

Snapshot Take(const std::string& contents, const std::vector<std::string>& sections,
              const std::vector<std::string>& keys)
{
    Snapshot out;
    for (const std::string& section : sections) {
        for (const std::string& key : keys) {
            std::string value;
            out.push_back(IniFile::FindValue(contents, section, key, value) ? std::optional(value) : std::nullopt);
        }
    }
    return out;
}

// Every (section, key) reads as before, except the written key in our section.
void CheckOthersKept(const Snapshot& before, const std::string& after, const std::vector<std::string>& sections,
                     const std::vector<std::string>& keys, const std::string& written)
{
    const Snapshot now = Take(after, sections, keys);
    size_t i = 0;
    for (const std::string& section : sections) {
        for (const std::string& key : keys) {
            const bool touched = SameName(section, kSection) && SameName(key, written);
            FUZZ_CHECK(touched || now[i] == before[i]);
            ++i;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const std::string key = in.Until('\0');
    const std::string value = in.Until('\0');
    const std::string contents = in.Rest();

    std::vector<std::string> sections{kSection};
    std::vector<std::string> keys{key};
    CollectNames(contents, sections, keys);
    const Snapshot before = Take(contents, sections, keys);
    // Contents kept aside as foreign are those where nothing of our section can be read.
    if (IniFile::HoldsLinesButNotSection(contents, kSection))
        for (const std::string& k : keys) {
            std::string read;
            FUZZ_CHECK(!IniFile::FindValue(contents, kSection, k, read));
        }

    // Read, write back, read again: nothing changes, and a second write is no change at all.
    for (const std::string& k : keys) {
        std::string read;
        if (!IniFile::IsWritableKey(k) || !IniFile::FindValue(contents, kSection, k, read) ||
            !IniFile::IsWritableValue(read))
            continue;
        const std::string rewritten = IniFile::UpdateContents(contents, kSection, k, &read);
        std::string again;
        FUZZ_CHECK(IniFile::FindValue(rewritten, kSection, k, again) && again == read);
        CheckOthersKept(before, rewritten, sections, keys, k);
        FUZZ_CHECK(IniFile::UpdateContents(rewritten, kSection, k, &read) == rewritten);
    }

    // A new value for one key, then its removal: only that key changes.
    if (!IniFile::IsWritableKey(key) || !IniFile::IsWritableValue(value))
        return 0;
    const std::string written = IniFile::UpdateContents(contents, kSection, key, &value);
    std::string read;
    FUZZ_CHECK(IniFile::FindValue(written, kSection, key, read) && read == value);
    FUZZ_CHECK(!IniFile::HoldsLinesButNotSection(written, kSection)); // what we write is never foreign
    CheckOthersKept(before, written, sections, keys, key);
    const std::string removed = IniFile::UpdateContents(written, kSection, key, nullptr);
    FUZZ_CHECK(!IniFile::FindValue(removed, kSection, key, read));
    CheckOthersKept(before, removed, sections, keys, key);
    return 0;
}
