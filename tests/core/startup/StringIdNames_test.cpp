// The system's own code names a string by its str:: name (strings/StringIds.h, written from the
// English table), never by its number: a number says nothing to the reader and survives a text's
// removal unnoticed. Read from the source tree: every call of a string lookup, and of the helpers
// that take a string id to set a control's text or name, passes no number where it takes the id.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace string_id_names {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(QBT_TEST_SOURCE_DIR).parent_path();

const std::vector<std::string> kFolders = {"core", "services", "ui", "common", "win_room"};

// The lookups and the helpers over them, and which of their arguments (from 0) is a string id.
const std::map<std::string, std::vector<size_t>> kLookups = {
    {"LoadStringFromRes", {0}},
    {"Text", {0}},
    {"FormatText", {0}},
    {"MeetingListHelperText", {0}},
    {"SettingsMainText", {0}},
    {"FormatOne", {0}},
    {"ShowWaitingDialog", {0}},
    {"ShowTip", {0}},
    {"SharingPageShowTip", {0}},
    {"Announce", {0}},
    {"ShowWrongCode", {0}},
    {"SetBackText", {0}},
    {"SetTextById", {1}},
    {"SetTextOf", {1}},
    {"SetAccOf", {1}},
    {"SetAccNameOf", {1}},
    {"SetAccName", {1}},
    {"SetTextAndName", {1}},
    {"SetLabelText", {1}},
    {"CameraControlSetText", {1}},
    {"InMeetingUpdatesSetTextOf", {1}},
    {"PanelMeetingListItemSetTextFromTable", {1}},
    {"FillCameraRequest", {2, 3}},
    {"FillHostRequest", {2, 3}},
};

// The top-level arguments of the call whose opening parenthesis ends just before `at`.
std::vector<std::string> Arguments(const std::string& text, size_t at)
{
    std::vector<std::string> arguments;
    std::string current;
    int depth = 0;
    char quote = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == '\\') {
                current += c;
                if (++i < text.size())
                    current += text[i];
                continue;
            }
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) {
                arguments.push_back(current);
                return arguments;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            arguments.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    return arguments;
}

// The source without its comments and string literals' contents, so a number in either is not read
// as code; line breaks stay where they were.
std::string Code(const std::string& source)
{
    // Pointers rather than the string's members: the tests are built without optimisation.
    std::string code;
    code.reserve(source.size());
    const char* p = source.data();
    const char* const end = p + source.size();
    while (p < end) {
        if (p[0] == '/' && p + 1 < end && p[1] == '/') {
            while (p < end && *p != '\n')
                ++p;
            continue;
        }
        if (p[0] == '/' && p + 1 < end && p[1] == '*') {
            for (p += 2; p < end && !(p[0] == '*' && p + 1 < end && p[1] == '/'); ++p)
                if (*p == '\n')
                    code.push_back('\n');
            p = p < end ? p + 2 : end;
            continue;
        }
        if (*p == '"' || *p == '\'') {
            const char quote = *p;
            code.push_back(quote);
            for (++p; p < end && *p != quote; ++p)
                if (*p == '\\')
                    ++p;
            code.push_back(quote);
            p = p < end ? p + 1 : end;
            continue;
        }
        code.push_back(*p++);
    }
    return code;
}

struct RawId {
    int line;
    std::string call;
};

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// True when `argument` holds a number of four digits standing alone (not part of a name, such as
// str::kDone2400, nor of a longer number).
bool HoldsRawId(const std::string& argument)
{
    for (size_t i = 0; i + 4 <= argument.size(); ++i) {
        if (i > 0 && (IsWordChar(argument[i - 1]) || argument[i - 1] == '.'))
            continue;
        size_t end = i;
        while (end < argument.size() && std::isdigit(static_cast<unsigned char>(argument[end])) != 0)
            ++end;
        if (end - i == 4 && (end == argument.size() || (!IsWordChar(argument[end]) && argument[end] != '.')))
            return true;
    }
    return false;
}

// Every call in `source` that passes a number where a lookup takes a string id.
std::vector<RawId> RawIdsIn(const std::string& source)
{
    const std::string code = Code(source);
    std::vector<RawId> found;
    int line = 1;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '\n')
            ++line;
        // A name that starts here, and not a member's (after "." or "->").
        if (!(std::isalpha(static_cast<unsigned char>(code[i])) != 0 || code[i] == '_') ||
            (i > 0 && (IsWordChar(code[i - 1]) || code[i - 1] == '.' || code[i - 1] == '>')))
            continue;
        size_t end = i;
        while (end < code.size() && IsWordChar(code[end]))
            ++end;
        size_t open = end;
        while (open < code.size() && (code[open] == ' ' || code[open] == '\t'))
            ++open;
        // Only a call is looked up (most names are not followed by a parenthesis).
        const auto lookup =
            open < code.size() && code[open] == '(' ? kLookups.find(code.substr(i, end - i)) : kLookups.end();
        if (lookup != kLookups.end()) {
            const std::vector<std::string> arguments = Arguments(code, open + 1);
            for (const size_t index : lookup->second)
                if (index < arguments.size() && HoldsRawId(arguments[index]))
                    found.push_back({line, lookup->first + "(" + arguments[index] + ")"});
        }
        i = end - 1;
    }
    return found;
}

TEST(StringIdNames, ARawIdIsFoundWhereALookupTakesIt)
{
    struct Case {
        const char* source;
        size_t raw;
    };
    const Case cases[] = {
        {"Text(2291);", 1},
        {"x = QBTAppUtils::LoadStringFromRes(ok ? 2713 : 2751);", 1},
        {"FillHostRequest(dialog, text, 2019, str::kDecline, &On);", 1},
        {"SetTextOf(control, 2062);", 1},
        {"Text(str::kLockTheMeetingNoNewParticipants);", 0},
        {"MeasureText(9999); control->SetAccName(2062);", 0}, // not lookups
        {"SetTextOf(FindSubControl(L\"Name_2062\"), str::kDone);", 0},
        {"// Text(2291) in a comment\nShowTip(str::kDone, 3000);", 0}, // the 3000 is the time
        {"/* Text(2291) */ Text(L\"2291\");", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawIdsIn(c.source).size(), c.raw) << c.source;
}

TEST(StringIdNames, NoLookupIsPassedARawId)
{
    bool anyLookupSeen = false;
    for (const std::string& folder : kFolders) {
        ASSERT_TRUE(fs::is_directory(kRoot / folder)) << kRoot / folder;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".inl"))
                continue;
            std::ifstream in(entry.path());
            std::stringstream source;
            source << in.rdbuf();
            const std::string text = source.str();
            anyLookupSeen = anyLookupSeen || text.find("LoadStringFromRes(str::") != std::string::npos;
            for (const RawId& raw : RawIdsIn(text))
                ADD_FAILURE() << fs::relative(entry.path(), kRoot).generic_string() << ":" << raw.line << " passes a "
                              << "raw string id: " << raw.call << "; name it str::k... (strings/StringIds.h)";
        }
    }
    // The tree does name strings: without that finding, the scan itself read nothing.
    EXPECT_TRUE(anyLookupSeen);
}

} // namespace
} // namespace string_id_names
