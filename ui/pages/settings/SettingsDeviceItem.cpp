/*
 * Fills one list row from a DeviceItem and turns presses on it into calls on the sink. The
 * constructor builds the layout, and the methods that touch child controls first go through
 * FindControls, so a row can be filled before DoInit has run. The row kind and the available width
 * have to be set before SetDeviceItem, which reads them while it writes the labels. Touch and
 * keyboard choices come through the press detector, a screen reader's activation through
 * OnItemNotify.
 */
#include "ui/pages/settings/SettingsDeviceItem.h"

#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace {} // namespace

SettingsDeviceItem::SettingsDeviceItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
}

void SettingsDeviceItem::FindControls()
{
    if (m_found)
        return;
    // Set before the lookups and whatever they find, so the search runs once per row; a control
    // missing from the layout stays null.
    m_found = true;
    m_name = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsDeviceItem_DeviceName_Label");
    m_name2 = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsDeviceItem_DeviceName_Label_2");
    m_root = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsDeviceItem_Root_Layout");
    m_tick = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsDeviceItem_Selected_Image");
    m_tips = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsDeviceItem_DeviceSystemTips_Label");
    m_separator = page_kit::Find<DuiLib::CControlUI>(this, L"SettingDeviceItem_Sperator_Control");
}

void SettingsDeviceItem::DoInit()
{
    DuiLib::CListContainerElementUI::DoInit();
    FindControls();
    DuiLib::OnNotifyType(this, DuiLib::DUI_MSGTYPE_ITEMACTIVATE, this, &SettingsDeviceItem::OnItemNotify);
    // The row is both the control being watched and the sink that hears the result.
    m_press.Attach(this, this);
}

void SettingsDeviceItem::SetVisible(bool visible)
{
    // Colours are refreshed before the base class shows the row, so it does not appear in outdated
    // ones.
    if (visible)
        UpdateColors();
    DuiLib::CListContainerElementUI::SetVisible(visible);
}

void SettingsDeviceItem::SetDeviceItem(const DeviceItem& item, bool isLast)
{
    FindControls();
    m_deviceId = item.id;
    // Keeps the device's own name even when the label below shows a display name instead.
    m_deviceName = item.name;
    UpdateColors();
    const bool selected = item.selected;
    const bool inUse = item.flag1;
    if (m_name && m_name2) {
        // A display name counts only when value2 is set and text3 has content; otherwise the label
        // falls back to the device name.
        const bool renamed = item.value2 != 0 && !item.text3.empty();
        m_name->SetText(settings::Wide(renamed ? item.text3 : item.name));
        m_name2->SetText(L"");
        const bool suffix = m_rowKind == kCameraRow && item.value1 > 0;
        if (suffix) {
            wchar_t text[32];
            // The buffer is ample: six characters of prefix and at most ten digits for a positive
            // int. A value1 of 3 gives " - COM3".
            std::swprintf(text, 32, L" - COM%d", item.value1);
            m_name2->SetText(text);
        }
        // Keeps a long name clear of the tick and the suffix. With a width of 400, a selected row
        // with a port gets 400 - 39 - 80 - 20 = 261, an unselected one without a port 400 - 10 -
        // 20 = 370. A width of 0 sets no limit.
        if (m_availableWidth > 0)
            m_name->SetMaxWidth(m_availableWidth - (selected ? 39 : 10) - (suffix ? 80 : 0) - 20);
        if (selected) {
            m_name->SetFont(settings::kSelectedFont);
            m_name2->SetFont(settings::kSelectedFont);
        }
    }
    // Both marks are cleared first and at most one comes back: the tick for a selected device in
    // use, the warning for a selected one that is not.
    settings::Show(m_tick, false);
    if (selected && inUse)
        settings::Show(m_tick, true);
    settings::Show(m_tips, false);
    const bool warn = selected && !inUse;
    if (warn && m_tips) {
        m_tips->SetText(LoadStringFromRes(str::kSelectedButNotWorking));
        m_tips->SetVisible(true);
    }
    // Read back from the label, so the spoken name is the one on screen, display name included.
    const Bsx::CStringT name = m_name ? m_name->GetText() : Bsx::CStringT();
    Bsx::CStringT spoken = name;
    if (warn && m_tips)
        spoken += L", " + m_tips->GetText();
    SetAccessibleNameOfControl(this, spoken);
    // The tick (or the warning) marks the device in use: a reader hears it as the checked row.
    if (DuiLib::CAccProxyObject* proxy = GetAccProxyObject())
        proxy->SetAccChosen(selected);
    if (isLast)
        settings::Show(m_separator, false);
}

void SettingsDeviceItem::UpdateColors()
{
    FindControls();
    settings::ColourRow(m_root, {m_name, m_name2}, m_separator, m_tick);
}

void SettingsDeviceItem::OnShortPress(DuiLib::CControlUI*)
{
    // Read before the sink is called, since the row may have left the list by the time the call
    // returns.
    const int index = GetIndex();
    // The sink may rebuild the list inside the call: a row taken out of it (its destruction is
    // delayed until the event is over) selects nothing.
    if (m_sink)
        m_sink->OnDeviceItemSelected(index);
    if (GetParent())
        Select(true);
}

void SettingsDeviceItem::OnEnterKey(DuiLib::CControlUI* control)
{
    OnShortPress(control);
}

void SettingsDeviceItem::OnLongPress(DuiLib::CControlUI*)
{
    if (m_sink)
        m_sink->OnDeviceItemLongPressed(GetIndex());
}

void SettingsDeviceItem::OnItemNotify()
{
    // Activation counts as a choice only while a screen reader runs; at other times the press
    // detector alone reports choices.
    if (FrameworkServices::IsScreenReaderRunning() && m_sink)
        m_sink->OnDeviceItemSelected(GetIndex());
}
