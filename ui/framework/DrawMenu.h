#pragma once

// The program's own popup menu: a top-most pop-up that never takes the activation, lists items,
// paints them itself, opens cascading submenus, can run a modal loop until it closes, and tells
// its owner what was chosen through IDrawMenuSink. Owners (the settings pages' popup menu, the
// camera and participant menus, the language menu) fill it and show it with TrackPopup; closing
// keeps items and settings, so the same object pops up again.
//
// Geometry is in layout units at the menu's own scale (taken from the caller at TrackPopup);
// colours are 0x00BBGGRR values; a device context is a cairo context.

#include <cairo.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "bsx/BsxString.h"
#include "duilib/UIWindowImplHdpi.h"
#include "msaa/QAcc.h"
#include "win/WinTypes.h"
#include "win/Window.h"

class IQMUIPicEx;
class IDrawMenu;
class CDrawMenu;

using COLORREF = DWORD;

// Private messages of a menu window: close the whole chain; the pointer entered the window.
constexpr UINT kMenuMsgCloseChain = 46771;
constexpr UINT kMenuMsgPointerEntered = 46774;
constexpr UINT_PTR kMenuAutoCloseTimer = 1;

// One picture of a menu: a resource of the picture cache, its image count and nine-grid corners.
struct MenuImageInfo {
    Bsx::CStringT name;
    int imageCount = 1;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
[[nodiscard]] MenuImageInfo MakeMenuImageInfo(const Bsx::CStringT& name);

class IDrawMenuSink {
public:
    virtual void OnMenuAction(int id) = 0;
    virtual void OnMenuItemEnter(int /*id*/) {}
    virtual void OnMenuItemLeave(int /*id*/) {}
    virtual void OnSubMenuOpen(int /*id*/) {}
    virtual void OnMenuShown() {}
    virtual void OnMenuDestroyed() {}
    // After the background picture, with the menu rectangle (not in high-contrast mode).
    virtual void OnMenuCustomDraw(cairo_t* /*dc*/, const RECT& /*rect*/) {}

protected:
    virtual ~IDrawMenuSink() = default;
};

class CDrawMenuItem final : public IQAccViewMenuItemStub {
public:
    const wchar_t* GetName() override { return m_accName.empty() ? m_text.c_str() : m_accName.c_str(); }
    bool IsDisabled() override { return m_disabled; }
    bool IsSeparator() override { return m_separator; }
    bool IsTitle() override { return m_title; }
    bool IsHot() override { return m_hot; }
    bool IsChecked() override { return m_checked; }
    uint32_t GetAccFlag() override { return static_cast<uint32_t>(m_accFlag); }
    void SetName(const wchar_t* name) override { m_accName = name ? name : L""; }
    // Not a separator, title or disabled item.
    [[nodiscard]] bool IsSelectable() const { return !m_separator && !m_title && !m_disabled; }

