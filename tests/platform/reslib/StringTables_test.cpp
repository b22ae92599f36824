/*
 * Checks the string table XML files on disk, with 507, the English table, as the model for the
 * tables 508 to 515. ReadTable turns a table into TableFile records that carry their own list of
 * faults, so one run can report many problems instead of stopping at the first. Small scanners
 * then reduce a text to the parts that must agree (printf conversions, date conversions, named
 * fields), and two texts are compared through their joined lists. The parameterized suite reads
 * the English table once and shares it through static pointers. It ends by asking the program's
 * own loader for the merged table.
 */
#include "bsx/BsxString.h"
#include "reslib/ResourceModule.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The parameterized suite starts one above this id, so the English table is never compared with
// itself there.
constexpr unsigned int kEnglishTable = 507;

// Texts that are strftime patterns for the date, not printf formats: each language orders its own date.
const std::set<unsigned int> kDatePatternIds = {2121, 2631};

// Texts whose argument count the program relies on (it fills exactly that many).
const std::map<unsigned int, size_t> kArgumentCounts = {
    {2033, 1}, {2569, 1}, {2384, 1}, {2072, 2}, {2459, 2}, {2705, 3}, {2817, 2},
    {2413, 1}, {2409, 1}, {2410, 1}, {2748, 1}, {2760, 1}, {2112, 1},
};

// Texts that hold another text, since the program cuts the one at the other.
const std::pair<unsigned int, unsigned int> kContainments[] = {{2508, 2509}, {2512, 2513}};
// The text the program cuts at its one "%s".
constexpr unsigned int kCutMarkText = 2507;

// parent_path drops the last component of the tests folder, which leads to its sibling
// "resources". LoadTable wants that resources folder, so its caller takes parent_path of this
// result again.
fs::path StringsFolder()
{
    return fs::path(QBT_TEST_SOURCE_DIR).parent_path() / "resources" / "strings";
}

// The program's converter replaces whatever is not UTF-8, so only valid text comes back unchanged.
bool IsValidUtf8(const std::string& bytes)
{
    return Bsx::WideToUtf8(Bsx::Utf8ToWide(bytes)) == bytes;
}

// One file of a table, its entries in file order.
struct TableFile {
    // A vector and not a map, because the tests compare the order of the ids and must also see an
    // id that stands twice.
    std::vector<std::pair<unsigned int, std::string>> entries;
    // Messages without the file's name; the tests put FileName in front when they report them.
    std::vector<std::string> faults;
    // Set as soon as the XML parses. Faults found after that, such as a wrong root or a doubled
    // id, leave it true, so the entries are still compared.
    bool readable{false};

    // Gives the first entry with the id, or null when there is none. The pointer leads into
    // entries, so it holds only while this TableFile lives and its entries stay unchanged.
    [[nodiscard]] const std::string* Find(unsigned int id) const
    {
        const auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.first == id; });
        return it == entries.end() ? nullptr : &it->second;
    }
};

// Reports no test failure itself: each problem goes into faults. Invalid UTF-8 or malformed XML
// ends the reading with no entries and readable still false. A file that cannot be opened gives no
// bytes, and pugixml refuses a document without a root element, so it ends up as a fault too.
TableFile ReadTableFile(const fs::path& file)
{
    TableFile table;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked before parsing, since pugixml takes UTF-8 input as it comes and would pass bad bytes
    // on into the texts.
    if (!IsValidUtf8(bytes)) {
        table.faults.push_back("not valid UTF-8");
        return table;
    }
    pugi::xml_document doc;
    // parse_default also turns "\r\n" into "\n", so the later count of line breaks does not depend
    // on how a file was saved.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        table.faults.push_back(std::string("not well-formed XML: ") + parsed.description() + " at offset " +
                               std::to_string(parsed.offset));
        return table;
    }
    table.readable = true;
    // No return here: the <string> children are collected under any root, so the other checks
    // still have something to work on.
    if (std::string(doc.document_element().name()) != "strings")
        table.faults.push_back("root element is not <strings>");
    std::set<unsigned int> seen;
    for (const pugi::xml_node node : doc.document_element().children("string")) {
        const std::string idText = node.attribute("id").value();
        // Plain digits only: "", "-5", "12a" and "0x1F" are all faults. This also means that stoul
        // below is never given a text without a number, for which it would throw.
        if (idText.empty() || idText.find_first_not_of("0123456789") != std::string::npos) {
            table.faults.push_back("an entry without a numeric id (\"" + idText + "\")");
            continue;
        }
        const auto id = static_cast<unsigned int>(std::stoul(idText));
        // A doubled id is told but still added to entries, so that the list shows what the file
        // really holds.
        if (!seen.insert(id).second)
            table.faults.push_back("id " + idText + " twice");
        // get() gives an empty string for an entry without text. parse_default drops text made of
        // white space alone, so such an entry arrives here as empty too, and IsBlank finds it.
        table.entries.emplace_back(id, node.text().get());
    }
    return table;
}

