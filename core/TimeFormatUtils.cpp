/*
 * Turns UTC seconds into local clock, date and history texts, formats call durations, and reads
 * ISO 8601 texts back into UTC seconds. A formatting call settles on a language id, looks up its
 * table of names and patterns, has qbt::Clock break the time into local fields and lets
 * FormatFields expand a strftime-like pattern over them; Chinese clock texts render the regional
 * time picture instead. Language, picture and strings come from the Environment functions handed
 * to the constructor. The language is asked for at each call, but the picture is kept in
 * m_shortTimeFormat, so a regional change shows only after the next GetShortTimeFormat.
 */
#include "core/TimeFormatUtils.h"

#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <string_view>
#include <time.h>

namespace {

// Windows language ids the time texts know.
constexpr uint16_t kLangEnglish = 0x0409;
constexpr uint16_t kLangChineseSimplified = 0x0804;
constexpr uint16_t kLangChineseTraditional = 0x0C04;
// Has no row in kLocaleTable. EffectiveLanguage turns it into kLangChineseTraditional when it
// comes from the desktop's language.
constexpr uint16_t kLangChineseTaiwan = 0x0404;
constexpr uint16_t kLangItalian = 0x0410;
constexpr uint16_t kLangFrench = 0x040C;
constexpr uint16_t kLangGerman = 0x0407;
constexpr uint16_t kLangSpanish = 0x0C0A;
constexpr uint16_t kLangJapanese = 0x0411;
// Has no row in kLocaleTable either. Pattern texts switch to kLangPortugal in EffectiveLanguage;
// clock texts keep this id and use the C names, whose AM and PM are the same as in kPortuguese.
constexpr uint16_t kLangPortugueseBrazil = 0x0416;
constexpr uint16_t kLangPortugal = 0x0816;
constexpr uint16_t kLangRussian = 0x0419;

// The process's own C locale, used when a language has no table of its own.
constexpr TimeLocaleNames kCLocale{
    "C",
    {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun", L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"},
    {L"January", L"February", L"March", L"April", L"May", L"June", L"July", L"August", L"September", L"October",
     L"November", L"December"},
    {L"January", L"February", L"March", L"April", L"May", L"June", L"July", L"August", L"September", L"October",
     L"November", L"December"},
    {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"},
    {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"},
    L"AM",
    L"PM",
    L"%m/%d/%y",
    L"%A, %B %d, %Y",
    L"%H:%M:%S",
    L"%m/%d/%y %H:%M:%S",
};

// Shares the name lists of kCLocale, so an edit there changes both. Its own part is the patterns:
// four-digit year, unpadded day and a 12-hour clock, so %X gives "3:07:09 PM" where the C table
// gives "15:07:09".
constexpr TimeLocaleNames kEnglish{
    "english",
    kCLocale.monthAbbr,
    kCLocale.monthFull,
    kCLocale.monthStandalone,
    kCLocale.dayAbbr,
    kCLocale.dayFull,
    L"AM",
    L"PM",
    L"%m/%d/%Y",
    L"%A, %B %#d, %Y",
    L"%#I:%M:%S %p",
    L"%m/%d/%Y %#I:%M:%S %p",
};

// The written-out months serve %B and %OB of both Chinese tables; their %b takes kNumberedMonths.
constexpr std::array<const wchar_t*, 12> kChineseMonths{L"一月", L"二月", L"三月", L"四月", L"五月",   L"六月",
                                                        L"七月", L"八月", L"九月", L"十月", L"十一月", L"十二月"};
// Also stands in for all three month lists of kJapanese, where %b, %B and %OB therefore give the
// same text.
constexpr std::array<const wchar_t*, 12> kNumberedMonths{L"1月", L"2月", L"3月", L"4月",  L"5月",  L"6月",
                                                         L"7月", L"8月", L"9月", L"10月", L"11月", L"12月"};
constexpr std::array<const wchar_t*, 7> kChineseDays{L"星期日", L"星期一", L"星期二", L"星期三",
                                                     L"星期四", L"星期五", L"星期六"};

// The "%#" flags drop leading zeros: 5 March 2024 is "2024/3/5" with %x and "2024年3月5日" with %#x.
constexpr TimeLocaleNames kChineseSimplified{
    "chinese-simplified",
    kNumberedMonths,
    kChineseMonths,
    kChineseMonths,
    {L"周日", L"周一", L"周二", L"周三", L"周四", L"周五", L"周六"},
    kChineseDays,
    L"上午",
    L"下午",
    L"%Y/%#m/%#d",
    L"%Y年%#m月%#d日",
    L"%H:%M:%S",
    L"%Y/%#m/%#d %H:%M:%S",
};

// Differs from kChineseSimplified only in its name and in the character used by the short weekday
// names; a change to the patterns of one usually belongs in the other too.
constexpr TimeLocaleNames kChineseTraditional{
    "chinese-traditional",
    kNumberedMonths,
    kChineseMonths,
    kChineseMonths,
    {L"週日", L"週一", L"週二", L"週三", L"週四", L"週五", L"週六"},
    kChineseDays,
    L"上午",
    L"下午",
    L"%Y/%#m/%#d",
    L"%Y年%#m月%#d日",
    L"%H:%M:%S",
    L"%Y/%#m/%#d %H:%M:%S",
};

// %OB reads the third month list, so languages without a separate standalone form must repeat the
// full names there; an entry left out would be a null pointer that FormatFields appends.
constexpr TimeLocaleNames kItalian{
    "italian",
    {L"gen", L"feb", L"mar", L"apr", L"mag", L"giu", L"lug", L"ago", L"set", L"ott", L"nov", L"dic"},
    {L"gennaio", L"febbraio", L"marzo", L"aprile", L"maggio", L"giugno", L"luglio", L"agosto", L"settembre", L"ottobre",
     L"novembre", L"dicembre"},
    {L"gennaio", L"febbraio", L"marzo", L"aprile", L"maggio", L"giugno", L"luglio", L"agosto", L"settembre", L"ottobre",
     L"novembre", L"dicembre"},
    {L"dom", L"lun", L"mar", L"mer", L"gio", L"ven", L"sab"},
    {L"domenica", L"lunedì", L"martedì", L"mercoledì", L"giovedì", L"venerdì", L"sabato"},
    L"AM",
    L"PM",
    L"%d/%m/%Y",
    L"%A %#d %B %Y",
    L"%H:%M:%S",
    L"%d/%m/%Y %H:%M:%S",
};

// The abbreviations carry their own full stops and differ in length, so texts built with %b or %a
// have no fixed width.
constexpr TimeLocaleNames kFrench{
    "french",
    {L"janv.", L"févr.", L"mars", L"avr.", L"mai", L"juin", L"juil.", L"août", L"sept.", L"oct.", L"nov.", L"déc."},
    {L"janvier", L"février", L"mars", L"avril", L"mai", L"juin", L"juillet", L"août", L"septembre", L"octobre",
     L"novembre", L"décembre"},
    {L"janvier", L"février", L"mars", L"avril", L"mai", L"juin", L"juillet", L"août", L"septembre", L"octobre",
     L"novembre", L"décembre"},
    {L"dim.", L"lun.", L"mar.", L"mer.", L"jeu.", L"ven.", L"sam."},
    {L"dimanche", L"lundi", L"mardi", L"mercredi", L"jeudi", L"vendredi", L"samedi"},
    L"AM",
    L"PM",
    L"%d/%m/%Y",
    L"%A %#d %B %Y",
    L"%H:%M:%S",
    L"%d/%m/%Y %H:%M:%S",
};

// The full stop after the day is literal pattern text: %#x gives "Dienstag, 5. März 2024".
constexpr TimeLocaleNames kGerman{
    "german",
    {L"Jan", L"Feb", L"Mär", L"Apr", L"Mai", L"Jun", L"Jul", L"Aug", L"Sep", L"Okt", L"Nov", L"Dez"},
    {L"Januar", L"Februar", L"März", L"April", L"Mai", L"Juni", L"Juli", L"August", L"September", L"Oktober",
     L"November", L"Dezember"},
    {L"Januar", L"Februar", L"März", L"April", L"Mai", L"Juni", L"Juli", L"August", L"September", L"Oktober",
     L"November", L"Dezember"},
    {L"So", L"Mo", L"Di", L"Mi", L"Do", L"Fr", L"Sa"},
    {L"Sonntag", L"Montag", L"Dienstag", L"Mittwoch", L"Donnerstag", L"Freitag", L"Samstag"},
    L"AM",
    L"PM",
    L"%d.%m.%Y",
    L"%A, %#d. %B %Y",
    L"%H:%M:%S",
    L"%d.%m.%Y %H:%M:%S",
};

// Each "de" is literal pattern text, as in "martes, 5 de marzo de 2024". The AM and PM markers
// contain a blank, so a clock text cannot be split at its last blank.
constexpr TimeLocaleNames kSpanish{
    "spanish",
    {L"ene", L"feb", L"mar", L"abr", L"may", L"jun", L"jul", L"ago", L"sep", L"oct", L"nov", L"dic"},
    {L"enero", L"febrero", L"marzo", L"abril", L"mayo", L"junio", L"julio", L"agosto", L"septiembre", L"octubre",
     L"noviembre", L"diciembre"},
    {L"enero", L"febrero", L"marzo", L"abril", L"mayo", L"junio", L"julio", L"agosto", L"septiembre", L"octubre",
     L"noviembre", L"diciembre"},
    {L"dom", L"lun", L"mar", L"mié", L"jue", L"vie", L"sáb"},
    {L"domingo", L"lunes", L"martes", L"miércoles", L"jueves", L"viernes", L"sábado"},
    L"a. m.",
    L"p. m.",
    L"%d/%m/%Y",
    L"%A, %#d de %B de %Y",
    L"%H:%M:%S",
    L"%d/%m/%Y %H:%M:%S",
};

// %x pads here, unlike in the Chinese tables: 5 March 2024 is "2024/03/05", while %#x gives
// "2024年3月5日".
constexpr TimeLocaleNames kJapanese{
    "japanese",
    kNumberedMonths,
    kNumberedMonths,
    kNumberedMonths,
    {L"日", L"月", L"火", L"水", L"木", L"金", L"土"},
    {L"日曜日", L"月曜日", L"火曜日", L"水曜日", L"木曜日", L"金曜日", L"土曜日"},
    L"午前",
    L"午後",
    L"%Y/%m/%d",
    L"%Y年%#m月%#d日",
    L"%H:%M:%S",
    L"%Y/%m/%d %H:%M:%S",
};

// Registered under kLangPortugal alone; Brazilian pattern texts reach it through
// EffectiveLanguage.
constexpr TimeLocaleNames kPortuguese{
    "portuguese",
    {L"jan", L"fev", L"mar", L"abr", L"mai", L"jun", L"jul", L"ago", L"set", L"out", L"nov", L"dez"},
    {L"janeiro", L"fevereiro", L"março", L"abril", L"maio", L"junho", L"julho", L"agosto", L"setembro", L"outubro",
     L"novembro", L"dezembro"},
    {L"janeiro", L"fevereiro", L"março", L"abril", L"maio", L"junho", L"julho", L"agosto", L"setembro", L"outubro",
     L"novembro", L"dezembro"},
    {L"dom", L"seg", L"ter", L"qua", L"qui", L"sex", L"sáb"},
    {L"domingo", L"segunda-feira", L"terça-feira", L"quarta-feira", L"quinta-feira", L"sexta-feira", L"sábado"},
    L"AM",
    L"PM",
    L"%d/%m/%Y",
    L"%A, %#d de %B de %Y",
    L"%H:%M:%S",
    L"%d/%m/%Y %H:%M:%S",
};

// Russian month names after a day number take the genitive ("5 марта"); %OB gives the plain form.
constexpr TimeLocaleNames kRussian{
    "russian",
    {L"янв", L"фев", L"мар", L"апр", L"мая", L"июн", L"июл", L"авг", L"сен", L"окт", L"ноя", L"дек"},
    {L"января", L"февраля", L"марта", L"апреля", L"мая", L"июня", L"июля", L"августа", L"сентября", L"октября",
     L"ноября", L"декабря"},
    {L"январь", L"февраль", L"март", L"апрель", L"май", L"июнь", L"июль", L"август", L"сентябрь", L"октябрь", L"ноябрь",
     L"декабрь"},
    {L"Вс", L"Пн", L"Вт", L"Ср", L"Чт", L"Пт", L"Сб"},
    {L"воскресенье", L"понедельник", L"вторник", L"среда", L"четверг", L"пятница", L"суббота"},
    L"AM",
    L"PM",
    L"%d.%m.%Y",
    L"%#d %B %Y г.",
    L"%H:%M:%S",
    L"%d.%m.%Y %H:%M:%S",
};

// Ties a language id to its table. The pointer refers to a namespace-scope constant, so it stays
// valid for the whole run and nobody frees it.
struct LocaleEntry {
    uint16_t languageId;
    const TimeLocaleNames* names;
};

// The constructor copies these rows into m_localeNames. The array size has to follow the number of
// rows: a larger one would add rows with id 0 and a null table, a smaller one does not compile.
constexpr std::array<LocaleEntry, 10> kLocaleTable{{
    {kLangEnglish, &kEnglish},
    {kLangChineseSimplified, &kChineseSimplified},
    {kLangChineseTraditional, &kChineseTraditional},
    {kLangItalian, &kItalian},
    {kLangFrench, &kFrench},
    {kLangGerman, &kGerman},
    {kLangSpanish, &kSpanish},
    {kLangJapanese, &kJapanese},
    {kLangPortugal, &kPortuguese},
    {kLangRussian, &kRussian},
}};

// ---------------------------------------------------------------------------------------------
// Calendar arithmetic on the proleptic Gregorian calendar, independent of the process's zone.

constexpr int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March here, which puts the leap day at the very end of the year;
    // January and February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // Rounds down for negative years as well, because plain division would round toward zero; yoe
    // then stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day number counted from 1 March, using the repeating pattern of 31- and 30-day months. 5
    // March gives (153*0+2)/5 + 5 - 1 = 4, and 1 January gives (153*10+2)/5 + 1 - 1 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 1 March of year 0 and 1 January
    // 1970. For that date era is 4, doe is 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Full centuries are leap years only when 400 divides them: 2000 is one, 1900 is not.
constexpr bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be within 1 to 12, because it indexes the table unchecked.
constexpr int DaysInMonth(int y, int m)
{
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Does no range check and knows no zone: the fields are counted as if the wall clock showed UTC.
// The day count is 64 bits wide, so the multiplication by 86400 does not overflow for four-digit
// years.
int64_t FieldsAsUtc(int y, int mo, int d, int h, int mi, int s)
{
    return DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

// Local wall-clock fields to UTC seconds: the zone's offset at the first guess, checked once more
// so that a time just after a daylight-saving change lands on the right side of it.
int64_t FieldsAsLocal(int y, int mo, int d, int h, int mi, int s)
{
    // The wall clock read as UTC is off by the zone's offset at most, which is close enough to ask
    // the clock which offset applies around that time.
    const int64_t wall = FieldsAsUtc(y, mo, d, h, mi, s);
    qbt::LocalTime local{};
    // Without a local conversion the fields are taken as UTC instead of failing the caller.
    if (!qbt::Clock::ToLocal(wall, local))
        return wall;
    int64_t guess = wall - local.utcOffsetSeconds;
    qbt::LocalTime check{};
    // Take a zone that goes from +1 to +2 hours at 01:00 UTC, and the wall time 01:30 that
    // morning. Read as UTC it lies after the change, so the first offset is +2 and the guess is
    // 23:30 of the day before. There the offset is +1, and the second try gives the right 00:30
    // UTC.
    if (qbt::Clock::ToLocal(guess, check) && check.utcOffsetSeconds != local.utcOffsetSeconds)
        guess = wall - check.utcOffsetSeconds;
    return guess;
}

// Local time as the formatting calls see it: times before 1970 have none, as on the original
// platform, so the texts for them are empty.
bool ToLocalTime(int64_t t, qbt::LocalTime& out)
{
    if (t < 0)
        return false;
    return qbt::Clock::ToLocal(t, out);
}

// ---------------------------------------------------------------------------------------------
// strftime with the run-time library's "%#" flag (no leading zeros) and glibc's "%-" as its
// synonym, over our own locale tables.

void AppendNumber(std::wstring& out, int value, int width, bool noPad, wchar_t padChar = L'0')
{
    // The sign is written apart, so width counts digits only: -5 at width 2 becomes "-05". A value
    // with more digits than width is written in full, never cut.
    std::wstring digits = std::to_wstring(value < 0 ? -value : value);
    if (value < 0)
        out.push_back(L'-');
    if (!noPad && static_cast<int>(digits.size()) < width)
        out.append(static_cast<size_t>(width) - digits.size(), padChar);
    out += digits;
}

// Midnight and noon both read 12: hour 0 gives 12, 12 gives 12 and 13 gives 1.
int Hour12(int hour)
{
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

// Appends to out and never clears it, which lets composite conversions such as %c or %T expand in
// place by calling this function again with their own pattern. "%#I:%M %p" at 15:07 with the
// English table appends "3:07 PM".
void FormatFields(const qbt::LocalTime& lt, std::wstring_view pattern, const TimeLocaleNames& names, std::wstring& out,
                  int depth)
{
    // Composite conversions nest once at most (%c holds %X); the limit guards odd tables.
    if (depth > 3)
        return;
    // Fields out of range fall back to the first name, so the name tables are never indexed
    // outside their bounds. Only the names are covered: %m still writes the month as it came.
    const int month = (lt.month >= 1 && lt.month <= 12) ? lt.month - 1 : 0;
    const int weekday = (lt.weekday >= 0 && lt.weekday <= 6) ? lt.weekday : 0;

    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        // A percent sign at the very end has no conversion letter and is copied as plain text.
        if (c != L'%' || i + 1 >= pattern.size()) {
            out.push_back(c);
            continue;
        }
        // Remembered so that an unknown conversion can be copied back whole, flags included: "%#Q"
        // stays "%#Q".
        const size_t start = i;
        wchar_t spec = pattern[++i];
        bool alt = false;     // '#' or '-'
        bool altForm = false; // 'O' or 'E'
        // The padding flag is read before the O or E modifier, so "%#OB" is understood, while
        // "%O#B" is not a conversion and stays as written.
        if ((spec == L'#' || spec == L'-') && i + 1 < pattern.size()) {
            alt = true;
            spec = pattern[++i];
        }
        if ((spec == L'O' || spec == L'E') && i + 1 < pattern.size()) {
            altForm = true;
            spec = pattern[++i];
        }
        switch (spec) {
        case L'a':
            out += names.dayAbbr[weekday];
            break;
        case L'A':
            out += names.dayFull[weekday];
            break;
        case L'b':
        case L'h':
            out += names.monthAbbr[month];
            break;
        case L'B':
            // Only %B reacts to the O or E modifier; for the other conversions it is read and has
            // no effect.
            out += altForm ? names.monthStandalone[month] : names.monthFull[month];
            break;
        case L'c':
            // Both branches build a temporary string, which lives until the call returns, so the
            // view passed down stays valid. With the flag, %#c joins the long date and the time by
            // a blank.
            FormatFields(lt,
                         alt ? std::wstring(names.longDateFormat) + L" " + names.timeFormat
                             : std::wstring(names.dateTimeFormat),
                         names, out, depth + 1);
            break;
        case L'x':
            // On %x the flag selects the long date instead of dropping zeros.
            FormatFields(lt, alt ? names.longDateFormat : names.dateFormat, names, out, depth + 1);
            break;
        case L'X':
            FormatFields(lt, names.timeFormat, names, out, depth + 1);
            break;
        case L'd':
            AppendNumber(out, lt.day, 2, alt);
            break;
        case L'e':
            AppendNumber(out, lt.day, 2, alt, L' ');
            break;
        case L'H':
            AppendNumber(out, lt.hour, 2, alt);
            break;
        case L'k':
            AppendNumber(out, lt.hour, 2, alt, L' ');
            break;
        case L'I':
            AppendNumber(out, Hour12(lt.hour), 2, alt);
            break;
        case L'l':
            AppendNumber(out, Hour12(lt.hour), 2, alt, L' ');
            break;
        case L'j':
            // yearDay counts from 0, whereas %j starts at 001.
            AppendNumber(out, lt.yearDay + 1, 3, alt);
            break;
        case L'm':
            AppendNumber(out, lt.month, 2, alt);
            break;
        case L'M':
            AppendNumber(out, lt.minute, 2, alt);
            break;
        case L'S':
            AppendNumber(out, lt.second, 2, alt);
            break;
        case L'p':
            out += lt.hour < 12 ? names.am : names.pm;
            break;
        case L'y':
            AppendNumber(out, lt.year % 100, 2, alt);
            break;
        case L'Y':
            AppendNumber(out, lt.year, 4, alt);
            break;
        case L'C':
            AppendNumber(out, lt.year / 100, 2, alt);
            break;
        case L'w':
            AppendNumber(out, weekday, 1, alt);
            break;
        case L'u':
            // %u numbers the days from Monday as 1 to Sunday as 7, while %w leaves Sunday at 0.
            AppendNumber(out, weekday == 0 ? 7 : weekday, 1, alt);
            break;
        case L'U':
            // Week of the year with Sunday as the first day; days before the first Sunday are week
            // 0. If 1 January is a Wednesday, (0 + 7 - 3) / 7 = 0, and the Sunday four days later
            // gives (4 + 7 - 0) / 7 = 1.
            AppendNumber(out, (lt.yearDay + 7 - weekday) / 7, 2, alt);
            break;
        case L'W':
            // The same count with Monday first: (weekday + 6) % 7 renumbers Monday as 0 and Sunday
            // as 6.
            AppendNumber(out, (lt.yearDay + 7 - (weekday + 6) % 7) / 7, 2, alt);
            break;
        case L'D':
            FormatFields(lt, L"%m/%d/%y", names, out, depth + 1);
            break;
        case L'F':
            FormatFields(lt, L"%Y-%m-%d", names, out, depth + 1);
            break;
        case L'R':
            FormatFields(lt, L"%H:%M", names, out, depth + 1);
            break;
        case L'T':
            FormatFields(lt, L"%H:%M:%S", names, out, depth + 1);
            break;
        case L'r':
            FormatFields(lt, L"%I:%M:%S %p", names, out, depth + 1);
            break;
        case L'z': {
            const int offset = lt.utcOffsetSeconds;
            const int absolute = offset < 0 ? -offset : offset;
            // The sign is written from the original offset and the digits from its absolute value,
            // since an offset of less than one hour would otherwise lose its minus. -12600 seconds
            // becomes "-0330".
            out.push_back(offset < 0 ? L'-' : L'+');
            AppendNumber(out, absolute / 3600, 2, false);
            AppendNumber(out, (absolute / 60) % 60, 2, false);
            break;
        }
        case L'Z': {
            // tzname is the C library's pair of zone names for this process, standard time first
            // and daylight time second. Its bytes are widened one by one, which is right for ASCII
            // names.
            const char* zone = tzname[lt.isDst ? 1 : 0];
            for (const char* p = zone; p != nullptr && *p != '\0'; ++p)
                out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
            break;
        }
        case L'n':
            out.push_back(L'\n');
            break;
        case L't':
            out.push_back(L'\t');
            break;
        case L'%':
            out.push_back(L'%');
            break;
        default:
            // Unknown conversions are kept as written rather than guessed at.
            out.append(pattern.substr(start, i - start + 1));
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The regional time picture ("h:mm tt", "HH:mm:ss") as Windows renders it: h/hh 12-hour hours,
// H/HH 24-hour hours, m/mm minutes, s/ss seconds, t/tt the AM/PM marker, '...' literal text.

struct PictureItem {
    wchar_t field; // 0 for literal text
    // Length of the run of equal letters, for instance 2 for "mm"; 0 for literal text.
    int count;
    // Filled for literal text only.
    std::wstring text;
};

// Cuts a picture into field runs and literal text, in order: "h:mm tt" becomes h(1), ":", m(2), "
// ", t(2). Letters that are no field are kept as literal text even without quotes.
std::vector<PictureItem> ParsePicture(const std::wstring& picture)
{
    std::vector<PictureItem> items;
    for (size_t i = 0; i < picture.size();) {
        const wchar_t c = picture[i];
        if (c == L'h' || c == L'H' || c == L'm' || c == L's' || c == L't') {
            size_t n = 1;
            // The whole run forms one item, because its length decides about padding and about a
            // short or full marker.
            while (i + n < picture.size() && picture[i + n] == c)
                ++n;
            items.push_back({c, static_cast<int>(n), {}});
            i += n;
            continue;
        }
        std::wstring literal;
        if (c == L'\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == L'\'') {
                    // Inside quotes a doubled quote stands for one quote character, so 'o''clock'
                    // gives o'clock. A quote that is never closed takes the rest of the picture as
                    // text.
                    if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
                        literal.push_back(L'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal.push_back(picture[i++]);
            }
        } else {
            literal.push_back(c);
            ++i;
        }
        // Neighbouring literals are merged into one item. RenderPictureWithoutSeconds relies on
        // it: removing the single item before the seconds removes the whole separator.
        if (!items.empty() && items.back().field == 0)
            items.back().text += literal;
        else
            items.push_back({0, 0, literal});
    }
    return items;
}

// "HH:mm:ss" loses ":" and "ss" and renders as "14:05"; "h:mm:ss tt" keeps the blank after the
// seconds and renders as "2:05 PM" with English names.
std::wstring RenderPictureWithoutSeconds(const std::wstring& picture, const qbt::LocalTime& lt,
                                         const TimeLocaleNames& names)
{
    // Seconds go, with the separator that leads to them.
    std::vector<PictureItem> items;
    for (PictureItem& item : ParsePicture(picture)) {
        if (item.field == L's') {
            // Only text directly before the seconds is removed. If a field stands there, it stays.
            if (!items.empty() && items.back().field == 0)
                items.pop_back();
            continue;
        }
        items.push_back(std::move(item));
    }
    std::wstring out;
    for (const PictureItem& item : items) {
        switch (item.field) {
        case 0:
            out += item.text;
            break;
        case L'h':
            AppendNumber(out, Hour12(lt.hour), 2, item.count < 2);
            break;
        case L'H':
            AppendNumber(out, lt.hour, 2, item.count < 2);
            break;
        case L'm':
            AppendNumber(out, lt.minute, 2, item.count < 2);
            break;
        case L't': {
            const std::wstring marker = lt.hour < 12 ? names.am : names.pm;
            // A single t shows just the first character of the marker, as "A" for "AM".
            out += item.count < 2 ? marker.substr(0, 1) : marker;
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Defaults of the environment.

std::string FirstEnv(std::initializer_list<const char*> names)
{
    // A variable that is set but empty counts as unset, so the search goes on to the next name.
    // The value is copied into the returned string, so later changes to the environment do not
    // affect it.
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

// The desktop's language from the POSIX locale variables, as a Windows language id.
unsigned int LanguageFromLocaleName(std::string name)
{
    // LANGUAGE may hold a list in order of preference; of "de:en" only "de" is used.
    if (auto colon = name.find(':'); colon != std::string::npos)
        name.resize(colon);
    // Covers "C.UTF-8" and its kind as well, which name no language.
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0)
        return kLangEnglish;
    // "pt_BR.UTF-8" gives the language "pt" and the region "BR"; a plain "pt" leaves the region
    // empty and can match only a row for any region.
    const std::string language = name.substr(0, name.find_first_of("_.@-"));
    std::string region;
    if (auto sep = name.find_first_of("_-"); sep != std::string::npos)
        region = name.substr(sep + 1, 2);

    struct Entry {
        const char* language;
        const char* region; // empty: any region
        unsigned int id;
    };
    // The first matching row wins, so rows with a region must stand before the open row of their
    // language. With the open "zh" row on top, Taiwan, Hong Kong and Macau would all get
    // Simplified Chinese.
    static constexpr Entry kEntries[] = {
        {"zh", "TW", kLangChineseTaiwan},
        {"zh", "HK", kLangChineseTraditional},
        {"zh", "MO", kLangChineseTraditional},
        {"zh", "", kLangChineseSimplified},
        {"pt", "BR", kLangPortugueseBrazil},
        {"pt", "", kLangPortugal},
        {"de", "", kLangGerman},
        {"fr", "", kLangFrench},
        {"es", "", kLangSpanish},
        {"it", "", kLangItalian},
        {"ja", "", kLangJapanese},
        {"ru", "", kLangRussian},
        {"en", "", kLangEnglish},
    };
    for (const Entry& entry : kEntries) {
        if (language == entry.language && (*entry.region == '\0' || region == entry.region))
            return entry.id;
    }
    return kLangEnglish;
}

// The regional short-time picture from the user's LC_TIME; the C locale's clock is 24-hour.
std::wstring ShortTimePictureFromLocale()
{
    // The usual POSIX precedence: LC_ALL overrides LC_TIME, and LANG is the fallback.
    const std::string name = FirstEnv({"LC_ALL", "LC_TIME", "LANG"});
    // Opens a locale object of its own instead of calling setlocale, so the rest of the process
    // keeps its locale. The call fails when the named locale is not installed, and the C locale is
    // tried next.
    locale_t loc = newlocale(LC_TIME_MASK, name.empty() ? "C" : name.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return L"HH:mm";
    // Copied before freelocale, because the returned text belongs to the locale object.
    const std::string format = nl_langinfo_l(T_FMT, loc);
    freelocale(loc);
    if (format.find("%I") != std::string::npos || format.find("%r") != std::string::npos)
        return L"hh:mm tt";
    // %l pads with a blank rather than a zero, so it maps to the unpadded hour; %k below is its
    // 24-hour counterpart.
    if (format.find("%l") != std::string::npos)
        return L"h:mm tt";
    if (format.find("%k") != std::string::npos)
        return L"H:mm";
    return L"HH:mm";
}

// Restricted to ASCII so that c - L'0' yields 0 to 9; digits of other scripts are rejected.
bool IsAsciiDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Reads exactly n digits at pos.
bool ReadDigits(const std::wstring& text, size_t& pos, size_t n, int& value)
{
    // On failure neither pos nor value changes; both are written only after all n digits have
    // passed.
    if (pos + n > text.size())
        return false;
    int result = 0;
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = text[pos + i];
        if (!IsAsciiDigit(c))
            return false;
        result = result * 10 + (c - L'0');
    }
    value = result;
    pos += n;
    return true;
}

// Accepts exactly one character out of choices and steps over it; on a mismatch or at the end of
// the text pos stays where it is.
bool Expect(const std::wstring& text, size_t& pos, std::wstring_view choices)
{
    if (pos >= text.size() || choices.find(text[pos]) == std::wstring_view::npos)
        return false;
    ++pos;
    return true;
}

// Fills the two-argument history text: "%s" (or "%ls") in order, or "%1" and "%2" by position.
std::wstring FillTwoArguments(const std::wstring& format, const std::wstring& first, const std::wstring& second)
{
    // The format is read here and not passed to a printf function, so other conversions in a
    // loaded string have no effect. Inserted texts are not scanned again, so a percent sign in
    // them is kept.
    std::wstring out;
    int next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%' || i + 1 >= format.size()) {
            out.push_back(format[i]);
            continue;
        }
        const wchar_t c = format[i + 1];
        if (c == L'%') {
            out.push_back(L'%');
            ++i;
        } else if (c == L's') {
            // The first "%s" takes the first argument, and every later one the second. Positions
            // do not advance this counter, so "%2 %1" swaps the two.
            out += next++ == 0 ? first : second;
            ++i;
        } else if (c == L'l' && i + 2 < format.size() && format[i + 2] == L's') {
            out += next++ == 0 ? first : second;
            i += 2;
        } else if (c == L'1' || c == L'2') {
            out += c == L'1' ? first : second;
            ++i;
        } else {
            // Only the percent sign is written; the character after it follows as ordinary text in
            // the next round.
            out.push_back(L'%');
        }
    }
    return out;
}

} // namespace

// -------------------------------------------------------------------------------------------------

TimeFormatUtils* TimeFormatUtils::GetInstance()
{
    // Never deleted: pages may still format texts while other process-wide objects shut down.
    static TimeFormatUtils* instance = new TimeFormatUtils(DefaultEnvironment());
    return instance;
}

// The functions run each time a text needs them, not when the environment is built, so a switch of
// the UI language takes effect with the next formatted text.
TimeFormatUtils::Environment TimeFormatUtils::DefaultEnvironment()
{
    Environment environment;
    environment.uiLanguageId = [] {
        return static_cast<unsigned int>(QBTController::GetInstance()->GetUILanguageId());
    };
    environment.userDefaultUILanguage = [] {
        // LANGUAGE comes first, as gettext does it, followed by the POSIX order for messages.
        return LanguageFromLocaleName(FirstEnv({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}));
    };
    environment.userShortTimePicture = [] { return ShortTimePictureFromLocale(); };
    environment.loadString = [](unsigned int id) { return static_cast<std::wstring>(LoadStringFromRes(id)); };
    return environment;
}

// Calls the picture function at once, so whatever it needs must be ready before the object is
// created.
TimeFormatUtils::TimeFormatUtils(Environment environment) : m_environment(std::move(environment))
{
    for (const LocaleEntry& entry : kLocaleTable)
        m_localeNames.emplace(entry.languageId, entry.names);
    // Called for its effect on m_shortTimeFormat; the clock texts read that member and do not
    // refresh it themselves.
    GetShortTimeFormat();
}

// Reads the regional picture anew and returns it. A missing function or an empty answer keeps the
// picture held so far.
std::wstring TimeFormatUtils::GetShortTimeFormat()
{
    if (m_environment.userShortTimePicture) {
        std::wstring picture = m_environment.userShortTimePicture();
        if (!picture.empty())
            m_shortTimeFormat = std::move(picture);
    }
    return m_shortTimeFormat;
}

// Creates nothing despite its name: it returns a pointer to a constant table the caller must not
// free, or null when the language has none. FormatLocal and FormatTimeOfDay then use kCLocale.
const TimeLocaleNames* TimeFormatUtils::CreateLocaleForLanguage(unsigned int languageId) const
{
    auto it = m_localeNames.find(static_cast<uint16_t>(languageId));
    // The lookup key is cut to 16 bits, so 0x10409 would find the English table; the range check
    // turns such ids away.
    if (languageId > 0xFFFF || it == m_localeNames.end())
        return nullptr;
    return it->second;
}

// The AM/PM marker is the sign of a 12-hour picture, not the case of the hour letter.
bool TimeFormatUtils::IsTwelveHourClock() const
{
    return m_shortTimeFormat.find(L't') != std::wstring::npos;
}

bool TimeFormatUtils::HasTwoDigitHours() const
{
    return m_shortTimeFormat.find(L"HH") != std::wstring::npos || m_shortTimeFormat.find(L"hh") != std::wstring::npos;
}

// The configured UI language wins; 0 means none is set and the desktop's language is asked. With
// forPattern, Brazilian Portuguese becomes the Portuguese that has a table. The result can still
// be an id without a table.
unsigned int TimeFormatUtils::EffectiveLanguage(bool forPattern) const
{
    unsigned int language = m_environment.uiLanguageId ? m_environment.uiLanguageId() : 0;
    if (language == 0) {
        language = m_environment.userDefaultUILanguage ? m_environment.userDefaultUILanguage() : 0;
        if (language == kLangChineseTaiwan)
            language = kLangChineseTraditional;
    }
    if (forPattern && language == kLangPortugueseBrazil)
        language = kLangPortugal;
    return language;
}

// Common last step of the pattern texts. It answers empty for times before 1970 or without a local
// conversion, and null names select the C table.
std::wstring TimeFormatUtils::FormatLocal(int64_t t, const std::wstring& pattern, const TimeLocaleNames* names)
{
    qbt::LocalTime local{};
    if (!ToLocalTime(t, local))
        return {};
    std::wstring out;
    FormatFields(local, pattern, names != nullptr ? *names : kCLocale, out, 0);
    // A text beyond the limit is dropped whole, not cut, so callers never show half a date.
    if (out.size() > kMaxFormattedLength)
        return {};
    return out;
}

std::wstring TimeFormatUtils::FormatTimeOfDay(int64_t t) const
{
    const unsigned int language = EffectiveLanguage(false);
    // Chinese texts keep the picture's own order and literal text, so "tt h:mm" at 15:07 gives "下午
    // 3:07". The other languages take only the clock form and the zero padding from the picture.
    if (language == kLangChineseSimplified || language == kLangChineseTraditional) {
        qbt::LocalTime local{};
        if (!ToLocalTime(t, local))
            return {};
        const TimeLocaleNames* names = CreateLocaleForLanguage(language);
        return RenderPictureWithoutSeconds(m_shortTimeFormat, local, names != nullptr ? *names : kCLocale);
    }

    // A two-letter hour in the picture means a leading zero, in either clock form.
    const wchar_t* pattern = nullptr;
    if (IsTwelveHourClock()) {
        // At 15:07 a picture with "hh" gives "03:07 PM" and one with a single h gives "3:07 PM".
        pattern = m_shortTimeFormat.find(L"hh") != std::wstring::npos ? L"%I:%M %p" : L"%#I:%M %p";
    } else {
        pattern = HasTwoDigitHours() ? L"%H:%M" : L"%#H:%M";
    }
    // The names matter here only for the AM/PM marker; hours and minutes are the same in every
    // table.
    return FormatLocal(t, pattern, CreateLocaleForLanguage(language));
}

std::wstring TimeFormatUtils::FormatWithPattern(int64_t t, const std::wstring& pattern) const
{
    const TimeLocaleNames* names = CreateLocaleForLanguage(EffectiveLanguage(true));
    // An empty pattern means the language's full date and time, not an empty text.
    return FormatLocal(t, pattern.empty() ? std::wstring(L"%c") : pattern, names);
}

std::wstring TimeFormatUtils::FormatHistoryDate(int64_t entry, int64_t now) const
{
    // The whole local date decides "today": the same day of another month or year is a date.
    qbt::LocalTime entryLocal{};
    qbt::LocalTime nowLocal{};
    // If either time has no local form the entry cannot count as today, and the date branch
    // follows.
    const bool haveBoth = ToLocalTime(entry, entryLocal) && ToLocalTime(now, nowLocal);
    if (haveBoth && entryLocal.year == nowLocal.year && entryLocal.month == nowLocal.month &&
        entryLocal.day == nowLocal.day)
        return FormatTimeOfDay(entry);

    // The string decides what stands between the two parts; the code below decides which part
    // comes first. A missing string falls back to a plain blank between them.
    std::wstring format = m_environment.loadString ? m_environment.loadString(str::kId2823) : std::wstring();
    if (format.empty()) {
        QBT_LOG(2) << "[WinQBT]"
                   << "Class: TimeFormatUtils, FormatHistoryDate(), string " << str::kId2823
                   << " missing, using \"%s %s\"";
        format = L"%s %s";
    }

    // The configured UI language only: no desktop fallback for the order of the parts.
    const unsigned int language = m_environment.uiLanguageId ? m_environment.uiLanguageId() : 0;
    // Day and short month serve languages without a case below, such as "5 mars" in French.
    const wchar_t* first = L"%#d";
    const wchar_t* second = L"%b";
    switch (language) {
    // German and Russian write the month in full. For Russian, %B gives the genitive that belongs
    // after a day number: "5 марта".
    case kLangGerman:
    case kLangRussian:
        first = L"%#d";
        second = L"%B";
        break;
    // Both parts are bare numbers, month before day: 5 March yields "3" and "5". Any characters
    // for month and day have to come from the loaded string.
    case kLangChineseSimplified:
    case kLangChineseTraditional:
    case kLangJapanese:
        first = L"%#m";
        second = L"%#d";
        break;
    case kLangEnglish:
        first = L"%b";
        second = L"%#d";
        break;
    default:
        break;
    }
    // Each part is formatted through EffectiveLanguage, so with no configured language the month
    // name follows the desktop while the order stays day first.
    return FillTwoArguments(format, FormatWithPattern(entry, first), FormatWithPattern(entry, second));
}

std::wstring TimeFormatUtils::FormatDuration(int64_t startUs, int64_t endUs)
{
    // A clock set back during the call gives no negative texts. Two far-apart times differ by
    // more than int64_t holds, but always fit its unsigned twin; past kMaxHours the text stops.
    constexpr uint64_t kMaxHours = 99999;
    // The largest value that still prints as 99999:59:59.
    constexpr uint64_t kMaxSeconds = kMaxHours * 3600 + 59 * 60 + 59;
    const uint64_t elapsedUs = endUs > startUs ? static_cast<uint64_t>(endUs) - static_cast<uint64_t>(startUs) : 0;
    // Begun seconds are not counted: 59999999 microseconds give "00:59". After the cap the value
    // fits the signed type and the int casts below.
    const auto elapsedSeconds = static_cast<int64_t>(std::min<uint64_t>(elapsedUs / 1000000, kMaxSeconds));
    const int64_t hours = elapsedSeconds / 3600;
    // 3725 seconds split into 1 hour, 2 minutes and 5 seconds and print as "01:02:05"; below one
    // hour the hour part is left out, so 125 seconds print as "02:05".
    const int minutes = static_cast<int>((elapsedSeconds / 60) % 60);
    const int seconds = static_cast<int>(elapsedSeconds % 60);
    wchar_t buffer[64] = {};
    if (hours > 0)
        std::swprintf(buffer, 64, L"%02lld:%02d:%02d", static_cast<long long>(hours), minutes, seconds);
    else
        std::swprintf(buffer, 64, L"%02d:%02d", minutes, seconds);
    return buffer;
}

// Asks the clock directly instead of going through ToLocalTime, so times before 1970 are checked
// too. A failed conversion counts as not midnight.
bool TimeFormatUtils::IsLocalMidnight(int64_t t)
{
    qbt::LocalTime local{};
    if (!qbt::Clock::ToLocal(t, local))
        return false;
    return local.hour == 0 && local.minute == 0 && local.second == 0;
}

// Accepts a full date and time with an optional fraction and an optional zone, such as
// "2024-03-05T14:07:09.25+01:00". The whole text must match, and out is written only on success,
// so a caller's preset value survives a failure.
bool TimeFormatUtils::ParseISO8601Time(const std::wstring& text, int64_t& out)
{
    // The shortest accepted form, date and time without fraction or zone, has exactly 19
    // characters.
    if (text.size() < 19)
        return false;

    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The order of the tests is the grammar itself: each one moves pos past what it read, and the
    // first mismatch ends the chain. A small t or a blank may stand between date and time.
    if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, L"-") || !ReadDigits(text, pos, 2, month) ||
        !Expect(text, pos, L"-") || !ReadDigits(text, pos, 2, day) || !Expect(text, pos, L"Tt ") ||
        !ReadDigits(text, pos, 2, hour) || !Expect(text, pos, L":") || !ReadDigits(text, pos, 2, minute) ||
        !Expect(text, pos, L":") || !ReadDigits(text, pos, 2, second))
        return false;
    // The month is tested before DaysInMonth uses it as an index; swapping the tests would read
    // outside its table for month 0 or 13.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 60)
        return false;
    second = second == 60 ? 59 : second; // a leap second is shown as the last second of its minute

    // Fractions of a second are read and dropped.
    if (pos < text.size() && (text[pos] == L'.' || text[pos] == L',')) {
        ++pos;
        const size_t digitsStart = pos;
        while (pos < text.size() && IsAsciiDigit(text[pos]))
            ++pos;
        // A point or comma must be followed by at least one digit.
        if (pos == digitsStart)
            return false;
    }

    // Without a zone the text means this device's local time.
    if (pos == text.size()) {
        out = FieldsAsLocal(year, month, day, hour, minute, second);
        return true;
    }

    const int64_t asUtc = FieldsAsUtc(year, month, day, hour, minute, second);
    if (text[pos] == L'Z' || text[pos] == L'z') {
        // Nothing may follow the Z.
        if (pos + 1 != text.size())
            return false;
        out = asUtc;
        return true;
    }

    const wchar_t sign = text[pos++];
    if (sign != L'+' && sign != L'-')
        return false;
    int offsetHours = 0, offsetMinutes = 0;
    if (!ReadDigits(text, pos, 2, offsetHours))
        return false;
    // The minutes are optional, and so is the colon before them: "+01", "+0130" and "+01:30" all
    // pass, while "+01:" fails for want of digits.
    if (pos < text.size()) {
        if (text[pos] == L':')
            ++pos;
        if (!ReadDigits(text, pos, 2, offsetMinutes))
            return false;
    }
    if (pos != text.size() || offsetHours > 23 || offsetMinutes > 59)
        return false;

    // The fields are the zone's wall clock: the offset alone takes them to UTC.
    const int64_t offset = (static_cast<int64_t>(offsetHours) * 60 + offsetMinutes) * 60;
    // A zone with a plus sign is ahead of UTC, so its offset is taken off: 14:07:09+01:00 is
    // 13:07:09 UTC.
    out = sign == L'+' ? asUtc - offset : asUtc + offset;
    return true;
}

// Shows the moment on this device's clock, whatever zone the text names. A text that does not
// parse, or one that lies before 1970, gives an empty result.
std::wstring TimeFormatUtils::FormatISOTimeOfDay(const std::wstring& text) const
{
    int64_t t = -1;
    if (!ParseISO8601Time(text, t))
        return {};
    return FormatTimeOfDay(t);
}
