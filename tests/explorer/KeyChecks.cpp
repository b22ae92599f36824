#include "explorer/KeyChecks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bsx/BsxString.h"
#include "core/DialogType.h"
#include "explorer/ExplorerApp.h"
#include "explorer/Screen.h"
#include "msaa/QAcc.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/ReaderFocus.h"
#include "win/WinTypes.h"

namespace explorer {
namespace {

// Whether readers were told an event of the kind in the step; yes when the record of the step is
// full (its first events went: a line typed at once).
bool Told(QAccEvent::Kind kind)
{
    const std::vector<QAccEvent> events = QAccGetLastEvents();
    return events.size() >= kQAccLastEventsKept ||
           std::any_of(events.begin(), events.end(), [kind](const QAccEvent& e) { return e.kind == kind; });
}

// Whether readers were told of a focus on a control named neither from nor to.
bool FocusWentThroughAnother(const std::wstring& from, const std::wstring& to)
{
    const std::vector<QAccEvent> events = QAccGetLastEvents();
    return std::any_of(events.begin(), events.end(), [&](const QAccEvent& e) {
        return e.kind == QAccEvent::Kind::Focus && e.name != from && e.name != to;
    });
}

// Whether readers were told of a focus on a control so named in the step: they heard it whole
// (a dialog built anew in the place of one that went, its line at the same address and so named).
bool FocusToldOn(const std::wstring& name)
{
    const std::vector<QAccEvent> events = QAccGetLastEvents();
    return std::any_of(events.begin(), events.end(),
                       [&](const QAccEvent& e) { return e.kind == QAccEvent::Kind::Focus && e.name == name; });
}

bool Inside(DuiLib::CControlUI* control, DuiLib::CControlUI* root)
{
    for (DuiLib::CControlUI* c = control; c; c = c->GetParent()) {
        if (c == root)
            return true;
    }
    return false;
}

// Whether the control is one of those the windows show now (a pointer kept from a step before may
// be gone: it is only compared, never followed, until found so).
bool StillThere(DuiLib::CControlUI* control)
{
    bool found = false;
    for (DuiLib::CPaintManagerUI* window : VisibleWindows())
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* c) { found = found || c == control; });
    return found;
}

// Whether control lies in the page over everything (a ringing call) that shows.
bool InAPageOverAll(ExplorerApp& app, DuiLib::CControlUI* control)
{
    DuiLib::CContainerUI* overAll = PageController::GetInstance()->GetMostTopContainer();
    return control && app.MostTopPage() != PageType::None && overAll && Shown(overAll) && Inside(control, overAll);
}

// The dialog shown in the main window's dialog container, null for none.
DuiLib::CControlUI* DialogOnTop()
{
    DuiLib::CContainerUI* dialogs = DialogFactory::GetInstance()->GetDialogContainer();
    if (!dialogs || !Shown(dialogs))
        return nullptr;
    for (int i = dialogs->GetCount() - 1; i >= 0; --i) {
        if (DuiLib::CControlUI* dialog = dialogs->GetItemAt(i); dialog && dialog->IsVisible())
            return dialog;
    }
    return nullptr;
}

// The window dialog shown (a pop-up window of its own over the main window), None for none.
DialogType WindowDialogShown()
{
    for (const DialogType type : {DialogType::SendProblemReport, DialogType::PrivacyPolicy})
        if (DialogFactory::GetInstance()->IsDialogShown(type))
            return type;
    return DialogType::None;
}

bool MovesTheFocusOnly(const ExplorerAction& action)
{
    return action.kind == ExplorerAction::Kind::Key &&
           (action.count == static_cast<int>(VK_TAB) || action.count == static_cast<int>(VK_UP) ||
            action.count == static_cast<int>(VK_DOWN) || action.count == static_cast<int>(VK_LEFT) ||
            action.count == static_cast<int>(VK_RIGHT));
}

bool IsTabStop(DuiLib::CControlUI* control)
{
    return control->IsTabStop() || (control->GetControlFlags() & DuiLib::UIFLAG_TABSTOP) != 0;
}

// The list a control is in, itself when it is one; null for none.
DuiLib::CControlUI* ListOf(DuiLib::CControlUI* control)
{
    for (DuiLib::CControlUI* c = control; c; c = c->GetParent())
        if (c->GetInterface(L"List"))
            return c;
    return nullptr;
}

