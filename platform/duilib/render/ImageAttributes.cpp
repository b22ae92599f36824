// Parsing of image attribute strings. The layouts and the program's code write them by hand and
// by format, so the parser takes them as they come: extra blanks, a blank before '=', either
// quote, keys in any order, and a last value whose closing quote is missing.

#include "duilib/render/UIRender.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

namespace DuiLib {

namespace {

bool IsBlank(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

std::wstring Lower(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& ch : out)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return out;
}

std::wstring Trim(std::wstring_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return std::wstring(text.substr(first, last - first));
}

// Reads up to four integers "l,t,r,b"; missing ones stay 0. False when the text holds no number.
bool ParseRect(const std::wstring& text, RECT& out)
{
    std::array<int, 4> values{0, 0, 0, 0};
    size_t index = 0;
    bool any = false;
    const wchar_t* p = text.c_str();
    while (*p && index < values.size()) {
        while (*p && (IsBlank(*p) || *p == L','))
            ++p;
        if (!*p)
            break;
        wchar_t* end = nullptr;
        const long value = std::wcstol(p, &end, 10);
        if (end == p)
            break; // garbage: keep what was read
        values[index++] = static_cast<int>(std::clamp(value, -1000000L, 1000000L));
        any = true;
        p = end;
    }
    if (!any)
        return false;
    out = RECT{values[0], values[1], values[2], values[3]};
    return true;
}

bool ParseBool(const std::wstring& text)
{
    return Lower(Trim(text)) == L"true";
}

ImageScaleType ParseScaleType(const std::wstring& text)
{
    struct Entry {
        const wchar_t* name;
        ImageScaleType type;
    };
    static constexpr std::array<Entry, 4> kTypes{{
        {L"fitcenter", ImageScaleType::FitCenter},
        {L"center", ImageScaleType::Center},
        {L"centercrop", ImageScaleType::CenterCrop},
        {L"fitxy", ImageScaleType::Stretch},
    }};
    const std::wstring key = Lower(Trim(text));
    for (const auto& entry : kTypes) {
        if (key == entry.name)
            return entry.type;
    }
    return ImageScaleType::Stretch;
}

void Apply(TImageAttributes& out, const std::wstring& key, const std::wstring& value)
{
    const std::wstring name = Lower(key);
    if (name == L"res" || name == L"file") {
        out.name = Trim(value);
    } else if (name == L"restype") {
        out.type = Trim(value);
    } else if (name == L"source") {
        ParseRect(value, out.source);
    } else if (name == L"dest") {
        out.hasDest = ParseRect(value, out.dest);
    } else if (name == L"corner") {
        ParseRect(value, out.corner);
    } else if (name == L"fade") {
        wchar_t* end = nullptr;
        const std::wstring trimmed = Trim(value);
        const long fade = std::wcstol(trimmed.c_str(), &end, 10);
        if (end != trimmed.c_str())
            out.fade = static_cast<BYTE>(std::clamp(fade, 0L, 255L));
    } else if (name == L"scaletype") {
        out.scaleType = ParseScaleType(value);
    } else if (name == L"hole") {
        out.hole = ParseBool(value);
    } else if (name == L"xtiled") {
        out.xtiled = ParseBool(value);
    } else if (name == L"ytiled") {
        out.ytiled = ParseBool(value);
    } else if (name == L"frame") {
        out.frame = std::max(0, static_cast<int>(std::wcstol(value.c_str(), nullptr, 10)));
    }
    // Any other key is not ours: ignored.
}

} // namespace

bool ParseImageAttributes(const std::wstring& text, TImageAttributes& out)
{
    out = TImageAttributes{};
    const std::wstring input = Trim(text);
    if (input.empty())
        return false;

    if (input.find(L'=') == std::wstring::npos) {
        // A bare picture name stands for the whole string.
        std::wstring name = input;
        if (name.size() >= 2 && (name.front() == L'\'' || name.front() == L'"') && name.back() == name.front())
            name = Trim(std::wstring_view(name).substr(1, name.size() - 2));
        out.name = name;
        return !out.name.empty();
    }

    size_t pos = 0;
    const size_t size = input.size();
    while (pos < size) {
        while (pos < size && IsBlank(input[pos]))
            ++pos;
        const size_t keyStart = pos;
        while (pos < size && !IsBlank(input[pos]) && input[pos] != L'=')
            ++pos;
        const std::wstring key = input.substr(keyStart, pos - keyStart);
        while (pos < size && IsBlank(input[pos]))
            ++pos;
        if (pos >= size || input[pos] != L'=')
            continue; // a stray word without a value
        ++pos;
        while (pos < size && IsBlank(input[pos]))
            ++pos;
        std::wstring value;
        if (pos < size && (input[pos] == L'\'' || input[pos] == L'"')) {
            const wchar_t quote = input[pos++];
            const size_t close = input.find(quote, pos);
            // Without its closing quote the value runs to the end of the text.
            const size_t end = close == std::wstring::npos ? size : close;
            value = input.substr(pos, end - pos);
            pos = close == std::wstring::npos ? size : close + 1;
        } else {
            const size_t valueStart = pos;
            while (pos < size && !IsBlank(input[pos]))
                ++pos;
            value = input.substr(valueStart, pos - valueStart);
        }
        if (!key.empty())
            Apply(out, key, value);
    }
    return !out.name.empty();
}

} // namespace DuiLib