// A table as files: "" is the main file, "home.xml" a file of its folder.
std::map<std::string, TableFile> ReadTable(unsigned int tableId)
{
    // The map sorts its keys, so "" and with it the main file comes first, then the folder's files
    // by name, whatever order the directory iterator gives. The tests that merge a table by
    // walking this map depend on that.
    std::map<std::string, TableFile> files;
    const fs::path main = StringsFolder() / (std::to_string(tableId) + ".xml");
    // A missing main file is simply a missing "" key, which the tests ask for with count("").
    if (fs::is_regular_file(main))
        files.emplace("", ReadTableFile(main));
    const fs::path folder = StringsFolder() / std::to_string(tableId);
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Subfolders are not entered, and the extension is compared exactly, so "a.XML" is
            // passed over.
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                files.emplace(entry.path().filename().string(), ReadTableFile(entry.path()));
        }
    }
    return files;
}

// FileName(510, "") gives "510.xml", FileName(510, "home.xml") gives "510/home.xml".
std::string FileName(unsigned int tableId, const std::string& part)
{
    return std::to_string(tableId) + (part.empty() ? ".xml" : "/" + part);
}

// The printf conversions of a text in order; "%%" is none. A lone '%' shows as itself.
std::vector<std::string> Conversions(const std::string& text)
{
    // Flags, width, precision, length and type letter, in printf's order. The space is a flag, so
    // "100% done" counts as holding the conversion "% d", just as printf would read it.
    static const std::regex kConversion(R"(%[-+ #0]*(\d+|\*)?(\.(\d+|\*))?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspnSC])");
    std::vector<std::string> found;
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
        // Both signs are stepped over at once; otherwise the second '%' of "100%%d" would be taken
        // for the start of a "%d".
        if (text.compare(at, 2, "%%") == 0) {
            at += 2;
            continue;
        }
        std::smatch match;
        // A named string, because match keeps iterators into it.
        const std::string rest = text.substr(at);
        // match_continuous ties the match to the '%' at hand. Without it the search on "50%. %d"
        // would run ahead to "%d" and the lone '%' would go unnoticed.
        if (std::regex_search(rest, match, kConversion, std::regex_constants::match_continuous)) {
            found.push_back(match.str());
            at += match.length();
        } else {
            found.emplace_back("%");
            ++at;
        }
    }
    return found;
}

// The conversions of a strftime pattern the time formatter does not know ('#' is its no-padding flag).
std::vector<std::string> UnknownDateConversions(const std::string& pattern)
{
    // '%' is in the list itself, so "%%" passes as a known conversion.
    static const std::string kKnown = "aAbhBcxXdeHkIljmMSpyYCwuUWDFRTrzZnt%";
    std::vector<std::string> unknown;
    for (size_t at = pattern.find('%'); at != std::string::npos; at = pattern.find('%', at)) {
        size_t letter = at + 1;
        if (letter < pattern.size() && pattern[letter] == '#')
            ++letter;
        // A pattern that ends in "%" or "%#" has no letter and counts as unknown. substr stops at
        // the end of the text, so what gets listed is just the "%" or "%#".
        if (letter >= pattern.size() || kKnown.find(pattern[letter]) == std::string::npos)
            unknown.push_back(pattern.substr(at, letter + 1 - at));
        // May lie one past the end after such a broken finish; find then gives npos and the loop
        // ends.
        at = letter + 1;
    }
    return unknown;
}

