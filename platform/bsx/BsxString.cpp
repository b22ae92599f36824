/*
 * Implements the wide string CStringT and the byte string CStringA on top of the standard string
 * operations, together with printf-style formatting, UTF-8 conversion and text-to-number parsing.
 * Both classes share templates for searching, slicing, trimming and replacing, which check int
 * positions before using them as size_t and turn npos into -1. Wide formatting walks the format
 * text itself and hands single numeric conversions to snprintf, while narrow formatting passes the
 * whole text to vsnprintf. Integer parsing reduces the text to trimmed ASCII, runs one 64-bit
 * parser and then checks the range of the narrower types.
 */
#include "bsx/BsxString.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>

#include <locale.h>
#include <wctype.h>

namespace Bsx {

namespace {

constexpr wchar_t kWhiteSpaceW[] = L" \t\r\n\v\f";
constexpr char kWhiteSpaceA[] = " \t\r\n\v\f";
constexpr char32_t kReplacement = 0xFFFD;

// Maps an int position to an index from 0 to size, both included: with size 5, -3 gives 0 and 9
// gives 5. The sign is tested first because a negative int cast to size_t would become huge.
size_t ClampPos(int pos, size_t size)
{
    if (pos < 0)
        return 0;
    return std::min(static_cast<size_t>(pos), size);
}

// Clamps instead of failing: a start past the end gives an empty string, and a count past the end
// takes what is there. A negative first moves to 0 without shortening count, so first -2 and count
// 3 on "abcdef" give "abc".
template <typename Str>
Str MidOf(const Str& s, int first, int count)
{
    const size_t start = ClampPos(first, s.size());
    if (count <= 0)
        return Str();
    const size_t n = std::min(static_cast<size_t>(count), s.size() - start);
    return Str(s.substr(start, n));
}

// A start equal to the length is allowed, so an empty sub is found at the end: start 3 in "abc"
// gives 3. FindCharIn refuses that start, as no character lies there.
template <typename Str, typename Ch>
int FindIn(const Str& s, const Ch* sub, int start)
{
    if (!sub || start < 0 || static_cast<size_t>(start) > s.size())
        return -1;
    const size_t pos = s.find(sub, static_cast<size_t>(start));
    return pos == Str::npos ? -1 : static_cast<int>(pos);
}

template <typename Str, typename Ch>
int FindCharIn(const Str& s, Ch ch, int start)
{
    if (start < 0 || static_cast<size_t>(start) >= s.size())
        return -1;
    const size_t pos = s.find(ch, static_cast<size_t>(start));
    return pos == Str::npos ? -1 : static_cast<int>(pos);
}

template <typename Str, typename Ch>
void TrimLeftSet(Str& s, const Ch* set)
{
    const size_t pos = s.find_first_not_of(set);
    // A string made up wholly of set characters has nothing to keep, hence the separate clear.
    if (pos == Str::npos)
        s.clear();
    else
        s.erase(0, pos);
}

template <typename Str, typename Ch>
void TrimRightSet(Str& s, const Ch* set)
{
    const size_t pos = s.find_last_not_of(set);
    if (pos == Str::npos)
        s.clear();
    else
        s.erase(pos + 1);
}

template <typename Str, typename Ch>
int ReplaceAll(Str& s, const Ch* oldText, const Ch* newText)
{
    // An empty search text would match at the same place again and again, and the loop below would
    // not end.
    if (!oldText || !*oldText)
        return 0;
    // Copies are taken before s changes, so either pointer may lead into s itself.
    const std::basic_string<Ch> from(oldText);
    const std::basic_string<Ch> to(newText ? newText : from.substr(0, 0).c_str());
    int count = 0;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != Str::npos) {
        s.replace(pos, from.size(), to);
        // Steps over the inserted text so that it is not searched again. Replacing "a" with "aa"
        // in "aaa" gives six characters and a count of 3; searching from the old pos would find
        // the new "a" forever.
        pos += to.size();
        ++count;
    }
    return count;
}

// Case mapping must not depend on the process locale (which stays "C"): use the built-in
// C.UTF-8 locale's tables, or ASCII only when the system lacks it.
locale_t CaseLocale()
{
    // Created once and kept for the life of the process. newlocale returns null when the locale is
    // missing, and the callers then leave characters beyond ASCII as they are.
    static const locale_t loc = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

wchar_t ToLowerW(wchar_t c)
{
    // ASCII is mapped without the locale. Where wchar_t is signed, a negative value also takes
    // this branch and comes back unchanged.
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    const locale_t loc = CaseLocale();
    return loc ? static_cast<wchar_t>(::towlower_l(static_cast<wint_t>(c), loc)) : c;
}

wchar_t ToUpperW(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    const locale_t loc = CaseLocale();
    return loc ? static_cast<wchar_t>(::towupper_l(static_cast<wint_t>(c), loc)) : c;
}

// wcscmp and strcmp promise only the sign of their result, so it is narrowed here to -1, 0 or 1.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// ---- wide formatting ----------------------------------------------------------------------

struct FormatSpec {
    std::string flags;
    // Here and in precision, -1 means not given, which differs from 0: "%.0f" has precision 0,
    // "%f" has -1.
    int width = -1;
    int precision = -1;
    enum class Length {
        None,
        hh,
        h,
        l,
        ll,
        L,
        j,
        z,
        t
    } length = Length::None;
    wchar_t conversion = 0;
};

// Pads with spaces and counts wide characters; a width no larger than the text adds nothing. It
// serves the character and string conversions, while numbers get their padding from snprintf.
void AppendPadded(std::wstring& out, const std::wstring& text, const FormatSpec& spec)
{
    const bool leftAlign = spec.flags.find('-') != std::string::npos;
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t pad = width > text.size() ? width - text.size() : 0;
    if (!leftAlign)
        out.append(pad, L' ');
    out += text;
    if (leftAlign)
        out.append(pad, L' ');
}

// Rebuilds one conversion for snprintf with width and precision as plain digits, since ParseSpec
// has already read any '*' argument. Flags "-", width 8, precision 2 and "f" give "%-8.2f".
std::string NarrowSpec(const FormatSpec& spec, const char* lengthAndConversion)
{
    std::string s = "%" + spec.flags;
    if (spec.width >= 0)
        s += std::to_string(spec.width);
    if (spec.precision >= 0)
        s += "." + std::to_string(spec.precision);
    s += lengthAndConversion;
    return s;
}

// T has to fit the type that lengthAndConversion names, because snprintf reads the value by that
// text alone.
template <typename T>
void AppendNumber(std::wstring& out, const FormatSpec& spec, const char* lengthAndConversion, T value)
{
    const std::string fmt = NarrowSpec(spec, lengthAndConversion);
    char small[128];
    // snprintf returns the full length even when it cuts the output, so n tells whether 128 bytes
    // were enough. If not, a second call writes into a string of the right size, with one byte
    // more for the terminator, which is dropped again.
    int n = std::snprintf(small, sizeof small, fmt.c_str(), value);
    if (n < 0)
        return;
    std::string text;
    if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n) + 1);
        std::snprintf(text.data(), text.size(), fmt.c_str(), value);
        text.resize(static_cast<size_t>(n));
    }
    out.append(text.begin(), text.end()); // numbers are ASCII
}

