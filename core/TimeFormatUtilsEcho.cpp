// The texts of the audio echo test's rating: the echo-test page, its level dialog and the line of
// the room-information settings page.
#include "core/TimeFormatUtils.h"

#include "bsx/BsxString.h"
#include "strings/StringIds.h"

namespace {

struct RatingTexts {
    int level;
    unsigned int shortId; // 0: no short text
    unsigned int detailId;
};

constexpr RatingTexts kRatings[] = {
    {5, str::kTheRoomSoundsClearNothingNeeds, str::kExcellent},
    {4, str::kTheRoomSoundsGoodSmallEchoes, str::kGood},
    {3, str::kSomeEchoOrNoiseCanBe, str::kFair},
    {2, str::kMuchEchoOrNoiseMoveThe, str::kPoor},
    {1, str::kTheFarEndCanHardlyUnderstand, str::kBad},
    {0, str::kTheRoomWasTooQuietOr, str::kUnableToDetermine},
    {-1, 0, str::kRated},
};

const RatingTexts* RatingOf(int level)
{
    for (const RatingTexts& rating : kRatings)
        if (rating.level == level)
            return &rating;
    return nullptr;
}

} // namespace

std::wstring TimeFormatUtils::LoadText(unsigned int id) const
{
    return id != 0 && m_environment.loadString ? m_environment.loadString(id) : std::wstring();
}

std::wstring TimeFormatUtils::GetAudioLevelRatingText(int level) const
{
    const RatingTexts* rating = RatingOf(level);
    return rating ? LoadText(rating->shortId) : std::wstring();
}

std::wstring TimeFormatUtils::GetAudioLevelRatingDetail(int level) const
{
    const RatingTexts* rating = RatingOf(level);
    return rating ? LoadText(rating->detailId) : std::wstring();
}

std::wstring TimeFormatUtils::FormatAudioTestResultText(int level, const std::string& isoTime) const
{
    std::wstring text = LoadText(str::kLastCheckUp) + GetAudioLevelRatingDetail(level);
    int64_t t = 0;
    if (!ParseISO8601Time(Bsx::Utf8ToWide(isoTime), t))
        return text;
    // Only a lower-case "hh" in a 24-hour picture keeps the hour's leading zero on this line; an
    // upper-case "HH" writes the hour without it.
    const wchar_t* pattern = nullptr;
    if (IsTwelveHourClock())
        pattern = L"%Y/%m/%d %I:%M %p";
    else
        pattern = m_shortTimeFormat.find(L"hh") != std::wstring::npos ? L"%Y/%m/%d %H:%M" : L"%Y/%m/%d %#H:%M";
    const std::wstring date = FormatWithPattern(t, pattern);
    if (!date.empty())
        text += L" (" + date + L")";
    return text;
}
