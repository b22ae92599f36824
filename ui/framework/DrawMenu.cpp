// The menu object: items, pictures, colours and the registry of live menus. The window and its
// input are in DrawMenuWindow.cpp, measuring and painting in DrawMenuPaint.cpp.

#include "ui/framework/DrawMenu.h"

#include <algorithm>
#include <cwctype>

#include "ui/framework/QMPicture.h"

namespace {

// Built on first use, inside the constructor of the first menu. A menu with static storage can
// therefore register whatever the initialization order, and the set is destroyed after that menu.
std::set<CDrawMenu*>& Registry()
{
    static std::set<CDrawMenu*> menus;
    return menus;
}

// Makes the keys of m_images ignore case. AddImage and FindImage must both go through it, or a
// picture added as "Icon.png" would not be found as "icon.png".
Bsx::CStringT Lower(const Bsx::CStringT& text)
{
    Bsx::CStringT lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower;
}

} // namespace

MenuImageInfo MakeMenuImageInfo(const Bsx::CStringT& name)
{
    MenuImageInfo info;
    info.name = name;
    return info;
}

// The numbers passed to InitMenu are the left, top, right and bottom margins, and the final true
// makes the window layered. The setters only store values, so they take effect on the object even
// when InitMenu returns early because owner is not a window.
void InitPlainTextMenu(CDrawMenu& menu, HWND owner, IDrawMenuSink* sink)
{
    menu.InitMenu(owner, sink, MenuImageInfo{L"", 1}, MenuImageInfo{L"", 1}, MenuImageInfo{L"", 1},
                  MakeMenuImageInfo(L"Menu_seperatorbk_default.png"), MenuImageInfo{L"", 1}, 25, 9, 25, 29, true);
    menu.SetTextColors(0, 0);
    menu.SetLeftPadding(5);
    menu.SetRightPadding(5);
    menu.SetFontSize(15);
    menu.SetRightImageGap(10);
    menu.SetTextAlign(1);
}

// A reference to the set itself, not a snapshot: creating or destroying a menu changes it under a
// caller that is iterating.
const std::set<CDrawMenu*>& CDrawMenu::LiveMenus()
{
    return Registry();
}

void CDrawMenu::CloseAllMenus()
{
    // Copied: a menu closing takes itself (and its sub-menus) out of the set.
    const std::set<CDrawMenu*> menus = LiveMenus();
    for (CDrawMenu* menu : menus) {
        // The copy may still hold the address of a menu destroyed while an earlier one closed.
        // Looking it up in the current set first keeps a dangling pointer from being dereferenced,
        // so the order of the two tests matters.
        if (LiveMenus().count(menu) && menu->IsMenuVisible())
            menu->CloseMenu();
    }
}

CDrawMenu::CDrawMenu() : CDrawMenu(true) {}

// The kind of hook is fixed here for the menu's lifetime; the two kinds differ only in what
// ClosesOnRightButton answers.
CDrawMenu::CDrawMenu(bool rightButtonCloses)
{
    if (rightButtonCloses) {
        m_ownerHook = std::make_unique<CDrawMenuParent>(this);
        m_topLevelHook = std::make_unique<CDrawMenuParent>(this);
    } else {
        m_ownerHook = std::make_unique<CDrawMenuParentCustomize>(this);
        m_topLevelHook = std::make_unique<CDrawMenuParentCustomize>(this);
    }
    // Registered last: if making a hook throws, the destructor does not run, and an earlier entry
    // would stay in the set as a dangling pointer.
    Registry().insert(this);
}

CDrawMenu::~CDrawMenu()
{
    // The hooks go first because each holds a plain pointer to this menu and must not pass on a
    // message while its members are being torn down.
    DetachHooks();
    m_ownerHook.reset();
    m_topLevelHook.reset();
    QAccDestroyProxyObject(&m_accProxy);
    Registry().erase(this);
    // Owners call DestroyMenu first; items still here are freed rather than leaked.
    for (CDrawMenuItem* item : m_items)
        delete item;
    // Emptied before DestroyWindow, so code that walks the items while the window goes finds none
    // instead of freed pointers.
    m_items.clear();
    if (GetHWND())
        DestroyWindow();
}