std::string IntConv(FormatSpec::Length len, wchar_t conv)
{
    std::string s;
    switch (len) {
    case FormatSpec::Length::hh:
        s = "hh";
        break;
    case FormatSpec::Length::h:
        s = "h";
        break;
    case FormatSpec::Length::l:
        s = "l";
        break;
    case FormatSpec::Length::ll:
        s = "ll";
        break;
    case FormatSpec::Length::j:
        s = "j";
        break;
    case FormatSpec::Length::z:
        s = "z";
        break;
    case FormatSpec::Length::t:
        s = "t";
        break;
    // A length without a case, such as None, adds no prefix, so a bare "d" reaches snprintf.
    default:
        break;
    }
    s += static_cast<char>(conv);
    return s;
}

// The length decides which argument type is read. A wrong size would spoil the conversions that
// follow as well, since the whole format shares args.
void AppendInteger(std::wstring& out, const FormatSpec& spec, va_list& args)
{
    const bool isSigned = spec.conversion == L'd' || spec.conversion == L'i';
    const std::string conv = IntConv(spec.length, spec.conversion);
    using L = FormatSpec::Length;
    switch (spec.length) {
    case L::l:
        if (isSigned)
            AppendNumber(out, spec, conv.c_str(), va_arg(args, long));
        else
            AppendNumber(out, spec, conv.c_str(), va_arg(args, unsigned long));
        return;
    case L::ll:
        if (isSigned)
            AppendNumber(out, spec, conv.c_str(), va_arg(args, long long));
        else
            AppendNumber(out, spec, conv.c_str(), va_arg(args, unsigned long long));
        return;
    case L::j:
        if (isSigned)
            AppendNumber(out, spec, conv.c_str(), va_arg(args, intmax_t));
        else
            AppendNumber(out, spec, conv.c_str(), va_arg(args, uintmax_t));
        return;
    case L::z:
        if (isSigned)
            AppendNumber(out, spec, conv.c_str(), va_arg(args, ssize_t));
        else
            AppendNumber(out, spec, conv.c_str(), va_arg(args, size_t));
        return;
    case L::t:
        AppendNumber(out, spec, conv.c_str(), va_arg(args, std::ptrdiff_t));
        return;
    default:
        // hh and h are promoted to int; snprintf narrows them again.
        if (isSigned)
            AppendNumber(out, spec, conv.c_str(), va_arg(args, int));
        else
            AppendNumber(out, spec, conv.c_str(), va_arg(args, unsigned int));
        return;
    }
}