// The named fields ("{room}") of a mail text, sorted.
std::vector<std::string> NamedFields(const std::string& text)
{
    // Letters and underscores only, so "{0}" is no named field.
    static const std::regex kField(R"(\{[A-Za-z_]+\})");
    std::vector<std::string> fields;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kField); it != std::sregex_iterator(); ++it)
        fields.push_back(it->str());
    // Sorted because a translation may name the fields in another order. Repeats stay in the list,
    // so a field the English text uses twice must appear twice.
    std::sort(fields.begin(), fields.end());
    return fields;
}

// Makes one string of a list, so that a failed comparison prints both lists whole. An empty list
// gives "[]", and out.size() > 1 keeps the space away from the first item.
std::string Joined(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (const std::string& item : items)
        out += (out.size() > 1 ? " " : "") + item;
    return out + "]";
}

// An empty text is blank as well, since the search then finds nothing.
bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Runs once for each translated table. The English maps are read only by the tests, so the order
// in which the tables run does not matter.
class StringTablesTest : public ::testing::TestWithParam<unsigned int> {
protected:
    // googletest calls this once before the suite's first test, not before each table, so the
    // English files are read a single time.
    static void SetUpTestSuite()
    {
        s_english = new std::map<std::string, TableFile>(ReadTable(kEnglishTable));
        s_englishMerged = new std::map<unsigned int, std::string>();
        // As the loader reads a table: the main file, then the folder's files; the first text of an id stays.
        for (const auto& [part, file] : *s_english) {
            // emplace leaves an id that is already there untouched, which is what keeps the first
            // text.
            for (const auto& [id, text] : file.entries)
                s_englishMerged->emplace(id, text);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_english;
        delete s_englishMerged;
        s_english = nullptr;
        s_englishMerged = nullptr;
    }

    // The English files one by one, keyed as ReadTable keys them, to hold each translated file
    // against its counterpart.
    static std::map<std::string, TableFile>* s_english;
    // All English ids in one map, for an id that a translation keeps in another file than the
    // English table does.
    static std::map<unsigned int, std::string>* s_englishMerged;
};

std::map<std::string, TableFile>* StringTablesTest::s_english = nullptr;
std::map<unsigned int, std::string>* StringTablesTest::s_englishMerged = nullptr;

// Merges the English files by the first-text rule and checks the ids the program depends on. It is
// a plain TEST outside the fixture, so it reads the table for itself.
TEST(EnglishStringTable, CarriesWhatTheProgramReliesOn)
{
    const auto english = ReadTable(kEnglishTable);
    ASSERT_TRUE(english.count("")) << "no 507.xml";
    std::map<unsigned int, std::string> merged;
    for (const auto& [part, file] : english) {
        for (const std::string& fault : file.faults)
            ADD_FAILURE() << FileName(kEnglishTable, part) << ": " << fault;
        for (const auto& [id, text] : file.entries) {
            merged.emplace(id, text);
            EXPECT_FALSE(IsBlank(text)) << FileName(kEnglishTable, part) << ", id " << id << ": empty text";
        }
    }
    // Every id the program formats must be there: a missing one would show an empty text.
    for (const unsigned int id : kDatePatternIds) {
        // ASSERT and not EXPECT, because merged[id] below would quietly add an empty text for a
        // missing id.
        ASSERT_TRUE(merged.count(id)) << "507 lacks date pattern " << id;
        EXPECT_EQ(Joined(UnknownDateConversions(merged[id])), "[]") << "507, id " << id << ": " << merged[id];
    }
    for (const auto& [id, count] : kArgumentCounts) {
        ASSERT_TRUE(merged.count(id)) << "507 lacks " << id;
        // Only the number of conversions is fixed here; the translations are held to the same
        // conversions in the same order by the parameterized test.
        EXPECT_EQ(Conversions(merged[id]).size(), count) << "507, id " << id << ": " << merged[id];
    }
    for (const auto& [whole, part] : kContainments) {
        ASSERT_TRUE(merged.count(whole) && merged.count(part)) << "507 lacks " << whole << " or " << part;
        EXPECT_NE(merged[whole].find(merged[part]), std::string::npos)
            << "507, id " << whole << " does not contain the text of " << part;
    }
    ASSERT_TRUE(merged.count(kCutMarkText));
    // Compares the whole list: exactly one conversion, and it must be "%s" and not, say, "%ls".
    EXPECT_EQ(Joined(Conversions(merged[kCutMarkText])), "[%s]");
}

// Works in three passes: each text of the translation against its English text, then each English
// file against its counterpart for missing, extra or reordered ids, and last the table as the
// program's loader merges it.
TEST_P(StringTablesTest, EveryTextOfTheEnglishTableTranslatedAndUsableAlike)
{
    const unsigned int tableId = GetParam();
    const auto table = ReadTable(tableId);
    ASSERT_TRUE(table.count("")) << "no " << tableId << ".xml";

    for (const auto& [part, file] : table) {
        const std::string name = FileName(tableId, part);
        for (const std::string& fault : file.faults)
            ADD_FAILURE() << name << ": " << fault;
        const auto englishFile = s_english->find(part);
        if (englishFile == s_english->end()) {
            ADD_FAILURE() << name << ": a file the English table lacks";
            continue;
        }
        for (const auto& [id, text] : file.entries) {
            // Also guards the at() below, which would throw for an id the English table lacks.
            if (!s_englishMerged->count(id)) {
                ADD_FAILURE() << name << ", id " << id << ": an id the English table lacks";
                continue;
            }
            // The same file's English text when it has the id, else the one the loader reads.
            const std::string* sameFile = englishFile->second.Find(id);
            const std::string& english = sameFile ? *sameFile : s_englishMerged->at(id);
            const std::string where = name + ", id " + std::to_string(id);
            EXPECT_FALSE(IsBlank(text)) << where << ": empty text";
            // Date patterns leave the loop here: a language may put day and month the other way
            // round, which the ordered comparison below would refuse.
            if (kDatePatternIds.count(id)) {
                EXPECT_EQ(Joined(UnknownDateConversions(text)), "[]")
                    << where << ": date pattern with conversions the time formatter lacks: " << text;
                continue;
            }
            // Order counts, since printf fills its arguments by position: "%ls: %d" translated as
            // "%d: %ls" would read each argument as the wrong type.
            EXPECT_EQ(Joined(Conversions(text)), Joined(Conversions(english)))
                << where << ": conversions differ from the English \"" << english << "\"; text: " << text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(english.begin(), english.end(), '\n'))
                << where << ": line breaks differ from the English; text: " << text;
            EXPECT_EQ(Joined(NamedFields(text)), Joined(NamedFields(english)))
                << where << ": named fields differ from the English; text: " << text;
        }
    }

