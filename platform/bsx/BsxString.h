#pragma once

// The program's string classes and the UTF-8 <-> wide conversion.
//
// CStringT is wide (wchar_t) because every UI text, key and path of the program is wide, and the
// room SDK boundary takes std::wstring: on Linux wchar_t is 32-bit and holds one UTF-32 code point
// per element, so deriving from std::wstring lets one type serve the UI, the store and the SDK
// without copies. Byte strings (UTF-8 for the SDK and for files) use CStringA.

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>

namespace Bsx {

class CStringT : public std::wstring {
public:
    CStringT() = default;
    CStringT(const wchar_t* s) : std::wstring(s ? s : L"") {}
    CStringT(const wchar_t* s, int length)
        : std::wstring(s ? s : L"", s && length > 0 ? static_cast<size_t>(length) : 0)
    {}
    CStringT(const std::wstring& s) : std::wstring(s) {}
    CStringT(std::wstring&& s) noexcept : std::wstring(std::move(s)) {}
    CStringT(wchar_t ch, int repeat) : std::wstring(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(const wchar_t* s)
    {
        assign(s ? s : L"");
        return *this;
    }
    CStringT& operator=(const std::wstring& s)
    {
        assign(s);
        return *this;
    }
    CStringT& operator=(std::wstring&& s)
    {
        std::wstring::operator=(std::move(s));
        return *this;
    }
    CStringT& operator=(wchar_t ch)
    {
        assign(1, ch);
        return *this;
    }
    ~CStringT() = default;

    // Lets a CStringT go where a C string is expected, as much of the program passes it.
    operator const wchar_t*() const noexcept { return c_str(); }

    [[nodiscard]] int GetLength() const noexcept { return static_cast<int>(size()); }
    [[nodiscard]] bool IsEmpty() const noexcept { return empty(); }
    [[nodiscard]] const wchar_t* GetString() const noexcept { return c_str(); }
    void Empty() noexcept { clear(); }
    [[nodiscard]] wchar_t GetAt(int index) const noexcept;
    void SetAt(int index, wchar_t ch) noexcept;

    // printf-style formatting. As on the original platform, %s and %c in a wide format take wide
    // arguments; %S and %hs take narrow (char*) ones; %I64d/%I64u/%I64x are 64-bit.
    void Format(const wchar_t* format, ...);
    void AppendFormat(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);
    void AppendFormatV(const wchar_t* format, va_list args);

    // Positions are element indexes; -1 means not found.
    [[nodiscard]] int Find(const wchar_t* sub, int start = 0) const noexcept;
    [[nodiscard]] int Find(wchar_t ch, int start = 0) const noexcept;
    [[nodiscard]] int ReverseFind(wchar_t ch) const noexcept;
    [[nodiscard]] int FindOneOf(const wchar_t* chars) const noexcept;

    // <0, 0, >0 like wcscmp. CompareNoCase folds case by Unicode simple case mapping.
    [[nodiscard]] int Compare(const wchar_t* other) const noexcept;
    [[nodiscard]] int CompareNoCase(const wchar_t* other) const noexcept;

    // Out-of-range counts and positions are clamped, never an error.
    [[nodiscard]] CStringT Left(int count) const;
    [[nodiscard]] CStringT Mid(int first) const;
    [[nodiscard]] CStringT Mid(int first, int count) const;
    [[nodiscard]] CStringT Right(int count) const;
    [[nodiscard]] CStringT SpanIncluding(const wchar_t* chars) const;
    [[nodiscard]] CStringT SpanExcluding(const wchar_t* chars) const;
    // Next token after start, skipping leading delimiters; start becomes -1 at the end.
    [[nodiscard]] CStringT Tokenize(const wchar_t* delimiters, int& start) const;

    // Trim without arguments removes white space (space, tab, CR, LF, VT, FF).
    CStringT& Trim();
    CStringT& Trim(wchar_t ch);
    CStringT& Trim(const wchar_t* chars);
    CStringT& TrimLeft();
    CStringT& TrimLeft(wchar_t ch);
    CStringT& TrimLeft(const wchar_t* chars);
    CStringT& TrimRight();
    CStringT& TrimRight(wchar_t ch);
    CStringT& TrimRight(const wchar_t* chars);

    // Returns the number of replacements; an empty old text replaces nothing.
    int Replace(const wchar_t* oldText, const wchar_t* newText);
    int Replace(wchar_t oldCh, wchar_t newCh) noexcept;
    int Remove(wchar_t ch);
    int Insert(int index, const wchar_t* text);
    int Insert(int index, wchar_t ch);
    int Delete(int index, int count = 1);

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();

    // Raw buffer access: GetBuffer makes room for at least minLength elements; ReleaseBuffer sets
    // the length (-1: up to the first NUL).
    wchar_t* GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);
};

CStringT operator+(const CStringT& a, const CStringT& b);
CStringT operator+(const CStringT& a, const wchar_t* b);
CStringT operator+(const wchar_t* a, const CStringT& b);
CStringT operator+(const CStringT& a, const std::wstring& b);
CStringT operator+(const std::wstring& a, const CStringT& b);
CStringT operator+(const CStringT& a, wchar_t b);
CStringT operator+(wchar_t a, const CStringT& b);

class CStringA : public std::string {
public:
    CStringA() = default;
    CStringA(const char* s) : std::string(s ? s : "") {}
    CStringA(const char* s, int length) : std::string(s ? s : "", s && length > 0 ? static_cast<size_t>(length) : 0) {}
    CStringA(const std::string& s) : std::string(s) {}
    CStringA(std::string&& s) noexcept : std::string(std::move(s)) {}
    CStringA(const CStringA&) = default;
    CStringA(CStringA&&) noexcept = default;
    CStringA& operator=(const CStringA&) = default;
    CStringA& operator=(CStringA&&) noexcept = default;
    CStringA& operator=(const char* s)
    {
        assign(s ? s : "");
        return *this;
    }
    CStringA& operator=(const std::string& s)
    {
        assign(s);
        return *this;
    }
    CStringA& operator=(std::string&& s)
    {
        std::string::operator=(std::move(s));
        return *this;
    }
    ~CStringA() = default;

