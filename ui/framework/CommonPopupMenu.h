#pragma once

// The settings pages' small popup menu: text items separated by lines, standing centred above a
// point on a tooltip-style background with an arrow. The owner page keeps one for its lifetime
// and hears the choice through ICommonPopupMenuSink.

#include <memory>

#include "ui/framework/DrawMenu.h"
#include "ui/framework/QMPicture.h"

class ICommonPopupMenuSink {
public:
    virtual void OnCommonPopupMenuItemClicked(int id) = 0;

protected:
    virtual ~ICommonPopupMenuSink() = default;
};

// The tooltip background with its arrow under the middle, cut in three bands so that the sides
// keep their rounded corners and the arrow stays centred whatever the menu's width; the source
// picture is sourceRight by sourceBottom pixels with its arrow in columns 135 to 195.
void DrawBottomArrowTooltip(const QMBitmapSlot& picture, DuiLib::IScalable* scale, cairo_t* dc, const RECT& rect,
                            int sourceRight, int sourceBottom);

class CommonPopupMenu final : public IDrawMenuSink {
public:
    static constexpr int kMinimumWidth = 140;
    static constexpr int kItemHeight = 40;
    static constexpr int kSeparatorIdOffset = 1000;

    CommonPopupMenu();
    ~CommonPopupMenu() override;
    CommonPopupMenu(const CommonPopupMenu&) = delete;
    CommonPopupMenu& operator=(const CommonPopupMenu&) = delete;

    // False (nothing made) when parent is not a window.
    bool CreateMenu(HWND parent);
    void SetSink(ICommonPopupMenuSink* sink) { m_sink = sink; }
    void AppendItem(int id, const Bsx::CStringT& text);
    // Pops the menu up centred above a screen point (layout units).
    void ShowMenuAt(POINT point);

    void OnMenuAction(int id) override;
    void OnMenuCustomDraw(cairo_t* dc, const RECT& rect) override;
    // The tooltip background ("ToolTipBottom.png") on a menu's rectangle, cut in three bands so
    // that the arrow stays at the centre; the language menu draws its background the same way.
    static void DrawTooltipBackground(const QMBitmapSlot& background, IDrawMenu& menu, cairo_t* dc, const RECT& rect);

    [[nodiscard]] CDrawMenuCustomize& Menu() { return *m_menu; }
    [[nodiscard]] int GetMenuWidth() const { return m_menuWidth; }
    [[nodiscard]] bool IsBackgroundLoaded() const { return m_background.IsLoaded(); }

private:
    HWND m_parent = nullptr;
    std::unique_ptr<CDrawMenuCustomize> m_menu;
    QMBitmapSlot m_background;
    int m_menuWidth = 0;
    ICommonPopupMenuSink* m_sink = nullptr;
};
