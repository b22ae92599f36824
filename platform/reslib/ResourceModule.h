#pragma once

// The loader's state behind the functions of reslib.h: the started module's folder, its string
// tables and its image index. One process-wide instance, guarded by one lock.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace reslib {

using StringTable = std::unordered_map<unsigned int, std::wstring>;

class ResourceModule {
public:
    static ResourceModule& Instance();

    // Handles: registry ids of found folders.
    uintptr_t Register(const std::filesystem::path& folder);
    void Unregister(uintptr_t id);
    [[nodiscard]] std::optional<std::filesystem::path> FolderOf(uintptr_t id) const;

    bool Start(uintptr_t id);
    void Stop();

    bool SelectTable(unsigned int tableId);
    [[nodiscard]] unsigned int SelectedTable() const;
    [[nodiscard]] bool LookupString(unsigned int id, std::wstring& out);
    // The ids looked up since the last call that neither table had, each once, in the order first
    // asked for; forgets them.
    [[nodiscard]] std::vector<unsigned int> TakeUnknownStringIds();

    [[nodiscard]] std::filesystem::path Root() const;
    // The text of <root>/<folder>/<id>.xml, read once per started module: a list builds the same
    // row layout for every row, and reading it from disk each time was most of a row's cost.
    // Empty when the file is missing or unreadable (not remembered, so a file put back is found).
    [[nodiscard]] std::string ResourceText(const char* folder, unsigned int id);
    [[nodiscard]] std::filesystem::path FindImage(const std::wstring& name, const std::wstring& type);

    // Parses one string-table file; nullopt when unreadable or not a table.
    [[nodiscard]] static std::optional<StringTable> ParseStringTable(const std::filesystem::path& file);
    // The table's main file with the part files of its folder merged in; none when the main file is unreadable.
    [[nodiscard]] static std::optional<StringTable> LoadTable(const std::filesystem::path& root, unsigned int tableId);

private:
    ResourceModule() = default;
    void EnsureImageIndexLocked();
    void EnsureFallbackLocked();
    // Forgets the started module and everything read from it.
    void ResetLocked();

    mutable std::mutex m_lock;
    uintptr_t m_nextId{1};
    std::map<uintptr_t, std::filesystem::path> m_modules;

    std::filesystem::path m_root; // empty while not started
    unsigned int m_selectedTable{0};
    StringTable m_selected;
    bool m_fallbackLoaded{false};
    StringTable m_fallback;
    std::vector<unsigned int> m_unknownIds;

    std::map<std::pair<std::string, unsigned int>, std::string> m_texts;

    bool m_imageIndexBuilt{false};
    // Lower-cased path below images/ -> file; lower-cased file name -> paths below images/.
    std::unordered_map<std::wstring, std::filesystem::path> m_imagesByPath;
    std::unordered_map<std::wstring, std::vector<std::wstring>> m_imagesByName;
};

// The largest files read: a string table's file holds some tens of kilobytes, any other resource
// (a layout, a picture, a sound) a few megabytes at most.
inline constexpr uint64_t kMaxStringTableBytes = 4u << 20;
inline constexpr uint64_t kMaxResourceFileBytes = 32u << 20;

// Case folding used for every resource name.
[[nodiscard]] std::wstring FoldCase(const std::wstring& text);
// The whole of a resource file when it is a regular file of at most maxBytes (refusals logged).
[[nodiscard]] bool ReadResourceFile(const std::filesystem::path& file, std::string& contents, uint64_t maxBytes);
// The whole of a resource file of at most kMaxResourceFileBytes; empty when it cannot be read.
[[nodiscard]] std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file);

} // namespace reslib
