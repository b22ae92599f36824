#include "explorer/Invariants.h"

#include <sstream>
#include <string_view>

#include "bsx/BsxString.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "explorer/ExplorerApp.h"
#include "explorer/Screen.h"
#include "reslib/UnknownStrings.h"
#include "support/TextFit.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DialogType.h"
#include "ui/framework/PageController.h"
#include "win/WindowGeometry.h"

namespace explorer {
namespace {

std::string PageName(int type)
{
    const PageTypeInfo* info = GetPageTypeInfo(type);
    return std::to_string(type) + " " + (info ? info->name : "(no such type)");
}

// The dialog shown in the main window's dialog container (the last visible child), null when
// none is; the non-blocking tip does not count.
DuiLib::CControlUI* BlockingDialog()
{
    DialogFactory* factory = DialogFactory::GetInstance();
    DuiLib::CContainerUI* dialogs = factory->GetDialogContainer();
    if (!dialogs || !Shown(dialogs))
        return nullptr;
    for (int i = dialogs->GetCount() - 1; i >= 0; --i) {
        DuiLib::CControlUI* dialog = dialogs->GetItemAt(i);
        if (dialog && dialog->IsVisible() && dialog != factory->GetDialog(DialogNormalTip))
            return dialog;
    }
    return nullptr;
}

bool TakesTouch(DuiLib::CControlUI* control)
{
    return dynamic_cast<DuiLib::CButtonUI*>(control) || dynamic_cast<DuiLib::CListContainerElementUI*>(control) ||
           dynamic_cast<DuiLib::CEditUI*>(control) || dynamic_cast<DuiLib::CSliderUI*>(control);
}

// The controls of a page under the current one that a finger reaches: shown, enabled, and what
// the window finds at their centre is theirs (a page drawn over them by design takes the touch).
std::string ReachedThrough(DuiLib::CControlUI* page, size_t& count)
{
    std::string names;
    count = 0;
    DuiLib::CPaintManagerUI* window = page->GetManager();
    ForEachShown(page, [&](DuiLib::CControlUI* control) {
        const RECT r = ReachableRect(control);
        if (!TakesTouch(control) || !control->IsEnabled() || r.right <= r.left || !window)
            return;
        DuiLib::CControlUI* hit = window->FindControl(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        if (PageController::GetInstance()->FindPageOfControl(hit) != page)
            return;
        if (++count <= 6)
            names +=
                (names.empty() ? "" : ", ") +
                Bsx::WideToUtf8(control->GetName().empty() ? std::wstring(control->GetClass()) : control->GetName());
    });
    return names;
}

std::string CheckPages(ExplorerApp& app)
{
    PageController* pages = PageController::GetInstance();
    DuiLib::CContainerUI* normal = pages->GetNormalPageContainer();
    if (!normal)
        return "no page container";
    const int current = app.CurrentPage();
    // A dialog alone (the room signed in elsewhere) is what is current then.
    if (current == 0 && !BlockingDialog())
        return "no current page";
    // Under the current page, and under a dialog, no page takes a touch; the dimmed blank page
    // lies over the page it dims by design.
    const bool dialog = BlockingDialog() != nullptr;
    bool top = true;
    for (int i = normal->GetCount() - 1; i >= 0; --i) {
        DuiLib::CControlUI* page = normal->GetItemAt(i);
        if (!page || !page->IsVisible())
            continue;
        const auto tag = static_cast<int>(page->GetTag());
        if (!GetPageTypeInfo(tag))
            return "a page of no registered type shows (tag " + std::to_string(tag) + ")";
        const bool covered = (!top && current != PageDimScreenBlank) || dialog;
        size_t reached = 0;
        const std::string names = covered ? ReachedThrough(page, reached) : std::string();
        if (reached > 0)
            return "page " + PageName(tag) + " takes touches under " +
                   (dialog ? "dialog " + std::to_string(app.CurrentDialog())
                           : "the current page " + PageName(current)) +
                   " at " + std::to_string(reached) + " controls (" + names + ")";
        top = false;
    }
    return {};
}

// What lies over a point of the main window: another window, as the window layer stacks them,
// else the control the window finds.
std::string WhatLiesOver(DuiLib::CControlUI* page, POINT point, ExplorerApp& app)
{
    DuiLib::CPaintManagerUI* main = page->GetManager();
    if (const HWND over = win::WindowFromPoint(ToScreen(main, point)); over != main->GetPaintWindow())
        return over ? "a pop-up window" : "no window";
    DuiLib::CControlUI* hit = main->FindControl(point);
    for (DuiLib::CControlUI* c = hit; c; c = c->GetParent()) {
        if (c == page)
            return {};
    }
    DuiLib::CContainerUI* dialogs = DialogFactory::GetInstance()->GetDialogContainer();
    for (DuiLib::CControlUI* c = hit; c; c = c->GetParent()) {
        // The connecting dialog is the program waiting for the room, which no call can be
        // answered without.
        if (c == DialogFactory::GetInstance()->GetDialog(DialogConnecting))
            return {};
        if (c->GetParent() == dialogs)
            return "dialog " + std::to_string(app.CurrentDialog());
    }
    return hit ? "control " + Bsx::WideToUtf8(hit->GetName().empty() ? std::wstring(hit->GetClass()) : hit->GetName())
               : "nothing";
}

// A ringing invitation or call, else the meeting's reminder, is on top: each of its buttons is
// what a finger on it reaches. An invitation lies over the reminder (the most-top layer covers
// every page).
std::string CheckRinging(ExplorerApp& app)
{
    PageController* pages = PageController::GetInstance();
    for (int type : {PageReceiveRoomInvitation, PageMeetingAlert}) {
        DuiLib::CControlUI* page = pages->GetPage(type);
        if (!Shown(page) || !page->GetManager())
            continue;
        std::string over;
        ForEachShown(page, [&](DuiLib::CControlUI* control) {
            const RECT r = ReachableRect(control);
            if (!over.empty() || !dynamic_cast<DuiLib::CButtonUI*>(control) || !control->IsEnabled() ||
                r.right <= r.left)
                return;
            over = WhatLiesOver(page, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, app);
            if (!over.empty())
                over += " lies over " + Bsx::WideToUtf8(control->GetName()) + " of " + PageName(type);
        });
        return over;
    }
    return {};
}

std::string CheckStandIns(ExplorerApp& app)
{
    // A type without a registration shows nothing: the page made current must exist.
    if (const int current = app.CurrentPage(); current != 0 && !PageController::GetInstance()->GetPage(current))
        return "page " + PageName(current) + " is current but was never made (no registration)";
    std::string found;
    for (DuiLib::CPaintManagerUI* window : VisibleWindows()) {
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
            if (!found.empty())
                return;
            // A dialog type without its own fill shows its type's name as its title.
            const std::wstring text = control->GetText();
            if (text.rfind(L"Dialog", 0) != 0)
                return;
            for (const DialogTypeInfo& info : kDialogTypeTable) {
                if (info.kind != DialogKind::None && text == Bsx::Utf8ToWide(info.name))
                    found = "the stand-in of dialog " + std::string(info.name) + " shows";
            }
        });
    }
    return found;
}

// Whether a text shows something that came from outside the string tables. A long typed text
// may be shown cut to its box's limit, or with keys of the on-screen keyboard typed around and
// into it: a run of its characters is enough to know it.
bool FromOutside(const std::wstring& text, const std::vector<std::wstring>& outside)
{
    constexpr size_t kRun = 16;
    for (const std::wstring& each : outside) {
        if (each.size() < 3)
            continue;
        if (each.size() <= kRun) {
            if (text.find(each) != std::wstring::npos)
                return true;
            continue;
        }
        for (size_t at = 0; at + kRun <= each.size(); at += kRun / 2) {
            if (text.find(std::wstring_view(each).substr(at, kRun)) != std::wstring::npos)
                return true;
        }
    }
    return false;
}

std::string CheckTexts(const InvariantMemory& memory)
{
    std::vector<qbt_test::TextOverflow> tableTexts;
    for (const qbt_test::TextOverflow& overflow : qbt_test::FindTextOverflowsEverywhere()) {
        if (!FromOutside(overflow.text, memory.outsideTexts))
            tableTexts.push_back(overflow);
    }
    if (!tableTexts.empty())
        return "texts that do not fit:\n" + qbt_test::DescribeOverflows(tableTexts);
    std::string unknown;
    for (const unsigned int id : TakeUnknownStringIds())
        unknown += (unknown.empty() ? "" : ", ") + std::to_string(id);
    if (!unknown.empty())
        return "string ids that no table has: " + unknown;
    return {};
}

// Whether anything on the screen can be used: a control that takes a touch or a key, a dialog,
// or an animation that says the program is busy.
bool SomethingToUse()
{
    if (BlockingDialog())
        return true;
    bool usable = false;
    const std::vector<DuiLib::CPaintManagerUI*> windows = VisibleWindows();
    // A pop-up (a menu) over the main window takes touches, whatever it draws them with.
    if (windows.size() > 1 || !OpenMenus().empty())
        return true;
    for (DuiLib::CPaintManagerUI* window : windows) {
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
            if (usable)
                return;
            if (dynamic_cast<DuiLib::CGifAnimUI*>(control)) {
                usable = true;
                return;
            }
            const bool takesTouch =
                dynamic_cast<DuiLib::CButtonUI*>(control) || dynamic_cast<DuiLib::CListContainerElementUI*>(control) ||
                dynamic_cast<DuiLib::CEditUI*>(control) || dynamic_cast<DuiLib::CSliderUI*>(control);
            usable = takesTouch && control->IsEnabled() && ReachableRect(control).right > 0;
        });
    }
    return usable;
}

