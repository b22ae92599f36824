// Measuring and painting of the owner-drawn menu. All geometry is in logical units of the menu's
// scale; pictures are drawn through IQMUIPicEx, texts with the render engine's pango layouts.

#include <algorithm>

#include "duilib/UIHighContrast.h"
#include "duilib/render/UIRender.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/QMPicture.h"
#include "win/TopLevelWindow.h"

namespace {

using DuiLib::CHighDpi;

// DT_NOPREFIX keeps an ampersand in an item's text as a plain character, and DT_END_ELLIPSIS
// shortens a text wider than its rectangle instead of letting it spill over a picture.
constexpr UINT kTextStyle = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

// Texts are drawn almost opaque, as the menus always drew them.
DWORD TextArgb(COLORREF color)
{
    // A COLORREF holds its bytes as 0x00BBGGRR while the render engine gets 0xAARRGGBB, so red and
    // blue change places: 0x00332211 becomes 0xFE112233.
    return 0xFE000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// Only 1 and 2 are special; 0 and unknown values fall back to the left.
UINT AlignStyle(int align)
{
    if (align == 1)
        return DT_CENTER;
    if (align == 2)
        return DT_RIGHT;
    return DT_LEFT;
}

// An inverted rectangle counts as empty too. LayoutItem leaves a part it has no place for as
// RECT{}, and this is how DrawItem recognises it.
bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

// ----- Layout -------------------------------------------------------------------------------------

int CDrawMenu::GetItemsHeight()
{
    int height = 0;
    for (CDrawMenuItem* item : m_items)
        height += item->m_height;
    return height;
}

// Rows are stacked from the top margin in item order: with a margin of 4 and heights of 30, the
// second row spans 34 to 64. An unknown id leaves the rectangle all zero, and for a repeated id
// the first item wins. The width is whatever UpdateContentWidth stored last.
void CDrawMenu::GetItemRect(RECT& rect, int id)
{
    rect = RECT{};
    int top = m_marginTop;
    for (CDrawMenuItem* item : m_items) {
        if (item->m_id == id) {
            rect = RECT{m_marginLeft, top, m_marginLeft + m_contentWidth, top + item->m_height};
            return;
        }
        top += item->m_height;
    }
}

// The origin is 0,0, so right and bottom double as the menu's width and height; TrackPopup reads
// them that way.
void CDrawMenu::GetMenuRect(RECT& rect)
{
    rect = RECT{0, 0, m_marginLeft + m_contentWidth + m_marginRight, m_marginTop + GetItemsHeight() + m_marginBottom};
}

int CDrawMenu::UpdateContentWidth()
{
    // A fixed width wins outright: nothing is measured and the maximum is not applied.
    if (m_fixedWidth != 0) {
        m_contentWidth = m_fixedWidth;
        return m_contentWidth;
    }
    int widest = 0;
    for (CDrawMenuItem* item : m_items)
        widest = std::max(widest, MeasureItemWidth(item));
    // Zero means no upper limit. Longer texts are then cut with an ellipsis when painted.
    if (m_maxWidth > 0 && widest >= m_maxWidth)
        widest = m_maxWidth;
    m_contentWidth = widest;
    return m_contentWidth;
}

namespace {

// Measuring and painting both take their font from here, so a text is drawn at the size its width
// was computed for.
struct ItemFont {
    DuiLib::TFontInfo font;
    UINT align = DT_LEFT;
};

} // namespace

static ItemFont FontOf(const CDrawMenuItem& item, int menuFontSize, int titleFontSize, int menuAlign, bool centerTitles)
{
    ItemFont f;
    f.font.bold = item.m_bold;
    // The item's own size comes first, then the menu's, then 12: an item with 0 in a menu with 14
    // gets 14. A title replaces all of these with the title size, even its own.
    f.font.size = item.m_fontSize != 0 ? item.m_fontSize : (menuFontSize != 0 ? menuFontSize : 12);
    if (item.m_title)
        f.font.size = titleFontSize;
    // An item alignment of -1 defers to the menu; if that is negative as well, the text goes to
    // the left.
    int align = item.m_alignment != -1 ? item.m_alignment : menuAlign;
    if (align < 0)
        align = 0;
    f.align = AlignStyle(align);
    // Centred titles override any alignment set on the item or the menu.
    if (item.m_title && centerTitles)
        f.align = DT_CENTER;
    return f;
}

int CDrawMenu::MeasureItemWidth(CDrawMenuItem* item)
{
    // Without a window every item measures 0, so the window has to exist before UpdateContentWidth
    // gives a useful result for a menu without a fixed width.
    if (!GetHWND() || item == nullptr)
        return 0;
    // The scale factor is a percentage: 150 becomes 1.5.
    const double scale = GetScaleFactor() / 100.0;
    int width = 0;
    if (!item->m_text.empty()) {
        const ItemFont f = FontOf(*item, m_fontSize, m_titleFontSize, m_textAlign, m_centerTitles);
        // The text is measured at the menu's scale, so the result is in pixels; the 4 spare pixels
        // are added before it is turned back into logical units.
        const SIZE text =
            DuiLib::CRenderEngine::MeasureText(item->m_text, f.font, DT_SINGLELINE | DT_NOPREFIX, 0, scale);
        width += CHighDpi::ToLogic(text.cx + 4, this);
        // The second text shares the row with the first, so its width is added rather than
        // compared.
        if (!item->m_secondText.empty()) {
            const SIZE second =
                DuiLib::CRenderEngine::MeasureText(item->m_secondText, f.font, DT_SINGLELINE | DT_NOPREFIX, 0, scale);
            width += CHighDpi::ToLogic(second.cx + 4, this);
        }
    }
    // Picture sizes count as layout units here and where they are drawn, so an image never runs
    // into its text at any scale.
    if (item->m_leftImagePresent) {
        // Room is kept whenever the image is present, even while m_leftImageShown is off, so texts
        // do not shift when it is switched. A picture that cannot be found takes neither width nor
        // gap.
        if (IQMUIPicEx* picture = FindImage(item->m_leftImageName))
            width += picture->GetWidth() + m_leftImageGap;
    }
    if (item->m_rightImagePresent) {
        if (IQMUIPicEx* picture = FindImage(item->m_rightImageName))
            width += picture->GetWidth() + m_rightImageGap;
    }
    return width + m_leftPadding + m_rightPadding;
}

// Works out where the parts of one row go, in logical units, for DrawItem to paint. Parts that are
// missing stay all zero.
DrawMenuItemLayout CDrawMenu::LayoutItem(int id)
{
    DrawMenuItemLayout layout;
    CDrawMenuItem* item = FindItem(id);
    GetItemRect(layout.item, id);
    if (!item || IsEmpty(layout.item))
        return layout;
    const RECT& r = layout.item;
    if (item->m_leftImagePresent) {
        if (IQMUIPicEx* picture = FindImage(item->m_leftImageName)) {
            const int w = picture->GetWidth();
            const int h = picture->GetHeight();
            // Centres the picture in the row: a row from 10 to 40 and a height of 16 give 10 + 14
            // / 2 = 17. A picture taller than the row sticks out above and below.
            const int top = r.top + (r.bottom - r.top - h) / 2;
            layout.leftImage = RECT{r.left + m_leftPadding, top, r.left + m_leftPadding + w, top + h};
        }
    }
    if (item->m_rightImagePresent) {
        if (IQMUIPicEx* picture = FindImage(item->m_rightImageName)) {
            const int w = picture->GetWidth();
            const int h = picture->GetHeight();
            const int top = r.top + (r.bottom - r.top - h) / 2;
            layout.rightImage = RECT{r.right - m_rightPadding - w, top, r.right - m_rightPadding, top + h};
        }
    }
    // A title's text gets the whole row, without paddings or room for images. The indent is left
    // out for centred titles because it would push them off the middle.
    if (item->m_title) {
        layout.text = r;
        if (!m_centerTitles)
            layout.text.left += m_titleIndent;
        return layout;
    }
    const int leftWidth = layout.leftImage.right - layout.leftImage.left;
    const int rightWidth = layout.rightImage.right - layout.rightImage.left;
    // The gap counts only with an image. With a padding of 10, a gap of 6 and an image 16 wide,
    // the text starts 32 units into the row; without the image it starts at 10.
    const int leftOffset = leftWidth > 0 ? m_leftImageGap + leftWidth : 0;
    const int rightOffset = rightWidth > 0 ? m_rightImageGap + rightWidth : 0;
    layout.text =
        RECT{r.left + m_leftPadding + leftOffset, r.top + 2, r.right - m_rightPadding - rightOffset, r.bottom - 2};
    return layout;
}

// ----- Painting -----------------------------------------------------------------------------------

void CDrawMenu::DrawMenu(cairo_t* dc)
{
    if (dc == nullptr)
        return;
    RECT menu;
    GetMenuRect(menu);
    if (IsEmpty(menu))
        return;
    // In high contrast the background picture and the sink's custom drawing are both skipped,
    // leaving a plain fill and a frame in system colours.
    if (DuiLib::HighContrastSupportAndModeON()) {
        const RECT pixels = CHighDpi::ToPixel(menu, this);
        DuiLib::CRenderEngine::DrawColor(dc, pixels, DuiLib::HighContrastGetColor(2));
        const SIZE client = GetClientSize();
        // The frame is cut to the client area, because a pixel rectangle larger than the window
        // would put its right and bottom edges out of sight.
        const int width = std::min(pixels.right - pixels.left, static_cast<int>(client.cx));
        const int height = std::min(pixels.bottom - pixels.top, static_cast<int>(client.cy));
        const RECT frame{pixels.left, pixels.top, pixels.left + width, pixels.top + height};
        DuiLib::CRenderEngine::DrawRect(dc, frame, CHighDpi::ToPixel(2, this), DuiLib::HighContrastGetColor(5));
    } else {
        if (m_background)
            m_background->Draw(0, dc, menu, false, true, this);
        // The sink draws over the background but under the items, which are painted afterwards.
        if (m_sink)
            m_sink->OnMenuCustomDraw(dc, menu);
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The last item has no successor, so the index test has to come before the lookup.
        const bool nextIsSeparator = i + 1 < m_items.size() && m_items[i + 1]->m_separator;
        DrawItem(m_items[i], dc, i == 0, i + 1 == m_items.size(), nextIsSeparator);
    }
}

void CDrawMenu::DrawItem(CDrawMenuItem* item, cairo_t* dc, bool isFirst, bool isLast, bool nextIsSeparator)
{
    if (item == nullptr || dc == nullptr)
        return;
    // The layout is found by id, not by position, so ids must be unique for each item to land on
    // its own row.
    const DrawMenuItemLayout layout = LayoutItem(item->m_id);
    const RECT& r = layout.item;
    if (IsEmpty(r))
        return;
    if (item->m_separator) {
        // A divider that closes the menu divides nothing: drawn, it would lie on the menu's frame.
        if (m_separatorPicture && !isLast)
            m_separatorPicture->Draw(0, dc, r, false, true, this);
        return;
    }
    if (!item->m_hot) {
        if (m_itemPicture)
            m_itemPicture->Draw(0, dc, r, false, true, this);
    } else if (!m_hoverTop && !m_hoverBottom) {
        if (m_hoverPicture)
            m_hoverPicture->Draw(0, dc, r, false, true, this);
    } else {
        RECT middle = r;
        // The cap is as high as the picture's corner on that side, or the whole picture if it has
        // none: a corner of 8 gives 8, a corner of 0 in a picture 12 high gives 12.
        const auto capHeight = [](IQMUIPicEx* cap, bool top) {
            int l = 0, t = 0, rr = 0, b = 0;
            cap->GetCorners(l, t, rr, b);
            const int corner = top ? t : b;
            return corner > 0 ? corner : cap->GetHeight();
        };
        // Only the first and last rows get caps, and a menu of one item gets both. The middle
        // shrinks by each cap so that translucent pictures do not overlap: a row from 0 to 40 with
        // a top cap of 8 leaves 8 to 40.
        if (isFirst && m_hoverTop) {
            const RECT cap{r.left, r.top, r.right, r.top + capHeight(m_hoverTop, true)};
            m_hoverTop->Draw(0, dc, cap, false, true, this);
            middle.top = cap.bottom;
        }
        if (isLast && m_hoverBottom) {
            const RECT cap{r.left, r.bottom - capHeight(m_hoverBottom, false), r.right, r.bottom};
            m_hoverBottom->Draw(0, dc, cap, false, true, this);
            middle.bottom = cap.top;
        }
        if (m_hoverPicture)
            m_hoverPicture->Draw(0, dc, middle, false, true, this);
    }
    if (!IsEmpty(layout.leftImage) && item->m_leftImageShown) {
        if (IQMUIPicEx* picture = FindImage(item->m_leftImageName)) {
            // A checked item shows the same frame as a highlighted one.
            const int index = item->m_hot || item->m_checked ? item->m_leftIndexHot : item->m_leftIndexNormal;
            picture->DrawWithGdiPlus(index, dc, layout.leftImage, false, this);
        }
    }
    if (!IsEmpty(layout.rightImage)) {
        // The index is doubled, so only even frames are used: m_rightIndex 3 draws frame 6.
        if (IQMUIPicEx* picture = FindImage(item->m_rightImageName))
            picture->DrawWithGdiPlus(2 * item->m_rightIndex, dc, layout.rightImage, false, this);
    }
    if (item->m_text.empty())
        return;
    // The thin line under a row is left out where something else already marks the edge: at the
    // end of the menu, before a divider, and under the highlight.
    if (m_separatorWidth > 0 && !isLast && !nextIsSeparator && !item->m_hot) {
        const RECT pixels = CHighDpi::ToPixel(r, this);
        const int width = CHighDpi::ToPixel(m_separatorWidth, this);
        const RECT line{pixels.left, pixels.bottom - width, pixels.right, pixels.bottom};
        DuiLib::CRenderEngine::DrawColor(dc, line, TextArgb(m_separatorColor));
    }
    const ItemFont f = FontOf(*item, m_fontSize, m_titleFontSize, m_textAlign, m_centerTitles);
    const double scale = GetScaleFactor() / 100.0;
    RECT textRect = CHighDpi::ToPixel(layout.text, this);
    if (!item->m_secondText.empty()) {
        // Disabled beats hot, and hot beats normal. m_customColors decides whether the item's set
        // or the menu's supplies the colour.
        const COLORREF color = item->m_disabled ? (item->m_customColors ? item->m_secondDisabled : m_secondDisabled)
                               : item->m_hot    ? (item->m_customColors ? item->m_secondHot : m_secondHovered)
                                                : (item->m_customColors ? item->m_secondNormal : m_secondNormal);
        const SIZE second = DuiLib::CRenderEngine::MeasureText(item->m_secondText, f.font, DT_SINGLELINE | DT_NOPREFIX,
                                                               textRect.right - textRect.left, scale);
        // The second text is drawn first, flush right in the full rectangle. Its width is then
        // taken off so that the main text ends before it: 10 to 200 with a second text of 40
        // leaves 10 to 160.
        DuiLib::CRenderEngine::DrawText(dc, textRect, item->m_secondText, TextArgb(color), f.font,
                                        kTextStyle | DT_RIGHT, scale);
        textRect.right -= second.cx;
    }
    // Titles keep this colour whatever their state or custom colours.
    COLORREF color = m_titleColor;
    if (!item->m_title) {
        color = item->m_disabled ? (item->m_customColors ? item->m_textDisabled : m_textDisabled)
                : item->m_hot    ? (item->m_customColors ? item->m_textHot : m_textHovered)
                                 : (item->m_customColors ? item->m_textNormal : m_textNormal);
    }
    DuiLib::CRenderEngine::DrawText(dc, textRect, item->m_text, TextArgb(color), f.font, kTextStyle | f.align, scale);
}

// Repaints the whole menu and presents it; there is no partial update, so each highlight change
// comes through here.
void CDrawMenu::PaintWindow()
{
    win::TopLevelWindow* window = GetTopLevelWindow();
    if (!GetHWND() || window == nullptr)
        return;
    win::Surface pixels = window->LockSurface();
    if (!pixels.IsValid())
        return;
    // Cairo draws straight into the window's pixels and keeps no copy, so the surface must not
    // outlive the lock.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data, CAIRO_FORMAT_ARGB32, pixels.width,
                                                                   pixels.height, pixels.stride);
    cairo_t* cr = cairo_create(surface);
    // Clearing to transparent removes the previous frame, which would show through translucent
    // parts. The operator must go back to OVER before anything is drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (m_layered) {
        // A layered menu is composed whole, then laid over what is below at its own alpha.
        cairo_push_group(cr);
        DrawMenu(cr);
        cairo_pop_group_to_source(cr);
        // Fading the finished group once keeps overlapping pictures from showing through each
        // other. An alpha of 204 gives 0.8.
        cairo_paint_with_alpha(cr, m_alpha / 255.0);
    } else {
        DrawMenu(cr);
    }
    cairo_destroy(cr);
    // Cairo's pending drawing has to reach the pixels before the window presents them.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    window->Present(nullptr);
}
