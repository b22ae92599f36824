// Times come from the service as ISO-8601 texts and become texts on the pages. Any text parses
// into a time or leaves the output alone; any two times give a duration text; any time and any
// pattern format without overflow, in every UI language.
//
// Input: 8 bytes time, 8 bytes time, 1 byte language, pattern NUL ISO-8601 text.

#include "FuzzSupport.h"
#include "bsx/BsxString.h"
#include "core/TimeFormatUtils.h"

#include <array>

namespace {

constexpr std::array<unsigned int, 13> kLanguages = {0,      0x0409, 0x0804, 0x0C04, 0x0404, 0x0410, 0x040C,
                                                     0x0407, 0x0C0A, 0x0411, 0x0416, 0x0816, 0x0412};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const auto first = in.Integer<int64_t>();
    const auto second = in.Integer<int64_t>();
    const unsigned int language = kLanguages[in.Byte() % kLanguages.size()];
    const std::wstring pattern = Bsx::Utf8ToWide(in.Until('\0'));
    const std::wstring iso = Bsx::Utf8ToWide(in.Rest());

    int64_t parsed = 12345;
    if (!TimeFormatUtils::ParseISO8601Time(iso, parsed))
        FUZZ_CHECK(parsed == 12345);

    const std::wstring duration = TimeFormatUtils::FormatDuration(first, second);
    FUZZ_CHECK(duration.size() >= 5 && duration.size() <= 11);

    TimeFormatUtils::Environment environment;
    environment.uiLanguageId = [language] { return language; };
    environment.userDefaultUILanguage = [] { return 1033u; };
    environment.userShortTimePicture = [language] { return language % 2 ? std::wstring(L"h:mm tt") : L"HH:mm"; };
    environment.loadString = [](unsigned int) { return std::wstring(L"%s, %s"); };
    TimeFormatUtils utils(environment);
    for (const int64_t t : {first, second, parsed}) {
        const std::wstring text = utils.FormatWithPattern(t, pattern);
        FUZZ_CHECK(text.size() <= TimeFormatUtils::kMaxFormattedLength);
        (void)utils.FormatTimeOfDay(t);
    }
    (void)utils.FormatHistoryDate(first, second);
    (void)utils.FormatISOTimeOfDay(iso);
    return 0;
}