// ----- Pictures -----------------------------------------------------------------------------------

void CDrawMenu::ReplacePicture(IQMUIPicEx*& slot, const MenuImageInfo& info)
{
    if (slot)
        slot->Release();
    slot = CQMPicture::GetPicture(nullptr, info.name, info.imageCount, info.left, info.top, info.right, info.bottom);
}

// When owner is not a window, nothing is stored, not even the sink. Otherwise the window is
// created last, so that messages handled during its creation already find the margins, sink and
// pictures in place.
void CDrawMenu::InitMenu(HWND owner, IDrawMenuSink* sink, const MenuImageInfo& background, const MenuImageInfo& item,
                         const MenuImageInfo& hoverItem, const MenuImageInfo& separator, const MenuImageInfo& image,
                         int left, int top, int right, int bottom, bool layered)
{
    if (!win::IsWindow(owner))
        return;
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
    m_layered = layered;
    m_sink = sink;
    ReplacePicture(m_background, background);
    ReplacePicture(m_itemPicture, item);
    ReplacePicture(m_hoverPicture, hoverItem);
    ReplacePicture(m_separatorPicture, separator);
    // Goes into the map that items search by name, not into a slot. Only the name and count are
    // passed on; the corner values of image are not used.
    AddImage(image.name, image.imageCount);
    CreateMenuWindow(owner);
}

void CDrawMenu::AddImage(const Bsx::CStringT& name, int imageCount)
{
    if (name.empty())
        return;
    m_images[Lower(name)] = CQMPicture::GetPicture(nullptr, name, imageCount, 0, 0, 0, 0);
}

IQMUIPicEx* CDrawMenu::FindImage(const Bsx::CStringT& name) const
{
    if (name.empty())
        return nullptr;
    auto it = m_images.find(Lower(name));
    return it != m_images.end() ? it->second : nullptr;
}

void CDrawMenu::SetHoverTopImage(const MenuImageInfo& image)
{
    ReplacePicture(m_hoverTop, image);
}

void CDrawMenu::SetHoverBottomImage(const MenuImageInfo& image)
{
    ReplacePicture(m_hoverBottom, image);
}

void CDrawMenu::DestroyMenu()
{
    m_background = nullptr;
    m_itemPicture = nullptr;
    m_hoverPicture = nullptr;
    m_separatorPicture = nullptr;
    m_images.clear();
    // Items go before the window, so submenus are told to close while this menu's window still
    // exists.
    RemoveAllItems();
    if (GetHWND())
        DestroyWindow();
}

// ----- Items --------------------------------------------------------------------------------------

CDrawMenuItem* CDrawMenu::AddItem(int id, const Bsx::CStringT& text, const Bsx::CStringT& leftImage, int indexNormal,
                                  int indexHot, bool separator, int height, int data, const Bsx::CStringT& dataString,
                                  const Bsx::CStringT& secondText)
{
    // The menu owns the item. The caller may use the returned pointer only until the item is
    // removed or the menu is destroyed. Ids are not checked for duplicates.
    auto* item = new CDrawMenuItem;
    item->m_id = id;
    item->m_text = text;
    item->m_leftImageName = leftImage;
    // An index of -1 means no left picture. For the hot index, -1 means the same as normal: 3 and
    // -1 give 3 for both.
    item->m_leftImagePresent = indexNormal != -1;
    item->m_leftImageShown = indexNormal != -1;
    item->m_leftIndexNormal = indexNormal;
    item->m_leftIndexHot = indexHot == -1 ? indexNormal : indexHot;
    item->m_separator = separator;
    item->m_height = height;
    item->m_data = data;
    item->m_dataString = dataString;
    item->m_secondText = secondText;
    m_items.push_back(item);
    return item;
}

