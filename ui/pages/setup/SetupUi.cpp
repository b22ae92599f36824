/*
 * Holds the small helpers the set-up pages call for text, sizes, placing, the search box and
 * sign-out. They keep no state of their own: measurements and the window rectangle come from the
 * mainroad helpers, the keyboard's position from the app data. The rectangle functions only
 * compute, and PlaceFloating applies their result to a control.
 */
#include "ui/pages/setup/SetupUi.h"

#include <cwctype>

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/MainRoadUi.h"

namespace setup_ui {

std::wstring Text(unsigned int stringId)
{
    return mainroad::Text(stringId);
}

int WindowWidth()
{
    const RECT rect = mainroad::MainWindowRect();
    return rect.right - rect.left;
}

int WindowHeight()
{
    const RECT rect = mainroad::MainWindowRect();
    return rect.bottom - rect.top;
}

void SetTextAndName(DuiLib::CControlUI* control, const std::wstring& text)
{
    if (!control)
        return;
    control->SetText(text);
    control->SetAccessibleName(text);
}

// Only ever widens: a text measuring 120 needs 168, so a button fixed at 150 grows to 168 and one
// at 200 stays. A shorter text set later does not shrink it again.
void SetButtonText(DuiLib::CControlUI* button, const std::wstring& text)
{
    SetTextAndName(button, text);
    if (!button)
        return;
    // Room for the label and the button's side paddings (24 each), as the layout's own widths have.
    const int needed = Measure(button, text).cx + 48;
    if (needed > button->GetFixedWidth())
        button->SetFixedWidth(needed);
}

SIZE Measure(const DuiLib::CControlUI* control, const std::wstring& text)
{
    return mainroad::MeasureInControl(control, text);
}

void SizeBackArea(DuiLib::CControlUI* label, DuiLib::CControlUI* area, const std::wstring& text, int labelExtra,
                  int areaExtra)
{
    SetTextAndName(label, text);
    if (!label)
        return;
    const int width = Measure(label, text).cx;
    // With nothing measured the widths from the layout stay, rather than shrinking to the extras
    // alone.
    if (width <= 0)
        return;
    label->SetFixedWidth(width + labelExtra);
    if (area)
        area->SetFixedWidth(width + areaExtra);
}

void SetNextEnabled(DuiLib::CControlUI* next, bool enabled)
{
    if (!next)
        return;
    next->SetEnabled(enabled);
    next->SetBkColor(enabled ? kNextEnabledColour : kNextDisabledColour);
}

RECT BoxClearRect(int windowWidth, int boxWidth)
{
    // For a window of 1024 and a box of 480 the box ends at 752, so the button spans 722 to 744
    // and leaves 8 before the edge.
    const int left = (windowWidth + boxWidth) / 2 - 30;
    return RECT{left, 18, left + 22, 40};
}

void PlaceFloating(DuiLib::CControlUI* control, RECT rect)
{
    if (!control)
        return;
    // Floating takes the control out of its parent's flow, so the fixed position counts and its
    // siblings do not move.
    control->SetFloat(true);
    control->SetFixedXY(SIZE{rect.left, rect.top});
    control->SetFixedWidth(rect.right - rect.left);
    control->SetFixedHeight(rect.bottom - rect.top);
}

RECT SearchClearRect(int barWidth, SIZE text)
{
    // A text of 50 x 20 in a bar 480 wide gives left 416, top 7, right 466 and bottom 27: centred
    // in a height of 40, then raised by 3.
    const int top = (40 - text.cy) / 2 - 3;
    return RECT{barWidth - text.cx - 14, top, barWidth - 14, top + text.cy};
}

int KeyboardSpacerHeight(int notificationValue)
{
    if (notificationValue != 1)
        return 40;
    const RECT window = mainroad::MainWindowRect();
    // The keyboard's top edge must already be in the app data: a window bottom of 800 and a top of
    // 500 give 300.
    return window.bottom - QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_VirtualKeyboard_Top);
}

void PrepareSearchBox(DuiLib::CRichEditUI* search)
{
    if (!search)
        return;
    // Adds to the existing mask, so events already switched on stay on.
    search->SetEventMask(search->GetEventMask() | kRichEditNotifyBits);
    search->SetPromptText(Text(str::kSearch));
}

void OnSearchBoxEvent(const DuiLib::TEventUI& event, DuiLib::CRichEditUI* search, DuiLib::CControlUI* clear)
{
    if (!search)
        return;
    switch (event.Type) {
    case DuiLib::UIEVENT_SETFOCUS:
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
        mainroad::SetVisibleIf(clear, true);
        break;
    case DuiLib::UIEVENT_KILLFOCUS:
        CloseKeyboard();
        if (search->GetText().empty())
            mainroad::SetVisibleIf(clear, false);
        break;
    // A box that already has the focus gets no new focus event, so the release brings back a
    // keyboard closed in the meantime.
    case DuiLib::UIEVENT_BUTTONUP:
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
        break;
    default:
        break;
    }
}

void PlaceSearchClear(DuiLib::CControlUI* clear, int columnWidth)
{
    if (!clear)
        return;
    const std::wstring text = Text(str::kCancel);
    clear->SetText(text);
    PlaceFloating(clear, SearchClearRect(columnWidth, Measure(clear, text)));
    clear->SetAccessibleName(Text(str::kClearAll));
}

// Works character by character with towlower, so the length stays the same and the mapping follows
// the C locale.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

bool NameContains(const std::string& name, const std::wstring& search)
{
    return Lower(Bsx::Utf8ToWide(name)).find(Lower(search)) != std::wstring::npos;
}

bool IsClick(const DuiLib::TNotifyUI* msg)
{
    return msg && msg->pSender && msg->sType == DuiLib::DUI_MSGTYPE_CLICK;
}

void PostSignOut()
{
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::SignOut, 0, 0);
}

void ShowTip(unsigned int stringId)
{
    DialogFactory::GetInstance()->ShowNormalTipDialog(kTipSeconds, false, Bsx::CStringT(Text(stringId)));
}

void CloseKeyboard()
{
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
}

} // namespace setup_ui
