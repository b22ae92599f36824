#include "explorer/Actions.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "bsx/BsxString.h"
#include "core/QBTStateMachine.h"
#include "explorer/ExplorerApp.h"
#include "explorer/Screen.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/MainWindow.h"

namespace explorer {
namespace {

using Kind = ExplorerAction::Kind;

// A control a finger may tap, and how much the walk favours it.
struct Target {
    DuiLib::CPaintManagerUI* window = nullptr;
    DuiLib::CControlUI* control = nullptr;
    int weight = 0;
};

int TargetWeight(DuiLib::CControlUI* control)
{
    if (dynamic_cast<DuiLib::CButtonUI*>(control) || dynamic_cast<DuiLib::CListContainerElementUI*>(control))
        return 4; // buttons, tabs (options) and rows
    if (dynamic_cast<DuiLib::CEditUI*>(control))
        return 2;
    if (dynamic_cast<DuiLib::CSliderUI*>(control))
        return 1;
    return 0;
}

// The tappable controls of the topmost window that has any (a pop-up lies over the main window).
std::vector<Target> Targets(bool editsOnly)
{
    std::vector<Target> targets;
    for (DuiLib::CPaintManagerUI* window : VisibleWindows()) {
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
            const int weight = TargetWeight(control);
            if (weight == 0 || !control->IsEnabled() || (editsOnly && !dynamic_cast<DuiLib::CEditUI*>(control)))
                return;
            const RECT r = ReachableRect(control);
            if (r.right > r.left)
                targets.push_back({window, control, weight});
        });
        if (!targets.empty())
            break;
        // A pop-up that draws its own items (a menu): anywhere on it.
        if (window->GetRoot() && window != MainWindow::GetInstance()->GetPaintManager()) {
            targets.push_back({window, window->GetRoot(), 4});
            break;
        }
    }
    return targets;
}

// Scrollable lists and containers of the visible windows: where a drag or flick goes.
std::vector<Target> Lists()
{
    std::vector<Target> lists;
    for (DuiLib::CPaintManagerUI* window : VisibleWindows()) {
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
            auto* container = dynamic_cast<DuiLib::CContainerUI*>(control);
            const bool scrolls = dynamic_cast<DuiLib::CListUI*>(control) ||
                                 (container && container->GetVerticalScrollBar() && container->GetScrollRange().cy > 0);
            const RECT r = ReachableRect(control);
            if (scrolls && control->IsEnabled() && r.bottom - r.top > 40)
                lists.push_back({window, control, 1});
        });
        if (!lists.empty())
            break;
    }
    return lists;
}

bool FocusedBox()
{
    for (DuiLib::CPaintManagerUI* window : VisibleWindows()) {
        if (auto* edit = dynamic_cast<DuiLib::CEditUI*>(window->GetFocus()); edit && Shown(edit) && edit->IsEnabled())
            return true;
    }
    return false;
}