// Whether control is the current row of the list that from is, or is a row of: a list and its
// rows are one Tab stop, and Tab (either way) lands on its current row.
bool CurrentRowOfTheSameList(DuiLib::CControlUI* from, DuiLib::CControlUI* control)
{
    DuiLib::CControlUI* list = ListOf(from);
    if (!list || !control || control == list || ListOf(control) != list)
        return false;
    const int current = static_cast<DuiLib::IListOwnerUI*>(list->GetInterface(L"IList"))->GetCurSel();
    auto* rows = static_cast<DuiLib::IContainerUI*>(list->GetInterface(L"IContainer"));
    return current >= 0 && rows && rows->GetItemAt(current) == control;
}

// Whether Tab can land on the control, as the window's Tab order takes it: a Tab stop that shows
// and can be used, not a list without a row that shows.
bool InTheTabOrder(DuiLib::CControlUI* control)
{
    if (!IsTabStop(control) || !control->IsEnabled() || !control->IsKeyboardEnabled())
        return false;
    auto* list = control->GetInterface(L"List")
                     ? static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"))
                     : nullptr;
    if (!list)
        return true;
    for (int i = 0; i < list->GetCount(); ++i)
        if (DuiLib::CControlUI* row = list->GetItemAt(i); row && row->IsVisible())
            return true;
    return false;
}

// A Tab stop of the window with the focus that a reader would hear no name for, null for none.
DuiLib::CControlUI* NamelessTabStop(DuiLib::CControlUI* focus)
{
    DuiLib::CControlUI* nameless = nullptr;
    if (!focus || !focus->GetManager())
        return nullptr;
    ForEachShown(focus->GetManager()->GetRoot(), [&](DuiLib::CControlUI* c) {
        if (!nameless && InTheTabOrder(c) && GetAccessibleNameOfControl(c).empty())
            nameless = c;
    });
    return nameless;
}

// The Tab stops of the window with the focus, in the tree's order.
std::vector<DuiLib::CControlUI*> TabStopsOf(DuiLib::CControlUI* focus)
{
    std::vector<DuiLib::CControlUI*> stops;
    if (focus && focus->GetManager())
        ForEachShown(focus->GetManager()->GetRoot(), [&](DuiLib::CControlUI* c) {
            if (InTheTabOrder(c))
                stops.push_back(c);
        });
    return stops;
}

// Whether control came into the Tab order after the Tab from from to to was pressed (shown or
// enabled meanwhile: a meeting's Mute once its audio joins) and lies between the two, the way the
// Tab went: Shift+Tab rightly stops on it on the way back.
bool CameInBetween(DuiLib::CControlUI* control, DuiLib::CControlUI* from, DuiLib::CControlUI* to,
                   const std::vector<DuiLib::CControlUI*>& stopsAtTab)
{
    if (std::find(stopsAtTab.begin(), stopsAtTab.end(), control) != stopsAtTab.end())
        return false;
    const std::vector<DuiLib::CControlUI*> now = TabStopsOf(control);
    const auto at = [&now](DuiLib::CControlUI* c) { return std::find(now.begin(), now.end(), c); };
    if (at(from) == now.end() || at(to) == now.end())
        return false;
    // The Tab from the last stop came round to the first.
    return at(from) < at(to) ? at(from) < at(control) && at(control) < at(to)
                             : at(from) < at(control) || at(control) < at(to);
}

} // namespace

KeyChecks::Focus KeyChecks::FocusNow()
{
    Focus focus;
    for (DuiLib::CPaintManagerUI* window : VisibleWindows()) {
        if (DuiLib::CControlUI* focused = window->GetFocus(); focused && Shown(focused)) {
            focus.control = focused;
            focus.id = focused->GetName();
            focus.shown = ControlName(focused);
            focus.name = std::wstring(GetAccessibleNameOfControl(focused));
            focus.enabled = focused->IsEnabled();
            focus.text = focused->GetText();
            if (auto* progress = static_cast<DuiLib::CProgressUI*>(focused->GetInterface(L"Progress")))
                focus.value = progress->GetValue();
            // Checked as readers see it: an option's, or a plain button's its page flips.
            if (DuiLib::CAccProxyObject* proxy = focused->GetAccProxyObject())
                focus.pressed = (proxy->GetAccState() & kQAccStateChecked) != 0;
            if ((focus.list = ListOf(focused)) != nullptr)
                focus.chosen = static_cast<DuiLib::IListOwnerUI*>(focus.list->GetInterface(L"IList"))->GetCurSel();
            break;
        }
    }
    return focus;
}

