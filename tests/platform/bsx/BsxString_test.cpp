/*
 * Pins down the string layer: conversion between UTF-8 and wide text, printf-style formatting, the
 * CStringT operations and the parsing of numbers and booleans. Most tests are tables of inputs and
 * expected results run through one loop, with SCOPED_TRACE naming the failing row where the values
 * alone would not. Wide characters are taken to be 32 bits, so one wchar_t holds any code point.
 * The edge rows matter most, since they fix what callers get for empty, out-of-range or malformed
 * input.
 */
#include "bsx/BsxString.h"

#include <gtest/gtest.h>

#include <map>
#include <unordered_map>

using Bsx::CStringA;
using Bsx::CStringT;

namespace {

TEST(BsxStringConversion, RoundTripsNonAsciiText)
{
    struct Case {
        const char* utf8;
        const wchar_t* wide;
    };
    // The "e" of the third row is a separate literal because a hex escape swallows every hex digit
    // after it: \x9Fe would be read as one value too large for a char.
    const Case cases[] = {
        {"", L""},
        {"plain ascii", L"plain ascii"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         L"Gr\u00FC\u00DFe"},                                            // Grüße
        {"\xE4\xBC\x9A\xE8\xAE\xAE\xE5\xAE\xA4", L"\u4F1A\u8BAE\u5BA4"}, // 会议室
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", L"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"emoji \xF0\x9F\x93\x9E!", L"emoji \U0001F4DE!"}, // outside the BMP
        {"\xEF\xBF\xBF", L"\uFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Bsx::Utf8ToWide(c.utf8), c.wide);
        EXPECT_EQ(Bsx::WideToUtf8(c.wide), c.utf8);
        // The round trip shows that nothing is lost, even for U+1F4DE, which takes four bytes in
        // UTF-8 and one wide character.
        EXPECT_EQ(Bsx::WideToUtf8(Bsx::Utf8ToWide(c.utf8)), c.utf8);
        EXPECT_EQ(std::wstring(Bsx::A2BT(c.utf8)), c.wide);
        EXPECT_EQ(std::string(Bsx::B2AT(c.wide)), c.utf8);
    }
}

TEST(BsxStringConversion, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    // The number of U+FFFD marks is part of the contract. A sequence cut short gives one mark, and
    // so does a complete one that encodes a surrogate or a value above U+10FFFF. C0 AF gives two,
    // one for each byte. The text after a bad sequence is kept: in E4 BC 'b' the b survives.
    const Case cases[] = {
        {"a\xFF"
         "b",
         L"a\uFFFDb"}, // byte that never starts a sequence
        {"a\x80"
         "b",
         L"a\uFFFDb"},         // lone continuation byte
        {"a\xC3", L"a\uFFFD"}, // truncated at the end
        {"a\xE4\xBC"
         "b",
         L"a\uFFFDb"},                                      // truncated in the middle
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                      // overlong "/"
        {"\xED\xA0\x80", L"\uFFFD"},                        // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD"},                    // above U+10FFFF
        {std::string("x\0y", 3), std::wstring(L"x\0y", 3)}, // NUL is kept
    };
    for (const Case& c : cases) {
        // PrintToString escapes the bytes, as these inputs are not valid UTF-8 or contain a NUL.
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        EXPECT_EQ(Bsx::Utf8ToWide(c.utf8), c.wide);
    }
}

TEST(BsxStringConversion, InvalidWideValuesBecomeReplacementCharacters)
{
    // A lone surrogate and a value past U+10FFFF have no UTF-8 form; each turns into EF BF BD, the
    // encoding of U+FFFD, and the letters around them stay.
    const std::wstring bad = {L'a', static_cast<wchar_t>(0xD800), L'b', static_cast<wchar_t>(0x110000)};
    EXPECT_EQ(Bsx::WideToUtf8(bad), "a\xEF\xBF\xBD"
                                    "b\xEF\xBF\xBD");
}

TEST(BsxStringFormat, WideFormatsTakeWideStringsForPercentS)
{
    struct Case {
        const wchar_t* expected;
        CStringT actual;
    };
    // Wraps Format, which fills an existing string, so that a table row can hold the finished
    // result.
    auto fmt = [](const wchar_t* f, auto... args) {
        CStringT s;
        s.Format(f, args...);
        return s;
    };
    // In a wide format %s means a wide string, unlike the C library's wprintf on Linux, where it
    // means a narrow one; %S and %hs take narrow text, read as UTF-8. %I64d is the Windows
    // spelling for 64 bits: 1 << 40 prints as 1099511627776. A star takes the width from the
    // arguments, so 5 in width 4 is three spaces and the digit. A null string prints as (null).
    const Case cases[] = {
        {L"[WinQBT] Class: X, M(), name=Zoë", fmt(L"[WinQBT] Class: %s, %s(), name=%s", L"X", L"M", L"Zo\u00EB")},
        {L"ls too: \u4F1A", fmt(L"ls too: %ls", L"\u4F1A")},
        {L"narrow: Zo\u00EB", fmt(L"narrow: %S", "Zo\xC3\xAB")},
        {L"narrow h: abc", fmt(L"narrow h: %hs", "abc")},
        {L"|  ab|ab  |a|", fmt(L"|%4s|%-4s|%.1s|", L"ab", L"ab", L"ab")},
        {L"42 -7 0x1f 007", fmt(L"%d %i 0x%x %03u", 42, -7, 31u, 7u)},
        {L"1099511627776 18446744073709551615", fmt(L"%I64d %llu", 1LL << 40, ~0ULL)},
        {L"3.14 2.5e+00", fmt(L"%.2f %.1e", 3.14159, 2.5)},
        {L"c=\u00C4 100%", fmt(L"c=%c 100%%", L'\u00C4')},
        {L"*   5*", fmt(L"*%*d*", 4, 5)},
        {L"null: (null)", fmt(L"null: %s", static_cast<const wchar_t*>(nullptr))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(BsxStringFormat, AppendFormatAndLongOutput)
{
    CStringT s = L"a";
    s.AppendFormat(L"%d-%s", 1, L"b");
    EXPECT_EQ(s, L"a1-b");
    // 5000 characters and the two brackets make 5002, so long output must not be cut at a fixed
    // buffer size.
    const std::wstring big(5000, L'x');
    s.Format(L"<%s>", big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    CStringA a;
    a.Format("%s=%d", "k", 5);
    EXPECT_EQ(a, "k=5");
}

TEST(BsxStringOps, CompareNoCaseCases)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    };
    // The result is exactly -1, 0 or 1, not just a sign. When one string is a prefix of the other,
    // the shorter sorts first, so "ab" against "ABC" is -1.
    const Case cases[] = {
        {L"Yes", L"yes", 0}, {L"YES", L"yEs", 0},
        {L"", L"", 0},       {L"a", L"B", -1},
        {L"b", L"A", 1},     {L"abc", L"ab", 1},
        {L"ab", L"ABC", -1}, {L"\u00C4RGER", L"\u00E4rger", 0}, // non-ASCII folds too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bsx::WideToUtf8(c.a) + " vs " + Bsx::WideToUtf8(c.b));
        EXPECT_EQ(CStringT(c.a).CompareNoCase(c.b), c.expected);
    }
    EXPECT_NE(CStringT(L"Yes").Compare(L"yes"), 0);
    EXPECT_EQ(CStringT(L"abc").Compare(L"abc"), 0);
    // For Compare just the sign is checked, so its size is not something to rely on.
    EXPECT_LT(CStringT(L"abc").Compare(L"abd"), 0);
}

TEST(BsxStringOps, TrimCases)
{
    struct Case {
        const wchar_t* input;
        const wchar_t* both;
        const wchar_t* left;
        const wchar_t* right;
    };
    const Case cases[] = {
        {L"", L"", L"", L""},
        {L"   ", L"", L"", L""},
        {L" \t\r\nx y\n ", L"x y", L"x y\n ", L" \t\r\nx y"},
        {L"none", L"none", L"none", L"none"},
    };
    for (const Case& c : cases) {
        // A new string is built for each call, so one trim cannot influence the next.
        EXPECT_EQ(CStringT(c.input).Trim(), c.both);
        EXPECT_EQ(CStringT(c.input).TrimLeft(), c.left);
        EXPECT_EQ(CStringT(c.input).TrimRight(), c.right);
    }
    EXPECT_EQ(CStringT(L"--a-b--").Trim(L'-'), L"a-b");
    // The argument is a set of characters and not a prefix: both quote marks go, in whatever order
    // they stand. Trimming stops at the first character outside the set, which is why the inner
    // dash of "--a-b--" stays.
    EXPECT_EQ(CStringT(L"\"'x'\"").Trim(L"\"'"), L"x");
}

TEST(BsxStringOps, LeftMidRightClampOutOfRange)
{
    const CStringT s = L"abcdef";
    struct Case {
        CStringT actual;
        const wchar_t* expected;
    };
    // The string has 6 characters. Counts and positions past the end are clamped, so Mid(4, 99)
    // gives the 2 that are left; a negative start counts as 0 and a negative count as nothing.
    const Case cases[] = {
        {s.Left(2), L"ab"},   {s.Left(0), L""},         {s.Left(-1), L""},  {s.Left(99), L"abcdef"},
        {s.Mid(2), L"cdef"},  {s.Mid(6), L""},          {s.Mid(99), L""},   {s.Mid(-3), L"abcdef"},
        {s.Mid(1, 2), L"bc"}, {s.Mid(4, 99), L"ef"},    {s.Mid(2, 0), L""}, {s.Mid(2, -1), L""},
        {s.Right(2), L"ef"},  {s.Right(99), L"abcdef"}, {s.Right(0), L""},  {CStringT().Mid(0, 3), L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(BsxStringOps, ReplaceCases)
{
    struct Case {
        const wchar_t* input;
        const wchar_t* from;
        const wchar_t* to;
        const wchar_t* expected;
        int count;
    };
    // The return value is the number of replacements. A null replacement deletes the matches, like
    // an empty one: "abab" without "ab" is empty, with a count of 2.
    const Case
        cases
            [] =
                {
                    {L"a.b.c", L".", L"\\", L"a\\b\\c", 2},
                    {L"aaa", L"a", L"aa", L"aaaaaa", 3}, // replacement text is not searched again
                    {L"abc", L"", L"x", L"abc", 0},      // empty search text replaces nothing
                    {L"abc", L"b", L"", L"ac", 1},
                    {L"abc", L"zz", L"y", L"abc", 0},
                    {L"", L"a", L"b", L"", 0},
                    {L"abab", L"ab", nullptr, L"", 2},
                };
    for (const Case& c : cases) {
        CStringT s = c.input;
        EXPECT_EQ(s.Replace(c.from, c.to), c.count);
        EXPECT_EQ(s, c.expected);
    }
    CStringT path = L"C:\\a\\b";
    EXPECT_EQ(path.Replace(L'\\', L'/'), 2);
    EXPECT_EQ(path, L"C:/a/b");
}

TEST(BsxStringOps, FindAndCaseAndTokens)
{
    const CStringT s = L"vexarooms://join?email=a@b";
    EXPECT_EQ(s.Find(L"vexarooms"), 0);
    EXPECT_EQ(s.Find(L"email="), 17);
    EXPECT_EQ(s.Find(L"missing"), -1);
    // The start index is included in the search: the letters at 5 and 6 are both "o", and starting
    // at 6 finds the second. A start outside the string, on either side, finds nothing.
    EXPECT_EQ(s.Find(L'o', 6), 6);
    EXPECT_EQ(s.Find(L'o', 99), -1);
    EXPECT_EQ(s.Find(L"a", -1), -1);
    EXPECT_EQ(s.ReverseFind(L'/'), 11);
    EXPECT_EQ(CStringT(L"Zoë Ü").MakeUpper(), L"ZOË Ü");
    EXPECT_EQ(CStringT(L"Zoë Ü").MakeLower(), L"zoë ü");

    const CStringT list = L",a,,b c,";
    // Tokenize moves pos past the token it returns and sets it to -1 when none is left, so pos is
    // tested before the token is used. Runs of separators yield no empty tokens: ",a,,b c," gives
    // a, b and c.
    int pos = 0;
    std::vector<std::wstring> tokens;
    for (CStringT t = list.Tokenize(L", ", pos); pos != -1; t = list.Tokenize(L", ", pos))
        tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST(BsxStringOps, WorksAsStdWstringKeyAndOperand)
{
    // The key type needs both an ordering and a hash, and lookups with a plain literal must find
    // it.
    const CStringT key = L"Key_X";
    std::map<CStringT, int> ordered{{key, 1}};
    std::unordered_map<CStringT, int> hashed{{key, 2}};
    EXPECT_EQ(ordered.at(L"Key_X"), 1);
    EXPECT_EQ(hashed.at(L"Key_X"), 2);
    const std::wstring w = L"w";
    const CStringT joined = key + L"/" + w + L'!';
    EXPECT_EQ(joined, L"Key_X/w!");
    EXPECT_EQ(joined.Left(3), L"Key"); // operator+ keeps the CStringT type
    EXPECT_TRUE(key == L"Key_X");
    EXPECT_EQ(std::wcslen(key), 5u); // passes as a C string
}

TEST(BsxStringNumbers, StringToIntCases)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        int value;
    };
    // The whole text must be a number, apart from spaces around it, and 0x selects hex. 2147483648
    // is one above the int range and fails. U+0661 is a digit in Unicode but not an ASCII one, so
    // it fails too.
    const Case cases[] = {
        {L"42", true, 42},         {L" -7 ", true, -7},   {L"0", true, 0},
        {L"0x1F", true, 31},       {L"", false, 0},       {L"  ", false, 0},
        {L"12a", false, 0},        {L"a12", false, 0},    {L"2147483647", true, 2147483647},
        {L"2147483648", false, 0}, {L"\u0661", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bsx::WideToUtf8(c.text));
        // Starting from -1 shows that a failed parse writes 0 to the output and does not leave it
        // untouched.
        int v = -1;
        EXPECT_EQ(Bsx::StringToInt(std::wstring(c.text), &v), c.ok);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(Bsx::StringToInt(c.text), c.value);
    }
}

TEST(BsxStringNumbers, StringToBoolCases)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        bool value;
    };
    // Words are matched without regard to case or outer spaces, and the row with 2 shows that a
    // number other than 1 can be true too.
    const Case cases[] = {
        {L"true", true, true}, {L"TRUE", true, true},    {L"false", true, false}, {L"1", true, true},
        {L"0", true, false},   {L"yes", true, true},     {L"No", true, false},    {L" on ", true, true},
        {L"", false, false},   {L"maybe", false, false}, {L"2", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bsx::WideToUtf8(c.text));
        bool v = false;
        EXPECT_EQ(Bsx::StringToBool(std::wstring(c.text), &v), c.ok);
        // After a failed parse the output is left unchecked, so callers should go by the return
        // value.
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

} // namespace