    int m_id = 0;
    Bsx::CStringT m_text;
    Bsx::CStringT m_secondText;
    Bsx::CStringT m_accName;
    int m_height = 22;
    bool m_separator = false;
    int m_data = 0;
    Bsx::CStringT m_dataString;
    bool m_hot = false;
    bool m_leftImageShown = false;
    bool m_leftImagePresent = false;
    Bsx::CStringT m_leftImageName;
    int m_leftIndexNormal = 0;
    int m_leftIndexHot = 0;
    bool m_rightImagePresent = false;
    Bsx::CStringT m_rightImageName;
    int m_rightIndex = 0;
    Bsx::CStringT m_rightHoverImageName;
    int m_rightHoverIndex = 0;
    bool m_bold = false;
    bool m_checked = false;
    bool m_disabled = false;
    bool m_title = false;
    int m_accFlag = 0;
    bool m_customColors = false;
    COLORREF m_textNormal = 0x333333;
    COLORREF m_textHot = 0x333333;
    COLORREF m_textDisabled = 0x808080;
    COLORREF m_secondNormal = 0xBFBFBF;
    COLORREF m_secondHot = 0xBFBFBF;
    COLORREF m_secondDisabled = 0x808080;
    int m_fontSize = 0;
    int m_alignment = -1;
    IDrawMenu* m_subMenu = nullptr; // not owned
};

class IDrawMenu {
public:
    virtual void InitMenu(HWND owner, IDrawMenuSink* sink, const MenuImageInfo& background, const MenuImageInfo& item,
                          const MenuImageInfo& hoverItem, const MenuImageInfo& separator, const MenuImageInfo& image,
                          int left, int top, int right, int bottom, bool layered) = 0;
    virtual void CreateMenuWindow(HWND owner) = 0;
    virtual void DestroyMenu() = 0;
    virtual CDrawMenuItem* AddItem(int id, const Bsx::CStringT& text, const Bsx::CStringT& leftImage, int indexNormal,
                                   int indexHot, bool separator, int height, int data, const Bsx::CStringT& dataString,
                                   const Bsx::CStringT& secondText) = 0;
    virtual void RemoveItem(int id) = 0;
    virtual void RemoveAllItems() = 0;
    virtual void AddImage(const Bsx::CStringT& name, int imageCount) = 0;
    virtual void SetItemImage(int id, const Bsx::CStringT& name, int indexNormal, int indexHot) = 0;
    virtual void ShowItemImage(int id, bool show) = 0;
    virtual void SetItemRightImage(int id, const Bsx::CStringT& name, int index) = 0;
    virtual void SetItemRightHoverImage(int id, const Bsx::CStringT& name, int index) = 0;
    virtual void SetHoverTopImage(const MenuImageInfo& image) = 0;
    virtual void SetHoverBottomImage(const MenuImageInfo& image) = 0;
    virtual void SetFixedWidth(int width) = 0;
    virtual void SetMaxWidth(int width) = 0;
    virtual void SetItemData(int id, int data) = 0;
    [[nodiscard]] virtual int GetItemData(int id) = 0;
    virtual void SetItemDataString(int id, const Bsx::CStringT& text) = 0;
    [[nodiscard]] virtual Bsx::CStringT GetItemDataString(int id) = 0;
    virtual void SetItemBold(int id, bool bold) = 0;
    virtual void SetItemChecked(int id, bool checked) = 0;
    [[nodiscard]] virtual bool IsItemChecked(int id) = 0;
    virtual void EnableItem(int id, bool enable) = 0;
    [[nodiscard]] virtual bool IsItemEnabled(int id) = 0;
    virtual void SetItemTitle(int id, bool title) = 0;
    [[nodiscard]] virtual bool IsItemTitle(int id) = 0;
    virtual void SetCenterTitles(bool centre) = 0;
    [[nodiscard]] virtual bool GetCenterTitles() = 0;
    virtual void SetSubMenu(int id, IDrawMenu* subMenu, int placement) = 0;
    virtual void SetTextColors(COLORREF normal, COLORREF hovered) = 0;
    virtual void SetDisabledTextColor(COLORREF color) = 0;
    virtual void SetSecondTextColors(COLORREF normal, COLORREF hovered, COLORREF disabled) = 0;
    virtual void SetTitleTextColor(COLORREF color) = 0;
    virtual void SetTitleFontSize(int size) = 0;
    virtual void SetTitleIndent(int indent) = 0;
    virtual void SetItemTextColors(int id, COLORREF normal, COLORREF hot, COLORREF disabled) = 0;
    virtual void SetAlpha(int alpha) = 0;
    virtual void SetLeftPadding(int padding) = 0;
    virtual void SetLeftImageGap(int gap) = 0;
    virtual void SetRightPadding(int padding) = 0;
    virtual void SetRightImageGap(int gap) = 0;
    virtual void SetFontSize(int size) = 0;
    virtual void SetTextAlign(int align) = 0;
    virtual void SetSeparatorLine(COLORREF color, int width) = 0;
    virtual void TrackPopup(HWND owner, POINT point, bool alignRight, bool modal, int autoCloseMs, bool alignBottom,
                            bool isSubMenu, DuiLib::IScalable* scale) = 0;
    virtual void CloseMenu() = 0;
    [[nodiscard]] virtual CDrawMenuItem* FindItem(int id) = 0;
    [[nodiscard]] virtual int GetLastItemId() = 0;
    virtual bool HandleMouseDownOutside(UINT message, POINT screenPoint) = 0;
    virtual void SetParentMenu(IDrawMenu* parent) = 0;
    [[nodiscard]] virtual IDrawMenu* GetParentMenu() = 0;
    [[nodiscard]] virtual bool IsMenuVisible() = 0;
    [[nodiscard]] virtual bool HitTest(POINT screenPoint) = 0;
    virtual void SetMenuData(int data) = 0;
    [[nodiscard]] virtual int GetMenuData() = 0;
    virtual void SetMenuDataString(const Bsx::CStringT& text) = 0;
    [[nodiscard]] virtual Bsx::CStringT GetMenuDataString() = 0;
    virtual void GetMenuRect(RECT& rect) = 0;
    [[nodiscard]] virtual int GetItemAccFlag(int id) = 0;
    virtual void SetItemAccFlag(int id, int flag) = 0;
    [[nodiscard]] virtual DuiLib::IScalable* GetScalable() = 0;

protected:
    virtual ~IDrawMenu() = default;
};

// The hook a menu keeps on a window it depends on (its owner, the owner's root): it sees that
// window's messages first and closes the menu on a press, deactivation or destruction, and
// forwards keys to the menu while it is shown. It never is a window of its own.
class CDrawMenuParent {
public:
    explicit CDrawMenuParent(CDrawMenu* menu) : m_menu(menu) {}
    virtual ~CDrawMenuParent();
    CDrawMenuParent(const CDrawMenuParent&) = delete;
    CDrawMenuParent& operator=(const CDrawMenuParent&) = delete;

