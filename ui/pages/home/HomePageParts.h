#pragma once

// Small steps every home page repeats: building its layout into itself, finding its controls,
// giving a label its text together with its spoken name, reading texts of the resource module,
// measuring a text in a control's font, and the main window's size.

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"

#include <functional>
#include <string>

namespace home_ui {

// Builds layout `layoutId` into `parent` (which then owns the tree); false when it is missing.
bool BuildLayout(unsigned int layoutId, DuiLib::CControlUI* parent, DuiLib::CPaintManagerUI* paintManager,
                 DuiLib::IDialogBuilderCallback* owner);

// The text and the same text as the control's accessible name; nothing without a control.
void SetTextAndName(DuiLib::CControlUI* control, const std::wstring& text);
[[nodiscard]] Bsx::CStringT Text(unsigned int id);
// String `id` with its one "%s" replaced by `argument` (no other conversion is touched, so an
// outside text cannot reach a format parser).
[[nodiscard]] Bsx::CStringT Format(unsigned int id, const std::wstring& argument);
// Width of `text` drawn with the control's font and text style (0 for an empty text).
[[nodiscard]] int TextWidth(const DuiLib::CControlUI* control, const std::wstring& text);
[[nodiscard]] int TextHeight(const DuiLib::CControlUI* control, const std::wstring& text);
// The main window's rectangle in high-DPI pixels; false (and 1920x1080) when it cannot be read.
bool WindowSize(int& width, int& height);
// The standard click test of the page handlers.
[[nodiscard]] inline bool IsClick(const DuiLib::TNotifyUI* msg)
{
    return msg && msg->sType == L"click";
}

} // namespace home_ui

namespace home_ui {

// Runs `action` as the UI library runs a control's handler: a page that the action removes (its
// own page among them) is destroyed only after the action returned. Timer and notification
// handlers that may take their page down go through here; the caller must return right after.
void RunInDispatch(DuiLib::CPaintManagerUI* manager, const std::function<void()>& action);

} // namespace home_ui