std::string CheckDeadEnd(ExplorerApp& app, InvariantMemory& memory)
{
    const int64_t now = app.clock->NowMs();
    if (SomethingToUse()) {
        memory.deadEndSinceMs = -1;
        return {};
    }
    if (memory.deadEndSinceMs < 0)
        memory.deadEndSinceMs = now;
    if (now - memory.deadEndSinceMs > 60'000)
        return "page " + PageName(app.CurrentPage()) + " has had nothing to use for " +
               std::to_string((now - memory.deadEndSinceMs) / 1000) + " s";
    return {};
}

} // namespace

std::string CheckScreen(ExplorerApp& app, InvariantMemory& memory)
{
    for (const std::string& broken :
         {CheckPages(app), CheckRinging(app), CheckStandIns(app), CheckTexts(memory), CheckDeadEnd(app, memory)}) {
        if (!broken.empty())
            return broken;
    }
    return {};
}

RestartExpectation ExpectAfterRestart(ExplorerApp&)
{
    RestartExpectation expected;
    const int state = QBTStateMachine::GetInstance()->GetState();
    expected.connected = state >= QBTCallState::kRoomConnected;
    return expected;
}

std::string CheckRestart(ExplorerApp& app, const RestartExpectation& expected)
{
    if (!expected.connected)
        return {};
    const int state = QBTStateMachine::GetInstance()->GetState();
    const int page = app.CurrentPage();
    if (state < QBTCallState::kRoomConnected || page == PageLoginWithEmail || page == PageSelectRoom ||
        page == PagePairingCode)
        return "after a restart of a connected room the program shows page " + PageName(page) + " in call state " +
               std::to_string(state);
    return {};
}

} // namespace explorer