    // Detaches from any other window first; false when hwnd is not a window.
    bool Attach(HWND hwnd);
    void Detach();
    [[nodiscard]] HWND GetAttached() const { return m_hwnd; }
    [[nodiscard]] bool IsAttached() const { return m_hwnd != nullptr; }

protected:
    // The right button closes the menu (a settings menu ignores it).
    [[nodiscard]] virtual bool ClosesOnRightButton() const { return true; }

private:
    LRESULT OnHookedMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

    CDrawMenu* m_menu;
    HWND m_hwnd = nullptr;
    UINT_PTR m_hookId = 0;
};

class CDrawMenuParentCustomize final : public CDrawMenuParent {
public:
    using CDrawMenuParent::CDrawMenuParent;

protected:
    [[nodiscard]] bool ClosesOnRightButton() const override { return false; }
};

// Layout of one item, in logical client coordinates (empty rectangles for what it lacks).
struct DrawMenuItemLayout {
    RECT item{};
    RECT leftImage{};
    RECT rightImage{};
    RECT text{};
};

class CDrawMenu : public DuiLib::CWindowImplHdpi<CDrawMenu>, public IDrawMenu, public IQAccViewMenuStub {
public:
    CDrawMenu();
    ~CDrawMenu() override;

    // Every live menu of the process.
    [[nodiscard]] static const std::set<CDrawMenu*>& LiveMenus();
    // Closes every open menu (a ringing call or a page over everything comes: nothing may lie
    // over it).
    static void CloseAllMenus();

    // ----- Own operations
    virtual void SetItemSecondTextColors(int id, COLORREF normal, COLORREF hovered, COLORREF disabled);
    virtual LRESULT OnArrowKey(UINT key);
    [[nodiscard]] virtual int GetItemsHeight();
    virtual void OnItemActivated(int /*id*/) {}
    virtual void GetItemRect(RECT& rect, int id);
    virtual void DrawItem(CDrawMenuItem* item, cairo_t* dc, bool isFirst, bool isLast, bool nextIsSeparator);
    virtual void DrawItem(CDrawMenuItem* /*item*/, cairo_t* /*dc*/) {}
    virtual void DrawMenu(cairo_t* dc);

    // Measures every item and stores the content width (a fixed width wins; a maximum caps).
    int UpdateContentWidth();
    [[nodiscard]] int MeasureItemWidth(CDrawMenuItem* item);
    bool ActivateItem(CDrawMenuItem* item);
    void MoveHotItem(bool down);
    void SetHotItem(int index);
    [[nodiscard]] DrawMenuItemLayout LayoutItem(int id);
    [[nodiscard]] int GetContentWidth() const { return m_contentWidth; }
    [[nodiscard]] int GetItemIndex(int id) const;
    [[nodiscard]] bool IsModalRunning() const { return m_modalRunning; }
    [[nodiscard]] CDrawMenuParent* GetTopLevelHook() const { return m_topLevelHook.get(); }
    // Paints the window now (layered: composed at the menu's alpha).
    void PaintWindow();

