/*
 * Checks the formatting of clock times, dates, call-history style entries and durations, and the
 * parsing of ISO 8601 text. TimeFormatTest holds a manual clock and builds the formatter with
 * callbacks that read the fixture's own fields, so zone, languages, clock picture and strings are
 * all chosen by the test. The table-driven suites derive from it: each sets the zone from its row,
 * runs one call and compares the text or the time. The last tests use the default environment
 * instead and steer it through environment variables.
 */
#include "core/TimeFormatUtils.h"

#include "clock/Clock.h"
#include "strings/StringIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

// Windows language identifiers, with the language in the low ten bits and the region above them.
// 0x0404, 0x0804 and 0x0C04 are thus all Chinese (0x04) with regions 1, 2 and 3, and code that
// looked at the low bits alone could not tell them apart.
constexpr unsigned int kEnglish = 0x0409;
constexpr unsigned int kChineseSimplified = 0x0804;
constexpr unsigned int kChineseTraditional = 0x0C04;
constexpr unsigned int kChineseTaiwan = 0x0404;
constexpr unsigned int kGerman = 0x0407;
constexpr unsigned int kSpanish = 0x0C0A;
constexpr unsigned int kFrench = 0x040C;
constexpr unsigned int kJapanese = 0x0411;
// This identifier has no name table of its own; the table for Portuguese is filed under 0x0816.
constexpr unsigned int kPortugueseBrazil = 0x0416;
constexpr unsigned int kRussian = 0x0419;
constexpr unsigned int kItalian = 0x0410;
// Stands for a language without a table, to reach the fallback to English names.
constexpr unsigned int kDutch = 0x0413;

// UTC seconds of a calendar time, computed by the C library rather than by the code under test.
int64_t Utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm tm{};
    // The C structure counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC whatever the zone of the process, where mktime would apply
    // the local one.
    return static_cast<int64_t>(timegm(&tm));
}

// History-date texts of the string tables, per UI language.
std::wstring HistoryText(unsigned int language)
{
    switch (language) {
    case kGerman:
        return L"%s. %s";
    case kChineseSimplified:
    case kChineseTraditional:
    case kJapanese:
        return L"%s月%s日";
    default:
        return L"%s %s";
    }
}

// Base of the suites that need a zone or a formatter. The callbacks made here hold the fixture's
// address, so a formatter must not outlive the test that made it.
class TimeFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.SetTimeZone("UTC");
        // The clock takes milliseconds while Utc() gives seconds, hence the factor. Noon on 5
        // March 2024 is the starting point until a test sets another time.
        clock.SetWallTimeMs(Utc(2024, 3, 5, 12, 0) * 1000);
    }

    // Copies its arguments into the fixture's fields and builds a formatter whose callbacks read
    // those fields at the time of the call. A test can therefore change a field afterwards and
    // watch whether the formatter notices.
    std::unique_ptr<TimeFormatUtils> Make(unsigned int language, std::wstring picture,
                                          unsigned int desktopLanguage = kEnglish)
    {
        // The fields are filled before the formatter exists, so a callback that runs during
        // construction already sees the right values.
        uiLanguage = language;
        userLanguage = desktopLanguage;
        shortTime = std::move(picture);
        TimeFormatUtils::Environment environment;
        environment.uiLanguageId = [this] { return uiLanguage; };
        environment.userDefaultUILanguage = [this] { return userLanguage; };
        environment.userShortTimePicture = [this] { return shortTime; };
        environment.loadString = [this](unsigned int id) {
            // One string id is known here, and setting stringsMissing empties that one too. Other
            // ids give an empty text.
            return id == str::kId2823 && !stringsMissing ? HistoryText(uiLanguage) : std::wstring();
        };
        return std::make_unique<TimeFormatUtils>(std::move(environment));
    }

    // Not handed to the formatter, yet the zone set on it decides the results, also for the static
    // parser. As a member it stays in place for the whole test.
    qbt::ManualClock clock;
    // Zero means that no language is configured, in which case the desktop language decides.
    unsigned int uiLanguage = 0;
    unsigned int userLanguage = kEnglish;
    std::wstring shortTime;
    bool stringsMissing = false;
};

// ------------------------------------------------------------------------------------------------

struct TimeOfDayCase {
    // Becomes part of the test's name, so it has to be unique in its table and consist of letters,
    // digits and underscores.
    const char* name;
    unsigned int language;
    // Matters in the rows whose language is 0; elsewhere it is English and must not show in the
    // result.
    unsigned int desktopLanguage;
    // A clock picture in the Windows style: h counts to 12 and H to 24, a doubled letter keeps the
    // leading zero, and tt is the place of the AM/PM marker.
    const wchar_t* picture;
    const char* zone;
    // Seconds since 1970 in UTC; the zone above turns them into the local time that is expected.
    int64_t t;
    const wchar_t* expected;
};

