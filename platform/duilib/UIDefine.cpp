/*
 * Turns layout attribute text into colours, rectangles, sizes, flags and integers. Blanks are
 * skipped, the C library reads each number, and its end pointer shows whether there was one. The
 * colour, rectangle and size parsers return false and leave the output untouched when nothing
 * could be read, so a caller's initial value survives.
 */
#include "duilib/UIDefine.h"

#include <cwchar>
#include <cwctype>

namespace DuiLib {

namespace {

const wchar_t* SkipBlanks(const wchar_t* p)
{
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

} // namespace

bool ParseColor(const std::wstring& text, DWORD& argb)
{
    const wchar_t* p = SkipBlanks(text.c_str());
    int base = 10;
    size_t digits = 0;
    if (*p == L'#') {
        ++p;
        base = 16;
    } else if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        p += 2;
        base = 16;
    }
    wchar_t* end = nullptr;
    const unsigned long long v = std::wcstoull(p, &end, base);
    if (end == p)
        return false;
    digits = static_cast<size_t>(end - p);
    if (*SkipBlanks(end) != 0)
        return false;
    // Six digits after "#" carry no alpha, so "#FF0000" becomes 0xFFFF0000, while "0xFF0000" is
    // stored as given, with alpha 0.
    argb = static_cast<DWORD>(v);
    // "#RRGGBB" is opaque.
    if (base == 16 && digits <= 6 && text.find(L'#') != std::wstring::npos)
        argb |= 0xFF000000u;
    return true;
}

bool ParseRect(const std::wstring& text, RECT& rc)
{
    int values[4] = {0, 0, 0, 0};
    const wchar_t* p = text.c_str();
    int n = 0;
    for (; n < 4; ++n) {
        p = SkipBlanks(p);
        wchar_t* end = nullptr;
        const long v = std::wcstol(p, &end, 10);
        if (end == p)
            break;
        values[n] = static_cast<int>(v);
        p = SkipBlanks(end);
        // Leaving here skips the loop's own increment, so the value just read is counted by hand.
        // For "5", n ends at 1; left at 0 it would count as a failure.
        if (*p != L',') {
            ++n;
            break;
        }
        ++p;
    }
    if (n == 0)
        return false;
    rc = {values[0], values[1], values[2], values[3]};
    return true;
}

bool ParseSize(const std::wstring& text, SIZE& sz)
{
    RECT rc{};
    if (!ParseRect(text, rc))
        return false;
    sz = {rc.left, rc.top};
    return true;
}

bool ParseBool(const std::wstring& text)
{
    std::wstring t;
    for (wchar_t c : text) {
        if (c != L' ')
            t += static_cast<wchar_t>(std::towlower(c));
    }
    return t == L"true" || t == L"1" || t == L"yes";
}

int ParseInt(const std::wstring& text, int fallback)
{
    const wchar_t* p = SkipBlanks(text.c_str());
    wchar_t* end = nullptr;
    const long v = std::wcstol(p, &end, 10);
    return end == p ? fallback : static_cast<int>(v);
}

} // namespace DuiLib
