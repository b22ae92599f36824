/*
 * Finds strings, texts and images in the resource folder that Start picks from those registered.
 * SelectTable loads a string table at once, while the fallback table, the texts and the image
 * index are read on first use and kept until Start or Stop clears them. A string is sought in the
 * selected table, then in the fallback. One non-recursive mutex guards the shared state: public
 * methods take it, and those ending in Locked expect it to be held already.
 */
#include "reslib/ResourceModule.h"

#include "bsx/BsxString.h"
#include "bsx/FileName.h"
#include "bsx/Logging.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace reslib {

namespace {

// The fallback is itself one of the selectable tables, 507 to 515, so SelectTable and
// EnsureFallbackLocked both handle the case where the two are the same.
constexpr unsigned int kFallbackTable = 507;
constexpr unsigned int kFirstTable = 507;
constexpr unsigned int kLastTable = 515;

fs::path TableFile(const fs::path& root, unsigned int tableId)
{
    return root / "strings" / (std::to_string(tableId) + ".xml");
}

// Each area of the program may keep its texts of a table in a file of its own, in a folder named
// after the table ("strings/507/meeting.xml"); they are read in name order after the main file.
std::vector<fs::path> TablePartFiles(const fs::path& root, unsigned int tableId)
{
    std::vector<fs::path> parts;
    std::error_code ec;
    const fs::path folder = root / "strings" / std::to_string(tableId);
    // Having no such folder is normal and gives an empty list.
    if (!fs::is_directory(folder, ec))
        return parts;
    // Whatever else than a regular file lies there under such a name is refused, and logged, when read.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".xml")
            parts.push_back(entry.path());
    }
    // The order decides results: LoadTable keeps the first text it meets for an id.
    std::sort(parts.begin(), parts.end());
    return parts;
}

std::wstring NormaliseImageName(const std::wstring& name)
{
    std::wstring text = name;
    // Backslashes go first so that the prefix loop also catches ".\": ".\Icons\Logo.PNG" becomes
    // "icons/logo.png".
    std::replace(text.begin(), text.end(), L'\\', L'/');
    while (text.rfind(L"./", 0) == 0)
        text.erase(0, 2);
    while (!text.empty() && text.front() == L'/')
        text.erase(0, 1);
    return FoldCase(text);
}

} // namespace

// Works one character at a time under the current C locale. Index keys and lookup names must both
// pass through here, or they would not match.
std::wstring FoldCase(const std::wstring& text)
{
    std::wstring out = text;
    for (auto& ch : out)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return out;
}

bool ReadResourceFile(const fs::path& file, std::string& contents, uint64_t maxBytes)
{
    // Opened as the start-up files are: a FIFO (or a link to one) would hold the start for good,
    // a folder reads as endless, a file of any size would be read whole. Each is refused with a
    // line in the log; a missing file is the caller's to tell.
    return Bsx::ReadRegularFile(file.string(), contents, nullptr, 0, maxBytes) == Bsx::FileRead::Read;
}

// A file that cannot be read and an empty one look the same to the caller: both give no bytes.
std::vector<uint8_t> ReadFileBytes(const fs::path& file)
{
    std::string contents;
    if (!ReadResourceFile(file, contents, kMaxResourceFileBytes))
        return {};
    return std::vector<uint8_t>(contents.begin(), contents.end());
}

ResourceModule& ResourceModule::Instance()
{
    static ResourceModule instance;
    return instance;
}

// The folder is not checked here, and registering it twice gives two separate ids.
uintptr_t ResourceModule::Register(const fs::path& folder)
{
    std::lock_guard guard(m_lock);
    const uintptr_t id = m_nextId++;
    m_modules[id] = folder;
    return id;
}

// A module already started keeps working, because Start took its own copy of the folder.
void ResourceModule::Unregister(uintptr_t id)
{
    std::lock_guard guard(m_lock);
    m_modules.erase(id);
}

std::optional<fs::path> ResourceModule::FolderOf(uintptr_t id) const
{
    std::lock_guard guard(m_lock);
    const auto it = m_modules.find(id);
    if (it == m_modules.end())
        return std::nullopt;
    return it->second;
}

bool ResourceModule::Start(uintptr_t id)
{
    std::lock_guard guard(m_lock);
    // The old state goes before the id is looked up, so an unknown id leaves nothing started.
    // After success no table is selected yet, and strings come from the fallback until
    // SelectTable.
    ResetLocked();
    const auto it = m_modules.find(id);
    if (it == m_modules.end())
        return false;
    m_root = it->second;
    return true;
}