    operator const char*() const noexcept { return c_str(); }

    [[nodiscard]] int GetLength() const noexcept { return static_cast<int>(size()); }
    [[nodiscard]] bool IsEmpty() const noexcept { return empty(); }
    [[nodiscard]] const char* GetString() const noexcept { return c_str(); }
    void Empty() noexcept { clear(); }

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);

    [[nodiscard]] int Find(const char* sub, int start = 0) const noexcept;
    [[nodiscard]] int Find(char ch, int start = 0) const noexcept;
    [[nodiscard]] int ReverseFind(char ch) const noexcept;
    [[nodiscard]] int Compare(const char* other) const noexcept;
    [[nodiscard]] int CompareNoCase(const char* other) const noexcept;
    [[nodiscard]] CStringA Left(int count) const;
    [[nodiscard]] CStringA Mid(int first) const;
    [[nodiscard]] CStringA Mid(int first, int count) const;
    [[nodiscard]] CStringA Right(int count) const;
    CStringA& Trim();
    CStringA& TrimLeft();
    CStringA& TrimRight();
    int Replace(const char* oldText, const char* newText);
    CStringA& MakeUpper();
    CStringA& MakeLower();
};

CStringA operator+(const CStringA& a, const CStringA& b);
CStringA operator+(const CStringA& a, const char* b);
CStringA operator+(const char* a, const CStringA& b);

// UTF-8 <-> wide. Invalid input never fails: each bad byte sequence (or an unpaired surrogate or
// out-of-range value on the wide side) becomes U+FFFD.
[[nodiscard]] std::wstring Utf8ToWide(const std::string& utf8);
[[nodiscard]] std::wstring Utf8ToWide(const char* utf8, size_t length);
[[nodiscard]] std::string WideToUtf8(const std::wstring& wide);
[[nodiscard]] std::string WideToUtf8(const wchar_t* wide, size_t length);