void KeyChecks::Before(ExplorerApp& app, const ExplorerAction& action)
{
    m_before = FocusNow();
    if (action.kind == ExplorerAction::Kind::Key && action.count == static_cast<int>(VK_TAB) && action.note != "shift")
        m_stopsBefore = TabStopsOf(m_before.control);
    m_callsBefore = app.Room().Calls().size();
    m_dialogBefore = app.CurrentDialog();
    m_windowDialogBefore = WindowDialogShown();
    m_mostTopBefore = app.MostTopPage();
    QAccClearLastEvents();
}

std::string KeyChecks::After(ExplorerApp& app, const ExplorerAction& action)
{
    const Focus now = FocusNow();
    const bool shifted = action.note == "shift";
    const bool tab = action.kind == ExplorerAction::Kind::Key && action.count == static_cast<int>(VK_TAB);
    const std::string key = action.kind == ExplorerAction::Kind::Key
                                ? "key " + std::to_string(action.count) + (shifted ? " with Shift" : "")
                                : "the step";
    // A key that only moves the focus asks nothing of the room.
    // An arrow on a slider moves its value, which the room is told (a focus left nowhere is put
    // back first, and the key goes to the control it was put on).
    DuiLib::CControlUI* keyWentTo = m_before.control && StillThere(m_before.control) ? m_before.control
                                    : !m_before.control                              ? now.control
                                                                                     : nullptr;
    const bool onSlider = keyWentTo && keyWentTo->GetInterface(L"Slider");
    if (MovesTheFocusOnly(action) && !(onSlider && action.count != static_cast<int>(VK_TAB)) &&
        app.roomCallsAfterKey > m_callsBefore && app.Room().Calls().size() > m_callsBefore)
        return key + " only moves the focus and asked the room for " + app.Room().Calls()[m_callsBefore] +
               " (the focus went to " + (now.control ? ControlName(now.control) : std::string("nothing")) + ")";

    // A dialog that came takes the focus; one that went gives it back.
    const DialogType dialog = app.CurrentDialog();
    if (dialog != DialogType::None && dialog != m_dialogBefore) {
        // The control it gives the focus back to is the one that had it as it came: not known
        // when the focus went through another one in the same step (a Tab, then a dialog that
        // came by itself).
        m_beforeDialog = FocusWentThroughAnother(m_before.name, now.name) ? nullptr : m_before.control;
        m_beforeDialogName = m_before.control ? m_before.shown : std::string();
        m_dialogCame = dialog;
    }
    // Whether it took the focus is judged once the focus is put (it may still be settling a step
    // on), while it is still the one on top.
    if (m_dialogCame != dialog)
        m_dialogCame = DialogType::None;
    if (m_dialogCame != DialogType::None && (now.control || !ReaderFocus::IsSettling())) {
        m_dialogCame = DialogType::None;
        // A page over everything that shows (a ringing call) keeps the focus over a dialog that
        // comes under it.
        const bool covered = InAPageOverAll(app, now.control);
        // A tip shown over it at once (outgoing calls not available) may lie on top meanwhile.
        const bool inIt = now.control && (Inside(now.control, DialogOnTop()) ||
                                          Inside(now.control, DialogFactory::GetInstance()->GetDialog(dialog)));
        if (!covered && !inIt)
            return "dialog " + std::to_string(TypeNumber(dialog)) + " came after " + key +
                   " and the focus is not in it";
    }
    if (const DialogType shown = WindowDialogShown();
        shown != DialogType::None && shown != m_windowDialogBefore &&
        (!now.control || now.control->GetManager() == app.Window()->GetPaintManager()))
        return "window dialog " + std::to_string(TypeNumber(shown)) + " came after " + key +
               " and the focus is not in it";
    if (dialog != DialogType::None)
        m_dialogWent = DialogType::None;
    if (dialog == DialogType::None && m_dialogBefore != DialogType::None) {
        m_dialogWent = m_dialogBefore;
        m_mostTopAsItWent = m_mostTopBefore;
    }
    // Where the focus goes back to is judged once it is put (it may still be settling a step on).
    if (m_dialogWent != DialogType::None && (now.control || !ReaderFocus::IsSettling())) {
        const DialogType went = std::exchange(m_dialogWent, DialogType::None);
        if (!now.control)
            return "dialog " + std::to_string(TypeNumber(went)) + " went after " + key + " and nothing has the focus";
        // A page over everything (a ringing call) that came meanwhile, or that lay over the dialog
        // as it went, takes the focus instead.
        if (m_beforeDialog && StillThere(m_beforeDialog) && ControlName(m_beforeDialog) == m_beforeDialogName &&
            now.control != m_beforeDialog && m_beforeDialog->IsEnabled() && app.MostTopPage() == m_mostTopAsItWent &&
            !InAPageOverAll(app, now.control))
            return "dialog " + std::to_string(TypeNumber(went)) + " went after " + key +
                   " and the focus did not go back to " + ControlName(m_beforeDialog) + " (it is on " +
                   ControlName(now.control) + ")";
        m_beforeDialog = nullptr;
    }

    // The focus is on one showing, named control (a key moves it there when nothing had it).
    if (action.kind == ExplorerAction::Kind::Key && !now.control && !ReaderFocus::IsSettling())
        return "after " + key + " nothing has the focus (it was on " +
               (!m_before.control              ? std::string("nothing")
                : StillThere(m_before.control) ? ControlName(m_before.control)
                                               : std::string("a control that went")) +
               ")";
    if (now.control && now.name.empty())
        return "the focus is on " + ControlName(now.control) + ", which has no name" +
               (tab ? " (it is in the Tab order)" : "");
    // Nor is anything else of its window a reader can Tab to left unnamed.
    if (DuiLib::CControlUI* nameless = NamelessTabStop(now.control))
        return ControlName(nameless) + " is in the Tab order and has no name (after " + key + ")";

    // Shift+Tab after Tab goes back where the Tab came from (a Tab stop: a line the focus was
    // sent to for a reader, a dialog's title, is left behind as a web page's heading is; so is a
    // control a dialog that came meanwhile lies over; a focus still being put is waited for; a
    // list left from itself or a row is come back to on its current row; a control that came into
    // the Tab order between the two is stopped on). A key whose focus was moved on again in its
    // step (a call page that turns to its next state puts the focus on its new title) went
    // elsewhere than the key sent it.
    const bool movedOnAgain = FocusWentThroughAnother(m_before.name, now.name);
    if (tab && shifted && !movedOnAgain && m_tabbedTo && m_tabbedTo != m_tabbedFrom && m_before.control == m_tabbedTo &&
        StillThere(m_tabbedFrom) && m_tabbedFrom->GetName() == m_tabbedFromId && InTheTabOrder(m_tabbedFrom) &&
        now.control && now.control != m_tabbedFrom && !CurrentRowOfTheSameList(m_tabbedFrom, now.control) &&
        !CameInBetween(now.control, m_tabbedFrom, m_tabbedTo, m_stopsAtTab))
        return "Shift+Tab after Tab went to " + ControlName(now.control) + ", not back to " + ControlName(m_tabbedFrom);
    const bool tabbed = tab && !shifted && !movedOnAgain;
    m_tabbedFrom = tabbed ? m_before.control : nullptr;
    m_tabbedTo = tabbed ? now.control : nullptr;
    m_tabbedFromId = tabbed ? m_before.id : std::wstring();
    if (tabbed)
        m_stopsAtTab = m_stopsBefore;

    // What changed of the focus was told.
    const bool sameControl = now.control == m_before.control && now.id == m_before.id;
    if (now.control && !sameControl && !Told(QAccEvent::Kind::Focus))
        return "the focus moved to " + ControlName(now.control) + " and no focus event told readers";
    if (now.control && sameControl) {
        if (now.enabled != m_before.enabled && !Told(QAccEvent::Kind::StateChanged))
            return ControlName(now.control) + " has the focus and became " + (now.enabled ? "enabled" : "disabled") +
                   " with no state event";
        // A toggle whose label follows its state (Mute, then Unmute) is heard by that state.
        const bool toggled = now.pressed != m_before.pressed && Told(QAccEvent::Kind::StateChanged);
        if (now.text != m_before.text && !toggled && !Told(QAccEvent::Kind::TextChanged) &&
            !Told(QAccEvent::Kind::NameChanged) && !FocusToldOn(now.name))
            return ControlName(now.control) + " has the focus and its text changed with no event";
        if (now.value != m_before.value && !Told(QAccEvent::Kind::ValueChanged))
            return ControlName(now.control) + " has the focus and its value went from " +
                   std::to_string(m_before.value) + " to " + std::to_string(now.value) + " with no event";
        // A list whose chosen row moves while the focus stays where it is tells readers which row
        // is now the one: the list with the focus by its active descendant (the focus moving to
        // the row tells it by itself; rows rebuilt with none chosen leave nothing to tell).
        if (now.list && now.list == m_before.list && now.chosen != m_before.chosen && now.chosen >= 0 &&
            (now.control != now.list || !Told(QAccEvent::Kind::ActiveDescendantChanged)))
            return ControlName(now.control) + " has the focus and the chosen row of " + ControlName(now.list) +
                   " went from " + std::to_string(m_before.chosen) + " to " + std::to_string(now.chosen) +
                   " with no event";
    }
    return {};
}

} // namespace explorer
