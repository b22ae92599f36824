/*
 * Gives the chat and view dialogs shared steps for building layouts, subscribing to notifications,
 * setting texts and measuring them. The control setters skip a null pointer, so a dialog can pass
 * on a lookup result without testing it. The functions keep no state of their own; strings, fonts
 * and the layout status are read anew on each call.
 */
#include "ui/pages/meeting/chat/ChatTexts.h"

#include "bsx/Logging.h"
#include "core/QBTNotificationIds.h"
#include "duilib/render/UIRender.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingLayoutHelper.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/PageKit.h"

namespace chat_ui {

void BuildLayout(UINT layoutId, DuiLib::IDialogBuilderCallback* callback, DuiLib::CPaintManagerUI* paintManager,
                 DuiLib::CControlUI* parent, const char* className)
{
    if (!page_kit::BuildLayout(parent, layoutId, callback, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]Class: " << className << ", layout " << layoutId << " is missing ";
}

void RegisterFor(INotifcationHandler* handler, std::initializer_list<QBTNotificationId> ids)
{
    // A handler registered here should call Unregister() before it is destroyed, which removes it
    // from all its ids at once.
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : ids)
        center->RegisterNotification(id, handler);
}

void Unregister(INotifcationHandler* handler)
{
    // Asks for the center only if it still exists, as a control may be destroyed after it during
    // shutdown.
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->UnRegisterNotification(handler);
}

void ShowSwapWhenAllowed(DuiLib::CControlUI* button, DuiLib::CControlUI* label)
{
    // Read once for both controls, so the button and its caption cannot disagree. Call again when
    // the status changes.
    const bool allowed = MeetingLayoutHelper::GetInstance()->GetLayoutStatusSnapshot();
    SetVisibleIf(button, allowed);
    SetVisibleIf(label, allowed);
}

std::wstring FillPlaceholders(const std::wstring& pattern, std::initializer_list<std::wstring> values)
{
    std::wstring out;
    auto next = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == L'%' && i + 1 < pattern.size() && pattern[i + 1] == L's') {
            // Filled-in values are not scanned again: "%s: %s" with "A" and "50%s" gives "A:
            // 50%s". A placeholder left without a value disappears, and a "%" not followed by "s"
            // is kept.
            if (next != values.end())
                out += *next++;
            // Steps over the "s"; the loop's own increment steps over the "%".
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

std::wstring Text(UINT id)
{
    return LoadStringFromRes(id);
}

void SetTextOf(DuiLib::CControlUI* control, UINT id)
{
    if (control)
        control->SetText(Text(id));
}

void SetAccNameOf(DuiLib::CControlUI* control, UINT id)
{
    if (control)
        SetAccessibleNameOfControl(control, Text(id));
}

void PlaceFloat(DuiLib::CControlUI* control, int left, int top, int right, int bottom)
{
    if (!control)
        return;
    control->SetFloat(true);
    control->SetFixedXY(SIZE{left, top});
    // The edges become a position and a size: (10, 20, 110, 50) is placed at 10, 20 with width 100
    // and height 30.
    control->SetFixedWidth(right - left);
    control->SetFixedHeight(bottom - top);
}

std::wstring Picture(const wchar_t* name)
{
    // The name goes between single quotes unchanged, so it must not contain one.
    return std::wstring(L"res='") + name + L"' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";
}

void SetVisibleIf(DuiLib::CControlUI* control, bool visible)
{
    if (control)
        control->SetVisible(visible);
}

void SetEnabledIf(DuiLib::CControlUI* control, bool enabled)
{
    if (control)
        control->SetEnabled(enabled);
}

SIZE MeasureLabelText(DuiLib::CPaintManagerUI* manager, const DuiLib::CLabelUI* label, const std::wstring& text,
                      UINT style, int width)
{
    // A zero size lets callers go on with their sums as if the text were empty.
    if (!manager || !label)
        return SIZE{0, 0};
    const DuiLib::TFontInfo& font = manager->GetFont(label->GetFont());
    // The width goes in as the limit and the rectangle comes back with the measured extent, so the
    // result can be narrower than the width asked for.
    RECT rc{0, 0, width, 0};
    DuiLib::CRenderEngine::CalcTextRect(rc, text, font, style, 1.0);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

} // namespace chat_ui
