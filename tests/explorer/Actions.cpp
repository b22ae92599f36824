#include "explorer/Actions.h"

#include <array>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <functional>
#include <regex>

#include "bsx/BsxString.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTStateMachine.h"
#include "explorer/ExplorerApp.h"
#include "explorer/Screen.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/IPCConnectMgr.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"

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
    if (dynamic_cast<DuiLib::CButtonUI*>(control) || dynamic_cast<DuiLib::CListContainerElementUI*>(control) ||
        control->GetInterface(L"ButtonLayout"))
        return 4; // buttons, tabs (options), rows and layouts that are buttons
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
    // Named after what the finger reaches there, as a replay finds it again.
    action.note = ControlName(TouchTargetAt(at));
    return action;
}

// The name a tapped control is steered by: the keys of the on-screen keyboard are one control to
// the walk (a key leads nowhere new).
std::string SteeringName(const std::string& name)
{
    static const std::string kKey = "Keyboard_Key_";
    return name.rfind(kKey, 0) == 0 ? kKey : name;
}

ExplorerAction TapSomething(std::mt19937_64& random, bool editsOnly, const Steering& steering)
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
    std::vector<Target> targets = Targets(editsOnly);
    int total = 0;
    for (Target& t : targets) {
        t.weight = steering.Weight("tap " + SteeringName(ControlName(t.control)), t.weight);
        total += t.weight;
    }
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

