#pragma once

// The text markup of labels, buttons and texts that show HTML: "<f N>...</f>" draws a run in font
// N of the paint manager's font table, "<n>" breaks the line. Runs may nest ("</f>" goes back to
// the font around it); an unclosed run lasts to the end. Any other tag is dropped, and a '<'
// without a closing '>' is text.

#include "duilib/render/UIRender.h"

#include <functional>
#include <string>
#include <vector>

namespace DuiLib {

// The runs of a marked-up text, in order; a run without a font index is in the control's own font.
// fontOf resolves an index to its font (may be empty: the runs then carry only their index).
[[nodiscard]] std::vector<TTextSpan> ParseTextMarkup(const std::wstring& markup,
                                                     const std::function<TFontInfo(int)>& fontOf = {});

// The text without its markup, line breaks kept ("<n>" as '\n').
[[nodiscard]] std::wstring PlainTextOfMarkup(const std::wstring& markup);

} // namespace DuiLib