// Parses the part of a conversion after '%'; returns the index after it, or npos when the
// conversion is cut short.
size_t ParseSpec(const wchar_t* fmt, size_t i, FormatSpec& spec, va_list& args)
{
    // The terminator is tested first because wcschr also finds the closing zero of its own set. A
    // leading '0' counts as a flag, so "%05d" gives flag 0 and width 5.
    while (fmt[i] && std::wcschr(L"-+ #0'", fmt[i]))
        spec.flags += static_cast<char>(fmt[i++]);
    if (fmt[i] == L'*') {
        spec.width = va_arg(args, int);
        // As in printf, a negative '*' width asks for left alignment: -6 becomes flag '-' and
        // width 6.
        if (spec.width < 0) {
            spec.flags += '-';
            spec.width = -spec.width;
        }
        ++i;
    } else if (std::iswdigit(fmt[i])) {
        spec.width = 0;
        // The cap on written digits prevents overflow: the largest value computed is 100000 * 10 +
        // 9, which fits an int. "%999999999d" therefore ends with width 100000.
        while (std::iswdigit(fmt[i]))
            spec.width = std::min(spec.width * 10 + (fmt[i++] - L'0'), 100000);
    }
    if (fmt[i] == L'.') {
        ++i;
        // A point without digits means precision 0, while a negative '*' precision counts as not
        // given.
        spec.precision = 0;
        if (fmt[i] == L'*') {
            spec.precision = va_arg(args, int);
            if (spec.precision < 0)
                spec.precision = -1;
            ++i;
        } else {
            while (std::iswdigit(fmt[i]))
                spec.precision = std::min(spec.precision * 10 + (fmt[i++] - L'0'), 100000);
        }
    }
    using L = FormatSpec::Length;
    if (fmt[i] == L'I' && fmt[i + 1] == L'6' && fmt[i + 2] == L'4') {
        spec.length = L::ll;
        i += 3;
    } else if (fmt[i] == L'I' && fmt[i + 1] == L'3' && fmt[i + 2] == L'2') {
        // I32 needs no length of its own, as None already reads an int.
        i += 3;
    } else if (fmt[i] == L'I') {
        spec.length = L::z;
        ++i;
    } else if (fmt[i] == L'h' && fmt[i + 1] == L'h') {
        spec.length = L::hh;
        i += 2;
    } else if (fmt[i] == L'h') {
        spec.length = L::h;
        ++i;
    } else if (fmt[i] == L'l' && fmt[i + 1] == L'l') {
        spec.length = L::ll;
        i += 2;
    } else if (fmt[i] == L'l' || fmt[i] == L'w') {
        spec.length = L::l;
        ++i;
    } else if (fmt[i] == L'q') {
        spec.length = L::ll;
        ++i;
    } else if (fmt[i] == L'L') {
        spec.length = L::L;
        ++i;
    } else if (fmt[i] == L'j') {
        spec.length = L::j;
        ++i;
    } else if (fmt[i] == L'z') {
        spec.length = L::z;
        ++i;
    } else if (fmt[i] == L't') {
        spec.length = L::t;
        ++i;
    }
    // The text ended inside the conversion, as in "%-5", so there is no letter to act on.
    if (!fmt[i])
        return std::wstring::npos;
    spec.conversion = fmt[i];
    return i + 1;
}