int Uniform(std::mt19937_64& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

ExplorerAction TapOn(const Target& target, std::mt19937_64& random)
{
    const RECT r = ReachableRect(target.control);
    // Anywhere on the control, away from its very edge.
    const int w = r.right - r.left, h = r.bottom - r.top;
    const POINT client{r.left + w / 2 + Uniform(random, -w / 4, w / 4), r.top + h / 2 + Uniform(random, -h / 4, h / 4)};
    const POINT at = ToScreen(target.window, client);
    ExplorerAction action;
    action.kind = Kind::Tap;
    action.x = at.x;
    action.y = at.y;
    const std::wstring name = target.control->GetName();
    action.note = Bsx::WideToUtf8(name.empty() ? std::wstring(target.control->GetClass()) : name);
    return action;
}

ExplorerAction TapSomething(std::mt19937_64& random, bool editsOnly)
{
    // An open menu lies over everything: mostly a tap on it, now and then one beside it.
    if (const std::vector<RECT> menus = OpenMenus(); !menus.empty() && !editsOnly && Uniform(random, 0, 3) != 0) {
        const RECT& r = menus.back();
        ExplorerAction action;
        action.kind = Kind::Tap;
        action.x = Uniform(random, r.left, std::max(r.left, r.right - 1));
        action.y = Uniform(random, r.top, std::max(r.top, r.bottom - 1));
        action.note = "(menu)";
        return action;
    }
    const std::vector<Target> targets = Targets(editsOnly);
    int total = 0;
    for (const Target& t : targets)
        total += t.weight;
    if (total == 0) {
        ExplorerAction action;
        action.kind = Kind::Tap;
        action.x = Uniform(random, 0, 1919);
        action.y = Uniform(random, 0, 1079);
        action.note = "(random point)";
        return action;
    }
    int pick = Uniform(random, 0, total - 1);
    for (const Target& t : targets) {
        pick -= t.weight;
        if (pick < 0)
            return TapOn(t, random);
    }
    return TapOn(targets.back(), random);
}

ExplorerAction DragOnList(std::mt19937_64& random)
{
    const std::vector<Target> lists = Lists();
    if (lists.empty())
        return TapSomething(random, false);
    const Target& list = lists[static_cast<size_t>(Uniform(random, 0, static_cast<int>(lists.size()) - 1))];
    const RECT r = ReachableRect(list.control);
    const POINT from =
        ToScreen(list.window, {Uniform(random, r.left + 5, r.right - 5), Uniform(random, r.top + 5, r.bottom - 5)});
    ExplorerAction action;
    action.kind = Kind::Drag;
    action.x = from.x;
    action.y = from.y;
    action.toX = from.x + Uniform(random, -20, 20);
    const int span = r.bottom - r.top;
    switch (Uniform(random, 0, 2)) {
    case 0: // a slow drag
        action.toY = from.y + Uniform(random, -span, span);
        action.count = Uniform(random, 6, 16);
        action.ms = 16;
        break;
    case 1: // a flick
        action.toY = from.y + (Uniform(random, 0, 1) ? 1 : -1) * Uniform(random, span / 3, span);
        action.count = Uniform(random, 2, 4);
        action.ms = 8;
        break;
    default: // a long press where the finger lands
        action.toX = from.x;
        action.toY = from.y;
        action.count = 10;
        action.ms = 90;
        break;
    }
    return action;
}

std::wstring RandomText(std::mt19937_64& random, const std::vector<std::wstring>& words)
{
    static const wchar_t* const kLetters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::vector<std::wstring> kEmoji = {L"\U0001F600", L"\U0001F389", L"\U0001F44D\U0001F3FD",
                                                     L"\u2764\uFE0F", L"\U0001F468\u200D\U0001F4BB"};
    static const std::vector<std::wstring> kRightToLeft = {
        L"\u05E9\u05DC\u05D5\u05DD", L"\u0645\u0631\u062D\u0628\u0627", L"\u0627\u062C\u062A\u0645\u0627\u0639 12"};
    std::wstring text;
    switch (Uniform(random, 0, 5)) {
    case 0:
        for (int i = Uniform(random, 1, 12); i > 0; --i)
            text += kLetters[Uniform(random, 0, 51)];
        break;
    case 1:
        for (int i = Uniform(random, 1, 12); i > 0; --i)
            text += static_cast<wchar_t>(L'0' + Uniform(random, 0, 9));
        break;
    case 2:
        for (int i = Uniform(random, 1, 4); i > 0; --i)
            text += kEmoji[static_cast<size_t>(Uniform(random, 0, static_cast<int>(kEmoji.size()) - 1))];
        break;
    case 3:
        text = kRightToLeft[static_cast<size_t>(Uniform(random, 0, static_cast<int>(kRightToLeft.size()) - 1))];
        break;
    case 4:
        for (int i = Uniform(random, 60, 300); i > 0; --i)
            text += kLetters[Uniform(random, 0, 25)];
        break;
    default:
        if (!words.empty())
            text = words[static_cast<size_t>(Uniform(random, 0, static_cast<int>(words.size()) - 1))];
        break;
    }
    return text;
}

ExplorerAction RoomEvent(ExplorerApp& app, std::mt19937_64& random)
{
    const int state = QBTStateMachine::GetInstance()->GetState();
    ExplorerAction action;
    action.kind = Kind::Room;
    if (state != QBTCallState::kInMeeting) {
        static const char* const kOutside[] = {"linkloss", "push", "laptop", "airplay", "hdmi", "sipend"};
        action.note = kOutside[Uniform(random, 0, 5)];
        action.count = Uniform(random, 0, 8);
        return action;
    }
    static const char* const kInside[] = {"joins", "leaves", "unmute", "video", "chat", "roomlost", "linkloss", "hdmi"};
    action.note = kInside[Uniform(random, 0, 7)];
    action.count = Uniform(random, 0, 1000);
    if (action.note == "leaves") {
        std::vector<int32_t> others;
        for (const ParticipantRecord& person : app.Room().MeetingPeople())
            if (!person.isMyself)
                others.push_back(person.userId);
        if (others.empty())
            action.note = "joins";
        else
            action.count = others[static_cast<size_t>(Uniform(random, 0, static_cast<int>(others.size()) - 1))];
    }
    return action;
}

void ApplyRoomEvent(ExplorerApp& app, const std::string& event, int n)
{
    qbt_sdk::sim::SimRoomService& room = app.Room();
    if (event == "linkloss") {
        room.CloseRoomConnection(qbt_sdk::sim::kConnectUnreachable);
    } else if (event == "push") {
        room.ClosePushChannel(3501 + n % 9);
    } else if (event == "laptop") {
        room.LaptopSharesByKey(n % 2 == 0);
    } else if (event == "airplay") {
        room.AirPlaySenderConnects(n % 2 == 0);
    } else if (event == "hdmi") {
        room.ConnectHdmiSource(n % 2 == 0);
    } else if (event == "sipend") {
        room.EndSipCallFromPeer();
    } else if (event == "joins") {
        static const char* const kNames[] = {"Alex Kim", "Maria Garc\u00EDa",
                                             "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E",
                                             "Jean-Baptiste Delacroix-Montgomery", "\xD7\xA0\xD7\x95\xD7\xA2\xD7\x94"};
        qbt_sdk::sim::SimPerson person;
        person.userId = 100000 + n;
        person.name = std::string(kNames[n % 5]) + " " + std::to_string(n);
        person.video = n % 2 == 0;
        person.videoOn = n % 4 == 0;
        room.PersonJoins(person);
    } else if (event == "leaves") {
        room.PersonLeaves(n);
    } else if (event == "unmute") {
        room.HostAsksToUnmute(0, n % 3 != 0);
    } else if (event == "video") {
        room.HostAsksToStartVideo(4096);
    } else if (event == "chat") {
        room.SendLiveChatMessage(4096, "Dana Reyes", "Message " + std::to_string(n), "2026-12-16T09:30:00Z");
    } else if (event == "roomlost") {
        room.LoseRoomDuringMeeting(1 + n % 3);
    }
}

} // namespace