// Joins the fixture with the row type, which is what TEST_P needs to offer both Make() and
// GetParam().
class TimeOfDay : public TimeFormatTest, public ::testing::WithParamInterface<TimeOfDayCase> {};

TEST_P(TimeOfDay, FollowsTheUsersClockInTheZone)
{
    const TimeOfDayCase& c = GetParam();
    clock.SetTimeZone(c.zone);
    auto utils = Make(c.language, c.picture, c.desktopLanguage);
    EXPECT_EQ(utils->FormatTimeOfDay(c.t), c.expected);
}

// Berlin is one hour ahead in winter, so 08:05 UTC reads 09:05. On 31 March its clock jumps from
// 01:59 to 03:00: 00:30 UTC gives 01:30 and 01:30 UTC gives 03:30. New York repeats an hour on 3
// November, so 05:30 and 06:30 UTC both read 1:30 AM. The marker stands where the picture puts it,
// seconds in the picture are dropped, and a time before 1970 gives an empty text.
const TimeOfDayCase kTimeOfDayCases[] = {
    {"english_12h_no_zero", kEnglish, kEnglish, L"h:mm tt", "UTC", Utc(2024, 3, 5, 9, 5), L"9:05 AM"},
    {"english_12h_zero", kEnglish, kEnglish, L"hh:mm tt", "UTC", Utc(2024, 3, 5, 9, 5), L"09:05 AM"},
    {"english_evening", kEnglish, kEnglish, L"h:mm tt", "UTC", Utc(2024, 3, 5, 21, 5), L"9:05 PM"},
    {"english_past_midnight", kEnglish, kEnglish, L"h:mm tt", "UTC", Utc(2024, 3, 5, 0, 5), L"12:05 AM"},
    {"german_HH_keeps_zero", kGerman, kEnglish, L"HH:mm", "Europe/Berlin", Utc(2024, 3, 5, 8, 5), L"09:05"},
    {"german_H", kGerman, kEnglish, L"H:mm", "Europe/Berlin", Utc(2024, 3, 5, 8, 5), L"9:05"},
    {"french_summer", kFrench, kEnglish, L"HH:mm", "Europe/Paris", Utc(2024, 7, 5, 7, 5), L"09:05"},
    {"spanish_12h", kSpanish, kEnglish, L"h:mm tt", "Europe/Madrid", Utc(2024, 3, 5, 19, 30), L"8:30 p. m."},
    {"italian", kItalian, kEnglish, L"HH:mm", "Europe/Rome", Utc(2024, 3, 5, 16, 45), L"17:45"},
    {"japanese", kJapanese, kEnglish, L"H:mm", "Asia/Tokyo", Utc(2024, 3, 5, 0, 5), L"9:05"},
    {"japanese_12h", kJapanese, kEnglish, L"h:mm tt", "Asia/Tokyo", Utc(2024, 3, 5, 6, 5), L"3:05 午後"},
    {"russian", kRussian, kEnglish, L"HH:mm", "Europe/Moscow", Utc(2024, 3, 5, 6, 5), L"09:05"},
    // Brazilian Portuguese has no table of its own for times of day: the C locale's markers.
    {"portuguese_brazil", kPortugueseBrazil, kEnglish, L"h:mm tt", "America/Sao_Paulo", Utc(2024, 3, 5, 12, 5),
     L"9:05 AM"},
    {"chinese_simplified_picture", kChineseSimplified, kEnglish, L"H:mm", "Asia/Shanghai", Utc(2024, 3, 5, 1, 5),
     L"9:05"},
    {"chinese_simplified_marker", kChineseSimplified, kEnglish, L"tt h:mm", "Asia/Shanghai", Utc(2024, 3, 5, 9, 5),
     L"下午 5:05"},
    {"chinese_traditional_drops_seconds", kChineseTraditional, kEnglish, L"tt hh:mm:ss", "Asia/Taipei",
     Utc(2024, 3, 5, 1, 5, 30), L"上午 09:05"},
    {"no_language_desktop_taiwan", 0, kChineseTaiwan, L"tt hh:mm", "Asia/Taipei", Utc(2024, 3, 5, 1, 5), L"上午 09:05"},
    {"no_language_desktop_german", 0, kGerman, L"HH:mm", "Europe/Berlin", Utc(2024, 3, 5, 8, 5), L"09:05"},
    {"crosses_midnight_east", kEnglish, kEnglish, L"h:mm tt", "Asia/Tokyo", Utc(2024, 3, 5, 23, 30), L"8:30 AM"},
    {"crosses_midnight_west", kEnglish, kEnglish, L"h:mm tt", "America/New_York", Utc(2024, 3, 6, 3, 30), L"10:30 PM"},
    {"berlin_before_spring_change", kGerman, kEnglish, L"HH:mm", "Europe/Berlin", Utc(2024, 3, 31, 0, 30), L"01:30"},
    {"berlin_after_spring_change", kGerman, kEnglish, L"HH:mm", "Europe/Berlin", Utc(2024, 3, 31, 1, 30), L"03:30"},
    {"new_york_before_fall_change", kEnglish, kEnglish, L"h:mm tt", "America/New_York", Utc(2024, 11, 3, 5, 30),
     L"1:30 AM"},
    {"new_york_after_fall_change", kEnglish, kEnglish, L"h:mm tt", "America/New_York", Utc(2024, 11, 3, 6, 30),
     L"1:30 AM"},
    {"new_york_hour_after_change", kEnglish, kEnglish, L"h:mm tt", "America/New_York", Utc(2024, 11, 3, 7, 30),
     L"2:30 AM"},
    {"before_1970_has_no_local_time", kEnglish, kEnglish, L"h:mm tt", "UTC", -1, L""},
    {"chinese_before_1970", kChineseSimplified, kEnglish, L"H:mm", "UTC", -1, L""},
};