// Takes args by reference, so what ParseSpec and AppendInteger read stays read and the next
// conversion goes on from there. Plain characters are copied, and each complete conversion moves i
// to the index behind it.
void FormatWide(std::wstring& out, const wchar_t* fmt, va_list& args)
{
    if (!fmt)
        return;
    for (size_t i = 0; fmt[i];) {
        if (fmt[i] != L'%') {
            out += fmt[i++];
            continue;
        }
        // Covers only two adjacent percent signs; "%5%" goes through ParseSpec and comes out as
        // written by way of the default case.
        if (fmt[i + 1] == L'%') {
            out += L'%';
            i += 2;
            continue;
        }
        FormatSpec spec;
        const size_t next = ParseSpec(fmt, i + 1, spec, args);
        if (next == std::wstring::npos) {
            // The unfinished rest is kept as written, so "50%" stays "50%".
            out.append(fmt + i);
            return;
        }
        using L = FormatSpec::Length;
        switch (spec.conversion) {
        case L'd':
        case L'i':
        case L'u':
        case L'o':
        case L'x':
        case L'X':
            AppendInteger(out, spec, args);
            break;
        case L'f':
        case L'F':
        case L'e':
        case L'E':
        case L'g':
        case L'G':
        case L'a':
        case L'A': {
            // Gives "Lf" for a long double and "f" for a double; in the second case the zero at
            // index 1 ends the text early.
            const char conv[3] = {spec.length == L::L ? 'L' : static_cast<char>(spec.conversion),
                                  spec.length == L::L ? static_cast<char>(spec.conversion) : '\0', '\0'};
            if (spec.length == L::L)
                AppendNumber(out, spec, conv, va_arg(args, long double));
            else
                AppendNumber(out, spec, conv, va_arg(args, double));
            break;
        }
        case L'p':
            AppendNumber(out, spec, "p", va_arg(args, void*));
            break;
        case L'c':
        case L'C': {
            // %c is a wide character in a wide format, %hc and %C narrow.
            const bool narrow = spec.length == L::h || (spec.conversion == L'C' && spec.length != L::l);
            // Variadic arguments narrower than int arrive as int, so an int is read in both cases.
            // The narrow case keeps only the low byte and uses its value as the character code.
            const int value = va_arg(args, int);
            const wchar_t ch =
                narrow ? static_cast<wchar_t>(static_cast<unsigned char>(value)) : static_cast<wchar_t>(value);
            AppendPadded(out, std::wstring(1, ch), spec);
            break;
        }
        case L's':
        case L'S': {
            // %s is a wide string in a wide format, %hs and %S narrow UTF-8.
            const bool narrow = spec.length == L::h || (spec.conversion == L'S' && spec.length != L::l);
            std::wstring text;
            if (narrow) {
                const char* s = va_arg(args, const char*);
                text = s ? Utf8ToWide(std::string(s)) : std::wstring(L"(null)");
            } else {
                const wchar_t* s = va_arg(args, const wchar_t*);
                text = s ? std::wstring(s) : std::wstring(L"(null)");
            }
            // Precision counts wide characters after the conversion, not UTF-8 bytes, and cuts
            // before the padding: "%5.2s" with "abc" gives three spaces and "ab".
            if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
                text.resize(static_cast<size_t>(spec.precision));
            AppendPadded(out, text, spec);
            break;
        }
        // The pointer argument is still consumed, so the conversions that follow read their own
        // arguments.
        case L'n':
            // Writing through a pointer from a (possibly translated) format text is never wanted.
            (void)va_arg(args, void*);
            break;
        // No argument is read for an unknown letter; the next known conversion takes the next
        // unread one.
        default:
            // Unknown conversion: keep the text as written.
            out.append(fmt + i, next - i);
            break;
        }
        i = next;
    }
}

// Formats into a buffer of its own and touches out last, so arguments may point into out. A
// formatting error or a null format leaves out unchanged.
void FormatNarrow(std::string& out, const char* fmt, va_list args)
{
    if (!fmt)
        return;
    va_list copy;
    // vsnprintf uses up the list it is given, so the first pass runs on a copy and args remains
    // for a second pass when 256 bytes are too few.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, args);
    big.resize(static_cast<size_t>(n));
    out += big;
}

// ---- numbers --------------------------------------------------------------------------------

template <typename Ch>
std::string ToAsciiTrimmed(const std::basic_string<Ch>& text, bool& ok)
{
    std::string s;
    ok = true;
    for (Ch c : text) {
        // The unsigned cast turns a negative char into a large value, so bytes from 0x80 up are
        // refused along with wide characters beyond ASCII.
        if (static_cast<uint32_t>(c) > 0x7F) {
            ok = false;
            return {};
        }
        s += static_cast<char>(c);
    }
    TrimLeftSet(s, kWhiteSpaceA);
    TrimRightSet(s, kWhiteSpaceA);
    // Blank text counts as a failure, so callers do not read it as zero.
    if (s.empty())
        ok = false;
    return s;
}

// Reads decimal unless the text starts with 0x, so "010" is 10. "0x" alone and "-0x10" take the
// decimal path, which stops at the x and fails. Hex uses the unsigned parser to reach all 64 bits:
// "0xFFFFFFFFFFFFFFFF" gives -1.
bool ParseInt64(const std::string& s, int64_t* value)
{
    // The strto functions set errno on a range error but do not clear it on success, so an old
    // ERANGE would be mistaken for one from this call.
    errno = 0;
    char* end = nullptr;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const long long v =
        hex ? static_cast<long long>(std::strtoull(s.c_str(), &end, 16)) : std::strtoll(s.c_str(), &end, 10);
    // Parsing must reach the terminator, which refuses trailing text such as "12px"; an end still
    // at the start means that no digits were read.
    if (errno == ERANGE || !end || *end != '\0' || end == s.c_str())
        return false;
    *value = v;
    return true;
}

template <typename Ch>
bool StringToInt64Impl(const std::basic_string<Ch>& text, int64_t* value)
{
    int64_t dummy = 0;
    int64_t& out = value ? *value : dummy;
    // Zeroed before parsing, so a failure leaves 0 in the output and not its old value. With a
    // null value the call just tests the text.
    out = 0;
    bool ok = false;
    const std::string s = ToAsciiTrimmed(text, ok);
    if (!ok)
        return false;
    int64_t v = 0;
    if (!ParseInt64(s, &v))
        return false;
    out = v;
    return true;
}

template <typename Ch>
bool StringToIntImpl(const std::basic_string<Ch>& text, int* value)
{
    int dummy = 0;
    int& out = value ? *value : dummy;
    out = 0;
    int64_t v = 0;
    if (!StringToInt64Impl(text, &v))
        return false;
    // The range is checked on the 64-bit result. "2147483648" and "0x80000000" both come to one
    // more than the largest 32-bit int, so they fail and leave 0 in the output.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(v);
    return true;
}

