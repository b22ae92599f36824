#pragma once

// What the device pages and their rows share: the two colour schemes (light inside a meeting,
// dark on the settings home page), the sizes of list rows and the sub-page width rule.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"

namespace settings {

constexpr int kRowHeight = 81;
constexpr int kLastRowHeight = 80;
constexpr int kSelectedFont = 15;

struct Palette {
    DWORD pageBackground;
    DWORD pageBackground2;
    DWORD sectionBackground;
    DWORD pageSeparator;
    DWORD rowSeparator;
    DWORD heading;
    DWORD text;
    DWORD lockedText;
    const wchar_t* tick;
};

inline constexpr Palette kLight{0xFFEFEFF4, 0,          0xFFFFFFFF,
                                0xFFD5D4D9, 0xFFF3F3F4, 0xFF969696,
                                0xFF000000, 0x7F000000, L"res='settings_blue_tick.png' restype='REVIRADAVAZ' "};
inline constexpr Palette kDark{0xFF113754, 0xFF2A70A6, 0x1AFFFFFF,
                               0xFF456580, 0xFF456580, 0xFFFFFFFF,
                               0xFFFFFFFF, 0x7FFFFFFF, L"res='settings_white_tick.png' restype='REVIRADAVAZ' "};

// In a meeting the pages are shown in the in-meeting settings dialog on a light background.
[[nodiscard]] bool InMeeting();

// The content column outside a meeting: five sixths of half the host's width, truncated.
[[nodiscard]] inline int ColumnWidth(int hostWidth)
{
    return static_cast<int>((hostWidth / 2) * 0.8333333333333334);
}

// The main window's height in pixels (0 without a window).
[[nodiscard]] int MainWindowHeight();
[[nodiscard]] int MainWindowWidth();

// A named control of the page, of the wanted class (null when absent or of another class).
inline void Show(DuiLib::CControlUI* control, bool show)
{
    if (control)
        control->SetVisible(show);
}

// The device's text shown to people (UTF-8 from the room).
[[nodiscard]] inline Bsx::CStringT Wide(const std::string& text)
{
    return Bsx::Utf8ToWide(text);
}

// The side columns and widths of a device page: in a meeting one column as wide as the host (the
// list holder takes it), otherwise side columns and the content column, the list holder and the
// extra controls five sixths of half the host. Nothing is sized while the width is unknown (0).
void ApplyPageWidths(int hostWidth, DuiLib::CControlUI* left, DuiLib::CControlUI* right, DuiLib::CControlUI* listHolder,
                     std::initializer_list<DuiLib::CControlUI*> columnControls);

// The colours a device row takes by meeting and lock: a white row in a meeting, the names dimmed
// while locked, the separator and the tick of the scheme.
void ColourRow(DuiLib::CControlUI* root, std::initializer_list<DuiLib::CLabelUI*> names, DuiLib::CControlUI* separator,
               DuiLib::CControlUI* tick);

} // namespace settings
