/*
 * Shows one microphone as a list row and turns taps on it into calls on the sink. SetMicItem fills
 * the row from a device record and keeps the device's id, both for GetIdText and as the user data
 * of the see-more button. A tap reaches the sink through DoEvent, and a screen reader's activation
 * reaches it through OnItemActivate. The see-more button goes its own way, to the details dialog
 * or, under the settings lock, first to the lock's prompt.
 */
#include "ui/pages/settings/MicrophoneListItem.h"

#include <cstdlib>

#include "core/QBTAppData.h"
#include "duilib/UIHighDpi.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace {
// Side length of the square badge image, in the same units as the dest rectangle that DoInit
// builds.
constexpr int kBadge = 22;
} // namespace

MicrophoneListItem::MicrophoneListItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
}

// Looks the controls up once, on the first call from DoInit, SetMicItem or UpdateColors, whichever
// comes first. A control the layout lacks stays null, so later code tests the pointers.
void MicrophoneListItem::FindControls()
{
    if (m_found)
        return;
    m_found = true;
    m_root = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsMicrophoneItem_Root_Layout");
    m_name = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsMicrophoneItem_MicName_Label");
    m_tick = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsMicrophoneItem_Selected_Image");
    m_tips = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsMicrophoneItem_MicSystemTips_Label");
    m_separator = page_kit::Find<DuiLib::CControlUI>(this, L"SettingMicrophoneItem_Sperator_Control");
    m_seeMore = page_kit::Find<DuiLib::CButtonUI>(this, L"SettingMicrophoneItem_SeeMore_Button");
}

void MicrophoneListItem::DoInit()
{
    DuiLib::CListContainerElementUI::DoInit();
    FindControls();
    if (m_seeMore) {
        m_seeMore->SetText(LoadStringFromRes(str::kSeeMore));
        // The button is sized to its translated text plus 10, and the badge is centred in that
        // width. With a text width of 60 the button is 70 wide, x is (70 - 22) / 2 = 24, and dest
        // becomes 24,16,46,38. The vertical 16 to 38 is the badge's 22.
        const int w = static_cast<int>(m_seeMore->MeasureText().cx);
        m_seeMore->SetFixedWidth(w + 10);
        const int x = (w + 10 - kBadge) / 2;
        wchar_t image[160];
        std::swprintf(image, 160, L"%ls dest='%d,%d,%d,%d' ", L"res='WARNINGBADGE.PNG' restype='REVIRADAVAZ'", x, 16,
                      x + kBadge, 38);
        m_seeMore->SetNormalImage(image);
        DuiLib::OnClick(m_seeMore, this, &MicrophoneListItem::OnNotifyEvent);
    }
    DuiLib::OnNotifyType(this, DuiLib::DUI_MSGTYPE_ITEMACTIVATE, this, &MicrophoneListItem::OnItemActivate);
}

void MicrophoneListItem::SetVisible(bool visible)
{
    // Colours are refreshed before the row appears, so it does not show with stale ones.
    if (visible)
        UpdateColors();
    DuiLib::CListContainerElementUI::SetVisible(visible);
}

void MicrophoneListItem::SetMicItem(const DeviceItem& microphone, bool isLast, bool afterChoice)
{
    FindControls();
    UpdateColors();
    Bsx::CStringT name = settings::Wide(microphone.name);
    // A combined microphone named Array with a value0 of 3 is shown as Array(3).
    if (microphone.warning)
        name += L"(" + std::to_wstring(microphone.value0) + L")";
    const bool selected = microphone.selected;
    const bool inUse = microphone.flag1;
    if (m_name) {
        m_name->SetText(name);
        if (selected)
            m_name->SetFont(settings::kSelectedFont);
    }
    settings::Show(m_tick, selected && inUse);
    // The tip is hidden first and shown again only for a selected microphone that is not in use,
    // so a refilled row does not keep an old tip.
    settings::Show(m_tips, false);
    const bool warn = selected && !inUse;
    if (warn && m_tips) {
        m_tips->SetText(LoadStringFromRes(str::kSelectedButNotWorking));
        m_tips->SetVisible(true);
    }
    const Bsx::CStringT shown = m_name ? m_name->GetText() : name;
    Bsx::CStringT spoken = shown;
    if (warn && m_tips)
        spoken += L", " + m_tips->GetText();
    // The spoken name is the shown name, followed by a comma and the tip when there is one, so the
    // warning is heard as well as seen.
    SetAccessibleNameOfControl(this, spoken);
    if (isLast)
        settings::Show(m_separator, false);
    settings::Show(m_seeMore, false);
    const int32_t confirmed = QBTAppData::GetInstance()->audioDeviceInfo.microphoneState;
    // The button needs every condition at once: a combined microphone, selected, not filled right
    // after a choice, and a stored microphoneState that differs from this device's value0. With
    // value0 at 3 it stays hidden once the stored state is 3.
    if (m_seeMore && microphone.warning && selected && !afterChoice && confirmed != microphone.value0) {
        m_seeMore->SetVisible(true);
        // OnNotifyEvent reads the id back from here to tell the dialog which microphone to show.
        m_seeMore->SetUserData(settings::Wide(microphone.id));
    }
    m_idText = settings::Wide(microphone.id);
}

void MicrophoneListItem::UpdateColors()
{
    FindControls();
    settings::ColourRow(m_root, {m_name}, m_separator, m_tick);
}

void MicrophoneListItem::DoEvent(DuiLib::TEventUI& event)
{
    // Remembers where the press began, for the distance test on release, and still lets the base
    // class handle the press.
    if (event.Type == DuiLib::UIEVENT_BUTTONDOWN) {
        m_press = event.ptMouse;
        DuiLib::CListContainerElementUI::DoEvent(event);
        return;
    }
    if (event.Type == DuiLib::UIEVENT_BUTTONUP) {
        const POINT at = event.ptMouse;
        // Each axis is tested by itself and the limit is inclusive: a shift of 10 still counts as
        // a tap, 11 on either axis makes it a drag.
        const bool moved = std::abs(at.x - m_press.x) > kTapSlop || std::abs(at.y - m_press.y) > kTapSlop;
        m_press = POINT{0, 0};
        if (IsEnabled() && GetManager() && !moved) {
            if (m_sink)
                m_sink->OnMicItemSelected(GetIndex());
            // A row the page took out of the list while choosing selects nothing.
            if (GetParent())
                Select(true);
        }
        // The base class does not see the release, whether or not it counted as a tap; the
        // selection is made above instead.
        return;
    }
    DuiLib::CListContainerElementUI::DoEvent(event);
}

// Acts only while a screen reader runs. Otherwise the activation is ignored, because DoEvent
// already reports the tap and the sink would hear of it twice.
void MicrophoneListItem::OnItemActivate()
{
    if (FrameworkServices::IsScreenReaderRunning() && m_sink)
        m_sink->OnMicItemSelected(GetIndex());
}

void MicrophoneListItem::OnNotifyEvent()
{
    if (!SettingsLock::IsLocked()) {
        DialogFactory::GetInstance()->ShowCombinedMicConfirmDialog(m_seeMore->GetUserData());
        return;
    }
    // The request is noted before the prompt opens and stays set until ClearDetailsRequest, so the
    // holder of the row can tell which row asked.
    m_detailsRequest = true;
    SettingsLock::AskForAction(SettingsLock::kShowCombinedMicDetails);
}