struct BoolWord {
    const char* word;
    bool value;
};
// Entries must be in lower case, since the input is lowered before it is compared.
constexpr BoolWord kBoolWords[] = {
    {"true", true}, {"false", false}, {"yes", true}, {"no", false}, {"on", true}, {"off", false},
};

// Tries the words first and then a number, where anything but zero is true: "On" and "2" give
// true, "0x0" gives false. On failure *value keeps its old content, unlike in the integer parsers.
template <typename Ch>
bool StringToBoolImpl(const std::basic_string<Ch>& text, bool* value)
{
    bool ok = false;
    std::string s = ToAsciiTrimmed(text, ok);
    if (!ok)
        return false;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    for (const BoolWord& w : kBoolWords) {
        if (s == w.word) {
            if (value)
                *value = w.value;
            return true;
        }
    }
    int64_t v = 0;
    if (!ParseInt64(s, &v))
        return false;
    if (value)
        *value = v != 0;
    return true;
}

} // namespace

// ---- CStringT -----------------------------------------------------------------------------------

wchar_t CStringT::GetAt(int index) const noexcept
{
    // An index outside the string gives a zero character, which an embedded zero would give as
    // well; check the length where the difference matters.
    if (index < 0 || static_cast<size_t>(index) >= size())
        return L'\0';
    return (*this)[static_cast<size_t>(index)];
}

void CStringT::SetAt(int index, wchar_t ch) noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= size())
        return;
    (*this)[static_cast<size_t>(index)] = ch;
}