// The first match wins, so with duplicate ids the setters reach only the earliest item. They
// ignore an unknown id silently, which means an item must be added before it is configured.
CDrawMenuItem* CDrawMenu::FindItem(int id)
{
    for (CDrawMenuItem* item : m_items) {
        if (item->m_id == id)
            return item;
    }
    return nullptr;
}

// A position among all items, separators and titles included, as GetItem expects; not an id.
int CDrawMenu::GetItemIndex(int id) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->m_id == id)
            return static_cast<int>(i);
    }
    return -1;
}

void CDrawMenu::RemoveItem(int id)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [id](CDrawMenuItem* item) { return item->m_id == id; });
    if (it == m_items.end())
        return;
    // Done before the delete, since m_subMenu is read from the item. Otherwise the menu would
    // still record as open a submenu that its item no longer leads to. The submenu itself is not
    // owned and is not deleted.
    if (m_openSubMenu && m_openSubMenu == (*it)->m_subMenu)
        m_openSubMenu = nullptr;
    delete *it;
    m_items.erase(it);
}

void CDrawMenu::RemoveAllItems()
{
    // A separate pass: CloseMenu runs code of other menus, and at that point every item here is
    // still intact. Deleting in the same loop would leave freed pointers in m_items during the
    // later calls.
    for (CDrawMenuItem* item : m_items) {
        if (item->m_subMenu)
            item->m_subMenu->CloseMenu();
    }
    for (CDrawMenuItem* item : m_items)
        delete item;
    m_items.clear();
    m_openSubMenu = nullptr;
}

// The id of the item appended last, not the highest one. An empty menu gives 0, the same as a last
// item whose id is 0.
int CDrawMenu::GetLastItemId()
{
    return m_items.empty() ? 0 : m_items.back()->m_id;
}

// Leaves m_leftImageShown as it is: an item added with index -1 has it false until ShowItemImage
// turns it on.
void CDrawMenu::SetItemImage(int id, const Bsx::CStringT& name, int indexNormal, int indexHot)
{
    if (CDrawMenuItem* item = FindItem(id)) {
        item->m_leftImageName = name;
        item->m_leftImagePresent = indexNormal != -1;
        item->m_leftIndexNormal = indexNormal;
        item->m_leftIndexHot = indexHot == -1 ? indexNormal : indexHot;
    }
}

void CDrawMenu::ShowItemImage(int id, bool show)
{
    if (CDrawMenuItem* item = FindItem(id))
        item->m_leftImageShown = show;
}

void CDrawMenu::SetItemRightImage(int id, const Bsx::CStringT& name, int index)
{
    if (CDrawMenuItem* item = FindItem(id)) {
        item->m_rightImageName = name;
        item->m_rightIndex = index;
        item->m_rightImagePresent = index != -1;
    }
}

void CDrawMenu::SetItemRightHoverImage(int id, const Bsx::CStringT& name, int index)
{
    if (CDrawMenuItem* item = FindItem(id)) {
        item->m_rightHoverImageName = name;
        item->m_rightHoverIndex = index;
    }
}

void CDrawMenu::SetItemData(int id, int data)
{
    if (CDrawMenuItem* item = FindItem(id))
        item->m_data = data;
}

// Returns 0 both for an unknown id and for an item whose data is 0; use FindItem to tell them
// apart.
int CDrawMenu::GetItemData(int id)
{
    CDrawMenuItem* item = FindItem(id);
    return item ? item->m_data : 0;
}

void CDrawMenu::SetItemDataString(int id, const Bsx::CStringT& text)
{
    if (CDrawMenuItem* item = FindItem(id))
        item->m_dataString = text;
}

Bsx::CStringT CDrawMenu::GetItemDataString(int id)
{
    CDrawMenuItem* item = FindItem(id);
    return item ? item->m_dataString : Bsx::CStringT();
}

void CDrawMenu::SetItemBold(int id, bool bold)
{
    if (CDrawMenuItem* item = FindItem(id))
        item->m_bold = bold;
}

