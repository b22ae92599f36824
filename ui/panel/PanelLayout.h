#pragma once

// Window-relative sizes of the panel pages: fractions of the main window's width or height by
// orientation (landscape when wider than high), in double precision, truncated toward zero.

namespace PanelLayout {

struct WindowSize {
    bool valid{false};
    int width{0};
    int height{0};
};
// The main window's size in layout units; not valid without a main window.
[[nodiscard]] WindowSize MainWindowSize();

struct PanelMetrics {
    int topHeight{0};
    int columnWidth{0};
    int left{0};
    int right{0};
    int statusInset{0};
    int reserveInset{0};
    int nameWidth{0};
};
[[nodiscard]] PanelMetrics ForPanel(int width, int height);
[[nodiscard]] int ColumnWidth(int width, int height);
// The booking page's time-line width.
[[nodiscard]] int TimeLineWidth(int width, int height);

} // namespace PanelLayout