void CStringT::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CStringT::AppendFormat(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

// Builds the text aside and assigns it last, so arguments may point into this very string, as in
// s.Format(L"%s!", s.c_str()). A null format leaves the string empty.
void CStringT::FormatV(const wchar_t* format, va_list args)
{
    std::wstring out;
    va_list copy;
    // Where va_list is an array type, the parameter has become a pointer and cannot bind to the
    // reference FormatWide takes. The local copy can, and the caller's list stays unread.
    va_copy(copy, args);
    FormatWide(out, format, copy);
    va_end(copy);
    assign(std::move(out));
}

void CStringT::AppendFormatV(const wchar_t* format, va_list args)
{
    std::wstring out;
    va_list copy;
    va_copy(copy, args);
    FormatWide(out, format, copy);
    va_end(copy);
    // Appending after all arguments have been read keeps pointers into this string valid during
    // formatting. A null format appends nothing.
    append(out);
}

int CStringT::Find(const wchar_t* sub, int start) const noexcept
{
    return FindIn(*this, sub, start);
}
int CStringT::Find(wchar_t ch, int start) const noexcept
{
    return FindCharIn(*this, ch, start);
}

int CStringT::ReverseFind(wchar_t ch) const noexcept
{
    const size_t pos = rfind(ch);
    return pos == npos ? -1 : static_cast<int>(pos);
}

int CStringT::FindOneOf(const wchar_t* chars) const noexcept
{
    if (!chars)
        return -1;
    const size_t pos = find_first_of(chars);
    return pos == npos ? -1 : static_cast<int>(pos);
}

// Null counts as an empty string. wcscmp stops at the first zero character, so text behind an
// embedded one has no effect.
int CStringT::Compare(const wchar_t* other) const noexcept
{
    return Sign(std::wcscmp(c_str(), other ? other : L""));
}

// Orders by the lower-case forms, which can differ from Compare: "A" against "_" gives 1 here, as
// 'a' is 0x61 and '_' is 0x5F, but -1 there, as 'A' is 0x41.
int CStringT::CompareNoCase(const wchar_t* other) const noexcept
{
    const wchar_t* a = c_str();
    const wchar_t* b = other ? other : L"";
    for (;; ++a, ++b) {
        const wchar_t ca = ToLowerW(*a);
        const wchar_t cb = ToLowerW(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both strings end here. If just one had ended, the test above would have returned, so
        // neither pointer runs past its terminator.
        if (ca == 0)
            return 0;
    }
}

CStringT CStringT::Left(int count) const
{
    return MidOf(*this, 0, count);
}
CStringT CStringT::Mid(int first) const
{
    return MidOf(*this, first, GetLength());
}
CStringT CStringT::Mid(int first, int count) const
{
    return MidOf(*this, first, count);
}

CStringT CStringT::Right(int count) const
{
    if (count <= 0)
        return CStringT();
    const size_t n = std::min(static_cast<size_t>(count), size());
    return CStringT(substr(size() - n));
}

// Returns the whole string when no character falls outside the set. Null chars gives an empty
// string here, whereas SpanExcluding then returns everything.
CStringT CStringT::SpanIncluding(const wchar_t* chars) const
{
    if (!chars)
        return CStringT();
    const size_t pos = find_first_not_of(chars);
    return pos == npos ? *this : Left(static_cast<int>(pos));
}

CStringT CStringT::SpanExcluding(const wchar_t* chars) const
{
    if (!chars)
        return *this;
    const size_t pos = find_first_of(chars);
    return pos == npos ? *this : Left(static_cast<int>(pos));
}

// start is the cursor between calls and becomes -1 when no token is left, so loop on start and not
// on the returned text. Runs of delimiters yield no empty tokens: "a,,b" split at "," gives "a"
// with start 2, then "b" with start 4, then an empty string with start -1. Null delimiters return
// the rest as one token.
CStringT CStringT::Tokenize(const wchar_t* delimiters, int& start) const
{
    if (start < 0 || static_cast<size_t>(start) >= size()) {
        start = -1;
        return CStringT();
    }
    const wchar_t* delims = delimiters ? delimiters : L"";
    const size_t begin = find_first_not_of(delims, static_cast<size_t>(start));
    if (begin == npos) {
        start = -1;
        return CStringT();
    }
    size_t end = find_first_of(delims, begin);
    if (end == npos)
        end = size();
    // Steps over the closing delimiter but not past the length, so a last token leaves start at
    // the end for the next call to detect.
    start = static_cast<int>(std::min(end + 1, size()));
    return CStringT(substr(begin, end - begin));
}

// The right side goes first, so the shift in TrimLeft moves only characters that stay.
CStringT& CStringT::Trim()
{
    return TrimRight().TrimLeft();
}
CStringT& CStringT::Trim(wchar_t ch)
{
    return TrimRight(ch).TrimLeft(ch);
}
CStringT& CStringT::Trim(const wchar_t* chars)
{
    return TrimRight(chars).TrimLeft(chars);
}
CStringT& CStringT::TrimLeft()
{
    TrimLeftSet(*this, kWhiteSpaceW);
    return *this;
}

CStringT& CStringT::TrimLeft(wchar_t ch)
{
    // The set is a zero-terminated string, which cannot hold a zero character, so a zero ch trims
    // nothing.
    const wchar_t set[2] = {ch, L'\0'};
    if (ch)
        TrimLeftSet(*this, set);
    return *this;
}

CStringT& CStringT::TrimLeft(const wchar_t* chars)
{
    if (chars && *chars)
        TrimLeftSet(*this, chars);
    return *this;
}

CStringT& CStringT::TrimRight()
{
    TrimRightSet(*this, kWhiteSpaceW);
    return *this;
}

CStringT& CStringT::TrimRight(wchar_t ch)
{
    const wchar_t set[2] = {ch, L'\0'};
    if (ch)
        TrimRightSet(*this, set);
    return *this;
}

CStringT& CStringT::TrimRight(const wchar_t* chars)
{
    if (chars && *chars)
        TrimRightSet(*this, chars);
    return *this;
}

// A null newText deletes the matches; a null or empty oldText changes nothing and returns 0.
int CStringT::Replace(const wchar_t* oldText, const wchar_t* newText)
{
    return ReplaceAll(*this, oldText, newText ? newText : L"");
}

int CStringT::Replace(wchar_t oldCh, wchar_t newCh) noexcept
{
    int count = 0;
    for (wchar_t& c : *this) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CStringT::Remove(wchar_t ch)
{
    const size_t before = size();
    // std::remove only moves the kept characters forward; erase then drops the leftover tail, and
    // the difference in size is the count.
    erase(std::remove(begin(), end(), ch), end());
    return static_cast<int>(before - size());
}

// The index is clamped: below 0 the text goes to the front, past the end it is appended. Null text
// changes nothing, and the length is returned either way.
int CStringT::Insert(int index, const wchar_t* text)
{
    if (text)
        insert(ClampPos(index, size()), text);
    return GetLength();
}

int CStringT::Insert(int index, wchar_t ch)
{
    insert(ClampPos(index, size()), 1, ch);
    return GetLength();
}

// An index outside the string is ignored here, not clamped as in Insert. A count that runs past
// the end deletes up to the end.
int CStringT::Delete(int index, int count)
{
    if (count > 0 && index >= 0 && static_cast<size_t>(index) < size())
        erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// Maps one character to one character, so the length stays the same.
CStringT& CStringT::MakeUpper()
{
    for (wchar_t& c : *this)
        c = ToUpperW(c);
    return *this;
}

CStringT& CStringT::MakeLower()
{
    for (wchar_t& c : *this)
        c = ToLowerW(c);
    return *this;
}

CStringT& CStringT::MakeReverse()
{
    std::reverse(begin(), end());
    return *this;
}

// Grows the string with zero characters if needed and does not shrink it. The caller may write up
// to the resulting length and must then call ReleaseBuffer, since the size still includes the
// unused part. The pointer holds until an operation reallocates the string.
wchar_t* CStringT::GetBuffer(int minLength)
{
    if (minLength > 0 && static_cast<size_t>(minLength) > size())
        resize(static_cast<size_t>(minLength));
    return data();
}

void CStringT::ReleaseBuffer(int newLength)
{
    if (newLength < 0) {
        // Takes the length from the first zero character written: after GetBuffer(260) and a copy
        // of "abc", the size drops from 260 to 3. The string's own terminator stops the scan even
        // if the buffer was filled completely.
        resize(std::wcslen(c_str()));
        return;
    }
    // An explicit length can cut the string but not extend it.
    resize(std::min(static_cast<size_t>(newLength), size()));
}

CStringT operator+(const CStringT& a, const CStringT& b)
{
    CStringT r(a);
    r.append(b);
    return r;
}
CStringT operator+(const CStringT& a, const wchar_t* b)
{
    CStringT r(a);
    // The standard append needs a valid pointer, so null is skipped and the result is a copy of a.
    if (b)
        r.append(b);
    return r;
}
CStringT operator+(const wchar_t* a, const CStringT& b)
{
    CStringT r(a);
    r.append(b);
    return r;
}
CStringT operator+(const CStringT& a, const std::wstring& b)
{
    CStringT r(a);
    r.append(b);
    return r;
}
CStringT operator+(const std::wstring& a, const CStringT& b)
{
    CStringT r(a);
    r.append(b);
    return r;
}
CStringT operator+(const CStringT& a, wchar_t b)
{
    CStringT r(a);
    r.push_back(b);
    return r;
}
CStringT operator+(wchar_t a, const CStringT& b)
{
    CStringT r(a, 1);
    r.append(b);
    return r;
}

// ---- CStringA -----------------------------------------------------------------------------------

void CStringA::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CStringA::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatNarrow(*this, format, args);
    va_end(args);
}

// Formatting goes to a separate string, so a null format or a formatting error leaves this one
// empty rather than with its old text.
void CStringA::FormatV(const char* format, va_list args)
{
    std::string out;
    FormatNarrow(out, format, args);
    assign(std::move(out));
}

int CStringA::Find(const char* sub, int start) const noexcept
{
    return FindIn(*this, sub, start);
}
int CStringA::Find(char ch, int start) const noexcept
{
    return FindCharIn(*this, ch, start);
}

int CStringA::ReverseFind(char ch) const noexcept
{
    const size_t pos = rfind(ch);
    return pos == npos ? -1 : static_cast<int>(pos);
}

int CStringA::Compare(const char* other) const noexcept
{
    return Sign(std::strcmp(c_str(), other ? other : ""));
}

int CStringA::CompareNoCase(const char* other) const noexcept
{
    // tolower is undefined for negative values other than EOF, so the bytes are read as unsigned.
    // In the "C" locale only ASCII letters are folded, and bytes from 0x80 up compare by value.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
    for (;; ++a, ++b) {
        const int ca = std::tolower(*a);
        const int cb = std::tolower(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

// Counts bytes, not characters, as do Mid and Right, so a cut can fall inside a UTF-8 sequence.
CStringA CStringA::Left(int count) const
{
    return MidOf(*this, 0, count);
}
CStringA CStringA::Mid(int first) const
{
    return MidOf(*this, first, GetLength());
}
CStringA CStringA::Mid(int first, int count) const
{
    return MidOf(*this, first, count);
}

CStringA CStringA::Right(int count) const
{
    if (count <= 0)
        return CStringA();
    const size_t n = std::min(static_cast<size_t>(count), size());
    return CStringA(substr(size() - n));
}

CStringA& CStringA::Trim()
{
    return TrimRight().TrimLeft();
}
CStringA& CStringA::TrimLeft()
{
    TrimLeftSet(*this, kWhiteSpaceA);
    return *this;
}
CStringA& CStringA::TrimRight()
{
    TrimRightSet(*this, kWhiteSpaceA);
    return *this;
}
int CStringA::Replace(const char* oldText, const char* newText)
{
    return ReplaceAll(*this, oldText, newText ? newText : "");
}

CStringA& CStringA::MakeUpper()
{
    // The unsigned cast keeps bytes from 0x80 up within the range that toupper accepts.
    for (char& c : *this)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

CStringA& CStringA::MakeLower()
{
    for (char& c : *this)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

CStringA operator+(const CStringA& a, const CStringA& b)
{
    CStringA r(a);
    r.append(b);
    return r;
}
CStringA operator+(const CStringA& a, const char* b)
{
    CStringA r(a);
    if (b)
        r.append(b);
    return r;
}
CStringA operator+(const char* a, const CStringA& b)
{
    CStringA r(a);
    r.append(b);
    return r;
}

// ---- UTF-8 ------------------------------------------------------------------------------------

std::wstring Utf8ToWide(const std::string& utf8)
{
    return Utf8ToWide(utf8.data(), utf8.size());
}

// Decodes one sequence at a time: the lead byte gives the number of further bytes and the top
// bits, and each further byte adds six bits. E2 82 AC starts with 2, becomes 0x82 and ends as
// 0x20AC. Malformed input does not fail but yields replacement characters, so the result alone
// does not show whether the input was valid.
std::wstring Utf8ToWide(const char* utf8, size_t length)
{
    std::wstring out;
    if (!utf8)
        return out;
    // Each step takes at least one byte and adds one character, so the byte count is an upper
    // bound and out does not grow again.
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // C0 and C1 are left out because they could only start overlong forms of ASCII, and bytes
        // above F4 would go past 0x10FFFF. Those and stray continuation bytes fall to the last
        // branch, one replacement for each byte.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            out += static_cast<wchar_t>(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        // Stops at the first byte that is not a continuation, leaving it for the next round: in E2
        // 82 41 the 41 still comes out as "A" after one replacement.
        while (got < extra && j < length && (s[j] & 0xC0) == 0x80) {
            cp = (cp << 6) | (s[j] & 0x3F);
            ++j;
            ++got;
        }
        // min catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800, and is replaced.
        // Surrogate codes are no characters in UTF-8 and are refused as well.
        if (got < extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // One replacement for the bad or truncated sequence; resume at the first byte not taken.
            out += static_cast<wchar_t>(kReplacement);
            i = j; // j is past at least the lead byte
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i = j;
    }
    return out;
}

std::string WideToUtf8(const std::wstring& wide)
{
    return WideToUtf8(wide.data(), wide.size());
}

// Encodes each wide character on its own as one code point of one to four bytes; surrogate pairs
// are not joined.
std::string WideToUtf8(const wchar_t* wide, size_t length)
{
    std::string out;
    if (!wide)
        return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t cp = static_cast<char32_t>(wide[i]);
        // The unsigned cast makes a negative wchar_t fail the upper limit too. A replaced
        // character comes out as EF BF BD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = kReplacement;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // The lead byte holds the top four bits and two more bytes hold six bits each: 0x20AC
            // becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// ---- numbers ------------------------------------------------------------------------------------

bool StringToInt(const std::wstring& text, int* value)
{
    return StringToIntImpl(text, value);
}
bool StringToInt(const std::string& text, int* value)
{
    return StringToIntImpl(text, value);
}
bool StringToInt64(const std::wstring& text, int64_t* value)
{
    return StringToInt64Impl(text, value);
}
bool StringToInt64(const std::string& text, int64_t* value)
{
    return StringToInt64Impl(text, value);
}

// Goes through the 64-bit parser so that a minus sign is seen and refused and does not wrap: "-1"
// fails, and the output stays 0.
bool StringToUInt(const std::wstring& text, unsigned int* value)
{
    if (value)
        *value = 0;
    int64_t v = 0;
    if (!StringToInt64Impl(text, &v) || v < 0 || v > std::numeric_limits<unsigned int>::max())
        return false;
    if (value)
        *value = static_cast<unsigned int>(v);
    return true;
}

bool StringToDouble(const std::wstring& text, double* value)
{
    if (value)
        *value = 0;
    bool ok = false;
    const std::string s = ToAsciiTrimmed(text, ok);
    if (!ok)
        return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The decimal point and the exponent are left to strtod, so "1e3" gives 1000. Text without a
    // number, such as "abc", leaves end at the first letter and fails here, as does a value out of
    // range.
    if (errno == ERANGE || !end || *end != '\0')
        return false;
    if (value)
        *value = v;
    return true;
}

// Returns 0 for bad text as well as for "0"; use the form with an output pointer where the two
// must be told apart.
int StringToInt(const std::wstring& text)
{
    int v = 0;
    (void)StringToInt(text, &v);
    return v;
}

int StringToInt(const std::string& text)
{
    int v = 0;
    (void)StringToInt(text, &v);
    return v;
}

int StringToInt(const wchar_t* text)
{
    // The explicit std::wstring selects the overload above; passing text itself would call this
    // function again without end.
    return text ? StringToInt(std::wstring(text)) : 0;
}
int StringToInt(const char* text)
{
    return text ? StringToInt(std::string(text)) : 0;
}

bool StringToBool(const std::wstring& text, bool* value)
{
    return StringToBoolImpl(text, value);
}
bool StringToBool(const std::string& text, bool* value)
{
    return StringToBoolImpl(text, value);
}

// Text that is neither a known word nor a number gives false, the same as a real "false".
bool StringToBool(const std::wstring& text)
{
    bool v = false;
    (void)StringToBool(text, &v);
    return v;
}

CStringT IntToString(int64_t value)
{
    return CStringT(std::to_wstring(value));
}
CStringT UIntToString(uint64_t value)
{
    return CStringT(std::to_wstring(value));
}

// "%g" keeps six significant digits and changes to an exponent for large values: 1234567 gives
// "1.23457e+06". Parsing the text again may therefore not return the same value.
CStringT DoubleToString(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", value);
    return CStringT(Utf8ToWide(std::string(buf)));
}

CStringA IntToStringA(int64_t value)
{
    return CStringA(std::to_string(value));
}

} // namespace Bsx
