#pragma once

// What the room set-up pages share: their colours and sizes, the back area sized to its text,
// the clear buttons placed in their boxes, the keyboard spacer, the case-insensitive name match,
// and the one way every set-up page signs out (behind the lock passcode when the room has one).

#include <string>

#include "duilib/UIlib.h"

namespace setup_ui {

inline constexpr DWORD kNextEnabledColour = 0xFF2E8CFF;
inline constexpr DWORD kNextDisabledColour = 0x662E8CFF;
inline constexpr DWORD kChosenRowColour = 0xFF2D9BFF;
inline constexpr int kRowHeight = 77;
inline constexpr DWORD kRichEditNotifyBits = 0x20001;
inline constexpr int kTipSeconds = 2;
inline constexpr int kWaitSeconds = 20;

[[nodiscard]] std::wstring Text(unsigned int stringId);
// The list column and the boxes: 480/1024 of the window width, truncated.
[[nodiscard]] constexpr int ColumnWidth(int windowWidth)
{
    return windowWidth * 480 / 1024;
}
[[nodiscard]] int WindowWidth();
[[nodiscard]] int WindowHeight();

// A button's text and accessible name, the button widened to fit it when the layout's width is short.
void SetButtonText(DuiLib::CControlUI* button, const std::wstring& text);
// Text and accessible name of a control; nothing for a null control.
void SetTextAndName(DuiLib::CControlUI* control, const std::wstring& text);
// The back area: the label shows `text`; when its measured width w is above 0 the label becomes
// w + labelExtra wide and the area w + areaExtra.
void SizeBackArea(DuiLib::CControlUI* label, DuiLib::CControlUI* area, const std::wstring& text, int labelExtra,
                  int areaExtra);
// The next button of a box: enabled and #FF2E8CFF, or disabled and #662E8CFF.
void SetNextEnabled(DuiLib::CControlUI* next, bool enabled);
// The clear button inside a name box centred in the window: 22 x 22 at the box's right end.
[[nodiscard]] RECT BoxClearRect(int windowWidth, int boxWidth);
void PlaceFloating(DuiLib::CControlUI* control, RECT rect);
// The text clear button at the right end of a search bar of width `barWidth`.
[[nodiscard]] RECT SearchClearRect(int barWidth, SIZE text);
// The spacer under a list: room for the on-screen keyboard while it is up (a = 1), else 40.
[[nodiscard]] int KeyboardSpacerHeight(int notificationValue);
[[nodiscard]] SIZE Measure(const DuiLib::CControlUI* control, const std::wstring& text);

// The search box of a set-up list: change and mouse events on, its prompt; then the focus and
// release events: the keyboard comes with the focus and a release, the clear button with the
// focus and goes with it when the box is empty.
void PrepareSearchBox(DuiLib::CRichEditUI* search);
void OnSearchBoxEvent(const DuiLib::TEventUI& event, DuiLib::CRichEditUI* search, DuiLib::CControlUI* clear);
// The search bar's clear button: its text measured and placed at the right end of the column.
void PlaceSearchClear(DuiLib::CControlUI* clear, int columnWidth);

[[nodiscard]] std::wstring Lower(std::wstring text);
// Whether `name` (UTF-8) holds `search` (wide) anywhere, both lower-cased; an empty search matches.
[[nodiscard]] bool NameContains(const std::string& name, const std::wstring& search);
[[nodiscard]] bool IsClick(const DuiLib::TNotifyUI* msg);

// The usual sign-out: notification SignOut, answered by the main window from the message loop.
void PostSignOut();

void ShowTip(unsigned int stringId);
void CloseKeyboard();

} // namespace setup_ui
