/*
 * Runs a popup menu of text rows on a tooltip picture whose arrow points down at the spot it was
 * opened for. CreateMenu comes first, because it ties the drawing menu to its parent window and to
 * this object; items and the show follow. From then on the menu calls back here: OnMenuCustomDraw
 * paints the background, and OnMenuAction passes the chosen id to the sink if one is set.
 */
#include "ui/framework/CommonPopupMenu.h"

namespace {

// The tooltip background is cut in three bands: the two sides keep their rounded corners and the
// middle band carries the arrow, always at the centre.
constexpr int kBitmapWidth = 330;
constexpr int kBitmapHeight = 338;
constexpr int kArrowLeft = 135;
constexpr int kArrowRight = 195;
constexpr int kArrowWidth = kArrowRight - kArrowLeft;

} // namespace

CommonPopupMenu::CommonPopupMenu() : m_menu(std::make_unique<CDrawMenuCustomize>())
{
    CreateStreamFromResource(nullptr, L"ToolTipBottom.png", L"REVIRADAVAZ", m_background);
}

CommonPopupMenu::~CommonPopupMenu()
{
    // The menu draws with m_background through this object, so it goes first, while the picture is
    // still loaded.
    m_menu->DestroyMenu();
    m_background.Free();
}

bool CommonPopupMenu::CreateMenu(HWND parent)
{
    m_parent = parent;
    if (!win::IsWindow(parent))
        return false;
    InitPlainTextMenu(*m_menu, parent, this);
    return true;
}

void CommonPopupMenu::AppendItem(int id, const Bsx::CStringT& text)
{
    // Each item but the first brings a separator above it, numbered with the item's id plus 1000:
    // items 1, 2 and 3 give the rows 1, 1002, 2, 1003, 3. Item ids must therefore not lie 1000
    // apart.
    if (m_menu->GetItemCount() > 0)
        m_menu->AddItem(id + kSeparatorIdOffset, L"", L"", 0, 0, true, 1, 0, L"", L"");
    m_menu->AddItem(id, text, L"", 0, 0, false, kItemHeight, 0, L"", L"");
}

void CommonPopupMenu::ShowMenuAt(POINT point)
{
    // Measured on the first show only and then kept, so the items have to be appended before it.
    if (m_menuWidth == 0) {
        m_menuWidth = m_menu->UpdateContentWidth();
        if (m_menuWidth < kMinimumWidth) {
            m_menu->SetFixedWidth(kMinimumWidth);
            m_menuWidth = kMinimumWidth;
        }
    }
    RECT rect;
    m_menu->GetMenuRect(rect);
    // Half the width to the left and the full height up: at a width of 140, a point at x 500 puts
    // the left edge at 430.
    m_menu->TrackPopup(m_parent, POINT{point.x - m_menuWidth / 2, point.y - rect.bottom}, false, false, 0, false, false,
                       nullptr);
}

void CommonPopupMenu::OnMenuAction(int id)
{
    if (m_sink)
        m_sink->OnCommonPopupMenuItemClicked(id);
}

void CommonPopupMenu::OnMenuCustomDraw(cairo_t* dc, const RECT& rect)
{
    DrawTooltipBackground(m_background, *m_menu, dc, rect);
}

void CommonPopupMenu::DrawTooltipBackground(const QMBitmapSlot& background, IDrawMenu& menu, cairo_t* dc,
                                            const RECT& rect)
{
    DrawBottomArrowTooltip(background, menu.GetScalable(), dc, rect, kBitmapWidth, kBitmapHeight);
}

void DrawBottomArrowTooltip(const QMBitmapSlot& picture, DuiLib::IScalable* scale, cairo_t* dc, const RECT& rect,
                            int sourceRight, int sourceBottom)
{
    if (dc == nullptr || rect.right <= rect.left || rect.bottom <= rect.top || !picture.IsLoaded())
        return;
    const RECT px = DuiLib::CHighDpi::ToPixel(rect, scale);
    // The arrow band keeps its 60 pixels at any scale and the sides share the rest: a rectangle
    // from 0 to 300 pixels gives a = 120 and the bands 0 to 120, 120 to 180 and 180 to 300.
    const int a = px.left + (px.right - px.left - kArrowWidth) / 2;
    const auto logical = [scale](RECT r) { return DuiLib::CHighDpi::ToLogic(r, scale); };
    // Corners are in the bitmap's pixels; the destination goes back to layout units for the draw.
    CQMPicture::DrawToDC(picture, dc, 40, 40, 10, 50, false, scale, logical({px.left, px.top, a, px.bottom}),
                         RECT{0, 0, kArrowLeft, sourceBottom});
    CQMPicture::DrawToDC(picture, dc, 10, 40, 10, 50, false, scale, logical({a, px.top, a + kArrowWidth, px.bottom}),
                         RECT{kArrowLeft, 0, kArrowRight, sourceBottom});
    CQMPicture::DrawToDC(picture, dc, 10, 40, 40, 50, false, scale,
                         logical({a + kArrowWidth, px.top, px.right, px.bottom}),
                         RECT{kArrowRight, 0, sourceRight, sourceBottom});
}