ExplorerAction DragOnList(std::mt19937_64& random, const Steering& steering)
{
    const std::vector<Target> lists = Lists();
    if (lists.empty())
        return TapSomething(random, false, steering);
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

// One of the choices weighed against each other: the first whose share the draw falls in.
template <typename Choice>
const Choice& PickWeighed(std::mt19937_64& random, const std::vector<std::pair<Choice, int>>& choices)
{
    int total = 0;
    for (const auto& each : choices)
        total += each.second;
    int pick = Uniform(random, 0, std::max(total, 1) - 1);
    for (const auto& each : choices) {
        pick -= each.second;
        if (pick < 0)
            return each.first;
    }
    return choices.back().first;
}

ExplorerAction RoomEvent(ExplorerApp& app, std::mt19937_64& random, const Steering& steering)
{
    const int state = QBTStateMachine::GetInstance()->GetState();
    ExplorerAction action;
    action.kind = Kind::Room;
    // A caller of the scenario may ring at any step, and the network may go or come back; the
    // rest are what the room's state lets happen.
    std::vector<std::pair<std::string, int>> events;
    const int callers = static_cast<int>(app.Room().Scenario().devices.callers.size());
    if (callers > 0)
        events.emplace_back("ring", 24);
    events.emplace_back(
        PageController::GetInstance()->GetMostTopPageType() == PageType::NoNetwork ? "netback" : "netlost", 4);
    events.emplace_back("netback", 4);
    if (state != QBTCallState::kInMeeting) {
        for (const char* each : {"linkloss", "push", "laptop", "airplay", "hdmi", "sipend"}) {
            // The service closes only a push channel that is open.
            if (std::string(each) != "push" || app.Room().IsPushChannelUp())
                events.emplace_back(each, 10);
        }
    } else {
        for (const char* each : {"joins", "leaves", "unmute", "video", "chat", "roomlost", "linkloss", "hdmi"})
            events.emplace_back(each, 8);
    }
    for (auto& [name, weight] : events)
        weight = steering.Weight("room " + name, weight);
    action.note = PickWeighed(random, events);
    action.count = Uniform(random, 0,
                           action.note == "ring"               ? callers - 1
                           : state == QBTCallState::kInMeeting ? 1000
                                                               : 8);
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

// The names of the people who join a meeting, and who sends its chat.
const char* const kNames[] = {"Alex Kim", "Maria Garc\u00EDa", "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E",
                              "Jean-Baptiste Delacroix-Montgomery", "\xD7\xA0\xD7\x95\xD7\xA2\xD7\x94"};
const char kChatSender[] = "Dana Reyes";
const char kChatText[] = "Message ";

// A room event given to the program. A co-host who joins, the host's request to unmute the phone
// audio, a far end asking for the camera, silent mode, the presence signed out, the schedule
// window and the host role passing on come only from a targeted start or a replay: random walks
// never pick them, so that a seed and a kept replay still walk as they did.
void ApplyRoomEvent(ExplorerApp& app, const std::string& event, int n)
{
    qbt_sdk::sim::SimRoomService& room = app.Room();
    if (event == "linkloss") {
        room.CloseRoomConnection(ToInt(RoomConnectReason::Unreachable));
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
    } else if (event == "ring") {
        (void)room.RingCallerNow(static_cast<size_t>(n));
    } else if (event == "netlost") {
        // The room application tells of the network as the system reports it: lost (1), or lost
        // again while it stays lost (4).
        IPCConnectMgr::GetInstance()->OnNetworkChanged(n % 2 == 0 ? 1 : 4);
    } else if (event == "netback") {
        IPCConnectMgr::GetInstance()->OnNetworkChanged(0);
    } else if (event == "joins" || event == "cohost") {
        qbt_sdk::sim::SimPerson person;
        person.userId = 100000 + n;
        person.name = std::string(kNames[n % 5]) + " " + std::to_string(n);
        person.video = n % 2 == 0;
        person.videoOn = n % 4 == 0;
        // A co-host may ask the room to start its video.
        person.coHost = event == "cohost";
        room.PersonJoins(person);
    } else if (event == "leaves") {
        room.PersonLeaves(n);
    } else if (event == "unmute" || event == "phoneunmute") {
        // The room's audio, or its phone audio; now and then the request withdrawn.
        room.HostAsksToUnmute(event == "unmute" ? 0 : 1, n % 3 != 0);
    } else if (event == "video") {
        // Asked by a host or co-host other than the room when one is in the meeting (the program
        // heeds only them), else by a plain participant.
        int32_t asker = 4096;
        for (const ParticipantRecord& person : room.MeetingPeople())
            if (!person.isMyself && (person.isHost || person.isCoHost))
                asker = person.userId;
        room.HostAsksToStartVideo(asker);
    } else if (event == "camera") {
        // A participant asks to control the room's camera, or offers control of their own.
        room.FarEndAsksForCamera(n % 2 == 0 ? 3 : 5, 4096);
    } else if (event == "silent") {
        // The host puts the room in silent mode, or lets it back.
        room.PutInSilentMode(n % 2 == 0);
    } else if (event == "signedout") {
        room.PresenceSignsOut();
    } else if (event == "dim") {
        // The room's schedule window begins (the home screen dims) or ends.
        room.ScheduleWindowChanges(n % 2 == 0);
    } else if (event == "roomlost") {
        room.LoseRoomDuringMeeting(1 + n % 3);
    } else if (event == "pinmode") {
        // The room's screens told in the pin state a shared screen confirms a source in: with
        // the source's name (even), with the second confirmation (odd). Random walks never
        // pick it: only a targeted start or a replay gives it.
        room.ChangeDisplayPinMode(2 + n % 2);
    } else if (event == "role") {
        // The host role passes to the first other participant (handed on from elsewhere): the room
        // stays a co-host (even) or becomes a plain participant (odd).
        const std::vector<ParticipantRecord> people = room.MeetingPeople();
        bool handed = false;
        for (ParticipantRecord person : people) {
            if (person.isMyself) {
                person.isHost = false;
                person.isCoHost = n % 2 == 0;
            } else if (!handed && !person.isInWaitingRoom) {
                person.isHost = true;
                person.isCoHost = false;
                handed = true;
            } else if (person.isHost) {
                person.isHost = false;
            } else {
                continue;
            }
            room.PersonChanges(person);
        }
    }
}

// ----- Roads: what a person who knows the room walks, step by step, by touches and keys

struct RoadWords {
    std::vector<std::wstring> pairingCodes; // the right ones first, then refused ones
    std::vector<std::pair<std::wstring, std::wstring>> accounts;
    std::vector<std::wstring> passcodes;
    std::vector<std::wstring> meetingNumbers; // the scenario's, then one no meeting has
    std::vector<std::wstring> roomNames;      // names the set-up refuses (taken), then free ones
    std::vector<std::wstring> resources;      // calendar resources' addresses, one refused among them
};

RoadWords& Words()
{
    static RoadWords words;
    return words;
}

// The named control when a finger can use it: shown, enabled, inside its parents.
DuiLib::CControlUI* Usable(ExplorerApp& app, const wchar_t* name)
{
    (void)app;
    DuiLib::CControlUI* control = FindShown(name);
    if (!control || !control->IsEnabled())
        return nullptr;
    const RECT r = ReachableRect(control);
    return r.right > r.left ? control : nullptr;
}

bool TapIfUsable(ExplorerApp& app, const wchar_t* name)
{
    DuiLib::CControlUI* control = Usable(app, name);
    if (!control)
        return false;
    const RECT r = ReachableRect(control);
    app.TapAt(ToScreen(control->GetManager(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    app.RunPumps(2);
    return true;
}

// A passcode the room asks for (to sign out, to change a setting): the right one, or now and
// then a wrong one.
void AnswerPasscode(ExplorerApp& app, int n)
{
    DialogFactory* dialogs = DialogFactory::GetInstance();
    for (const DialogType type : {DialogType::ConfirmPasscode, DialogType::UnlockSettings}) {
        CommonDialog* dialog = dialogs->GetCommonDialog(type);
        if (!dialog || !dialog->m_pPasswordBox || !dialog->m_pSecondButton || !Shown(dialog->m_pPasswordBox))
            continue;
        const std::vector<std::wstring>& codes = Words().passcodes;
        const bool wrong = codes.empty() || n % 4 == 3;
        app.TapControl(dialog->m_pPasswordBox);
        app.TypeText(wrong ? L"000000" : codes[static_cast<size_t>(n) % codes.size()]);
        app.TapControl(dialog->m_pSecondButton);
        app.RunPumps(4);
        return;
    }
}

void WalkSignOut(ExplorerApp& app, int n)
{
    if (TapIfUsable(app, L"VexaZeradPanel_Setting_Button")) {
        (void)TapIfUsable(app, L"QBVSettingsMainPage_RoomName_Layout");
        if (!TapIfUsable(app, L"QBVSettingsRoomInfoPage_SignOut_Button"))
            return;
    } else if (TapIfUsable(app, L"MainPage_Settings_Button")) {
        if (!TapIfUsable(app, L"SettingsRoomInfo_SignOut_Button"))
            return;
    } else if (!TapIfUsable(app, L"SelectRoom_SignOut_Button") &&
               !TapIfUsable(app, L"ConnectRoomFailed_SignOut_Button")) {
        return;
    }
    AnswerPasscode(app, n);
}

void WalkPanelMode(ExplorerApp& app, int n, bool toPanel)
{
    if (TapIfUsable(app, toPanel ? L"SelectWorkMode_HPanel_Button" : L"SelectWorkMode_HController_Button"))
        return;
    if (toPanel) {
        if (!TapIfUsable(app, L"MainPage_Settings_Button") || !TapIfUsable(app, L"SettingsRoomInfo_SwitchQBV_Button"))
            return;
    } else {
        if (!TapIfUsable(app, L"VexaZeradPanel_Setting_Button"))
            return;
        (void)TapIfUsable(app, L"QBVSettingsMainPage_RoomName_Layout");
        if (!TapIfUsable(app, L"QBVSettingsRoomInfoPage_SwitchController_Button"))
            return;
    }
    AnswerPasscode(app, n);
}

// A code typed on the pairing page's on-screen keyboard.
void WalkPairing(ExplorerApp& app, int n)
{
    const std::vector<std::wstring>& codes = Words().pairingCodes;
    if (codes.empty())
        return;
    if (!Usable(app, L"Keyboard_Key_a"))
        (void)TapIfUsable(app, L"ParingCode_ShowKeyBoard_Horizontal");
    for (const wchar_t c : codes[static_cast<size_t>(n) % codes.size()]) {
        const std::wstring key = L"Keyboard_Key_" + std::wstring(1, static_cast<wchar_t>(std::towlower(c)));
        if (!TapIfUsable(app, key.c_str()))
            return;
    }
}

// An account's e-mail and password typed on the sign-in page (reached from the pairing page or the
// home's sign-in entrance); every third try with a wrong password.
void WalkSignIn(ExplorerApp& app, int n)
{
    const auto& accounts = Words().accounts;
    if (accounts.empty())
        return;
    if (!Usable(app, L"Login_UserName_Edit")) {
        if (!TapIfUsable(app, L"ParingCode_SignIn_Button")) {
            if (!Usable(app, L"LoginEntrance_SignIn_Button"))
                (void)TapIfUsable(app, L"MainPage_MeetNow_Button");
            (void)TapIfUsable(app, L"LoginEntrance_SignIn_Button");
        }
    }
    if (!Usable(app, L"Login_UserName_Edit"))
        return;
    const auto& account = accounts[static_cast<size_t>(n) % accounts.size()];
    const bool wrong = (n / static_cast<int>(accounts.size())) % 3 == 2;
    (void)TapIfUsable(app, L"Login_UserName_Clear_Button");
    (void)TapIfUsable(app, L"Login_UserName_Edit");
    app.TypeText(account.first);
    (void)TapIfUsable(app, L"Login_Password_Clear_Button");
    if (TapIfUsable(app, L"Login_Password_Edit"))
        app.TypeText(wrong ? account.second + L"x" : account.second);
    (void)TapIfUsable(app, L"Login_SignIn_Button");
}

// A row of the signed-in account's rooms.
void WalkRoomChoice(ExplorerApp& app, int n)
{
    auto* list = dynamic_cast<DuiLib::CListUI*>(Usable(app, L"SelectRoom_Zerad_List"));
    if (!list || list->GetCount() == 0)
        return;
    DuiLib::CControlUI* row = list->GetItemAt(n % list->GetCount());
    const RECT r = row ? ReachableRect(row) : RECT{};
    if (row && Shown(row) && r.right > r.left)
        app.TapAt(ToScreen(row->GetManager(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
}

// The names of the digit keys of a pad: "<prefix>Zero_Button" to "<prefix>Nine_Button".
std::wstring DigitKey(const wchar_t* prefix, wchar_t digit)
{
    static const wchar_t* const kDigitNames[10] = {L"Zero", L"One", L"Two",   L"Three", L"Four",
                                                   L"Five", L"Six", L"Seven", L"Eight", L"Nine"};
    return std::wstring(prefix) + kDigitNames[digit - L'0'] + L"_Button";
}

// A meeting number of the scenario (or one no meeting has) keyed on the join page's pad, then Join:
// a webinar, a meeting with a password, one with a waiting room, one that fails.
void WalkJoin(ExplorerApp& app, int n)
{
    const std::vector<std::wstring>& numbers = Words().meetingNumbers;
    if (numbers.empty())
        return;
    if (!Usable(app, L"JoinMeeting_One_Button"))
        (void)TapIfUsable(app, L"MainPage_JoinMeeting_Button");
    for (int i = 0; i < 24 && TapIfUsable(app, L"JoinMeeting_Delete_Button"); ++i) {}
    for (const wchar_t c : numbers[static_cast<size_t>(n) % numbers.size()]) {
        if (std::iswdigit(c) && !TapIfUsable(app, DigitKey(L"JoinMeeting_", c).c_str()))
            return;
    }
    (void)TapIfUsable(app, L"JoinMeeting_Join_Button");
}

// Text typed into a box of a page: the box cleared and tapped (the on-screen keyboard opens), the
// text typed.
bool TypeInto(ExplorerApp& app, const wchar_t* clear, const wchar_t* box, const std::wstring& text)
{
    (void)TapIfUsable(app, clear);
    if (!TapIfUsable(app, box))
        return false;
    app.TypeText(text);
    return true;
}

// One step of the room set-up a person who sets up a room takes on the page shown: the room's
// name (taken or free), a calendar resource's address, the passcode on its pad, a row of a list.
void WalkSetup(ExplorerApp& app, int n)
{
    const RoadWords& words = Words();
    const auto pick = [n](const std::vector<std::wstring>& from) {
        return from.empty() ? std::wstring(L"Room") : from[static_cast<size_t>(n) % from.size()];
    };
    if (Usable(app, L"AddNewRoom_RoomName_RichEdit")) {
        if (TypeInto(app, L"AddNewRoom_Clear_Button", L"AddNewRoom_RoomName_RichEdit", pick(words.roomNames)))
            (void)TapIfUsable(app, L"AddNewRoom_NextButton_Button");
    } else if (Usable(app, L"EnterCalendarResource_RoomName_RichEdit")) {
        if (n % 5 == 4)
            (void)TapIfUsable(app, L"EnterCalendarResource_SetUpWithoutCalendar_Button");
        else if (TypeInto(app, L"EnterCalendarResource_Clear_Button", L"EnterCalendarResource_RoomName_RichEdit",
                          pick(words.resources)))
            (void)TapIfUsable(app, L"EnterCalendarResource_NextButton_Button");
    } else if (Usable(app, L"SetPassCode_Join_Button") || Usable(app, L"SetPassCode_One_Button")) {
        for (int i = 0; i < 8 && TapIfUsable(app, L"SetPassCode_Delete_Button"); ++i) {}
        const std::wstring code = n % 3 == 2 ? std::wstring(L"000000") : std::to_wstring(100000 + n * 7919 % 900000);
        for (const wchar_t c : code)
            (void)TapIfUsable(app, DigitKey(L"SetPassCode_", c).c_str());
        (void)TapIfUsable(app, L"SetPassCode_Join_Button");
    } else if (Usable(app, L"SelectCalendar_SetUpLater_Button")) {
        (void)TapIfUsable(app, L"SelectCalendar_SetUpLater_Button");
    } else {
        for (const wchar_t* name : {L"AddCalendarResource_LocationList_List", L"SelectLocation_LocationList_List"}) {
            auto* list = dynamic_cast<DuiLib::CListUI*>(Usable(app, name));
            if (!list || list->GetCount() == 0)
                continue;
            DuiLib::CControlUI* row = list->GetItemAt(n % list->GetCount());
            const RECT r = row && Shown(row) ? ReachableRect(row) : RECT{};
            if (r.right > r.left)
                app.TapAt(ToScreen(row->GetManager(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
            break;
        }
    }
}

// A passcode dialog open (to unlock the settings, to sign out): answered.
bool PasscodeAsked()
{
    for (const DialogType type : {DialogType::ConfirmPasscode, DialogType::UnlockSettings}) {
        CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(type);
        if (dialog && dialog->m_pPasswordBox && dialog->m_pSecondButton && Shown(dialog->m_pPasswordBox))
            return true;
    }
    return false;
}

// The settings of the home page opened (unlocked with the passcode when locked), and one of their
// sections chosen: the room, the microphone, the speaker, the camera, the phone, the screens, about.
// The control of the section is tapped, or touched and held (a camera row's menu).
void WalkSettings(ExplorerApp& app, int n, bool hold)
{
    if (!Usable(app, L"SettigsMainPage_RoomName_Layout")) {
        if (!TapIfUsable(app, L"MainPage_Settings_Button"))
            return;
        AnswerPasscode(app, n % 4 == 3 ? 0 : n);
    }
    static const wchar_t* const kSections[] = {L"SettigsMainPage_RoomName_Layout", L"SettigsMainPage_Microphone_Layout",
                                               L"SettigsMainPage_Speaker_Layout",  L"SettigsMainPage_Camera_Layout",
                                               L"SettigsMainPage_Phone_Layout",    L"SettigsMainPage_CEC_Layout",
                                               L"SettigsMainPage_About_Layout"};
    if (!TapIfUsable(app, kSections[n % 7]))
        return;
    // Then one of what the section offers (a button, a row, a switch), unlocked when it asks.
    std::vector<DuiLib::CControlUI*> offered;
    (void)VisibleWindows(); // laid out
    if (DuiLib::CControlUI* section = Usable(app, L"SettingsMainPage_SubPage_Container"))
        ForEachShown(section, [&](DuiLib::CControlUI* control) {
            if (control != section && TakesTouch(control) && control->IsEnabled() &&
                ReachableRect(control).right > ReachableRect(control).left)
                offered.push_back(control);
        });
    if (offered.empty())
        return;
    DuiLib::CControlUI* chosen = offered[static_cast<size_t>(n / 7) % offered.size()];
    const RECT r = ReachableRect(chosen);
    const POINT at = ToScreen(chosen->GetManager(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (hold)
        app.Drag(at, at, 10, 90);
    else
        app.TapAt(at);
    app.RunPumps(2);
    if (PasscodeAsked())
        AnswerPasscode(app, 0);
}

// A source of a room screen chosen in the meeting's display choice, opened by the meeting page's
// change-content button or the change-view dialog's: the n-th of the screens' source rows, the
// first screen's first. Only from a targeted start or a replay (no random walk opens it).
void WalkDisplaySource(ExplorerApp& app, int n)
{
    const auto rows = [] {
        std::vector<DuiLib::CControlUI*> found;
        for (DuiLib::CPaintManagerUI* window : VisibleWindows())
            ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
                auto* list = dynamic_cast<DuiLib::CListUI*>(control);
                if (!list || list->GetName() != L"SourceList")
                    return;
                for (int i = 0; i < list->GetCount(); ++i)
                    if (DuiLib::CControlUI* row = list->GetItemAt(i); row && Shown(row))
                        found.push_back(row);
            });
        return found;
    };
    if (rows().empty() && !TapIfUsable(app, L"InMeeting_ChangeContent_Button") &&
        TapIfUsable(app, L"InMeeting_ChangeView_Button"))
        (void)TapIfUsable(app, L"ChangeContentVideo_Button");
    const std::vector<DuiLib::CControlUI*> shown = rows();
    if (shown.empty())
        return;
    DuiLib::CControlUI* row = shown[static_cast<size_t>(n) % shown.size()];
    const RECT r = ReachableRect(row);
    if (r.right > r.left)
        app.TapAt(ToScreen(row->GetManager(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
}

// The roads whose first step the screen shows now.
std::vector<const char*> OpenRoads(ExplorerApp& app)
{
    std::vector<const char*> roads;
    const bool settings = Usable(app, L"MainPage_Settings_Button") || Usable(app, L"VexaZeradPanel_Setting_Button");
    if (settings || Usable(app, L"SelectRoom_SignOut_Button"))
        roads.push_back("signout");
    if (Usable(app, L"MainPage_Settings_Button") || Usable(app, L"SelectWorkMode_HPanel_Button"))
        roads.push_back("panel");
    if (Usable(app, L"VexaZeradPanel_Setting_Button") || Usable(app, L"SelectWorkMode_HController_Button"))
        roads.push_back("controller");
    if (Usable(app, L"ParingCode_ShowKeyBoard_Horizontal") || Usable(app, L"Keyboard_Key_a"))
        if (app.CurrentPage() == PageType::PairingCode)
            roads.push_back("pair");
    if (Usable(app, L"ParingCode_SignIn_Button") || Usable(app, L"Login_UserName_Edit") ||
        Usable(app, L"LoginEntrance_SignIn_Button"))
        roads.push_back("signin");
    if (Usable(app, L"SelectRoom_Zerad_List"))
        roads.push_back("room");
    if (Usable(app, L"MainPage_JoinMeeting_Button") || Usable(app, L"JoinMeeting_One_Button"))
        roads.push_back("join");
    if (PasscodeAsked())
        roads.push_back("passcode");
    if (Usable(app, L"MainPage_Settings_Button") || Usable(app, L"SettigsMainPage_RoomName_Layout"))
        roads.push_back("settings");
    for (const wchar_t* first : {L"AddNewRoom_RoomName_RichEdit", L"EnterCalendarResource_RoomName_RichEdit",
                                 L"SetPassCode_One_Button", L"SelectCalendar_SetUpLater_Button",
                                 L"AddCalendarResource_LocationList_List", L"SelectLocation_LocationList_List"}) {
        if (Usable(app, first)) {
            roads.push_back("setup");
            break;
        }
    }
    return roads;
}

// Each road by its name in the action list.
struct NamedRoad {
    const char* name;
    void (*walk)(ExplorerApp& app, int n);
};
const NamedRoad kRoads[] = {
    {"signout", WalkSignOut},
    {"panel", [](ExplorerApp& app, int n) { WalkPanelMode(app, n, true); }},
    {"controller", [](ExplorerApp& app, int n) { WalkPanelMode(app, n, false); }},
    {"pair", WalkPairing},
    {"signin", WalkSignIn},
    {"room", WalkRoomChoice},
    {"join", WalkJoin},
    {"passcode", AnswerPasscode},
    {"setup", WalkSetup},
    {"settings", [](ExplorerApp& app, int n) { WalkSettings(app, n, false); }},
    // Given by targeted starts and replays only (no screen opens them to a random walk).
    {"hold", [](ExplorerApp& app, int n) { WalkSettings(app, n, true); }},
    // Not among the open roads: for targeted starts and replays only.
    {"display", WalkDisplaySource},
};

void ApplyRoad(ExplorerApp& app, const std::string& road, int n)
{
    for (const NamedRoad& each : kRoads) {
        if (road == each.name)
            each.walk(app, n);
    }
    app.RunPumps(4);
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

std::vector<std::wstring> RoomEventTexts()
{
    std::vector<std::wstring> texts;
    for (const char* name : kNames)
        texts.push_back(Bsx::Utf8ToWide(name));
    texts.push_back(Bsx::Utf8ToWide(kChatSender));
    texts.push_back(Bsx::Utf8ToWide(kChatText));
    return texts;
}

void TakeRoadWords(const std::string& json)
{
    RoadWords words;
    const auto each = [&json](const std::regex& pattern, const std::function<void(const std::smatch&)>& take) {
        for (auto it = std::sregex_iterator(json.begin(), json.end(), pattern); it != std::sregex_iterator(); ++it)
            take(*it);
    };
    each(std::regex(R"re("code"\s*:\s*"([^"]+)")re"),
         [&](const std::smatch& m) { words.pairingCodes.push_back(Bsx::Utf8ToWide(m[1].str())); });
    each(std::regex(R"re("(expiredPairingCodes|usedPairingCodes)"\s*:\s*\[\s*"([^"]+)")re"),
         [&](const std::smatch& m) { words.pairingCodes.push_back(Bsx::Utf8ToWide(m[2].str())); });
    words.pairingCodes.push_back(L"QQQQQQ"); // a code no room has
    each(std::regex(R"re("email"\s*:\s*"([^"]+)"\s*,\s*"password"\s*:\s*"([^"]+)")re"), [&](const std::smatch& m) {
        words.accounts.emplace_back(Bsx::Utf8ToWide(m[1].str()), Bsx::Utf8ToWide(m[2].str()));
    });
    each(std::regex(R"re("(roomLockPasscode|lockPasscode)"\s*:\s*"([^"]+)")re"), [&](const std::smatch& m) {
        std::wstring code = Bsx::Utf8ToWide(m[2].str());
        if (std::find(words.passcodes.begin(), words.passcodes.end(), code) == words.passcodes.end())
            words.passcodes.push_back(std::move(code));
    });
    each(std::regex(R"re("meetingNumber"\s*:\s*"?([0-9]+))re"), [&](const std::smatch& m) {
        std::wstring number = Bsx::Utf8ToWide(m[1].str());
        if (std::find(words.meetingNumbers.begin(), words.meetingNumbers.end(), number) == words.meetingNumbers.end())
            words.meetingNumbers.push_back(std::move(number));
    });
    words.meetingNumbers.push_back(L"81111111111"); // a number no meeting has
    each(std::regex(R"re("takenRoomNames"\s*:\s*\[\s*"([^"]+)")re"),
         [&](const std::smatch& m) { words.roomNames.push_back(Bsx::Utf8ToWide(m[1].str())); });
    words.roomNames.push_back(L"Orchard Room");
    words.roomNames.push_back(L"Studio 4");
    each(std::regex(R"re("email"\s*:\s*"([^"]+)"\s*,\s*"name"\s*:\s*"[^"]*"\s*,\s*"id")re"),
         [&](const std::smatch& m) { words.resources.push_back(Bsx::Utf8ToWide(m[1].str())); });
    words.resources.push_back(L"nobody@example.invalid");
    Words() = std::move(words);
}

std::string Steering::KeyOf(const ExplorerAction& action)
{
    switch (action.kind) {
    case Kind::Tap:
        return action.note.empty() || action.note.front() == '(' ? std::string() : "tap " + SteeringName(action.note);
    case Kind::Road:
        return "road " + action.note;
    case Kind::Room:
        return "room " + action.note;
    default:
        return {};
    }
}

void Steering::AfterStep(const ExplorerAction& action)
{
    int found = 0;
    const ScreenTypes shown = TypesOnScreen();
    for (const int page : shown.pages)
        found += m_types.insert({false, page}).second ? 10 : 0;
    for (const int dialog : shown.dialogs)
        found += m_types.insert({true, dialog}).second ? 10 : 0;
    for (DuiLib::CPaintManagerUI* window : VisibleWindows()) {
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
            if (TakesTouch(control) && control->IsEnabled() &&
                m_controls.insert(SteeringName(ControlName(control))).second)
                ++found;
        });
    }
    if (const std::string key = KeyOf(action); !key.empty()) {
        Tried& tried = m_tried[key];
        ++tried.times;
        tried.found = found;
    }
}

int Steering::Weight(const std::string& key, int plain) const
{
    if (!on)
        return plain;
    const auto it = m_tried.find(key);
    if (it == m_tried.end())
        return plain * 8;
    return plain * (1 + std::min(it->second.found, 20) / 4);
}

ExplorerAction PickAction(ExplorerApp& app, std::mt19937_64& random, const std::vector<std::wstring>& words,
                          const Steering& steering)
{
    const int roll = Uniform(random, 0, 999);
    ExplorerAction action;
    if (roll < 400)
        return TapSomething(random, false, steering);
    if (roll < 480) {
        action.kind = Kind::Tap;
        action.x = Uniform(random, 0, 1919);
        action.y = Uniform(random, 0, 1079);
        action.note = "(random point)";
        return action;
    }
    if (roll < 560)
        return DragOnList(random, steering);
    if (roll < 660) {
        if (!FocusedBox())
            return TapSomething(random, true, steering);
        action.kind = Kind::Type;
        action.text = RandomText(random, words);
        return action;
    }
    if (roll < 720) {
        action.kind = Kind::Key;
        action.count = static_cast<int>(Uniform(random, 0, 1) ? VK_ESCAPE : VK_RETURN);
        return action;
    }
    if (roll < 760) {
        // Now and then one of the roads the screen opens, walked whole; one never walked, or
        // that led somewhere new, sooner (each of them takes a walk where taps seldom go).
        if (const std::vector<const char*> roads = OpenRoads(app); !roads.empty()) {
            std::vector<std::pair<const char*, int>> weighed;
            int best = 0;
            for (const char* road : roads) {
                weighed.emplace_back(road, steering.Weight(std::string("road ") + road, 1));
                best = std::max(best, weighed.back().second);
            }
            if (roll < 750 || best > 1) {
                action.kind = Kind::Road;
                action.note = PickWeighed(random, weighed);
                action.count = Uniform(random, 0, 99);
                return action;
            }
        }
    }
    if (roll < 970) {
        // Spread evenly over the orders of magnitude from 10 ms to 10 minutes.
        const double exponent = std::uniform_real_distribution<double>(std::log(10.0), std::log(600000.0))(random);
        action.kind = Kind::Wait;
        action.ms = static_cast<uint64_t>(std::exp(exponent));
        return action;
    }
    if (roll < 992)
        return RoomEvent(app, random, steering);
    if (roll < 995) {
        // A screen reader starts or stops: every walk explores the program both with and without one.
        action.kind = Kind::Reader;
        action.count = app.IsScreenReaderRunning() ? 0 : 1;
        return action;
    }
    action.kind = Kind::Restart;
    return action;
}

ExplorerAction PickKeyAction(ExplorerApp& app, std::mt19937_64& random, const std::vector<std::wstring>& words,
                             const Steering& steering)
{
    const int roll = Uniform(random, 0, 999);
    ExplorerAction action;
    action.kind = Kind::Key;
    if (roll < 300) {
        action.count = VK_TAB;
        return action;
    }
    if (roll < 450) {
        action.count = VK_TAB;
        action.note = "shift";
        return action;
    }
    if (roll < 600) {
        static constexpr std::array<UINT, 4> kArrows{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
        action.count = static_cast<int>(kArrows[static_cast<size_t>(Uniform(random, 0, 3))]);
        return action;
    }
    if (roll < 700) {
        action.count = VK_RETURN;
        return action;
    }
    if (roll < 750) {
        action.count = VK_SPACE;
        return action;
    }
    if (roll < 790) {
        action.count = VK_ESCAPE;
        return action;
    }
    if (roll < 800) {
        action.count = VK_BACK;
        return action;
    }
    if (roll < 880) {
        action.kind = Kind::Type;
        action.text = RandomText(random, words);
        return action;
    }
    if (roll >= 980 && roll < 985 && app.CurrentPage() == PageType::VexaZeradPanel) {
        // Keys seldom find the way out of the scheduling panel (it asks for the passcode behind a
        // hidden press): now and then the room is set back to a controller, as an admin does, so
        // that a walk does not spend the rest of its steps at the door.
        const std::vector<const char*> roads = OpenRoads(app);
        if (std::find_if(roads.begin(), roads.end(), [](const char* r) { return std::string(r) == "controller"; }) !=
            roads.end()) {
            action.kind = Kind::Road;
            action.note = "controller";
            action.count = Uniform(random, 0, 99);
            return action;
        }
    }
    if (roll < 985) {
        const double exponent = std::uniform_real_distribution<double>(std::log(10.0), std::log(600000.0))(random);
        action.kind = Kind::Wait;
        action.ms = static_cast<uint64_t>(std::exp(exponent));
        return action;
    }
    if (roll < 998)
        return RoomEvent(app, random, steering);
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
        // A walk by keys types them as the window layer gives a real keyboard's (Tab, Return and
        // Escape with their characters); a touch walk's key is the bare press its replays keep.
        if (ExplorerApp::Options().keys || action.note == "shift")
            app.TypeKey(static_cast<UINT>(action.count), action.note == "shift");
        else
            app.PressKey(static_cast<UINT>(action.count));
        // A person by keys listens before the next key: a quarter of a second, time enough for
        // the focus to follow a screen the key changed.
        app.roomCallsAfterKey = app.Room().Calls().size();
        if (ExplorerApp::Options().keys)
            app.AdvanceMs(250);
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
        // A new process: the link manager of the last one goes with it.
        IPCConnectMgr::DestroyInstance();
        app.RestartProgram();
        if (ExplorerApp::Options().keys)
            app.StartAReaderWithTheKeyboard();
        // The start's work is held to the same limit as any step's, pumps in slices.
        for (int slice = 0; slice < 10 && afterSlice(); ++slice)
            app.RunPumps(10);
        break;
    case Kind::Room:
        ApplyRoomEvent(app, action.note, action.count);
        app.RunPumps(4);
        break;
    case Kind::Reader:
        app.SetScreenReaderRunning(action.count != 0);
        app.Settle();
        break;
    case Kind::Road:
        ApplyRoad(app, action.note, action.count);
        break;
    case Kind::Menu:
        // A finger on the middle of the item; none where the open menu has no such item (the
        // walk tells of that before).
        if (const std::vector<MenuItem> items = OpenMenuItems(); action.count < static_cast<int>(items.size())) {
            const RECT& r = items[static_cast<size_t>(action.count)].screen;
            app.TapAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        }
        break;
    }
}

} // namespace explorer
