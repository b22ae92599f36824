#include "support/TextFit.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "bsx/BsxString.h"
#include "duilib/UIContainer.h"
#include "duilib/UIEdit.h"
#include "duilib/UILabel.h"
#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"
#include "reslib/UnknownStrings.h"
#include "reslib/reslib.h"

namespace qbt_test {
namespace {

using DuiLib::CControlUI;

std::vector<std::wstring>& TextFitOutsideTexts()
{
    static std::vector<std::wstring> texts;
    return texts;
}

bool TextFitFromOutside(const std::wstring& word)
{
    for (const std::wstring& text : TextFitOutsideTexts()) {
        if (text.find(word) != std::wstring::npos)
            return true;
    }
    return false;
}

// Pango rounds each run to whole pixels; a pixel either way is not a clipped text.
constexpr int kTextFitSlack = 1;

bool TextFitShownOnScreen(CControlUI* control)
{
    for (CControlUI* each = control; each; each = each->GetParent()) {
        if (!each->IsVisible())
            return false;
    }
    return true;
}

bool TextFitIsIdeographic(wchar_t c)
{
    return c >= 0x2E80;
}

// The words of a wrapped text, each with the hyphen, slash or dot after which a line may end
// (names and addresses break there); a word that one line cannot hold is broken mid-way.
std::vector<std::wstring> TextFitWordsOf(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring word;
    bool ideographic = false;
    for (const wchar_t c : text + L" ") {
        const bool breaksAfter = c == L'-' || c == L'/' || c == L'@' || c == L'.' || c == L'_';
        if (c == L' ' || c == L'\n' || c == L'\t' || breaksAfter) {
            if (breaksAfter)
                word += c;
            if (!word.empty() && !ideographic)
                words.push_back(word);
            word.clear();
            ideographic = false;
            continue;
        }
        ideographic = ideographic || TextFitIsIdeographic(c);
        word += c;
    }
    return words;
}

// The size of the whole text of a label as its style lays it out, without the end ellipsis that
// would cut it.
SIZE TextFitMeasureWhole(DuiLib::CLabelUI* label, int maxWidth)
{
    DuiLib::CLabelUI whole;
    whole.SetManager(label->GetManager(), nullptr, false);
    whole.SetFont(label->GetFont());
    whole.SetTextStyle(label->GetTextStyle() & ~static_cast<UINT>(DT_END_ELLIPSIS));
    whole.SetShowHtml(label->IsShowHtml());
    whole.SetText(label->GetText());
    return whole.MeasureTextPixels(maxWidth);
}

void TextFitCheck(DuiLib::CLabelUI* label, bool ellipsizedToo, std::vector<TextOverflow>& out)
{
    const std::wstring text = label->GetText();
    if (text.empty())
        return;
    const UINT style = label->GetTextStyle();
    const bool ellipsized = (style & DT_END_ELLIPSIS) != 0;
    if (ellipsized && !ellipsizedToo)
        return;
    RECT box = label->GetPos();
    const RECT padding = label->GetTextPadding();
    box.left += label->Scaled(padding.left);
    box.top += label->Scaled(padding.top);
    box.right -= label->Scaled(padding.right);
    box.bottom -= label->Scaled(padding.bottom);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (width <= 0 || height <= 0)
        return; // collapsed: nothing is drawn, so nothing is cut
    const std::wstring name = label->GetName().empty() ? std::wstring(label->GetClass()) : label->GetName();
    const bool wraps = (style & DT_WORDBREAK) && !(style & DT_SINGLELINE);
    // An ellipsis is drawn where the text is cut: measured without it, as the whole text.
    const SIZE needed =
        ellipsized ? TextFitMeasureWhole(label, wraps ? width : 0) : label->MeasureTextPixels(wraps ? width : 0);
    if (!wraps && needed.cx > width + kTextFitSlack)
        out.push_back({name, text, "too wide", static_cast<int>(needed.cx), width, ellipsized});
    // A line's box includes the font's line gap, which a tall face (CJK) has more of than a
    // label of one line leaves: only a line or more beyond the box is a text cut off.
    DuiLib::CLabelUI line;
    line.SetManager(label->GetManager(), nullptr, false);
    line.SetFont(label->GetFont());
    line.SetTextStyle(DT_SINGLELINE);
    line.SetShowHtml(label->IsShowHtml());
    line.SetText(text);
    const int lineHeight = static_cast<int>(line.MeasureTextPixels(0).cy);
    if (needed.cy > height + std::max(kTextFitSlack, lineHeight / 2))
        out.push_back({name, text, "too tall", static_cast<int>(needed.cy), height, ellipsized});
    if (!wraps || label->IsShowHtml())
        return;
    // Measured as a one-line label of the same font, each word must fit the box's width.
    for (const std::wstring& word : TextFitWordsOf(text)) {
        DuiLib::CLabelUI probe;
        probe.SetManager(label->GetManager(), nullptr, false);
        probe.SetFont(label->GetFont());
        probe.SetTextStyle(DT_SINGLELINE);
        probe.SetText(word);
        const SIZE one = probe.MeasureTextPixels(0);
        if (one.cx > width + kTextFitSlack && !TextFitFromOutside(word)) {
            out.push_back({name, text, "word broken", static_cast<int>(one.cx), width, ellipsized});
            break;
        }
    }
}

void TextFitWalk(CControlUI* control, bool ellipsizedToo, std::vector<TextOverflow>& out)
{
    if (!control || !control->IsVisible())
        return;
    if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(control); label && !dynamic_cast<DuiLib::CEditUI*>(control))
        TextFitCheck(label, ellipsizedToo, out);
    if (auto* container = dynamic_cast<DuiLib::IContainerUI*>(control)) {
        for (int i = 0; i < container->GetCount(); ++i)
            TextFitWalk(container->GetItemAt(i), ellipsizedToo, out);
    }
}

} // namespace

