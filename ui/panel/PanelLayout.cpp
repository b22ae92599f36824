/*
 * Turns the main window's size into the pixel sizes the panel pages lay themselves out with.
 * Callers take MainWindowSize, check its valid flag, and pass width and height on to the other
 * functions; a square window counts as portrait.
 */
#include "ui/panel/PanelLayout.h"

#include "duilib/UIHighDpi.h"
#include "ui/framework/MainWindow.h"

namespace PanelLayout {

namespace {
int Fraction(int value, double fraction)
{
    // The cast drops the fraction: a landscape width of 1280 gives a column of 352, not 352.5.
    return static_cast<int>(value * fraction);
}
} // namespace

WindowSize MainWindowSize()
{
    WindowSize size;
    MainWindow* window = MainWindow::GetInstance();
    if (!window || !window->GetHWND())
        return size;
    RECT rc{};
    // On failure the size goes back as built, zero and not valid.
    if (!DuiLib::CHighDpi::GetWindowRectHdpi(window->GetHWND(), &rc))
        return size;
    size.width = rc.right - rc.left;
    size.height = rc.bottom - rc.top;
    size.valid = size.width > 0 && size.height > 0;
    return size;
}

int ColumnWidth(int width, int height)
{
    return Fraction(width, width > height ? 0.275390625 : 0.2604166666666667);
}

int TimeLineWidth(int width, int height)
{
    return Fraction(width, width > height ? 0.4140625 : 0.4427083333333333);
}

PanelMetrics ForPanel(int width, int height)
{
    const bool landscape = width > height;
    PanelMetrics m;
    m.topHeight = Fraction(height, landscape ? 0.11458333333333333 : 0.1953125);
    m.columnWidth = ColumnWidth(width, height);
    m.left = landscape ? 60 : 30;
    m.right = landscape ? 50 : 36;
    m.statusInset = Fraction(width, landscape ? 0.068359375 : 0.078125);
    m.reserveInset = Fraction(width, landscape ? 0.048828125 : 0.052083333333333336);
    // The name gets what the margins and the column leave: at 1024 x 768 that is 1024 - 50 - 60 -
    // 282 = 632.
    m.nameWidth = width - m.right - m.left - m.columnWidth;
    return m;
}

} // namespace PanelLayout
