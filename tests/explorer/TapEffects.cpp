#include "explorer/TapEffects.h"

#include <regex>
#include <utility>

#include "bsx/BsxString.h"
#include "explorer/ExplorerApp.h"
#include "explorer/Screen.h"
#include "ui/framework/DialogFactory.h"

namespace explorer {
namespace {

// The buttons that close the dialog they lie in, by name: a common dialog's buttons, and any
// dialog's OK, Cancel, Close and Done.
bool Closes(const std::wstring& name)
{
    static const std::wregex kClosing(
        L"CommonDialog_(Ver_)?(First|Second|Single)Button|.*_(OK|Ok|Cancel|Close|Done)(_Button)?");
    return std::regex_match(name, kClosing);
}

// The controls that lead back, by name: Back, "< page" returns, Back to the meeting; not the
// key pad's Backspace.
bool LeadsBack(const std::wstring& name)
{
    static const std::wregex kBack(L"(.*_)?(Back|Return|BackToMeeting)(_.*)?");
    return std::regex_match(name, kBack);
}

// The dialog shown in the main window's dialog container that holds the control, null for none.
DuiLib::CControlUI* DialogHolding(DuiLib::CControlUI* control)
{
    DuiLib::CContainerUI* dialogs = DialogFactory::GetInstance()->GetDialogContainer();
    for (DuiLib::CControlUI* c = control; c && dialogs; c = c->GetParent()) {
        if (c->GetParent() == dialogs)
            return c;
    }
    return nullptr;
}

} // namespace

std::string ShownState(DuiLib::CControlUI* root)
{
    std::wstring state;
    ForEachShown(root, [&](DuiLib::CControlUI* control) {
        state += control->GetName();
        state += L'=';
        state += control->GetText();
        state += control->IsEnabled() ? L';' : L'!';
    });
    return Bsx::WideToUtf8(state);
}

std::string TapEffects::StateNow() const
{
    if (m_expect == Expect::DialogGoes) {
        // The tapped dialog may be gone, destroyed: it is looked for among those the container
        // holds now, by its address alone.
        DuiLib::CContainerUI* dialogs = DialogFactory::GetInstance()->GetDialogContainer();
        for (int i = 0; dialogs && i < dialogs->GetCount(); ++i) {
            if (DuiLib::CControlUI* dialog = dialogs->GetItemAt(i); dialog == m_dialog && Shown(dialog))
                return ShownState(dialog);
        }
        return {};
    }
    std::string state;
    for (DuiLib::CPaintManagerUI* window : VisibleWindows())
        state += ShownState(window->GetRoot()) + '\n';
    return state;
}

void TapEffects::Before(ExplorerApp& app, const ExplorerAction& action)
{
    if (action.kind != ExplorerAction::Kind::Tap)
        return;
    m_expect = Expect::Nothing;
    DuiLib::CControlUI* target = TouchTargetAt({action.x, action.y});
    if (!target || !target->IsEnabled() ||
        !(dynamic_cast<DuiLib::CButtonUI*>(target) || target->GetInterface(L"ButtonLayout") != nullptr))
        return;
    const std::wstring name = target->GetName();
    if (DuiLib::CControlUI* dialog = DialogHolding(target); dialog && Closes(name)) {
        m_expect = Expect::DialogGoes;
        m_dialog = dialog;
    } else if (LeadsBack(name)) {
        m_expect = Expect::ScreenChanges;
    } else {
        return;
    }
    m_control = Bsx::WideToUtf8(name);
    m_tappedAtMs = app.clock->NowMs();
    m_before = StateNow();
    m_fresh = true;
}

std::string TapEffects::After(ExplorerApp& app, const ExplorerAction& action)
{
    if (m_expect == Expect::Nothing)
        return {};
    // After the tap's own step, only waits may bring its effect: another action's change is its own.
    const bool tapStep = std::exchange(m_fresh, false);
    if (!tapStep && action.kind != ExplorerAction::Kind::Wait) {
        m_expect = Expect::Nothing;
        return {};
    }
    if (StateNow() != m_before) {
        m_expect = Expect::Nothing;
        return {};
    }
    if (app.clock->NowMs() - m_tappedAtMs < kEffectWithinMs)
        return {};
    const Expect expected = std::exchange(m_expect, Expect::Nothing);
    return expected == Expect::DialogGoes
               ? "the dialog's " + m_control + " was tapped and the dialog stays as it was, saying nothing new"
               : m_control + " was tapped and the screen stays as it was: it leads nowhere";
}

} // namespace explorer