std::vector<TextOverflow> FindTextOverflows(DuiLib::CControlUI* root, bool ellipsizedToo)
{
    std::vector<TextOverflow> out;
    if (root && TextFitShownOnScreen(root))
        TextFitWalk(root, ellipsizedToo, out);
    return out;
}

std::vector<TextOverflow> FindTextOverflowsEverywhere(bool ellipsizedToo)
{
    std::vector<TextOverflow> out;
    for (DuiLib::CPaintManagerUI* manager : DuiLib::CPaintManagerUI::GetPaintManagers()) {
        std::vector<TextOverflow> found = FindTextOverflows(manager->GetRoot(), ellipsizedToo);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

TextFitOutsideText::TextFitOutsideText(std::wstring text) : m_text(std::move(text))
{
    TextFitOutsideTexts().push_back(m_text);
}

TextFitOutsideText::~TextFitOutsideText()
{
    std::vector<std::wstring>& texts = TextFitOutsideTexts();
    const auto it = std::find(texts.begin(), texts.end(), m_text);
    if (it != texts.end())
        texts.erase(it);
}

std::string DescribeOverflows(const std::vector<TextOverflow>& overflows)
{
    std::ostringstream out;
    for (const TextOverflow& each : overflows) {
        out << Bsx::WideToUtf8(each.control) << ": \"" << Bsx::WideToUtf8(each.text) << "\" " << each.what << ", needs "
            << each.needed << " px of " << each.available << "\n";
    }
    return out.str();
}

void ExpectShownTextsFit(const std::string& picture)
{
    const std::vector<TextOverflow> overflows = FindTextOverflowsEverywhere();
    EXPECT_TRUE(overflows.empty()) << picture << ": texts that do not fit\n" << DescribeOverflows(overflows);
    std::string unknown;
    for (const unsigned int id : TakeUnknownStringIds())
        unknown += (unknown.empty() ? "" : ", ") + std::to_string(id);
    EXPECT_TRUE(unknown.empty()) << picture << ": string ids that no table has: " << unknown;
}

} // namespace qbt_test
