#pragma once

// Turns times into the texts the pages show (time of day in the user's clock form, strftime
// patterns in the UI language, history dates, call durations) and reads the ISO-8601 times the
// service sends. Month and day names come from built-in tables, one per UI language, so texts do
// not depend on which system locales happen to be installed. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// Names and pictures of one C run-time style locale.
struct TimeLocaleNames {
    const char* name;                               // run-time locale name, "english"
    std::array<const wchar_t*, 12> monthAbbr;       // %b
    std::array<const wchar_t*, 12> monthFull;       // %B (the form used after a day number)
    std::array<const wchar_t*, 12> monthStandalone; // %OB (the form used on its own)
    std::array<const wchar_t*, 7> dayAbbr;          // %a, Sunday first
    std::array<const wchar_t*, 7> dayFull;          // %A
    const wchar_t* am;                              // %p before noon
    const wchar_t* pm;                              // %p from noon
    const wchar_t* dateFormat;                      // %x
    const wchar_t* longDateFormat;                  // %#x
    const wchar_t* timeFormat;                      // %X
    const wchar_t* dateTimeFormat;                  // %c
};

class TimeFormatUtils {
public:
    // Where the object reads what Windows and the controller would tell it. The defaults read the
    // controller's UI language, the desktop's language and the regional clock settings; tests
    // supply their own.
    struct Environment {
        std::function<unsigned int()> uiLanguageId;              // configured UI language, 0 = none
        std::function<unsigned int()> userDefaultUILanguage;     // the desktop's own language
        std::function<std::wstring()> userShortTimePicture;      // "h:mm tt", "HH:mm"; empty = unknown
        std::function<std::wstring(unsigned int id)> loadString; // string table of the UI language
    };

    // Longest text a formatting call yields; longer results are dropped (empty text).
    static constexpr size_t kMaxFormattedLength = 254;

    static TimeFormatUtils* GetInstance();
    static Environment DefaultEnvironment();

    explicit TimeFormatUtils(Environment environment);
    TimeFormatUtils(const TimeFormatUtils&) = delete;
    TimeFormatUtils& operator=(const TimeFormatUtils&) = delete;

    // Reads the user's short-time picture again (after a change of the regional settings) and
    // returns it; an empty answer keeps the previous picture.
    std::wstring GetShortTimeFormat();
    // Names of a language id's locale, or null when the table has none for it.
    [[nodiscard]] const TimeLocaleNames* CreateLocaleForLanguage(unsigned int languageId) const;
    // True when the user's picture shows an AM/PM marker ("t").
    [[nodiscard]] bool IsTwelveHourClock() const;

    // Hours and minutes of t (UTC seconds) in local time, in the user's clock form.
    [[nodiscard]] std::wstring FormatTimeOfDay(int64_t t) const;
    // t in local time through a strftime pattern ("%#" drops leading zeros), in the UI language.
    [[nodiscard]] std::wstring FormatWithPattern(int64_t t, const std::wstring& pattern) const;
    // Recent-history row: the time of day when the entry is from today, else a short date.
    [[nodiscard]] std::wstring FormatHistoryDate(int64_t entry, int64_t now) const;
    // Elapsed time between two microsecond times: "mm:ss", or "hh:mm:ss" from one hour on.
    [[nodiscard]] static std::wstring FormatDuration(int64_t startUs, int64_t endUs);
    // Reads "YYYY-MM-DDTHH:MM:SS[.fff][Z|+HH:MM|+HHMM|+HH]" into UTC seconds. Without a zone the
    // text is local time. False for anything else; out is then left alone.
    [[nodiscard]] static bool ParseISO8601Time(const std::wstring& text, int64_t& out);
    // True when t (UTC seconds) is 00:00:00 in local time; false when t has no local time.
    [[nodiscard]] static bool IsLocalMidnight(int64_t t);
    // FormatTimeOfDay of a parsed ISO-8601 text; empty when the text does not parse.
    [[nodiscard]] std::wstring FormatISOTimeOfDay(const std::wstring& text) const;

    // Echo-test rating: the short text and the longer one of a level (empty for unknown levels),
    // and the settings line of the last echo test: rating and, when the time parses, its date.
    [[nodiscard]] std::wstring GetAudioLevelRatingText(int level) const;
    [[nodiscard]] std::wstring GetAudioLevelRatingDetail(int level) const;
    [[nodiscard]] std::wstring FormatAudioTestResultText(int level, const std::string& isoTime) const;

private:
    // True when the user's picture writes the hour with two letters ("HH" or "hh").
    [[nodiscard]] bool HasTwoDigitHours() const;
    [[nodiscard]] std::wstring LoadText(unsigned int id) const;
    // Pattern formatting with a given locale table (null = the C locale).
    [[nodiscard]] static std::wstring FormatLocal(int64_t t, const std::wstring& pattern, const TimeLocaleNames* names);
    [[nodiscard]] unsigned int EffectiveLanguage(bool forPattern) const;

    Environment m_environment;
    std::map<uint16_t, const TimeLocaleNames*> m_localeNames;
    std::wstring m_shortTimeFormat;
};