void ResourceModule::Stop()
{
    std::lock_guard guard(m_lock);
    ResetLocked();
}

// The registered folders and the noted unknown ids are kept. Both loaded flags must be cleared
// along with their contents, or the next module would find empty caches marked as filled.
void ResourceModule::ResetLocked()
{
    m_root.clear();
    m_selectedTable = 0;
    m_selected.clear();
    m_fallbackLoaded = false;
    m_fallback.clear();
    m_texts.clear();
    m_imageIndexBuilt = false;
    m_imagesByPath.clear();
    m_imagesByName.clear();
}

std::string ResourceModule::ResourceText(const char* folder, unsigned int id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_root.empty())
        return {};
    const auto key = std::make_pair(std::string(folder), id);
    if (const auto it = m_texts.find(key); it != m_texts.end())
        return it->second;
    const std::vector<uint8_t> bytes = ReadFileBytes(m_root / folder / (std::to_string(id) + ".xml"));
    std::string text(bytes.begin(), bytes.end());
    // An empty result is not remembered, so a missing file is tried again on the next call.
    if (!text.empty())
        m_texts.emplace(key, text);
    return text;
}

// Gives nothing when the file cannot be read or is not well-formed XML; an entry with a bad id
// costs only that entry.
std::optional<StringTable> ResourceModule::ParseStringTable(const fs::path& file)
{
    std::string text;
    if (!ReadResourceFile(file, text, kMaxStringTableBytes)) {
        QBT_LOG(logging::LOG_ERROR) << "[reslib] string table " << file.string() << " cannot be read";
        return std::nullopt;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        QBT_LOG(logging::LOG_ERROR) << "[reslib] string table " << file.string()
                                    << " unreadable: " << result.description() << " at offset "
                                    << static_cast<long long>(result.offset);
        return std::nullopt;
    }
    StringTable table;
    const pugi::xml_node root = doc.document_element();
    for (const pugi::xml_node node : root.children("string")) {
        const pugi::xml_attribute idAttr = node.attribute("id");
        char* end = nullptr;
        const char* idText = idAttr.value();
        const unsigned long id = std::strtoul(idText, &end, 10);
        // The whole attribute must be a number: "12" passes, "12a" stops at the 'a', and an empty
        // value leaves end at the start.
        if (!idAttr || end == idText || *end != '\0') {
            QBT_LOG(logging::LOG_WARNING) << "[reslib] " << file.string() << ": entry without a numeric id skipped";
            continue;
        }
        // Within one file a repeated id takes the last text, unlike across files, where the first
        // is kept.
        table[static_cast<unsigned int>(id)] = Bsx::Utf8ToWide(std::string(node.text().get()));
    }
    return table;
}

void ResourceModule::EnsureFallbackLocked()
{
    if (m_fallbackLoaded || m_root.empty())
        return;
    // Set before loading, so a fallback that cannot be read is not parsed again at every lookup.
    m_fallbackLoaded = true;
    if (m_selectedTable == kFallbackTable) {
        m_fallback = m_selected;
        return;
    }
    if (auto table = LoadTable(m_root, kFallbackTable))
        m_fallback = std::move(*table);
}

std::optional<StringTable> ResourceModule::LoadTable(const fs::path& root, unsigned int tableId)
{
    auto table = ParseStringTable(TableFile(root, tableId));
    if (!table)
        return std::nullopt;
    for (const fs::path& part : TablePartFiles(root, tableId)) {
        // A part that fails is left out and the rest still counts. Insert does not overwrite: if
        // the main file and "a.xml" both have id 10, the main file's text stays.
        if (auto more = ParseStringTable(part))
            table->insert(more->begin(), more->end());
    }
    return table;
}

bool ResourceModule::SelectTable(unsigned int tableId)
{
    std::lock_guard guard(m_lock);
    if (m_root.empty())
        return false;
    if (tableId < kFirstTable || tableId > kLastTable) {
        QBT_LOG(logging::LOG_ERROR) << "[reslib] LoadResXml, no string table " << tableId;
        return false;
    }
    const fs::path file = TableFile(m_root, tableId);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        QBT_LOG(logging::LOG_ERROR) << "[reslib] LoadResXml, string table file missing: " << file.string();
        return false;
    }
    // Loaded in full before anything is replaced, so a failure leaves the former selection in use.
    auto table = LoadTable(m_root, tableId);
    if (!table)
        return false;
    m_selected = std::move(*table);
    m_selectedTable = tableId;
    // Refreshing the fallback here saves parsing the same files a second time, and replaces an
    // earlier attempt that failed.
    if (tableId == kFallbackTable) {
        m_fallback = m_selected;
        m_fallbackLoaded = true;
    }
    return true;
}