    for (const auto& [part, englishFile] : *s_english) {
        const std::string name = FileName(tableId, part);
        const auto file = table.find(part);
        if (file == table.end()) {
            ADD_FAILURE() << name << ": missing (the English table has " << FileName(kEnglishTable, part) << ")";
            continue;
        }
        if (!file->second.readable)
            continue; // its fault is told above
        std::vector<unsigned int> englishIds;
        std::vector<unsigned int> ids;
        for (const auto& entry : englishFile.entries)
            englishIds.push_back(entry.first);
        for (const auto& entry : file->second.entries)
            ids.push_back(entry.first);
        for (const unsigned int id : englishIds) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ADD_FAILURE() << name << ", id " << id << ": missing";
        }
        // Catches an id that the English table does have, but in another of its files; the first
        // pass lets that through.
        for (const unsigned int id : ids) {
            if (std::find(englishIds.begin(), englishIds.end(), id) == englishIds.end())
                ADD_FAILURE() << name << ", id " << id << ": not in " << FileName(kEnglishTable, part);
        }
        // Order is compared only when both files hold the same ids equally often. With an id
        // missing or extra the lists differ anyway, and the loops above have already named it.
        if (std::is_permutation(ids.begin(), ids.end(), englishIds.begin(), englishIds.end())) {
            EXPECT_EQ(ids, englishIds) << name << ": ids in another order than " << FileName(kEnglishTable, part);
        }
    }

    // What the program reads: the loader's merged table.
    const auto loaded = reslib::ResourceModule::LoadTable(StringsFolder().parent_path(), tableId);
    ASSERT_TRUE(loaded.has_value()) << "the loader cannot read table " << tableId;
    for (const auto& [whole, part] : kContainments) {
        const auto wholeText = loaded->find(whole);
        const auto partText = loaded->find(part);
        if (wholeText == loaded->end() || partText == loaded->end())
            continue;
        EXPECT_TRUE(wholeText->second.find(partText->second) != std::wstring::npos)
            << "table " << tableId << ", id " << whole << " does not contain the text of id " << part;
    }
    if (const auto cut = loaded->find(kCutMarkText); cut != loaded->end()) {
        const std::wstring& text = cut->second;
        const size_t first = text.find(L"%s");
        // The second search starts two characters on, just behind the "%s" found. If there is
        // none, && stops before that search. "Call %s" passes, "%s and %s" does not.
        EXPECT_TRUE(first != std::wstring::npos && text.find(L"%s", first + 2) == std::wstring::npos)
            << "table " << tableId << ", id " << kCutMarkText << " needs exactly one %s";
    }
}