    // ----- IDrawMenu
    void InitMenu(HWND owner, IDrawMenuSink* sink, const MenuImageInfo& background, const MenuImageInfo& item,
                  const MenuImageInfo& hoverItem, const MenuImageInfo& separator, const MenuImageInfo& image, int left,
                  int top, int right, int bottom, bool layered) override;
    void CreateMenuWindow(HWND owner) override;
    void DestroyMenu() override;
    CDrawMenuItem* AddItem(int id, const Bsx::CStringT& text, const Bsx::CStringT& leftImage, int indexNormal,
                           int indexHot, bool separator, int height, int data, const Bsx::CStringT& dataString,
                           const Bsx::CStringT& secondText) override;
    void RemoveItem(int id) override;
    void RemoveAllItems() override;
    void AddImage(const Bsx::CStringT& name, int imageCount) override;
    void SetItemImage(int id, const Bsx::CStringT& name, int indexNormal, int indexHot) override;
    void ShowItemImage(int id, bool show) override;
    void SetItemRightImage(int id, const Bsx::CStringT& name, int index) override;
    void SetItemRightHoverImage(int id, const Bsx::CStringT& name, int index) override;
    void SetHoverTopImage(const MenuImageInfo& image) override;
    void SetHoverBottomImage(const MenuImageInfo& image) override;
    void SetFixedWidth(int width) override { m_fixedWidth = width; }
    void SetMaxWidth(int width) override { m_maxWidth = width; }
    void SetItemData(int id, int data) override;
    int GetItemData(int id) override;
    void SetItemDataString(int id, const Bsx::CStringT& text) override;
    Bsx::CStringT GetItemDataString(int id) override;
    void SetItemBold(int id, bool bold) override;
    void SetItemChecked(int id, bool checked) override;
    bool IsItemChecked(int id) override;
    void EnableItem(int id, bool enable) override;
    bool IsItemEnabled(int id) override;
    void SetItemTitle(int id, bool title) override;
    bool IsItemTitle(int id) override;
    void SetCenterTitles(bool centre) override { m_centerTitles = centre; }
    bool GetCenterTitles() override { return m_centerTitles; }
    void SetSubMenu(int id, IDrawMenu* subMenu, int placement) override;
    void SetTextColors(COLORREF normal, COLORREF hovered) override;
    void SetDisabledTextColor(COLORREF color) override { m_textDisabled = color; }
    void SetSecondTextColors(COLORREF normal, COLORREF hovered, COLORREF disabled) override;
    void SetTitleTextColor(COLORREF color) override { m_titleColor = color; }
    void SetTitleFontSize(int size) override { m_titleFontSize = size; }
    void SetTitleIndent(int indent) override { m_titleIndent = indent; }
    void SetItemTextColors(int id, COLORREF normal, COLORREF hot, COLORREF disabled) override;
    void SetAlpha(int alpha) override;
    void SetLeftPadding(int padding) override { m_leftPadding = padding; }
    void SetLeftImageGap(int gap) override { m_leftImageGap = gap; }
    void SetRightPadding(int padding) override { m_rightPadding = padding; }
    void SetRightImageGap(int gap) override { m_rightImageGap = gap; }
    void SetFontSize(int size) override { m_fontSize = size; }
    void SetTextAlign(int align) override { m_textAlign = align; }
    void SetSeparatorLine(COLORREF color, int width) override;
    void TrackPopup(HWND owner, POINT point, bool alignRight, bool modal, int autoCloseMs, bool alignBottom,
                    bool isSubMenu, DuiLib::IScalable* scale) override;
    void CloseMenu() override;
    CDrawMenuItem* FindItem(int id) override;
    int GetLastItemId() override;
    bool HandleMouseDownOutside(UINT message, POINT screenPoint) override;
    void SetParentMenu(IDrawMenu* parent) override { m_parentMenu = parent; }
    IDrawMenu* GetParentMenu() override { return m_parentMenu; }
    bool IsMenuVisible() override;
    bool HitTest(POINT screenPoint) override;
    void SetMenuData(int data) override { m_menuData = data; }
    int GetMenuData() override { return m_menuData; }
    void SetMenuDataString(const Bsx::CStringT& text) override { m_menuDataString = text; }
    Bsx::CStringT GetMenuDataString() override { return m_menuDataString; }
    void GetMenuRect(RECT& rect) override;
    int GetItemAccFlag(int id) override;
    void SetItemAccFlag(int id, int flag) override;
    DuiLib::IScalable* GetScalable() override { return this; }

    // ----- IQAccViewMenuStub
    int GetItemCount() override { return static_cast<int>(m_items.size()); }
    IQAccViewMenuItemStub* GetItem(int index) override;
    HWND GetWindow() override { return GetHWND(); }
    int GetHotItemIndex() override;
    void GetMenuWindowRect(RECT& rect) override;
    void GetItemScreenRect(RECT& rect, int index) override;
    bool DoItemDefaultAction(int index) override;