void CDrawMenu::SetItemChecked(int id, bool checked)
{
    if (CDrawMenuItem* item = FindItem(id))
        item->m_checked = checked;
}

bool CDrawMenu::IsItemChecked(int id)
{
    CDrawMenuItem* item = FindItem(id);
    return item && item->m_checked;
}

void CDrawMenu::EnableItem(int id, bool enable)
{
    if (CDrawMenuItem* item = FindItem(id))
        item->m_disabled = !enable;
}

// An unknown id counts as enabled, whereas IsItemChecked and IsItemTitle answer false for one.
bool CDrawMenu::IsItemEnabled(int id)
{
    CDrawMenuItem* item = FindItem(id);
    return !item || !item->m_disabled;
}

void CDrawMenu::SetItemTitle(int id, bool title)
{
    if (CDrawMenuItem* item = FindItem(id))
        item->m_title = title;
}

bool CDrawMenu::IsItemTitle(int id)
{
    CDrawMenuItem* item = FindItem(id);
    return item && item->m_title;
}

// The item keeps a plain pointer, so the submenu must outlive it or be replaced with null.
// Placement belongs to the whole menu: the latest call sets it for all submenus, even when its id
// is unknown.
void CDrawMenu::SetSubMenu(int id, IDrawMenu* subMenu, int placement)
{
    if (CDrawMenuItem* item = FindItem(id))
        item->m_subMenu = subMenu;
    m_subMenuPlacement = placement;
}

int CDrawMenu::GetItemAccFlag(int id)
{
    CDrawMenuItem* item = FindItem(id);
    return item ? item->m_accFlag : 0;
}

void CDrawMenu::SetItemAccFlag(int id, int flag)
{
    if (CDrawMenuItem* item = FindItem(id))
        item->m_accFlag = flag;
}

// ----- Colours ------------------------------------------------------------------------------------

void CDrawMenu::SetTextColors(COLORREF normal, COLORREF hovered)
{
    m_textNormal = normal;
    m_textHovered = hovered;
}

void CDrawMenu::SetSecondTextColors(COLORREF normal, COLORREF hovered, COLORREF disabled)
{
    m_secondNormal = normal;
    m_secondHovered = hovered;
    m_secondDisabled = disabled;
}

void CDrawMenu::SetItemTextColors(int id, COLORREF normal, COLORREF hot, COLORREF disabled)
{
    if (CDrawMenuItem* item = FindItem(id)) {
        item->m_textNormal = normal;
        item->m_textHot = hot;
        item->m_textDisabled = disabled;
        // One flag covers both colour sets. Setting just these also marks the item's second-text
        // colours as custom, though they still hold their defaults.
        item->m_customColors = true;
    }
}

void CDrawMenu::SetItemSecondTextColors(int id, COLORREF normal, COLORREF hovered, COLORREF disabled)
{
    if (CDrawMenuItem* item = FindItem(id)) {
        item->m_secondNormal = normal;
        item->m_secondHot = hovered;
        item->m_secondDisabled = disabled;
        item->m_customColors = true;
    }
}

void CDrawMenu::SetAlpha(int alpha)
{
    // Out-of-range values are clamped: 300 becomes 255 and -5 becomes 0. Only a layered menu is
    // composed at this alpha, so for others the value is just stored.
    m_alpha = std::clamp(alpha, 0, 255);
    if (m_layered)
        PaintWindow();
}

void CDrawMenu::SetSeparatorLine(COLORREF color, int width)
{
    m_separatorColor = color;
    m_separatorWidth = width;
}

// ----- Accessibility stubs ------------------------------------------------------------------------

IQAccViewMenuItemStub* CDrawMenu::GetItem(int index)
{
    // Checked while still signed, because the cast below would turn -1 into a huge index.
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

// Gives an index for GetItem, not an id, and -1 when no item is highlighted.
int CDrawMenu::GetHotItemIndex()
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->m_hot)
            return static_cast<int>(i);
    }
    return -1;
}
