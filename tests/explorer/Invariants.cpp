#include "explorer/Invariants.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

#include "bsx/BsxString.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "crash/CrashReporter.h"
#include "explorer/ExplorerApp.h"
#include "explorer/Screen.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/UnknownStrings.h"
#include "support/TextFit.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "win/WindowGeometry.h"

namespace explorer {
namespace {

std::string PageName(PageType type)
{
    const PageTypeInfo* info = GetPageTypeInfo(type);
    return std::to_string(TypeNumber(type)) + " " + (info ? info->name : "(no such type)");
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
        if (dialog && dialog->IsVisible() && dialog != factory->GetDialog(DialogType::NormalTip))
            return dialog;
    }
    return nullptr;
}

// The window dialog that shows (its own window over the main one), DialogType::None for none.
DialogType ShownWindowDialog()
{
    DialogFactory* factory = DialogFactory::GetInstance();
    for (DialogType type : kDialogTypes) {
        if (GetDialogKind(type) == DialogKind::Window && factory->IsDialogShown(type))
            return type;
    }
    return DialogType::None;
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
            names += (names.empty() ? "" : ", ") + ControlName(control);
    });
    return names;
}

// The controls of a page a finger could use were nothing over them: shown, enabled, inside their
// parents.
std::string UsableIn(DuiLib::CControlUI* page, size_t& count)
{
    std::string names;
    count = 0;
    ForEachShown(page, [&](DuiLib::CControlUI* control) {
        const RECT r = ReachableRect(control);
        if (!TakesTouch(control) || !control->IsEnabled() || r.right <= r.left)
            return;
        if (++count <= 6)
            names += (names.empty() ? "" : ", ") + ControlName(control);
    });
    return names;
}

