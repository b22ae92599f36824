#include "ui/framework/ReaderFocus.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "duilib/UIlib.h"
#include "msaa/QAcc.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageController.h"
#include "win/Timers.h"

namespace ReaderFocus {

namespace {

// A change comes in steps (a dialog goes, then the page it led to shows): the focus is put once
// they have settled, so a reader is not sent to a page that is only passed through.
constexpr UINT kSettleMs = 200;
UINT_PTR g_readerFocusTimer = 0;
// Never read through before it is found again under the top area: the page may have gone.
DuiLib::CControlUI* g_preferred = nullptr;

constexpr uint32_t kNotThere = kQAccStateInvisible | kQAccStateOffscreen | kQAccStateUnavailable;

// Where the focus was in each page, dialog or most-top page, the newest last (in one under a
// dialog, the control that opened it): it goes back to the newest that still shows when that
// lies on top again, or when a part of it closes (the chat's Close gives it back to Chat). Keys
// and controls are only compared, never read through, until found again under a live area.
struct Left {
    const DuiLib::CControlUI* area;
    DuiLib::CControlUI* focus;
    // Its name then: a control found again at the same place in memory is the same one only when
    // it is still so named (a page built anew may take the place of one that went).
    std::wstring name;
};
constexpr size_t kLeftKept = 32;
std::vector<Left> g_left;

// A page uncovered by the page that lay over it (the home page when a call's page closes): the
// focus goes back where it was in it before that page came, whatever its own show put. Compared
// only, never read through.
struct GivenBack {
    const DuiLib::CControlUI* page = nullptr;
    std::vector<Left> places; // its last place when the page over it went (none when it had none)
};
GivenBack g_givenBack;

DuiLib::CControlUI* LastVisibleChild(DuiLib::CContainerUI* container)
{
    if (!container || !container->IsVisible())
        return nullptr;
    for (int i = container->GetCount() - 1; i >= 0; --i) {
        DuiLib::CControlUI* child = container->GetItemAt(i);
        if (child && child->IsVisible())
            return child;
    }
    return nullptr;
}

// The most-top page over the dialogs over the pages, as they are stacked.
DuiLib::CControlUI* TopArea()
{
    PageController* pages = PageController::GetInstance();
    if (DuiLib::CControlUI* top = LastVisibleChild(pages->GetMostTopContainer()))
        return top;
    if (DuiLib::CControlUI* dialog = LastVisibleChild(DialogFactory::GetInstance()->GetDialogContainer()))
        return dialog;
    return LastVisibleChild(pages->GetNormalPageContainer());
}

bool Inside(const DuiLib::CControlUI* area, const DuiLib::CControlUI* control)
{
    for (const DuiLib::CControlUI* c = control; c; c = c->GetParent())
        if (c == area)
            return true;
    return false;
}

bool Shows(DuiLib::CControlUI* control)
{
    return control->IsVisible() && control->IsEnabled() &&
           (control->GetAccProxyObject()->GetAccState() & kNotThere) == 0;
}

// What a finger uses, as a reader names it.
bool IsControlRole(int role)
{
    switch (role) {
    case kQAccRolePushButton:
    case kQAccRoleCheckButton:
    case kQAccRoleRadioButton:
    case kQAccRoleToggleButton:
    case kQAccRoleListItem:
    case kQAccRoleSlider:
    case kQAccRolePageTab:
    case kQAccRoleText:
        return true;
    default:
        return false;
    }
}

// Whether target lies in the tree under control (searched downwards, so a target that went is
// never touched).
bool HoldsControl(DuiLib::CControlUI* control, const DuiLib::CControlUI* target, int depth)
{
    if (control == target)
        return true;
    auto* container = static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"));
    for (int i = 0; container && depth < 40 && i < container->GetCount(); ++i)
        if (DuiLib::CControlUI* child = container->GetItemAt(i); child && HoldsControl(child, target, depth + 1))
            return true;
    return false;
}

// The first usable control under control in the tree's order (and the first entry met).
void FindFirst(DuiLib::CControlUI* control, DuiLib::CControlUI*& first, DuiLib::CControlUI*& entry, int depth)
{
    if (first || depth > 40 || !control->IsVisible())
        return;
    if (IsControlRole(control->GetAccProxyObject()->GetAccRole()) && Shows(control)) {
        if (!control->GetInterface(L"Edit")) {
            first = control;
            return;
        }
        if (!entry)
            entry = control;
    }
    auto* container = static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"));
    for (int i = 0; container && i < container->GetCount() && !first; ++i)
        if (DuiLib::CControlUI* child = container->GetItemAt(i))
            FindFirst(child, first, entry, depth + 1);
}

// Only for a screen reader: the bridge is on wherever a session bus is, and a sighted keyboard
// user's focus stays where it was put.
bool ReaderListens()
{
    return DuiLib::IsAccSupportEnabled() && FrameworkServices::IsScreenReaderRunning();
}

// The containers of the most-top pages, the dialogs and the pages, as they are stacked.
std::array<DuiLib::CContainerUI*, 3> AreaContainers()
{
    PageController* pages = PageController::GetInstance();
    return {pages->GetMostTopContainer(), DialogFactory::GetInstance()->GetDialogContainer(),
            pages->GetNormalPageContainer()};
}

// The page, dialog or most-top page that holds control (a child of one of the three
// containers); null when it lies in none.
const DuiLib::CControlUI* AreaOf(const DuiLib::CControlUI* control)
{
    const auto containers = AreaContainers();
    for (const DuiLib::CControlUI* c = control; c; c = c->GetParent())
        for (const DuiLib::CControlUI* container : containers)
            if (container && c->GetParent() == container)
                return c;
    return nullptr;
}

// A page, dialog or most-top page that no longer shows (hidden, closed or gone) starts anew when
// it shows again: from its first control, not from where the focus was in it before (the home
// page's Settings tab that led to a sign-out, when the room signs in again). One that is covered
// (a dialog over the page, a page that lies over it) still shows and keeps its place.
void ForgetAreasGone()
{
    if (g_left.empty())
        return;
    const auto containers = AreaContainers();
    std::erase_if(g_left, [&containers](const Left& left) {
        for (DuiLib::CContainerUI* container : containers) {
            if (!container || !container->IsVisible())
                continue;
            for (int i = 0; i < container->GetCount(); ++i)
                if (DuiLib::CControlUI* area = container->GetItemAt(i); area == left.area && area->IsVisible())
                    return false;
        }
        return true;
    });
}

// Each control that takes the focus is where the focus was last in its page or dialog.
void RememberTheFocus(DuiLib::CControlUI* focus)
{
    const DuiLib::CControlUI* held = focus ? AreaOf(focus) : nullptr;
    // A focus that lands on a page a dialog covers (Tab walks the whole window) is sent back and
    // is not where that page was left: the control that opened the dialog is.
    if (!held || held != TopArea())
        return;
    std::erase_if(g_left, [held, focus](const Left& left) { return left.area == held && left.focus == focus; });
    g_left.push_back(Left{held, focus, focus->GetName()});
    if (g_left.size() > kLeftKept) {
        // The oldest place goes, but not the last one kept of its page or dialog: the control
        // that opened a dialog is found again however many places the dialog's focus went to.
        const auto kept = std::find_if(g_left.begin(), g_left.end(), [](const Left& left) {
            return std::count_if(g_left.begin(), g_left.end(),
                                 [&left](const Left& other) { return other.area == left.area; }) > 1;
        });
        g_left.erase(kept != g_left.end() ? kept : g_left.begin());
    }
}

class FocusFollower : public DuiLib::INotifyUI {
public:
    void Notify(DuiLib::TNotifyUI& msg) override
    {
        if (msg.sType == DuiLib::DUI_MSGTYPE_SETFOCUS && msg.pSender)
            RememberTheFocus(msg.pSender);
        // The focused control hidden, disabled or gone (a panel of a page closed, its rows
        // rebuilt) leaves the focus nowhere: once the screen settles it goes where a reader is.
        else if (msg.sType == DuiLib::DUI_MSGTYPE_KILLFOCUS)
            KeepOnTop();
    }
};

FocusFollower g_follower;

// Where the focus was when area was left (of places, by default all that is remembered), when it is
// still there, usable and says something (a line emptied meanwhile is passed); else null.
DuiLib::CControlUI* WhereItWasLeft(DuiLib::CControlUI* area, const std::vector<Left>& places = g_left)
{
    for (auto it = places.rbegin(); it != places.rend(); ++it)
        if (it->area == area && HoldsControl(area, it->focus, 0) && it->focus->GetName() == it->name &&
            Shows(it->focus) && !it->focus->GetAccProxyObject()->GetAccName().empty())
            return it->focus;
    return nullptr;
}

// Of a row of page tabs, the current one: a reader lands on the tab of the page that shows; of a
// list's rows, the current one (the speaker chosen).
DuiLib::CControlUI* CurrentTabFor(DuiLib::CControlUI* tab)
{
    if (auto* list =
            tab->GetParent() ? static_cast<DuiLib::CListUI*>(tab->GetParent()->GetInterface(L"List")) : nullptr;
        list && tab->GetInterface(L"ListItem")) {
        DuiLib::CControlUI* current = list->GetItemAt(list->GetCurSel());
        return current && Shows(current) ? current : tab;
    }
    if (tab->GetAccProxyObject()->GetAccRole() != kQAccRolePageTab ||
        (tab->GetAccProxyObject()->GetAccState() & kQAccStateSelected))
        return tab;
    auto* row =
        tab->GetParent() ? static_cast<DuiLib::IContainerUI*>(tab->GetParent()->GetInterface(L"IContainer")) : nullptr;
    for (int i = 0; row && i < row->GetCount(); ++i) {
        DuiLib::CControlUI* sibling = row->GetItemAt(i);
        if (sibling && sibling->GetAccProxyObject()->GetAccRole() == kQAccRolePageTab && Shows(sibling) &&
            (sibling->GetAccProxyObject()->GetAccState() & kQAccStateSelected))
            return sibling;
    }
    return tab;
}

// The tab under control of the page that shows (the home page's tabs each lie in a cell of their
// own); null when none shows.
DuiLib::CControlUI* ShownTabIn(DuiLib::CControlUI* control, int depth)
{
    if (depth > 40 || !control->IsVisible())
        return nullptr;
    if (IQAccNode* node = control->GetAccProxyObject(); node->GetAccRole() == kQAccRolePageTab)
        return (node->GetAccState() & kQAccStateSelected) && Shows(control) ? control : nullptr;
    auto* container = static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"));
    for (int i = 0; container && i < container->GetCount(); ++i)
        if (DuiLib::CControlUI* child = container->GetItemAt(i))
            if (DuiLib::CControlUI* tab = ShownTabIn(child, depth + 1))
                return tab;
    return nullptr;
}

// While a reader listens, what lies on top (area) and its window's paint manager; else null.
DuiLib::CPaintManagerUI* ListeningTopArea(DuiLib::CControlUI*& area)
{
    if (!ReaderListens())
        return nullptr;
    area = TopArea();
    return area ? area->GetManager() : nullptr;
}

} // namespace

void KeepOnTop()
{
    ForgetAreasGone();
    // Nothing to settle for when no reader listens.
    if (!ReaderListens())
        return;
    // A further step of the same change moves the check after it (a timer the loop let go of
    // meanwhile is armed anew).
    if (g_readerFocusTimer != 0 && win::ResetThreadTimer(g_readerFocusTimer, kSettleMs))
        return;
    g_readerFocusTimer = win::SetThreadTimer(kSettleMs, [](UINT_PTR id) {
        (void)win::KillThreadTimer(id);
        g_readerFocusTimer = 0;
        KeepOnTopNow();
    });
}

void BeforeKey()
{
    if (g_readerFocusTimer == 0)
        return;
    (void)win::KillThreadTimer(g_readerFocusTimer);
    g_readerFocusTimer = 0;
    KeepOnTopNow();
}

bool IsSettling()
{
    return g_readerFocusTimer != 0;
}

void Prefer(DuiLib::CControlUI* control)
{
    if (!ReaderListens())
        return;
    g_preferred = control;
    KeepOnTop();
}

void FollowTyping(DuiLib::CControlUI* line)
{
    if (!line || !ReaderListens() || !line->GetManager() || !line->IsVisible())
        return;
    if (line->GetManager()->GetFocus() != line)
        line->GetManager()->SetFocus(line);
}

void FocusSection(DuiLib::CControlUI* section)
{
    if (!section)
        return;
    DuiLib::CControlUI* first = nullptr;
    DuiLib::CControlUI* entry = nullptr;
    if (ReaderListens())
        FindFirst(section, first, entry, 0);
    if (first)
        CurrentTabFor(first)->SetFocus();
    else
        section->SetFocus();
}

void PageUncovered(DuiLib::CControlUI* page)
{
    if (!page || !ReaderListens())
        return;
    // The control that opened the page that went: the last place left in page.
    g_givenBack = GivenBack{page, {}};
    const auto last =
        std::find_if(g_left.rbegin(), g_left.rend(), [page](const Left& left) { return left.area == page; });
    if (last != g_left.rend())
        g_givenBack.places.push_back(*last);
    KeepOnTop();
}

bool GivesFocusBackTo(const DuiLib::CControlUI* page)
{
    return page && g_givenBack.page == page && ReaderListens();
}

bool KeepsAPlaceIn(DuiLib::CControlUI* area)
{
    return area && ReaderListens() && WhereItWasLeft(area) != nullptr;
}

void FollowFocus(DuiLib::CPaintManagerUI* manager, bool follow)
{
    if (!manager)
        return;
    // A window's pages and dialogs are its own: nothing remembered of another's.
    g_left.clear();
    g_givenBack = {};
    if (follow) {
        manager->AddNotifier(&g_follower);
        manager->SetTabStopFilter(&LiesOnTop);
    } else {
        manager->RemoveNotifier(&g_follower);
        manager->SetTabStopFilter({});
    }
}

bool LiesOnTop(const DuiLib::CControlUI* control)
{
    const DuiLib::CControlUI* area = AreaOf(control);
    return !area || area == TopArea();
}

void WindowActivated(bool tellFocus)
{
    DuiLib::CControlUI* area = nullptr;
    DuiLib::CPaintManagerUI* manager = ListeningTopArea(area);
    if (!manager)
        return;
    DuiLib::CControlUI* focus = manager->GetFocus();
    if (!focus || !Inside(area, focus) || !Shows(focus))
        KeepOnTop();
    else if (tellFocus)
        QAccNotifyFocus(focus->GetAccProxyObject());
}

void MenuClosed(HWND owner)
{
    DuiLib::CControlUI* area = nullptr;
    if (DuiLib::CPaintManagerUI* manager = ListeningTopArea(area); manager && manager->GetPaintWindow() == owner)
        WindowActivated(true);
}

void WindowDialogShown(DuiLib::CPaintManagerUI* dialog, bool shown)
{
    if (!dialog || !dialog->GetRoot() || !ReaderListens())
        return;
    if (!shown) {
        // Shown again, it starts from its first control.
        dialog->SetFocus(nullptr);
        dialog->SetWindowActive(false);
        return;
    }
    // Told the window, then where its focus is (one it kept from a showing without a reader).
    if (dialog->IsWindowActive()) {
        if (DuiLib::CControlUI* focus = dialog->GetFocus())
            QAccNotifyFocus(focus->GetAccProxyObject());
    } else {
        dialog->SetWindowActive(true);
    }
    dialog->UpdateLayout();
    if (DuiLib::CControlUI* focus = dialog->GetFocus(); focus && Shows(focus))
        return;
    DuiLib::CControlUI* first = nullptr;
    DuiLib::CControlUI* entry = nullptr;
    FindFirst(dialog->GetRoot(), first, entry, 0);
    if (DuiLib::CControlUI* target = first ? first : entry)
        dialog->SetFocus(target);
}

void KeepOnTopNow()
{
    DuiLib::CControlUI* area = nullptr;
    DuiLib::CPaintManagerUI* manager = ListeningTopArea(area);
    if (!manager)
        return;
    manager->UpdateLayout(); // what covers what is known only once laid out
    if (DuiLib::CControlUI* preferred = g_preferred) {
        const bool dialog = LastVisibleChild(DialogFactory::GetInstance()->GetDialogContainer()) == area;
        // A dialog over the page (the one that checked the code) may still be going: kept for then.
        if (!dialog)
            g_preferred = nullptr;
        if (!dialog && HoldsControl(area, preferred, 0) && Shows(preferred)) {
            manager->SetFocus(preferred);
            return;
        }
    }
    // A page uncovered: back on the control that had the focus when the page over it came. That
    // control disabled meanwhile (Call, with the number gone), the focus stays where the page's own
    // show put it, else goes to the tab of the page it shows. A dialog or a most-top page over it
    // meanwhile (the notice that the call has ended) keeps this for when the page lies on top.
    if (g_givenBack.page && area->GetParent() == PageController::GetInstance()->GetNormalPageContainer()) {
        const GivenBack back = std::exchange(g_givenBack, {});
        if (area == back.page) {
            DuiLib::CControlUI* target = WhereItWasLeft(area, back.places);
            DuiLib::CControlUI* focus = manager->GetFocus();
            if (!target && focus && Inside(area, focus) && Shows(focus))
                return;
            if (!target)
                target = ShownTabIn(area, 0);
            if (target) {
                manager->SetFocus(target);
                return;
            }
        }
    }
    DuiLib::CControlUI* focus = manager->GetFocus();
    if (focus && Inside(area, focus) && Shows(focus))
        return;
    // Back where it was when something came over this page or dialog (the control that opened
    // what closed), else on its first control.
    if (DuiLib::CControlUI* before = WhereItWasLeft(area)) {
        manager->SetFocus(before);
        return;
    }
    DuiLib::CControlUI* first = nullptr;
    DuiLib::CControlUI* entry = nullptr;
    FindFirst(area, first, entry, 0);
    if (DuiLib::CControlUI* target = first ? CurrentTabFor(first) : entry)
        manager->SetFocus(target);
}

} // namespace ReaderFocus
