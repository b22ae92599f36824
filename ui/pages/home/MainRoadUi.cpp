/*
 * Wraps the text, measuring and state calls that the area's pages make on their controls, so that
 * callers can pass the result of a failed lookup straight in. The functions keep no state of their
 * own and can be called in any order.
 */
#include "ui/pages/home/MainRoadUi.h"

#include "core/QBTAppUtils.h"
#include "ui/framework/MainWindow.h"

namespace mainroad {

std::wstring Text(unsigned int stringId)
{
    return std::wstring(QBTAppUtils::LoadStringFromRes(stringId));
}

void SetTextById(DuiLib::CControlUI* control, unsigned int stringId)
{
    if (control)
        control->SetText(Text(stringId));
}

void SetAccessibleText(DuiLib::CControlUI* control, const std::wstring& text)
{
    if (control)
        control->SetAccessibleName(text);
}

SIZE MeasureInControl(const DuiLib::CControlUI* control, const std::wstring& text, int maxWidth)
{
    // The font table belongs to the paint manager, so a control not yet attached to one measures
    // as zero by zero.
    if (!control || !control->GetManager())
        return SIZE{0, 0};
    const DuiLib::TFontInfo& font = control->GetManager()->GetFont(control->GetFont());
    return DuiLib::CRenderEngine::MeasureText(text, font, control->GetTextStyle() | DT_CALCRECT, maxWidth,
                                              control->GetScale());
}

void SetVisibleIf(DuiLib::CControlUI* control, bool visible)
{
    // A state that already holds causes no second SetVisible, so its side effects run on a change
    // and not on repeats.
    if (control && control->IsOwnVisible() != visible)
        control->SetVisible(visible);
}

void SetEnabledIf(DuiLib::CControlUI* control, bool enabled)
{
    if (control)
        control->SetEnabled(enabled);
}

std::wstring Trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t\r\n");
    // Blank text leaves here, which keeps npos out of the length sum below; " ab " gives first 1,
    // last 2 and length 2.
    if (first == std::wstring::npos)
        return {};
    const auto last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

RECT MainWindowRect()
{
    MainWindow* window = MainWindow::GetInstance();
    RECT rect{0, 0, 0, 0};
    if (window && window->GetHWND())
        (void)DuiLib::CHighDpi::GetWindowRectHdpi(window->GetHWND(), &rect);
    return rect;
}

} // namespace mainroad
