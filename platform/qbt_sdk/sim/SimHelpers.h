// Small readers the simulated room's family files share: call arguments, secret comparison,
// list membership, the room's ISO time texts, the day's order and the room's own words in the
// language the controller shows.
#pragma once

#include "qbt_sdk/sim/SimRoomService.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "bsx/BsxString.h"
#include "reslib/reslib.h"

namespace qbt_sdk::sim {

// What the simulated room says of itself (its mark beside the version, its privacy page) comes
// from the string table of the controller's language, as a service answers in the language asked
// for; the English words stand in where no table holds the text.
inline std::string TableText(unsigned int id, const char* english)
{
    const Bsx::CStringT text = LoadStringFromRes(id);
    return text.IsEmpty() ? std::string(english) : Bsx::WideToUtf8(std::wstring(text));
}

// The text argument at index as UTF-8; empty when missing or of another kind.
// Pieces of text joined in order (the scenario's warnings): GCC 12 takes the usual
// std::string(a) + b + c for an overflow in some files when the standard headers come precompiled.
inline std::string JoinText(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (const std::string_view piece : pieces)
        text.append(piece.data(), piece.size());
    return text;
}

inline std::string TextArg(const ServiceCall& call, std::size_t index)
{
    const std::wstring* text = call.Value<std::wstring>(index);
    return text ? WideToUtf8(*text) : std::string();
}

// The number argument at index; 0 when missing or of another kind.
inline int32_t IntArg(const ServiceCall& call, std::size_t index)
{
    const int32_t* value = call.Value<int32_t>(index);
    return value ? *value : 0;
}

// Compares without stopping at the first difference, so the time taken says nothing about a secret.
inline bool SameSecret(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// ASCII letters compared ignoring case, as addresses and names are.
inline bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

inline bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// UTC milliseconds as the room writes times: "2026-01-01T09:00:00Z".
inline std::string IsoUtc(int64_t utcMs)
{
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buffer;
}

// A calendar sends the day in start order; bookings that start together keep the order written,
// and whole-day bookings (no start time) come first.
inline void SortByStart(std::vector<MeetingItem>& meetings)
{
    std::stable_sort(meetings.begin(), meetings.end(),
                     [](const MeetingItem& a, const MeetingItem& b) { return a.startTime < b.startTime; });
}

} // namespace qbt_sdk::sim
