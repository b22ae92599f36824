#pragma once

// Texts that need more room than their control gives them, found by measuring each visible text
// control's text with its own font, style and scale, as the page draws it. The picture tests run
// it on every state they save, so a longer wording in another language shows up as a failure
// instead of a clipped word in a picture nobody opens.

#include <string>
#include <vector>

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
} // namespace DuiLib

namespace qbt_test {

struct TextOverflow {
    std::wstring control; // the control's name, or its class when it has none
    std::wstring text;
    std::string what; // "too wide", "too tall" or "word broken"
    int needed{0};
    int available{0};
    bool ellipsized{false}; // its style ends it with an ellipsis where it is cut
};

// Every visible text control under root (root included) whose text does not fit its text box.
// Texts whose style ends them with an ellipsis are allowed to be cut, unless ellipsizedToo asks
// for them as well (each marked as ellipsized).
[[nodiscard]] std::vector<TextOverflow> FindTextOverflows(DuiLib::CControlUI* root, bool ellipsizedToo = false);

// The same over the roots of every paint manager that has one.
[[nodiscard]] std::vector<TextOverflow> FindTextOverflowsEverywhere(bool ellipsizedToo = false);

// People's names, addresses and other texts that come from outside the tables: while one of these
// lives, a word of such a text may wrap mid-way, since no wording can make it shorter.
class TextFitOutsideText {
public:
    explicit TextFitOutsideText(std::wstring text);
    ~TextFitOutsideText();
    TextFitOutsideText(const TextFitOutsideText&) = delete;
    TextFitOutsideText& operator=(const TextFitOutsideText&) = delete;

private:
    std::wstring m_text;
};

// A line per overflow, for a test's failure message.
[[nodiscard]] std::string DescribeOverflows(const std::vector<TextOverflow>& overflows);

// What every picture test asserts of the screen it saves as `picture`: each text fits its control,
// and no page asked for a string id that no table has (it would show an empty text).
void ExpectShownTextsFit(const std::string& picture);

} // namespace qbt_test