std::string CheckPages(ExplorerApp& app)
{
    PageController* pages = PageController::GetInstance();
    DuiLib::CContainerUI* normal = pages->GetNormalPageContainer();
    if (!normal)
        return "no page container";
    const PageType current = app.CurrentPage();
    // A dialog alone (the room signed in elsewhere), or the no-network page, which hides the
    // current page (also while an invitation lies in its place), is what is current then.
    const bool hiddenByNoNetwork =
        app.MostTopPage() == PageType::NoNetwork ||
        (app.MostTopPage() == PageType::ReceiveRoomInvitation && pages->GetPageHiddenByNoNetwork() != PageType::None);
    if (current == PageType::None && !BlockingDialog() && !hiddenByNoNetwork)
        return "no current page";
    // A window dialog (the problem report, the privacy policy) holds the pages as a dialog does.
    const DialogType windowDialog = ShownWindowDialog();
    const bool dialog = BlockingDialog() != nullptr || windowDialog != DialogType::None;
    DuiLib::CContainerUI* mostTop = pages->GetMostTopContainer();
    const bool mostTopShown = mostTop && Shown(mostTop) && app.MostTopPage() != PageType{0};
    // Every visible page is checked. The current (top) one takes no touch through a dialog or a
    // most-top page over it. Under it, a page built once and only shown and hidden (the home the
    // meeting and sharing pages return to) takes no touch through it; any other page left
    // visible under it has nothing a finger could use at all (an overlay page disables what it
    // lies over), or it would come back when the page over it goes.
    bool top = true;
    for (int i = normal->GetCount() - 1; i >= 0; --i) {
        DuiLib::CControlUI* page = normal->GetItemAt(i);
        if (!page || !page->IsVisible())
            continue;
        const auto tag = static_cast<PageType>(page->GetTag());
        if (!GetPageTypeInfo(tag))
            return "a page of no registered type shows (tag " + std::to_string(TypeNumber(tag)) + ")";
        size_t reached = 0;
        std::string names;
        if (top) {
            if (dialog || mostTopShown)
                names = ReachedThrough(page, reached);
        } else if (GetPageTypeInfo(tag)->kept || current == PageType::DimScreenBlank || dialog || mostTopShown) {
            names = ReachedThrough(page, reached);
        } else {
            names = UsableIn(page, reached);
        }
        if (reached > 0)
            return "page " + PageName(tag) + (top ? " takes touches under " : " is left usable under ") +
                   (dialog ? "dialog " + std::to_string(TypeNumber(
                                             windowDialog != DialogType::None ? windowDialog : app.CurrentDialog()))
                    : top  ? "most-top page " + PageName(app.MostTopPage())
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
        // answered without; a tip goes by itself within ten seconds.
        if (c == DialogFactory::GetInstance()->GetDialog(DialogType::Connecting) ||
            c == DialogFactory::GetInstance()->GetDialog(DialogType::NormalTip))
            return {};
        if (c->GetParent() == dialogs)
            return "dialog " + std::to_string(TypeNumber(app.CurrentDialog())) + " (" + Bsx::WideToUtf8(c->GetName()) +
                   ")";
        // A call's page comes over the page on top and keeps it beneath, disabled, until the call
        // ends (a SIP call answered over the meeting's reminder).
        if (c->GetParent() == PageController::GetInstance()->GetNormalPageContainer())
            if (const PageTypeInfo* info = GetPageTypeInfo(static_cast<PageType>(c->GetTag()));
                info && info->stacking.liesOver == PageBeneath::TopPage && !page->IsEnabled())
                return {};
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
    for (PageType type : {PageType::ReceiveRoomInvitation, PageType::MeetingAlert}) {
        DuiLib::CControlUI* page = pages->GetPage(type);
        if (!Shown(page) || !page->GetManager())
            continue;
        // A dialog disables the page container the reminder lies in: its buttons are looked at
        // whether or not they are enabled, so a dialog over it is seen.
        const bool anyButton = type == PageType::MeetingAlert;
        std::string over;
        ForEachShown(page, [&](DuiLib::CControlUI* control) {
            const RECT r = ReachableRect(control);
            if (!over.empty() || !dynamic_cast<DuiLib::CButtonUI*>(control) || (!anyButton && !control->IsEnabled()) ||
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

std::string CheckStandIns(ExplorerApp& app, const InvariantMemory& memory)
{
    // A type without a registration shows nothing: the page made current must exist.
    if (const PageType current = app.CurrentPage();
        current != PageType::None && !PageController::GetInstance()->GetPage(current))
        return "page " + PageName(current) + " is current but was never made (no registration)";
    // A page, dialog or window type asked for and not registered (or not built) shows nothing but
    // the log's error line.
    if (!memory.unregistered.empty())
        return "a type asked for is not shown: " + memory.unregistered;
    // The page controller's and the dialog factory's own answer: a request that showed nothing.
    std::string unshown;
    for (std::vector<std::string> requests :
         {PageController::GetInstance()->TakeUnshownRequests(), DialogFactory::GetInstance()->TakeUnshownRequests()}) {
        for (const std::string& request : requests)
            unshown += (unshown.empty() ? "" : "; ") + request;
    }
    if (!unshown.empty())
        return "a type asked for is not shown: " + unshown;
    return {};
}

// Whether a long typed text shows in the text, cut to its box's limit or with keys of the
// on-screen keyboard typed around and into it: a run of its characters is enough to know it.
bool ShowsOutsideValue(const std::wstring& text, const std::vector<std::wstring>& outside)
{
    constexpr size_t kRun = 16;
    for (const std::wstring& each : outside) {
        if (each.empty())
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

// Whether a text came from outside the string tables, by its source: a text a table holds (as it
// stands, or as a table's pattern filled with numbers and other table texts) is the table's; a
// pattern filled with something else, or a text that holds a value of the scenario, a room
// event's or what was typed, came from outside. Any other text is the program's own, held to fit.
bool FromOutside(const std::wstring& text, const InvariantMemory& memory)
{
    if (memory.tableTexts.count(text) != 0)
        return false;
    for (const auto& pattern : memory.tablePatterns) {
        std::wsmatch match;
        if (!std::regex_match(text, match, pattern.first))
            continue;
        for (size_t i = 1; i < match.size(); ++i) {
            if (pattern.second[i - 1] && match[i].length() > 0 && memory.tableTexts.count(match[i].str()) == 0)
                return true;
        }
        return false;
    }
    return ShowsOutsideValue(text, memory.outsideTexts);
}

std::string CheckTexts(ExplorerApp& app, InvariantMemory& memory)
{
    // A table's text may not be cut, not even behind an ellipsis; a text from outside may.
    std::vector<qbt_test::TextOverflow> tableTexts;
    for (const qbt_test::TextOverflow& overflow : qbt_test::FindTextOverflowsEverywhere(true)) {
        if (!FromOutside(overflow.text, memory))
            tableTexts.push_back(overflow);
    }
    if (!tableTexts.empty() && !memory.textsGoOn)
        return "texts that do not fit:\n" + qbt_test::DescribeOverflows(tableTexts);
    // Going on, each cut text is told once, at the step it first shows, with a picture of it.
    for (const qbt_test::TextOverflow& overflow : tableTexts) {
        const std::string described = qbt_test::DescribeOverflows({overflow});
        if (!memory.cutTexts.emplace(described, memory.step).second)
            continue;
        const std::string picture =
            app.SaveScreenPicture("explorer_cut_text_" + std::to_string(memory.cutTexts.size()));
        std::fprintf(stderr, "qbt_explorer: step %d: a text that does not fit (the walk goes on):\n%s  picture: %s\n",
                     memory.step, described.c_str(), picture.c_str());
    }
    std::string unknown;
    for (const unsigned int id : TakeUnknownStringIds())
        unknown += (unknown.empty() ? "" : ", ") + std::to_string(id);
    if (!unknown.empty())
        return "string ids that no table has: " + unknown;
    return {};
}

// What the screen offers a person: a control that takes a touch or a key, only a dialog with
// nothing to press or an animation that says the program is busy (a wait), or nothing.
enum class Offer {
    Use,
    Wait,
    Nothing
};

Offer WhatTheScreenOffers()
{
    const std::vector<DuiLib::CPaintManagerUI*> windows = VisibleWindows();
    // A pop-up (a menu) over the main window takes touches, whatever it draws them with.
    if (windows.size() > 1 || !OpenMenus().empty())
        return Offer::Use;
    bool usable = false;
    bool busy = BlockingDialog() != nullptr;
    for (DuiLib::CPaintManagerUI* window : windows) {
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
            if (usable)
                return;
            // Only an animation that plays says the program is busy.
            if (auto* animation = dynamic_cast<DuiLib::CGifAnimUI*>(control); animation && animation->IsPlaying()) {
                busy = true;
                return;
            }
            usable = TakesTouch(control) && control->IsEnabled() && ReachableRect(control).right > 0;
        });
    }
    return usable ? Offer::Use : busy ? Offer::Wait : Offer::Nothing;
}

// A spinner or a dialog with nothing to press may stay this long; then it is a dead end too.
constexpr int64_t kLongestWaitMs = 5 * 60'000;

std::string CheckDeadEnd(ExplorerApp& app, InvariantMemory& memory)
{
    const int64_t now = app.clock->NowMs();
    const Offer offer = WhatTheScreenOffers();
    if (offer == Offer::Use) {
        memory.deadEndSinceMs = -1;
        memory.waitingSinceMs = -1;
        return {};
    }
    if (offer == Offer::Wait) {
        memory.deadEndSinceMs = -1;
        if (memory.waitingSinceMs < 0)
            memory.waitingSinceMs = now;
        if (now - memory.waitingSinceMs > kLongestWaitMs)
            return "page " + PageName(app.CurrentPage()) +
                   (BlockingDialog() ? " under dialog " + std::to_string(TypeNumber(app.CurrentDialog()))
                                     : std::string()) +
                   " has offered only a wait (a spinner or a dialog with nothing to press) for " +
                   std::to_string((now - memory.waitingSinceMs) / 1000) + " s";
        return {};
    }
    memory.waitingSinceMs = -1;
    if (memory.deadEndSinceMs < 0)
        memory.deadEndSinceMs = now;
    if (now - memory.deadEndSinceMs > 60'000)
        return "page " + PageName(app.CurrentPage()) + " has had nothing to use for " +
               std::to_string((now - memory.deadEndSinceMs) / 1000) + " s";
    return {};
}

// How long the other mode's home may stay after the working mode changed: the switch connects to
// the room again before the new home shows.
constexpr int64_t kHomeFollowsWithinMs = 10'000;

// The home the working mode implies, outside a restart too: a panel does not keep the controller's
// home, and a controller does not keep the panel.
std::string CheckHome(ExplorerApp& app, InvariantMemory& memory)
{
    const int mode = app.Store()->GetWorkMode();
    const PageType page = app.CurrentPage();
    const bool wrong = (mode == 2 && page == PageType::MainPage) || (mode == 1 && page == PageType::VexaZeradPanel);
    if (!wrong) {
        memory.wrongHomeSinceMs = -1;
        return {};
    }
    const int64_t now = app.clock->NowMs();
    if (memory.wrongHomeSinceMs < 0)
        memory.wrongHomeSinceMs = now;
    if (now - memory.wrongHomeSinceMs <= kHomeFollowsWithinMs)
        return {};
    return (mode == 2 ? "the scheduling panel shows the controller's home page "
                      : "the controller shows the scheduling panel's page ") +
           PageName(page) + " for " + std::to_string((now - memory.wrongHomeSinceMs) / 1000) + " s";
}

// The crash reports in the program's logs folder (each one a crash_ file the crash reporter wrote).
size_t CrashReports(ExplorerApp& app)
{
    size_t count = 0;
    std::error_code error;
    const std::filesystem::path logs = Bsx::WideToUtf8(std::wstring(app.Store()->GetLogsFolder()));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(logs, error)) {
        if (entry.path().filename().string().rfind(crash::kReportPrefix, 0) == 0)
            ++count;
    }
    return count;
}

} // namespace

void LoadTableTexts(const std::string& stringsFolder, unsigned int language, InvariantMemory& memory)
{
    static const std::regex kEntry(R"re(<string id="[0-9]+">([^<]*)</string>)re");
    static const std::regex kMarker("%[sd]");
    for (const unsigned int table : {language, 507u}) {
        std::vector<std::filesystem::path> files{std::filesystem::path(stringsFolder) /
                                                 (std::to_string(table) + ".xml")};
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(stringsFolder) / std::to_string(table), error))
            files.push_back(entry.path());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            const std::string xml = text.str();
            for (auto it = std::sregex_iterator(xml.begin(), xml.end(), kEntry); it != std::sregex_iterator(); ++it) {
                std::string value = (*it)[1].str();
                for (const auto& [entity, plain] :
                     std::initializer_list<std::pair<const char*, const char*>>{{"&lt;", "<"},
                                                                                {"&gt;", ">"},
                                                                                {"&quot;", "\""},
                                                                                {"&apos;", "'"},
                                                                                {"&#10;", "\n"},
                                                                                {"&amp;", "&"}}) {
                    for (size_t at = value.find(entity); at != std::string::npos;
                         at = value.find(entity, at + std::strlen(plain)))
                        value.replace(at, std::strlen(entity), plain);
                }
                if (!std::regex_search(value, kMarker)) {
                    memory.tableTexts.insert(Bsx::Utf8ToWide(value));
                    continue;
                }
                // A pattern: its text as it stands, each marker a group.
                std::string expression;
                std::vector<bool> texts;
                for (size_t i = 0; i < value.size(); ++i) {
                    if (value[i] == '%' && i + 1 < value.size() && (value[i + 1] == 's' || value[i + 1] == 'd')) {
                        texts.push_back(value[i + 1] == 's');
                        expression += value[i + 1] == 's' ? "([\\s\\S]*)" : "(-?[0-9]+)";
                        ++i;
                        continue;
                    }
                    if (std::strchr("\\^$.|?*+()[]{}", value[i]))
                        expression += '\\';
                    expression += value[i];
                }
                memory.tablePatterns.emplace_back(std::wregex(Bsx::Utf8ToWide(expression)), std::move(texts));
            }
        }
    }
}

std::string CheckScreen(ExplorerApp& app, InvariantMemory& memory)
{
    for (const std::string& broken : {CheckPages(app), CheckRinging(app), CheckStandIns(app, memory),
                                      CheckTexts(app, memory), CheckDeadEnd(app, memory), CheckHome(app, memory)}) {
        if (!broken.empty())
            return broken;
    }
    return {};
}

RestartExpectation ExpectAfterRestart(ExplorerApp& app)
{
    // What the next start reads: the state folder, not what this run holds in memory.
    RestartExpectation expected;
    QBTAppData* store = app.Store();
    const Bsx::CStringT token = store->RestoreToken(QBTKeyConstants::kRefreshTokenDBKey);
    const bool signedIn = !token.IsEmpty() && !store->GetValueFromLocalDB(QBTKeyConstants::RoomEmail).IsEmpty();
    const bool paired = !store->GetValueFromLocalDB(QBTKeyConstants::kPairedRoomAppAddressDBKey).IsEmpty() &&
                        !store->GetValueFromLocalDB(QBTKeyConstants::kPairedRoomKeyDBKey).IsEmpty();
    if (signedIn && !app.Room().AcceptsRefreshToken(Bsx::WideToUtf8(std::wstring(token)))) {
        // The service took the sign-in back (another controller took the room): signed out.
        expected.pages = {PageType::LoginWithEmail, PageType::PairingCode};
        expected.what = "signed in with a withdrawn sign-in";
    } else if (signedIn) {
        switch (store->GetWorkMode()) {
        case 2:
            expected.pages = {PageType::VexaZeradPanel};
            expected.what = "signed in as a panel";
            break;
        case 0:
            expected.pages = {PageType::SelectWorkMode};
            expected.what = "signed in, no work mode chosen";
            break;
        default:
            expected.pages = {PageType::MainPage};
            expected.what = "signed in as a controller";
            break;
        }
    } else if (paired) {
        // A paired panel connects as a panel.
        expected.pages = {store->GetWorkMode() == 2 ? PageType::VexaZeradPanel : PageType::MainPage};
        expected.what = "paired with the room";
    } else {
        expected.pages = {PageType::PairingCode, PageType::LoginWithEmail};
        expected.what = "signed out";
    }
    // A room the link cannot reach shows why, whatever the state.
    expected.pages.push_back(PageType::ConnectZeradFailed);
    expected.crashReports = CrashReports(app);
    return expected;
}

std::string CheckRestart(ExplorerApp& app, const RestartExpectation& expected)
{
    if (CrashReports(app) != expected.crashReports)
        return "a crash report was written by the restart";
    const PageType page = app.CurrentPage();
    for (const PageType each : expected.pages) {
        if (page == each)
            return {};
    }
    std::string allowed;
    for (const PageType each : expected.pages)
        allowed += (allowed.empty() ? "" : ", ") + PageName(each);
    return "after a restart (" + expected.what + ") the program shows page " + PageName(page) + " in call state " +
           std::to_string(QBTStateMachine::GetInstance()->GetState()) + ", not " + allowed;
}

} // namespace explorer
