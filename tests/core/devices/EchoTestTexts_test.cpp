/*
 * Checks the texts shown for an audio test: a short and a detailed rating by level, and a result
 * line made of a label, the rating detail and a date. The formatter gets its language, clock
 * picture and string loader from an injected environment, so the expected text does not depend on
 * the machine's settings or real string resources.
 */
#include "core/TimeFormatUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The loader answers with the id in angle brackets, so 2680 becomes "<2680>" and a test sees which
// string was asked for.
TimeFormatUtils::Environment EnvironmentWith(std::wstring picture)
{
    TimeFormatUtils::Environment environment;
    environment.uiLanguageId = [] { return 0x0409u; };
    environment.userDefaultUILanguage = [] { return 0x0409u; };
    environment.userShortTimePicture = [picture] { return picture; };
    environment.loadString = [](unsigned int id) { return L"<" + std::to_wstring(id) + L">"; };
    return environment;
}

// Has to build the same form as loadString above, or each expected text would differ.
std::wstring Id(unsigned int id)
{
    return L"<" + std::to_wstring(id) + L">";
}

TEST(EchoTestTexts, RatingTextsByLevel)
{
    const TimeFormatUtils texts(EnvironmentWith(L"HH:mm"));
    // Level -1 has a detail but no short text. Levels outside the table's known range, such as 7
    // and -2, give two empty texts.
    const struct {
        int level;
        std::wstring shortText;
        std::wstring detail;
    } cases[] = {
        {5, Id(2677), Id(2676)}, {4, Id(2681), Id(2680)}, {3, Id(2679), Id(2678)},
        {2, Id(2683), Id(2682)}, {1, Id(2675), Id(2975)}, {0, Id(2698), Id(2697)},
        {-1, L"", Id(2031)},     {7, L"", L""},           {-2, L"", L""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.level);
        EXPECT_EQ(texts.GetAudioLevelRatingText(item.level), item.shortText);
        EXPECT_EQ(texts.GetAudioLevelRatingDetail(item.level), item.detail);
    }
}

// The date part follows the user's clock picture: a 24-hour picture keeps the hour's leading zero
// only when it writes the hour with a lower-case "hh"; an upper-case "HH" or a single letter drops
// it.
TEST(EchoTestTexts, ResultLineByTimePicture)
{
    // The input times are in UTC and the expected hours equal them, so the zone is pinned; tzset
    // makes the C library pick up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    const struct {
        const char* name;
        std::wstring picture;
        std::string time;
        std::wstring date;
    } cases[] = {
        {"24-hour HH", L"HH:mm", "2026-03-04T07:05:00Z", L" (2026/03/04 7:05)"},
        {"24-hour HH, two-digit hour", L"HH:mm", "2026-03-04T17:05:00Z", L" (2026/03/04 17:05)"},
        {"24-hour hh", L"hh:mm", "2026-03-04T07:05:00Z", L" (2026/03/04 07:05)"},
        {"24-hour H", L"H:mm", "2026-03-04T07:05:00Z", L" (2026/03/04 7:05)"},
        {"12-hour", L"h:mm tt", "2026-03-04T19:05:00Z", L" (2026/03/04 07:05 PM)"},
        {"empty time", L"HH:mm", "", L""},
        {"short time", L"HH:mm", "2026-03", L""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        const TimeFormatUtils texts(EnvironmentWith(item.picture));
        EXPECT_EQ(texts.FormatAudioTestResultText(4, item.time), Id(2687) + Id(2680) + item.date);
    }
    // Level 7 has no detail, so the date follows the label directly.
    const TimeFormatUtils texts(EnvironmentWith(L"HH:mm"));
    EXPECT_EQ(texts.FormatAudioTestResultText(7, "2026-03-04T07:05:00Z"), Id(2687) + L" (2026/03/04 7:05)");
}

} // namespace
