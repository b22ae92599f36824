// The controller's UI language: the id from the settings file or the user's locale, its string
// table and the code the SDK gets.
#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "core/QBTKeyConstants.h"
#include "reslib/reslib.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <string_view>

namespace {

constexpr UINT kLangChineseTraditionalTaiwan = 1028;
constexpr UINT kLangChineseTraditionalHongKong = 3076;
constexpr UINT kLangEnglishUS = 1033;
// GetStringTableId() falls back to this for each id that kStringTables does not list, 1033 and
// 1040 among them.
constexpr UINT kDefaultStringTable = 507;
// The language chosen last, for the restart in place when the settings file took no writes.
constexpr const char* kRestartToSettingsVariable = "QBT_RESTART_TO_SETTINGS";

struct LanguageTable {
    UINT languageId;
    UINT stringTable;
};

constexpr std::array<LanguageTable, 8> kStringTables{{
    {2052, 508},
    {3076, 509},
    {1031, 510},
    {3082, 511},
    {1036, 512},
    {1041, 513},
    {1046, 514},
    {1049, 515},
}};

struct LanguageCode {
    UINT languageId;
    const wchar_t* code;
};

// These codes follow the SDK's spelling, not the locale's: 1041 gives "jp" although its locale
// prefix is "ja", and 3076 gives "zh-TW". An id that is not listed gets "en" from
// GetLanguageCode().
constexpr std::array<LanguageCode, 10> kLanguageCodes{{
    {1031, L"de"},
    {1033, L"en"},
    {1036, L"fr"},
    {1040, L"it"},
    {1041, L"jp"},
    {1046, L"pt"},
    {1049, L"ru"},
    {2052, L"zh-CN"},
    {3076, L"zh-TW"},
    {3082, L"es"},
}};

// Locale names of the environment to Windows language ids; the first matching prefix wins, so
// the longer names come first.
struct LocaleLanguage {
    std::string_view prefix;
    UINT languageId;
};

// "pt_BR.UTF-8" passes over "pt_PT" and matches "pt", giving 1046 and so string table 514. With
// "pt" placed first, "pt_PT" could never match.
constexpr std::array<LocaleLanguage, 14> kLocaleLanguages{{
    {"zh_TW", 1028},
    {"zh_HK", 3076},
    {"zh_MO", 5124},
    {"zh", 2052},
    {"de", 1031},
    {"en", 1033},
    {"es", 3082},
    {"fr", 1036},
    {"it", 1040},
    {"ja", 1041},
    {"pt_PT", 2070},
    {"pt", 1046},
    {"ru", 1049},
    {"ko", 1042},
}};

// A decimal integer with nothing else around it but blanks; false when the text is anything else.
bool ParseDecimal(const std::wstring& text, long& value)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::iswspace(text[begin]))
        ++begin;
    while (end > begin && std::iswspace(text[end - 1]))
        --end;
    if (begin == end)
        return false;
    const std::wstring trimmed = text.substr(begin, end - begin);
    wchar_t* stop = nullptr;
    // wcstol() sets errno on overflow but never clears it, so an old error would make a good
    // number look bad.
    errno = 0;
    const long parsed = std::wcstol(trimmed.c_str(), &stop, 10);
    // " 1033 " is trimmed and gives 1033, while "1033x" stops at the x and is refused. On false,
    // value keeps what the caller put there.
    if (errno != 0 || stop == trimmed.c_str() || *stop != L'\0')
        return false;
    value = parsed;
    return true;
}

} // namespace

UINT QBTController::GetStringTableId(UINT languageId)
{
    for (const LanguageTable& entry : kStringTables) {
        if (entry.languageId == languageId)
            return entry.stringTable;
    }
    return kDefaultStringTable;
}

Bsx::CStringT QBTController::GetLanguageCode(UINT languageId)
{
    for (const LanguageCode& entry : kLanguageCodes) {
        if (entry.languageId == languageId)
            return Bsx::CStringT(entry.code);
    }
    return Bsx::CStringT(L"en");
}

UINT QBTController::GetUserDefaultUILanguage()
{
    // The first variable that is set and not empty decides: with LC_ALL="" and LANG="de_DE.UTF-8"
    // the result is 1031.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        // A locale shorter than the prefix just compares unequal, so an empty one, like "C",
        // matches nothing and ends as 1033.
        if (locale.compare(0, entry.prefix.size(), entry.prefix) == 0)
            return entry.languageId;
    }
    return kLangEnglishUS;
}

void QBTController::SetSettingsReturnForRestart(bool back)
{
    if (back)
        (void)::setenv(kRestartToSettingsVariable, "1", 1);
    else
        (void)::unsetenv(kRestartToSettingsVariable);
}

bool QBTController::TakeSettingsReturnAfterRestart()
{
    // Reading the mark also removes it, so a second call returns false until
    // SetSettingsReturnForRestart(true) runs again.
    const char* mark = std::getenv(kRestartToSettingsVariable);
    // The comparison must come before unsetenv(), because mark points into the environment and may
    // not outlive the variable.
    const bool back = mark != nullptr && std::string_view(mark) == "1";
    (void)::unsetenv(kRestartToSettingsVariable);
    return back;
}

UINT QBTController::ReadConfiguredLanguageId() const
{
    const std::wstring text =
        QBTLocalDataUtils::GetInstance()->GetValueFromLocalConfig(QBTKeyConstants::kLanguageIdKey);
    long parsed = 0;
    // A number from the settings wins over the locale and is returned without a look at the
    // tables; blank or non-numeric text falls through to the locale.
    if (ParseDecimal(text, parsed))
        return UINT(parsed);
    // Both traditional Chinese variants share the Hong Kong string table.
    const UINT fallback = GetUserDefaultUILanguage();
    // For "zh_TW.UTF-8" the locale gives 1028, which neither kStringTables nor kLanguageCodes
    // lists; as 3076 it gets table 509 and code "zh-TW".
    if (fallback == kLangChineseTraditionalTaiwan || fallback == kLangChineseTraditionalHongKong)
        return kLangChineseTraditionalHongKong;
    return fallback;
}

UINT QBTController::GetUILanguageId()
{
    // Zero means not read yet. After the first call the cached id is returned, so a changed
    // setting shows up here only after LoadLanguageResource().
    if (m_uiLanguageId != 0)
        return m_uiLanguageId;
    m_uiLanguageId = ReadConfiguredLanguageId();
    return m_uiLanguageId;
}

bool QBTController::LoadLanguageResource()
{
    // Reads the setting afresh instead of using GetUILanguageId(), whose cached id would hide a
    // language chosen since; the cache is renewed by the same step.
    m_uiLanguageId = ReadConfiguredLanguageId();
    const UINT table = GetStringTableId(m_uiLanguageId);
    if (!LoadResXml(table))
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", LoadLanguageResource(), string table " << table
                   << " not loaded"
                   << " ";
    return true;
}
