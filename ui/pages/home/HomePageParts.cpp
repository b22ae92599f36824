/*
 * Helpers shared by the home pages: they build layouts into an existing control, load and fill in
 * resource strings, measure text, read the main window's size and run an action inside the paint
 * manager's event dispatch. Both text measurements go through Measure, so width and height come
 * from the same font and style.
 */
#include "ui/pages/home/HomePageParts.h"

#include "core/QBTAppUtils.h"
#include "duilib/UIHighDpi.h"
#include "duilib/render/UIRender.h"
#include "ui/framework/MainWindow.h"

#include <cstdlib>

namespace home_ui {

namespace {

constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;

SIZE Measure(const DuiLib::CControlUI* control, const std::wstring& text)
{
    if (!control || text.empty())
        return {0, 0};
    // Without a manager there is no font table to ask, so a default font description stands in.
    static const DuiLib::TFontInfo fallback;
    const DuiLib::CPaintManagerUI* manager = control->GetManager();
    const DuiLib::TFontInfo& font = manager ? manager->GetFont(control->GetFont()) : fallback;
    return DuiLib::CRenderEngine::MeasureText(text, font, control->GetTextStyle() | DT_SINGLELINE, 0, 1.0);
}

} // namespace

bool BuildLayout(unsigned int layoutId, DuiLib::CControlUI* parent, DuiLib::CPaintManagerUI* paintManager,
                 DuiLib::IDialogBuilderCallback* owner)
{
    DuiLib::CDialogBuilder builder;
    return builder.Create(layoutId, L"XML", owner, paintManager, parent) != nullptr;
}

void SetTextAndName(DuiLib::CControlUI* control, const std::wstring& text)
{
    if (!control)
        return;
    control->SetText(text);
    control->SetAccessibleName(text);
}

Bsx::CStringT Text(unsigned int id)
{
    return QBTAppUtils::LoadStringFromRes(id);
}

Bsx::CStringT Format(unsigned int id, const std::wstring& argument)
{
    std::wstring text = Text(id);
    // Just the first "%s" is replaced, and the argument is not scanned again: "Call %s" with
    // "50%s" gives "Call 50%s".
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, argument);
    return Bsx::CStringT(text);
}

int TextWidth(const DuiLib::CControlUI* control, const std::wstring& text)
{
    return static_cast<int>(Measure(control, text).cx);
}

int TextHeight(const DuiLib::CControlUI* control, const std::wstring& text)
{
    return static_cast<int>(Measure(control, text).cy);
}

bool WindowSize(int& width, int& height)
{
    // The defaults are written first, so a caller that ignores the result still gets a usable
    // size.
    width = kDefaultWidth;
    height = kDefaultHeight;
    RECT rc{};
    const HWND hwnd = MainWindow::GetInstance()->GetHWND();
    if (!hwnd || !DuiLib::CHighDpi::GetWindowRectHdpi(hwnd, &rc) || rc.right <= rc.left)
        return false;
    width = rc.right - rc.left;
    height = std::abs(rc.bottom - rc.top);
    return true;
}

} // namespace home_ui

namespace home_ui {

void RunInDispatch(DuiLib::CPaintManagerUI* manager, const std::function<void()>& action)
{
    if (!manager) {
        action();
        return;
    }
    // A carrier outside the tree: the manager's dispatch guard covers its event, so removals
    // made by the action wait for the guard's end.
    DuiLib::CControlUI carrier;
    // The delegate holds `action` by reference and the carrier is a local, so the event has to be
    // handled before SendEvent returns.
    carrier.OnEvent += DuiLib::MakeDelegate(&carrier, [&action](DuiLib::TEventUI*) {
        action();
        return false;
    });
    DuiLib::TEventUI event;
    event.Type = DuiLib::UIEVENT_COMMAND;
    manager->SendEvent(&carrier, event);
}

} // namespace home_ui