// The generator puts the row's name into the test name, so a failure names its case instead of a
// bare index.
INSTANTIATE_TEST_SUITE_P(Cases, TimeOfDay, ::testing::ValuesIn(kTimeOfDayCases),
                         [](const ::testing::TestParamInfo<TimeOfDayCase>& info) { return info.param.name; });

TEST_F(TimeFormatTest, ShortTimePictureIsReadAgainOnRequestAndAnEmptyAnswerKeepsTheOldOne)
{
    auto utils = Make(kEnglish, L"h:mm tt");
    const int64_t t = Utc(2024, 3, 5, 21, 5);
    EXPECT_TRUE(utils->IsTwelveHourClock());
    EXPECT_EQ(utils->FormatTimeOfDay(t), L"9:05 PM");

    // Changing the field alone must have no effect yet, because the formatter still holds the
    // picture it read before.
    shortTime = L"HH:mm";
    EXPECT_EQ(utils->FormatTimeOfDay(t), L"9:05 PM"); // cached until the regional settings change
    // This call does two things: it returns the picture and renews the stored one. The lines
    // around it depend on that order, with 9:05 PM before it and 21:05 after it.
    EXPECT_EQ(utils->GetShortTimeFormat(), L"HH:mm");
    EXPECT_FALSE(utils->IsTwelveHourClock());
    EXPECT_EQ(utils->FormatTimeOfDay(t), L"21:05");

    // An empty answer from the system counts as no answer, so the 24-hour picture stays in force.
    shortTime.clear();
    EXPECT_EQ(utils->GetShortTimeFormat(), L"HH:mm");
}

// ------------------------------------------------------------------------------------------------

struct PatternCase {
    const char* name;
    unsigned int language;
    unsigned int desktopLanguage;
    const char* zone;
    // Written with strftime conversions, plus the # flag that drops leading zeros and %OB for a
    // month name standing alone.
    const wchar_t* pattern;
    const wchar_t* expected;
};

class Pattern : public TimeFormatTest, public ::testing::WithParamInterface<PatternCase> {};

// All rows format one instant, Tuesday 5 March 2024, 14:07:09 UTC, so differences between them
// come from language, zone and pattern alone.
TEST_P(Pattern, UsesTheNamesOfTheUiLanguage)
{
    const PatternCase& c = GetParam();
    clock.SetTimeZone(c.zone);
    auto utils = Make(c.language, L"HH:mm", c.desktopLanguage);
    EXPECT_EQ(utils->FormatWithPattern(Utc(2024, 3, 5, 14, 7, 9), c.pattern), c.expected);
}