std::vector<std::wstring> ScenarioWords(const std::string& scenarioJson)
{
    static const std::regex kKnown(
        R"re("(email|password|code|lockPasscode|roomLockPasscode|meetingNumber|hostKey|key|airPlayPassword)"\s*:\s*"([^"]+)")re");
    std::vector<std::wstring> words;
    for (auto it = std::sregex_iterator(scenarioJson.begin(), scenarioJson.end(), kKnown); it != std::sregex_iterator();
         ++it) {
        std::wstring word = Bsx::Utf8ToWide((*it)[2].str());
        if (std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(std::move(word));
    }
    return words;
}

ExplorerAction PickAction(ExplorerApp& app, std::mt19937_64& random, const std::vector<std::wstring>& words)
{
    const int roll = Uniform(random, 0, 999);
    ExplorerAction action;
    if (roll < 400)
        return TapSomething(random, false);
    if (roll < 480) {
        action.kind = Kind::Tap;
        action.x = Uniform(random, 0, 1919);
        action.y = Uniform(random, 0, 1079);
        action.note = "(random point)";
        return action;
    }
    if (roll < 560)
        return DragOnList(random);
    if (roll < 660) {
        if (!FocusedBox())
            return TapSomething(random, true);
        action.kind = Kind::Type;
        action.text = RandomText(random, words);
        return action;
    }
    if (roll < 720) {
        action.kind = Kind::Key;
        action.count = static_cast<int>(Uniform(random, 0, 1) ? VK_ESCAPE : VK_RETURN);
        return action;
    }
    if (roll < 970) {
        // Spread evenly over the orders of magnitude from 10 ms to 10 minutes.
        const double exponent = std::uniform_real_distribution<double>(std::log(10.0), std::log(600000.0))(random);
        action.kind = Kind::Wait;
        action.ms = static_cast<uint64_t>(std::exp(exponent));
        return action;
    }
    if (roll < 992)
        return RoomEvent(app, random);
    if (roll < 995) {
        // A screen reader starts or stops: every walk explores the program both with and without one.
        action.kind = Kind::Reader;
        action.count = app.IsScreenReaderRunning() ? 0 : 1;
        return action;
    }
    action.kind = Kind::Restart;
    return action;
}

void ApplyAction(ExplorerApp& app, const ExplorerAction& action, const std::function<bool()>& afterSlice)
{
    switch (action.kind) {
    case Kind::Tap:
        app.TapAt({action.x, action.y});
        break;
    case Kind::Drag:
        app.Drag({action.x, action.y}, {action.toX, action.toY}, action.count, action.ms);
        break;
    case Kind::Type:
        app.TypeText(action.text);
        break;
    case Kind::Key:
        app.PressKey(static_cast<UINT>(action.count));
        break;
    case Kind::Wait:
        for (uint64_t left = action.ms; left > 0;) {
            const uint64_t slice = std::min<uint64_t>(left, 1000);
            app.AdvanceMs(slice);
            left -= slice;
            if (!afterSlice())
                break;
        }
        break;
    case Kind::Restart:
        app.RestartProgram();
        app.RunPumps(100);
        break;
    case Kind::Room:
        ApplyRoomEvent(app, action.note, action.count);
        app.RunPumps(4);
        break;
    case Kind::Reader:
        app.SetScreenReaderRunning(action.count != 0);
        app.Settle();
        break;
    }
}

} // namespace explorer
