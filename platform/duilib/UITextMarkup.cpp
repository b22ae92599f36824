/*
 * Splits marked-up text into runs in one pass from left to right. Characters and line breaks
 * gather in a pending string, which becomes a run whenever a font tag opens or closes and once
 * more at the end; a stack of font indices decides the run's font. The plain text comes from the
 * same parse, with the run texts joined.
 */
#include "duilib/UITextMarkup.h"

#include <cwctype>

namespace DuiLib {

namespace {

// "f 39" -> 39; false for anything that is not "f", blanks and a number.
bool ParseFontTag(const std::wstring& tag, int& index)
{
    if (tag.size() < 2 || tag[0] != L'f' || !std::iswspace(tag[1]))
        return false;
    size_t at = 1;
    while (at < tag.size() && std::iswspace(tag[at]))
        ++at;
    const size_t digits = at;
    long value = 0;
    // The bound keeps the number from overflowing: "12345678" stops at 123456, and the digits left
    // over make the end check below fail.
    while (at < tag.size() && std::iswdigit(tag[at]) && value < 100000)
        value = value * 10 + (tag[at++] - L'0');
    while (at < tag.size() && std::iswspace(tag[at]))
        ++at;
    if (at == digits || at != tag.size())
        return false;
    index = static_cast<int>(value);
    return true;
}

} // namespace

std::vector<TTextSpan> ParseTextMarkup(const std::wstring& markup, const std::function<TFontInfo(int)>& fontOf)
{
    std::vector<TTextSpan> spans;
    std::vector<int> fonts; // the open "<f N>" runs, innermost last
    std::wstring pending;
    const auto flush = [&] {
        if (pending.empty())
            return;
        TTextSpan span;
        span.text = std::move(pending);
        // A moved-from string has unspecified content, so it is emptied before reuse.
        pending.clear();
        if (!fonts.empty()) {
            span.fontIndex = fonts.back();
            if (fontOf)
                span.font = fontOf(span.fontIndex);
        }
        spans.push_back(std::move(span));
    };
    for (size_t i = 0; i < markup.size(); ++i) {
        // The first '>' closes the tag, so "<a<n>" is one unknown tag and breaks no line.
        const size_t close = markup[i] == L'<' ? markup.find(L'>', i) : std::wstring::npos;
        if (close == std::wstring::npos) {
            pending += markup[i];
            continue;
        }
        const std::wstring tag = markup.substr(i + 1, close - i - 1);
        i = close;
        int index = 0;
        if (tag == L"n") {
            pending += L'\n';
        } else if (ParseFontTag(tag, index)) {
            // The text so far belongs to the surrounding font, so it is flushed before the stack
            // changes.
            flush();
            fonts.push_back(index);
        } else if (tag == L"/f") {
            flush();
            if (!fonts.empty())
                fonts.pop_back();
        }
    }
    flush();
    return spans;
}

std::wstring PlainTextOfMarkup(const std::wstring& markup)
{
    std::wstring out;
    for (const TTextSpan& span : ParseTextMarkup(markup))
        out += span.text;
    return out;
}

} // namespace DuiLib