// Day 065 is 31 + 29 + 5, as 2024 is a leap year. Auckland is 13 hours ahead in March, so 14:07
// becomes 03:07 on Wednesday the 6th and the day name must move along. Russian has two month
// forms, one after a day and one alone. Dutch falls back to English names, Brazilian Portuguese to
// the Portuguese ones, and an unknown conversion such as %Q is copied as it stands.
const PatternCase kPatternCases[] = {
    {"english", kEnglish, kEnglish, "UTC", L"%A %#d %B %Y", L"Tuesday 5 March 2024"},
    {"german", kGerman, kEnglish, "UTC", L"%A %#d %B %Y", L"Dienstag 5 März 2024"},
    {"french", kFrench, kEnglish, "UTC", L"%A %#d %B %Y", L"mardi 5 mars 2024"},
    {"spanish", kSpanish, kEnglish, "UTC", L"%A %#d %B %Y", L"martes 5 marzo 2024"},
    {"italian", kItalian, kEnglish, "UTC", L"%A %#d %B %Y", L"martedì 5 marzo 2024"},
    {"portuguese_brazil_uses_portuguese", kPortugueseBrazil, kEnglish, "UTC", L"%A %#d %B %Y",
     L"terça-feira 5 março 2024"},
    {"russian_genitive_after_day", kRussian, kEnglish, "UTC", L"%A %#d %B %Y", L"вторник 5 марта 2024"},
    {"russian_standalone", kRussian, kEnglish, "UTC", L"%OB %Y", L"март 2024"},
    {"japanese", kJapanese, kEnglish, "UTC", L"%A %#d %B %Y", L"火曜日 5 3月 2024"},
    {"chinese_simplified", kChineseSimplified, kEnglish, "UTC", L"%A %b %#d", L"星期二 3月 5"},
    {"chinese_traditional", kChineseTraditional, kEnglish, "UTC", L"%a %B", L"週二 三月"},
    {"no_language_desktop_taiwan", 0, kChineseTaiwan, "UTC", L"%a", L"週二"},
    {"language_without_table", kDutch, kEnglish, "UTC", L"%A %#d %B %Y", L"Tuesday 5 March 2024"},
    {"german_abbreviations", kGerman, kEnglish, "UTC", L"%a %b", L"Di Mär"},
    {"numbers_with_zeros", kEnglish, kEnglish, "UTC", L"%d.%m.%y %H:%M:%S", L"05.03.24 14:07:09"},
    {"numbers_without_zeros", kEnglish, kEnglish, "UTC", L"%#m/%#d %#I %p", L"3/5 2 PM"},
    {"day_of_year", kEnglish, kEnglish, "UTC", L"%j %%", L"065 %"},
    {"empty_pattern_is_date_and_time", kEnglish, kEnglish, "UTC", L"", L"03/05/2024 2:07:09 PM"},
    {"local_zone_and_offset", kEnglish, kEnglish, "Asia/Tokyo", L"%Y-%m-%d %H:%M %z", L"2024-03-05 23:07 +0900"},
    {"zone_west_of_utc", kEnglish, kEnglish, "America/New_York", L"%H:%M %z", L"09:07 -0500"},
    {"crosses_midnight", kGerman, kEnglish, "Pacific/Auckland", L"%A %#d. %B %H:%M", L"Mittwoch 6. März 03:07"},
    {"unknown_conversion_kept", kEnglish, kEnglish, "UTC", L"%Q %H", L"%Q 14"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Pattern, ::testing::ValuesIn(kPatternCases),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

TEST_F(TimeFormatTest, OverlongTextIsDropped)
{
    auto utils = Make(kEnglish, L"HH:mm");
    // Plain letters come out unchanged, so the length of the pattern is the length of the result.
    // One character above the limit gives an empty text and not a shortened one, while exactly the
    // limit still fits.
    const std::wstring longPattern(TimeFormatUtils::kMaxFormattedLength + 1, L'x');
    EXPECT_EQ(utils->FormatWithPattern(Utc(2024, 3, 5, 14, 7), longPattern), L"");
    const std::wstring fits(TimeFormatUtils::kMaxFormattedLength, L'x');
    EXPECT_EQ(utils->FormatWithPattern(Utc(2024, 3, 5, 14, 7), fits), fits);
}

TEST_F(TimeFormatTest, LocaleTableHasTheTenRunTimeLocales)
{
    auto utils = Make(kEnglish, L"HH:mm");
    // The identifiers are written out as numbers so that the table is pinned independently of the
    // constants above, which hold no entry for 0x0816.
    const std::map<unsigned int, std::string> expected{
        {0x0409, "english"},
        {0x0804, "chinese-simplified"},
        {0x0C04, "chinese-traditional"},
        {0x0410, "italian"},
        {0x040C, "french"},
        {0x0407, "german"},
        {0x0C0A, "spanish"},
        {0x0411, "japanese"},
        {0x0816, "portuguese"},
        {0x0419, "russian"},
    };
    for (const auto& [id, name] : expected) {
        const TimeLocaleNames* names = utils->CreateLocaleForLanguage(id);
        // Must stop the test on null, because the next line reads through the pointer.
        ASSERT_NE(names, nullptr) << id;
        EXPECT_EQ(names->name, name);
    }
    // The lookup takes exact identifiers only. That Brazilian texts still get Portuguese names, as
    // the pattern rows show, is therefore decided outside this lookup.
    EXPECT_EQ(utils->CreateLocaleForLanguage(kPortugueseBrazil), nullptr);
    EXPECT_EQ(utils->CreateLocaleForLanguage(kChineseTaiwan), nullptr);
    EXPECT_EQ(utils->CreateLocaleForLanguage(0), nullptr);
    // The low 16 bits are 0x0409, so a lookup that cut the identifier down to 16 bits would
    // wrongly find English.
    EXPECT_EQ(utils->CreateLocaleForLanguage(0x10409), nullptr);
}

// ------------------------------------------------------------------------------------------------

struct HistoryCase {
    const char* name;
    unsigned int language;
    const wchar_t* picture;
    const char* zone;
    // Both times are UTC seconds. Whether they share a day is judged after converting them to the
    // row's zone.
    int64_t entry;
    int64_t now;
    const wchar_t* expected;
};

class HistoryDate : public TimeFormatTest, public ::testing::WithParamInterface<HistoryCase> {};

// An entry from the same local day shows its clock time, and another day shows day and month
// without the year.
TEST_P(HistoryDate, TodayIsATimeOtherDaysADate)
{
    const HistoryCase& c = GetParam();
    clock.SetTimeZone(c.zone);
    // The clock is set to the same moment that is passed in, so the result cannot depend on which
    // of the two is used.
    clock.SetWallTimeMs(c.now * 1000);
    auto utils = Make(c.language, c.picture);
    EXPECT_EQ(utils->FormatHistoryDate(c.entry, c.now), c.expected);
}

// Day, month and year must all match for a time to appear. In Tokyo 23:30 and 00:10 UTC are 8:30
// and 9:10 on the same day, so the time is shown; in New York 03:30 and 05:10 UTC are 22:30 and
// 00:10, so the date is. Berlin's 31 March lasts 23 hours: 23:30 UTC the evening before is already
// 00:30 that day and still counts as today at 21:30 UTC, but no longer at 22:30 UTC.
const HistoryCase kHistoryCases[] = {
    {"same_day", kEnglish, L"h:mm tt", "UTC", Utc(2024, 3, 5, 9, 5), Utc(2024, 3, 5, 18, 0), L"9:05 AM"},
    {"same_day_of_previous_month", kEnglish, L"h:mm tt", "UTC", Utc(2024, 2, 5, 9, 5), Utc(2024, 3, 5, 18, 0),
     L"Feb 5"},
    {"same_day_of_previous_year", kEnglish, L"h:mm tt", "UTC", Utc(2023, 3, 5, 9, 5), Utc(2024, 3, 5, 18, 0), L"Mar 5"},
    {"crossed_midnight", kEnglish, L"h:mm tt", "UTC", Utc(2024, 3, 5, 23, 30), Utc(2024, 3, 6, 0, 10), L"Mar 5"},
    {"same_local_day_east", kEnglish, L"h:mm tt", "Asia/Tokyo", Utc(2024, 3, 5, 23, 30), Utc(2024, 3, 6, 0, 10),
     L"8:30 AM"},
    {"crossed_local_midnight_west", kEnglish, L"h:mm tt", "America/New_York", Utc(2024, 3, 6, 3, 30),
     Utc(2024, 3, 6, 5, 10), L"Mar 5"},
    {"german", kGerman, L"HH:mm", "Europe/Berlin", Utc(2024, 3, 4, 10, 0), Utc(2024, 3, 5, 10, 0), L"4. März"},
    {"russian", kRussian, L"HH:mm", "Europe/Moscow", Utc(2024, 3, 4, 10, 0), Utc(2024, 3, 5, 10, 0), L"4 марта"},
    {"chinese_simplified", kChineseSimplified, L"H:mm", "Asia/Shanghai", Utc(2024, 3, 4, 10, 0), Utc(2024, 3, 5, 10, 0),
     L"3月4日"},
    {"chinese_traditional", kChineseTraditional, L"H:mm", "Asia/Taipei", Utc(2024, 11, 4, 10, 0),
     Utc(2024, 12, 5, 10, 0), L"11月4日"},
    {"japanese", kJapanese, L"H:mm", "Asia/Tokyo", Utc(2024, 3, 4, 10, 0), Utc(2024, 3, 5, 10, 0), L"3月4日"},
    {"french", kFrench, L"HH:mm", "Europe/Paris", Utc(2024, 3, 4, 10, 0), Utc(2024, 3, 5, 10, 0), L"4 mars"},
    {"spanish", kSpanish, L"H:mm", "Europe/Madrid", Utc(2024, 3, 4, 10, 0), Utc(2024, 3, 5, 10, 0), L"4 mar"},
    {"portuguese_brazil", kPortugueseBrazil, L"HH:mm", "America/Sao_Paulo", Utc(2024, 2, 4, 10, 0),
     Utc(2024, 3, 5, 10, 0), L"4 fev"},
    {"italian", kItalian, L"HH:mm", "Europe/Rome", Utc(2024, 3, 4, 10, 0), Utc(2024, 3, 5, 10, 0), L"4 mar"},
    {"daylight_saving_day_is_one_day", kGerman, L"HH:mm", "Europe/Berlin", Utc(2024, 3, 30, 23, 30),
     Utc(2024, 3, 31, 21, 30), L"00:30"},
    {"day_after_daylight_saving_change", kGerman, L"HH:mm", "Europe/Berlin", Utc(2024, 3, 31, 21, 30),
     Utc(2024, 3, 31, 22, 30), L"31. März"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HistoryDate, ::testing::ValuesIn(kHistoryCases),
                         [](const ::testing::TestParamInfo<HistoryCase>& info) { return info.param.name; });

TEST_F(TimeFormatTest, HistoryDateWithoutConfiguredLanguageUsesTheDefaultOrder)
{
    clock.SetTimeZone("Europe/Berlin");
    // With language 0 the string table gives "%s %s", so there is no dot after the 4, and the
    // month is shortened where configured German writes "März" in full.
    auto utils = Make(0, L"HH:mm", kGerman);
    // The order follows the configured language only; the names follow the desktop's language.
    EXPECT_EQ(utils->FormatHistoryDate(Utc(2024, 3, 4, 10, 0), Utc(2024, 3, 5, 10, 0)), L"4 Mär");
}

TEST_F(TimeFormatTest, HistoryDateWithoutItsStringStillShowsTheDate)
{
    clock.SetTimeZone("Europe/Berlin");
    // Set before the formatter is built, so it never sees the German text with the dot. Day and
    // month are then joined by a space.
    stringsMissing = true;
    auto utils = Make(kGerman, L"HH:mm");
    EXPECT_EQ(utils->FormatHistoryDate(Utc(2024, 3, 4, 10, 0), Utc(2024, 3, 5, 10, 0)), L"4 März");
}

// ------------------------------------------------------------------------------------------------

struct DurationCase {
    // May be negative, for an end that lies before the start.
    int64_t seconds;
    // Added on top of the seconds to show that a started second is cut off and not rounded up.
    int64_t extraMicroseconds;
    const wchar_t* expected;
};

TEST(TimeFormatDuration, MinutesAndSecondsThenHours)
{
    // Hours appear from 3600 seconds on and do not wrap at a day, so 25 hours read 25:00:01. With
    // 999999 microseconds added, 59:59 is still 59:59, and a negative span gives 00:00.
    const DurationCase cases[] = {
        {0, 0, L"00:00"},
        {59 * 60 + 59, 999999, L"59:59"},
        {3600, 0, L"01:00:00"},
        {3 * 3600 + 4 * 60 + 5, 0, L"03:04:05"},
        {25 * 3600 + 1, 0, L"25:00:01"},
        {125 * 3600, 0, L"125:00:00"},
        {-30, 0, L"00:00"},
    };
    // Durations are measured in microseconds, hence the factor of a million here and below.
    const int64_t start = Utc(2024, 3, 5, 10, 0) * 1000000;
    for (const DurationCase& c : cases) {
        EXPECT_EQ(TimeFormatUtils::FormatDuration(start, start + c.seconds * 1000000 + c.extraMicroseconds), c.expected)
            << c.seconds;
    }
}

// Times as far apart as they can be: no overflow (the sanitizer build would stop on one), and the
// text stops at its longest form.
TEST(TimeFormatDuration, FarApartTimesClamp)
{
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(TimeFormatUtils::FormatDuration(kMin, kMax), L"99999:59:59");
    // The distance is 2 to the power of 63, one more than a signed 64-bit number can hold, so a
    // plain subtraction would overflow even with a start this close to zero.
    EXPECT_EQ(TimeFormatUtils::FormatDuration(-1, kMax), L"99999:59:59");
    EXPECT_EQ(TimeFormatUtils::FormatDuration(kMax, kMin), L"00:00");
    // A start at the lowest value is no reason to clamp: 61 seconds later still reads 01:01.
    EXPECT_EQ(TimeFormatUtils::FormatDuration(kMin, kMin + 61000000), L"01:01");
    // The longest text is reached exactly here, at 99999 hours and 3599 seconds. One second more
    // would need a sixth digit for the hours and keeps the same text.
    EXPECT_EQ(TimeFormatUtils::FormatDuration(0, (99999LL * 3600 + 3599) * 1000000), L"99999:59:59");
    EXPECT_EQ(TimeFormatUtils::FormatDuration(0, (99999LL * 3600 + 3600) * 1000000), L"99999:59:59");
}

// ------------------------------------------------------------------------------------------------

struct IsoCase {
    const char* name;
    // The program's own zone, which matters only for texts that carry no zone themselves.
    const char* zone;
    const wchar_t* text;
    int64_t expected;
};

class IsoParse : public TimeFormatTest, public ::testing::WithParamInterface<IsoCase> {};

TEST_P(IsoParse, ReadsTheTimeAndItsZone)
{
    const IsoCase& c = GetParam();
    // The parser is static and needs no formatter, but it reads a text without a zone in the zone
    // set here.
    clock.SetTimeZone(c.zone);
    int64_t t = 0;
    // Stops on a refused text, since the time would then still be the 0 from above.
    ASSERT_TRUE(TimeFormatUtils::ParseISO8601Time(c.text, t));
    EXPECT_EQ(t, c.expected);
}

// An offset is subtracted to reach UTC: 14:07:09+02:00 is 12:07:09, and 14:07:09-05:30 is
// 19:37:09. Applying the local zone as well would shift the Berlin, New York and Tokyo rows, which
// must match those figures. Without a zone, 14:07:09 in Berlin is 13:07:09 UTC in winter, and
// 12:00 in July is 10:00.
const IsoCase kIsoCases[] = {
    {"plus_offset_with_colon", "UTC", L"2024-03-05T14:07:09+02:00", Utc(2024, 3, 5, 12, 7, 9)},
    {"plus_offset_without_colon", "UTC", L"2024-03-05T14:07:09+0200", Utc(2024, 3, 5, 12, 7, 9)},
    {"plus_offset_hours_only", "UTC", L"2024-03-05T14:07:09+02", Utc(2024, 3, 5, 12, 7, 9)},
    {"utc_designator", "UTC", L"2024-03-05T14:07:09Z", Utc(2024, 3, 5, 14, 7, 9)},
    {"minus_offset", "UTC", L"2024-03-05T14:07:09-05:30", Utc(2024, 3, 5, 19, 37, 9)},
    {"fraction_dropped", "UTC", L"2024-03-05T14:07:09.250Z", Utc(2024, 3, 5, 14, 7, 9)},
    {"leap_day", "UTC", L"2024-02-29T23:59:59Z", Utc(2024, 2, 29, 23, 59, 59)},
    // The offset alone takes the fields to UTC, whatever the program's own zone.
    {"offset_once_in_berlin", "Europe/Berlin", L"2024-03-05T14:07:09+02:00", Utc(2024, 3, 5, 12, 7, 9)},
    {"offset_once_in_new_york", "America/New_York", L"2024-03-05T14:07:09+02:00", Utc(2024, 3, 5, 12, 7, 9)},
    {"offset_once_in_tokyo", "Asia/Tokyo", L"2024-03-05T14:07:09-05:30", Utc(2024, 3, 5, 19, 37, 9)},
    {"utc_in_tokyo", "Asia/Tokyo", L"2024-03-05T14:07:09Z", Utc(2024, 3, 5, 14, 7, 9)},
    {"offset_crosses_midnight", "UTC", L"2024-03-05T23:30:00-02:00", Utc(2024, 3, 6, 1, 30)},
    // Without a zone the text is the local wall clock.
    {"local_in_utc", "UTC", L"2024-03-05T14:07:09", Utc(2024, 3, 5, 14, 7, 9)},
    {"local_in_berlin", "Europe/Berlin", L"2024-03-05T14:07:09", Utc(2024, 3, 5, 13, 7, 9)},
    {"local_in_new_york", "America/New_York", L"2024-03-05T14:07:09", Utc(2024, 3, 5, 19, 7, 9)},
    {"local_before_spring_change", "Europe/Berlin", L"2024-03-31T01:30:00", Utc(2024, 3, 31, 0, 30)},
    {"local_after_spring_change", "Europe/Berlin", L"2024-03-31T03:30:00", Utc(2024, 3, 31, 1, 30)},
    {"local_summer_time", "Europe/Berlin", L"2024-07-01T12:00:00", Utc(2024, 7, 1, 10, 0)},
};

INSTANTIATE_TEST_SUITE_P(Cases, IsoParse, ::testing::ValuesIn(kIsoCases),
                         [](const ::testing::TestParamInfo<IsoCase>& info) { return info.param.name; });

TEST(TimeFormatIsoGarbage, IsRejectedAndLeavesTheTimeAlone)
{
    // Date and time without a zone take 19 characters, so one text is too short and another has
    // the length but no digits. The rest break one rule each, such as 29 February in a common
    // year, hour 24, an offset of 24 hours, a point without a fraction, or a sign in place of a
    // digit, which a general number parser might accept.
    const wchar_t* texts[] = {
        L"",
        L"2024-03-05T14:07:0",  // 18 characters
        L"abcdefghijklmnopqrs", // 19 letters
        L"2024-03-05T14:07:09 garbage",
        L"2024/03/05T14:07:09Z",
        L"2024-13-05T14:07:09Z",
        L"2024-00-05T14:07:09Z",
        L"2023-02-29T12:00:00Z",
        L"2024-04-31T12:00:00Z",
        L"2024-03-05T24:00:00Z",
        L"2024-03-05T14:60:00Z",
        L"2024-03-05T14:07:09Zjunk",
        L"2024-03-05T14:07:09+2",
        L"2024-03-05T14:07:09+02:0",
        L"2024-03-05T14:07:09+02:00x",
        L"2024-03-05T14:07:09+24:00",
        L"2024-03-05T14:07:09*02:00",
        L"2024-03-05T14:07:09.",
        L"2024-03-05T1a:07:09Z",
        L"２０２４-03-05T14:07:09Z", // digits of another script
        L"+024-03-05T14:07:09Z",
    };
    for (const wchar_t* text : texts) {
        // A value no text would give, to show that a refused text does not touch the caller's
        // variable.
        int64_t t = 12345;
        EXPECT_FALSE(TimeFormatUtils::ParseISO8601Time(text, t)) << std::wstring(text).size();
        EXPECT_EQ(t, 12345);
    }
}

TEST_F(TimeFormatTest, IsoTimeOfDayShowsTheParsedTimeOrNothing)
{
    clock.SetTimeZone("Europe/Berlin");
    auto utils = Make(kGerman, L"HH:mm");
    // The offset is applied first and the local zone second: 14:07 at +02:00 is 12:07 UTC, which
    // is 13:07 in Berlin.
    EXPECT_EQ(utils->FormatISOTimeOfDay(L"2024-03-05T14:07:09+02:00"), L"13:07");
    EXPECT_EQ(utils->FormatISOTimeOfDay(L"2024-03-05T08:05:00Z"), L"09:05");
    // A text without seconds is incomplete for the parser, and a failed parse gives an empty text.
    EXPECT_EQ(utils->FormatISOTimeOfDay(L"2024-03-05T14:07"), L"");
    EXPECT_EQ(utils->FormatISOTimeOfDay(L"abcdefghijklmnopqrs"), L"");
    EXPECT_EQ(utils->FormatISOTimeOfDay(L""), L"");

    // Takes effect without a new formatter, because the callback reads the field on each call.
    // Chinese must show nothing for a bad text as well.
    uiLanguage = kChineseSimplified;
    EXPECT_EQ(utils->FormatISOTimeOfDay(L"not a time at all, really"), L"");
}

// ------------------------------------------------------------------------------------------------

class ScopedEnv {
public:
    // Remembers the current value and then sets the variable, or removes it when value is null.
    // Only the pointer to the name is kept, so the name must outlive the object, as a string
    // literal does.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after setenv or unsetenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty optional means that the variable did not exist before. It is then removed
        // again, which is not the same as setting it to an empty text.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(TimeFormatDefaults, DesktopLanguageComesFromTheLocaleVariables)
{
    struct Row {
        const char* value;
        unsigned int expected;
    };
    // Encoding and modifier, as in ".UTF-8" and "@euro", are ignored, and fr_CA gets the one
    // French identifier. The region does count for Chinese and Portuguese. A language outside the
    // table gives English, and in a list the second entry is not tried: sv_SE:de_DE is English,
    // not German.
    const Row rows[] = {
        {"de_DE.UTF-8", kGerman},
        {"zh_TW.UTF-8", kChineseTaiwan},
        {"zh_HK", kChineseTraditional},
        {"zh_CN.UTF-8", kChineseSimplified},
        {"pt_BR.UTF-8", kPortugueseBrazil},
        {"pt_PT", 0x0816},
        {"ja_JP.UTF-8", kJapanese},
        {"ru_RU.UTF-8", kRussian},
        {"fr_CA", kFrench},
        {"es_ES@euro", kSpanish},
        {"it_IT", kItalian},
        {"C.UTF-8", kEnglish},
        {"nl_NL", kEnglish},
        {"sv_SE:de_DE", kEnglish},
    };
    // Removed first, so that the locale of the machine running the tests cannot decide the result.
    ScopedEnv lcAll("LC_ALL", nullptr);
    ScopedEnv lcMessages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", nullptr);
    // Built once before the loop, so each row passes only if the callback reads the variables when
    // it is called.
    const TimeFormatUtils::Environment environment = TimeFormatUtils::DefaultEnvironment();
    for (const Row& row : rows) {
        // Lives for one pass of the loop, so the old value is back before the next row is set.
        ScopedEnv language("LANGUAGE", row.value);
        EXPECT_EQ(environment.userDefaultUILanguage(), row.expected) << row.value;
    }
}

TEST(TimeFormatDefaults, CLocaleClockIsTwentyFourHours)
{
    // LC_ALL overrides the other locale variables, so nothing else has to be cleared here.
    ScopedEnv lcAll("LC_ALL", "C");
    EXPECT_EQ(TimeFormatUtils::DefaultEnvironment().userShortTimePicture(), L"HH:mm");
}

} // namespace
