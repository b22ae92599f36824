/*
 * Looks up fonts by index in a table read from an XML resource on first use. Find and Reload share
 * one table under one lock; Reload only empties it, and the next Find reads the file again.
 * Pointers from Find point into that table, so they must not be kept across a Reload.
 */
#include "duilib/UIFontTable.h"

#include "bsx/BsxString.h"
#include "bsx/FileName.h"
#include "reslib/reslib.h"
#include "win/Log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <mutex>

namespace DuiLib {

namespace {

// Highest index accepted, inclusive; it also bounds how many entries a range can create.
constexpr int kMaxIndex = 512;

struct Table {
    std::mutex lock;
    bool loaded = false;
    std::map<int, TFontInfo> fonts;
};

Table& Shared()
{
    static Table table;
    return table;
}

// Must run with the table's lock held, as Find does.
void Load(Table& table)
{
    table.fonts.clear();
    // Without a resource module yet nothing is kept, so a later call reads the table.
    if (GetResourcePath().empty())
        return;
    // Set before reading, so a missing or malformed file is logged once and not retried on each
    // lookup until Reload.
    table.loaded = true;
    const std::wstring path = GetResourcePath(L"fonts/fonttable.xml");
    // Read as every resource file is: a regular file of a bounded size, never waiting on a FIFO.
    constexpr uint64_t kMaxFontTableBytes = 1u << 20;
    std::string text;
    pugi::xml_document doc;
    // A default parse result counts as failure, so an unreadable file takes the same path as a
    // malformed one.
    pugi::xml_parse_result parsed;
    if (Bsx::ReadRegularFile(Bsx::WideToUtf8(path), text, nullptr, 0, kMaxFontTableBytes) == Bsx::FileRead::Read)
        parsed = doc.load_buffer(text.data(), text.size());
    const pugi::xml_node root = doc.child("Fonts");
    if (!parsed || !root) {
        win::Log(2, "FontTable: fonts/fonttable.xml missing or malformed; layouts use the default font");
        return;
    }
    const std::wstring family = Bsx::Utf8ToWide(root.attribute("name").as_string());
    for (const pugi::xml_node node : root.children()) {
        const std::string kind = node.name();
        if (kind == "Font") {
            const int id = node.attribute("id").as_int(-1);
            const int size = node.attribute("size").as_int(0);
            if (id < 0 || id > kMaxIndex || size <= 0)
                continue;
            table.fonts[id] = TFontInfo{family, size, node.attribute("bold").as_bool(), false, false};
        } else if (kind == "Range") {
            // Index N is N pixels.
            const int from = std::max(0, node.attribute("from").as_int(0));
            const int to = std::min(kMaxIndex, node.attribute("to").as_int(-1));
            // Emplace keeps existing entries while a Font element overwrites them, so explicit
            // fonts win in either order: with font 14 at size 20 and a range 10 to 16, index 14
            // stays at 20. A missing "to" gives an empty range.
            for (int n = from; n <= to; ++n)
                table.fonts.emplace(n, TFontInfo{family, n, node.attribute("bold").as_bool(), false, false});
        }
    }
}

} // namespace

const TFontInfo* CFontTable::Find(int index)
{
    Table& table = Shared();
    std::lock_guard<std::mutex> guard(table.lock);
    if (!table.loaded)
        Load(table);
    const auto it = table.fonts.find(index);
    return it == table.fonts.end() ? nullptr : &it->second;
}

void CFontTable::Reload()
{
    Table& table = Shared();
    std::lock_guard<std::mutex> guard(table.lock);
    table.loaded = false;
    table.fonts.clear();
}

} // namespace DuiLib