unsigned int ResourceModule::SelectedTable() const
{
    std::lock_guard guard(m_lock);
    return m_selectedTable;
}

// On false, out is left as it was. An id found in neither table is noted once for
// TakeUnknownStringIds; before Start nothing is noted.
bool ResourceModule::LookupString(unsigned int id, std::wstring& out)
{
    std::lock_guard guard(m_lock);
    if (m_root.empty())
        return false;
    if (const auto it = m_selected.find(id); it != m_selected.end()) {
        out = it->second;
        return true;
    }
    EnsureFallbackLocked();
    if (const auto it = m_fallback.find(id); it != m_fallback.end()) {
        out = it->second;
        return true;
    }
    if (std::find(m_unknownIds.begin(), m_unknownIds.end(), id) == m_unknownIds.end())
        m_unknownIds.push_back(id);
    return false;
}

// Hands the list over and empties it, so an id that is looked up in vain again will be reported
// again.
std::vector<unsigned int> ResourceModule::TakeUnknownStringIds()
{
    std::lock_guard guard(m_lock);
    return std::exchange(m_unknownIds, {});
}

fs::path ResourceModule::Root() const
{
    std::lock_guard guard(m_lock);
    return m_root;
}

void ResourceModule::EnsureImageIndexLocked()
{
    if (m_imageIndexBuilt || m_root.empty())
        return;
    // Set before the scan, so a missing images folder is not looked for each time. Files added
    // later are not seen until Start or Stop resets the index.
    m_imageIndexBuilt = true;
    const fs::path images = m_root / "images";
    std::error_code ec;
    if (!fs::is_directory(images, ec))
        return;
    // The increment with an error code does not throw on a folder that cannot be read; the scan
    // ends there and keeps what it has found.
    for (fs::recursive_directory_iterator it(images, fs::directory_options::follow_directory_symlink, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        // "images/PNG/Logo.png" is indexed under the path "png/logo.png" and under the name
        // "logo.png".
        const std::wstring relative = FoldCase(Bsx::Utf8ToWide(it->path().lexically_relative(images).generic_string()));
        const std::wstring fileName = FoldCase(Bsx::Utf8ToWide(it->path().filename().string()));
        m_imagesByPath.emplace(relative, it->path());
        m_imagesByName[fileName].push_back(relative);
    }
    // Directory order differs between machines; sort so a name found in two folders always
    // resolves the same way.
    for (auto& [name, paths] : m_imagesByName)
        std::sort(paths.begin(), paths.end());
}

// Tries the type's folder plus the name, then the name as a path below images, then a bare file
// name in any folder. The result is empty when nothing matches or no module is started.
fs::path ResourceModule::FindImage(const std::wstring& name, const std::wstring& type)
{
    const std::wstring key = NormaliseImageName(name);
    if (key.empty())
        return {};
    const std::wstring typeFolder = FoldCase(type);
    std::lock_guard guard(m_lock);
    EnsureImageIndexLocked();
    if (!typeFolder.empty()) {
        if (const auto it = m_imagesByPath.find(typeFolder + L"/" + key); it != m_imagesByPath.end())
            return it->second;
    }
    if (const auto it = m_imagesByPath.find(key); it != m_imagesByPath.end())
        return it->second;
    // A name with a folder in it must match exactly; only bare names are searched for across
    // folders.
    if (key.find(L'/') != std::wstring::npos)
        return {};
    const auto byName = m_imagesByName.find(key);
    if (byName == m_imagesByName.end() || byName->second.empty())
        return {};
    // A picture under its own type's folder wins over a namesake elsewhere.
    const std::wstring prefix = typeFolder + L"/";
    // Given "gif/icons/logo.png" and "png/icons/logo.png", the name "logo.png" with type "PNG"
    // takes the second; without a type the first in sorted order is used.
    for (const auto& relative : byName->second) {
        if (!typeFolder.empty() && relative.rfind(prefix, 0) == 0)
            return m_imagesByPath[relative];
    }
    return m_imagesByPath[byName->second.front()];
}

} // namespace reslib