constexpr unsigned int kCodePageUtf8 = 65001;
constexpr unsigned int kCodePageAcp = 0;

// Conversion object from a byte string to wide text, used inline: Bsx::A2BT(item.name).
// Code page 0 (the system's) is UTF-8 here as well: the locale of every supported system is.
class A2BT {
public:
    explicit A2BT(const char* text, [[maybe_unused]] unsigned int codePage = kCodePageUtf8)
        : m_text(text ? Utf8ToWide(std::string(text)) : std::wstring())
    {}
    explicit A2BT(const std::string& text, [[maybe_unused]] unsigned int codePage = kCodePageUtf8)
        : m_text(Utf8ToWide(text))
    {}
    operator const wchar_t*() const noexcept { return m_text.c_str(); }
    operator CStringT() const { return CStringT(m_text); }
    operator std::wstring() const { return m_text; }
    [[nodiscard]] const wchar_t* GetString() const noexcept { return m_text.c_str(); }
    [[nodiscard]] const std::wstring& str() const noexcept { return m_text; }
    [[nodiscard]] int GetLength() const noexcept { return static_cast<int>(m_text.size()); }

private:
    std::wstring m_text;
};

// The reverse: wide text to UTF-8 bytes, Bsx::B2AT(title).
class B2AT {
public:
    explicit B2AT(const wchar_t* text, [[maybe_unused]] unsigned int codePage = kCodePageUtf8)
        : m_text(text ? WideToUtf8(std::wstring(text)) : std::string())
    {}
    explicit B2AT(const std::wstring& text, [[maybe_unused]] unsigned int codePage = kCodePageUtf8)
        : m_text(WideToUtf8(text))
    {}
    operator const char*() const noexcept { return m_text.c_str(); }
    operator CStringA() const { return CStringA(m_text); }
    operator std::string() const { return m_text; }
    [[nodiscard]] const char* GetString() const noexcept { return m_text.c_str(); }
    [[nodiscard]] const std::string& str() const noexcept { return m_text; }
    [[nodiscard]] int GetLength() const noexcept { return static_cast<int>(m_text.size()); }

private:
    std::string m_text;
};

// Text -> number. Leading and trailing white space is allowed, nothing else: "12a" fails.
// The result tells whether the whole text was a number; value is 0 on failure.
// A "0x" prefix reads hexadecimal.
bool StringToInt(const std::wstring& text, int* value);
bool StringToInt(const std::string& text, int* value);
bool StringToInt64(const std::wstring& text, int64_t* value);
bool StringToInt64(const std::string& text, int64_t* value);
bool StringToUInt(const std::wstring& text, unsigned int* value);
bool StringToDouble(const std::wstring& text, double* value);
// Convenience forms returning the value (0 when the text is not a number).
[[nodiscard]] int StringToInt(const std::wstring& text);
[[nodiscard]] int StringToInt(const std::string& text);
[[nodiscard]] int StringToInt(const wchar_t* text);
[[nodiscard]] int StringToInt(const char* text);

// "true"/"false", "yes"/"no", "on"/"off" (any case) and integers (non-zero is true).
// Returns whether the text was understood; value is left unchanged otherwise.
bool StringToBool(const std::wstring& text, bool* value);
bool StringToBool(const std::string& text, bool* value);
// Convenience form: false for anything not understood.
[[nodiscard]] bool StringToBool(const std::wstring& text);

[[nodiscard]] CStringT IntToString(int64_t value);
[[nodiscard]] CStringT UIntToString(uint64_t value);
[[nodiscard]] CStringT DoubleToString(double value);
[[nodiscard]] CStringA IntToStringA(int64_t value);

} // namespace Bsx

template <>
struct std::hash<Bsx::CStringT> {
    size_t operator()(const Bsx::CStringT& s) const noexcept { return std::hash<std::wstring>()(s); }
};

template <>
struct std::hash<Bsx::CStringA> {
    size_t operator()(const Bsx::CStringA& s) const noexcept { return std::hash<std::string>()(s); }
};