// Range leaves out its end, so the tables are 508 to 515. The name generator makes a failure read
// "Table510" instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Translations, StringTablesTest, ::testing::Range(508u, 516u),
                         [](const ::testing::TestParamInfo<unsigned int>& info) {
                             return "Table" + std::to_string(info.param);
                         });

// The checks themselves, on texts made to fail them.
// One id, one text in each table: the loader keeps the first text of an id in reading order, so a
// second one (in another file of the table) would never show where it is asked for.
TEST(StringTables, NoIdHasTwoTextsInATable)
{
    for (unsigned int tableId = 507; tableId <= 515; ++tableId) {
        std::map<unsigned int, std::pair<std::string, std::string>> first; // id -> file, text
        for (const auto& [part, file] : ReadTable(tableId)) {
            for (const auto& [id, text] : file.entries) {
                // When the id is already there, emplace adds nothing and kept points to the
                // earlier entry, which supplies the file and text for the message. The same text
                // twice is accepted.
                const auto [kept, added] = first.emplace(id, std::make_pair(FileName(tableId, part), text));
                EXPECT_TRUE(added || kept->second.second == text)
                    << "id " << id << " is \"" << kept->second.second << "\" in " << kept->second.first << " and \""
                    << text << "\" in " << FileName(tableId, part);
            }
        }
    }
}

// Tries the scanners on small texts with known answers, so that a table passing above means
// something.
TEST(StringTableChecks, FindWhatDiffers)
{
    EXPECT_EQ(Joined(Conversions("%d of %d, 100%% and %02d:%ls")), "[%d %d %02d %ls]");
    // A '.' needs digits or '*' behind it, so "%." is no conversion and the '%' is listed alone.
    EXPECT_EQ(Joined(Conversions("50%.")), "[%]");
    EXPECT_EQ(Joined(UnknownDateConversions("%A, %#d %B %Y")), "[]");
    // "%Y" is known, "%Q" is not, and the last '%' has no letter.
    EXPECT_EQ(Joined(UnknownDateConversions("%Y年%Q月%")), "[%Q %]");
    EXPECT_EQ(Joined(NamedFields("{room} at {time_scope}, {room}")), "[{room} {room} {time_scope}]");
    EXPECT_TRUE(IsValidUtf8("会议 — ok"));
    // A three-byte sequence cut after its second byte.
    EXPECT_FALSE(IsValidUtf8("\xE4\xBC"));
    // An overlong form of '/', which UTF-8 forbids.
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));
    // A surrogate half (U+D800) written as three bytes, which UTF-8 forbids as well.
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
}

} // namespace