    // ----- Window
    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return L"QMMenuClass"; }
    [[nodiscard]] UINT GetClassStyle() const override { return DuiLib::UI_CS_HREDRAW | DuiLib::UI_CS_VREDRAW; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // Hooks of another kind (a settings menu's ignore the right button).
    explicit CDrawMenu(bool rightButtonCloses);

private:
    friend class CDrawMenuParent;

    void ReplacePicture(IQMUIPicEx*& slot, const MenuImageInfo& info);
    void OnMouseMove(POINT logical);
    void OnMouseLeave();
    void OnClick(POINT logical);
    // An item chosen (by a tap or a screen reader): its command, or its sub-menu opened.
    void ChooseItem(CDrawMenuItem* item);
    LRESULT OnKeyDown(UINT key);
    void OpenSubMenu(CDrawMenuItem* item, bool fromKey);
    void CloseOpenSubMenu();
    void RunModalLoop();
    void DetachHooks();
    void RepaintAfterHighlight();
    // A press (mouse or finger) at a window's client point that lands on none of this menu's
    // windows (this one and its open submenus).
    [[nodiscard]] bool IsPressOutside(const MSG& msg) const;
    [[nodiscard]] bool ContainsScreenPoint(POINT screen) const;
    [[nodiscard]] IQMUIPicEx* FindImage(const Bsx::CStringT& name) const;
    [[nodiscard]] CDrawMenu* TopOfChain();

    IDrawMenuSink* m_sink = nullptr;
    std::vector<CDrawMenuItem*> m_items; // owned; freed by DestroyMenu
    int m_contentWidth = 0;
    int m_fixedWidth = 0;
    int m_maxWidth = 0;
    int m_menuData = 0;
    Bsx::CStringT m_menuDataString;
    int m_marginLeft = 0;
    int m_marginTop = 0;
    int m_marginRight = 0;
    int m_marginBottom = 0;
    bool m_layered = false;
    bool m_centerTitles = true;
    IQMUIPicEx* m_background = nullptr;
    IQMUIPicEx* m_itemPicture = nullptr;
    IQMUIPicEx* m_hoverPicture = nullptr;
    IQMUIPicEx* m_separatorPicture = nullptr;
    std::map<Bsx::CStringT, IQMUIPicEx*> m_images;
    IQMUIPicEx* m_hoverTop = nullptr;
    IQMUIPicEx* m_hoverBottom = nullptr;
    COLORREF m_textNormal = 0x333333;
    COLORREF m_textHovered = 0x333333;
    COLORREF m_textDisabled = 0x808080;
    COLORREF m_secondNormal = 0xBFBFBF;
    COLORREF m_secondHovered = 0xBFBFBF;
    COLORREF m_secondDisabled = 0x808080;
    COLORREF m_titleColor = 0x333333;
    int m_titleFontSize = 12;
    int m_titleIndent = 10;
    int m_alpha = 255;
    int m_leftPadding = 0;
    int m_leftImageGap = 0;
    int m_rightPadding = 0;
    int m_rightImageGap = 0;
    bool m_tracking = false;
    bool m_pressed = false;
    int m_autoCloseMs = 0;
    std::unique_ptr<CDrawMenuParent> m_ownerHook;
    std::unique_ptr<CDrawMenuParent> m_topLevelHook;
    IDrawMenu* m_openSubMenu = nullptr;
    IDrawMenu* m_parentMenu = nullptr;
    QAccProxyObject* m_accProxy = nullptr;
    int m_subMenuPlacement = 0;
    bool m_selectFirstOnShow = false;
    int m_fontSize = 12;
    int m_textAlign = 0;
    COLORREF m_separatorColor = 0xCCCCCC;
    int m_separatorWidth = 0;
    // The caller's scale, kept apart because creating the window takes the display's.
    int m_scalePercent = 100;
    int m_scaleDpi = 96;
    bool m_modalRunning = false;
    bool m_closing = false;
    // The window TrackPopup was given (a parent menu's window for a submenu).
    HWND m_trackOwner = nullptr;
};

// The settings subsystem's menu: the same, but its hooks let the right button pass.
// The program's plain text menus (the pop-up menus of pages and the camera presets): rows of
// 25 px text on the default separator, no pictures.
void InitPlainTextMenu(CDrawMenu& menu, HWND owner, IDrawMenuSink* sink);

class CDrawMenuCustomize : public CDrawMenu {
public:
    CDrawMenuCustomize() : CDrawMenu(false) {}
};
