// qbt_explorer: seeded random walks over the whole program on the simulated room. Each step is a
// touch, a key, typed text, time passing, a room event or a restart; after each, the invariants
// every screen must keep are checked. The first one broken ends the walk with the seed, the
// step, the replayable action list and a picture of the whole screen (in every table, with every
// window that shows), and a non-zero exit.
//
//   qbt_explorer [--seed S] [--steps N] [--language 507..515] [--scenario FILE] [--record FILE] [--seen FILE]
//                [--start ACTION]... [--plain] [--trace FILE] [--same-as FILE] [--time HH:MM]
//   qbt_explorer --replay FILE [--follow-names | --rename-taps] [--record FILE] [--seen FILE] [--trace FILE]
//                [--same-as FILE]
//   --x (with either): on SDL's X11 driver under an X server of its own, the X screen checked too; a
//   walk on X with no X server to be had fails
//   --texts-go-on (with either): a text that does not fit is told (with a picture) and the walk goes
//   on; the walk fails at its end with every cut text it saw
//   --time HH:MM: the walk's day starts at that hour (UTC) rather than at one the seed picks
//   --keys: a walk by keys as a blind person walks, a screen reader running: Tab, Shift+Tab,
//   arrows, Return, space, Escape, letters and digits, time and room events, never a finger; after
//   every key the focus and what readers were told are checked too
//
// A replayed tap that lands on another control than the one it names fails the replay; with
// --follow-names it goes to the named control where that still shows (each divergence told, and
// the replay still fails), so that --record keeps a list that walks by the names again; with
// --rename-taps it goes where it was recorded and the list written names what it lands on.
// At the end the walk prints how often each page and dialog type was on the screen (--seen also
// writes them to a file, one "page T N" or "dialog T N" a line). --trace writes each step's action
// and what the screen shows after it; --same-as holds each step against such a trace, and the
// first step whose action or screen differs ends the walk: a seed walks the same screens every
// run, and a replay those of the walk it was recorded on.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTUtils.h"
#include "explorer/Actions.h"
#include "explorer/ExplorerApp.h"
#include "explorer/Invariants.h"
#include "explorer/KeyChecks.h"
#include "explorer/NestedLoops.h"
#include "explorer/Replay.h"
#include "explorer/Screen.h"
#include "explorer/TapEffects.h"
#include "explorer/Trace.h"
#include "explorer/XScreenCheck.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/MainWindow.h"

namespace {

// A step's work on the UI thread longer than this is a frozen screen.
constexpr auto kFrozen = std::chrono::seconds(2);

// How long the calling thread has run on a core and waited for one, in ms, as the kernel counts
// them (/proc/thread-self/schedstat); zeros where the kernel does not say. The time a loaded
// machine keeps the thread waiting for a core is not the step's work.
struct ThreadTimes {
    int64_t onCoreMs = 0;
    int64_t waitingMs = 0;
};

ThreadTimes ReadThreadTimes()
{
    std::ifstream in("/proc/thread-self/schedstat");
    unsigned long long onCore = 0, waiting = 0;
    if (!(in >> onCore >> waiting))
        return {};
    return {static_cast<int64_t>(onCore / 1'000'000), static_cast<int64_t>(waiting / 1'000'000)};
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The scenario's values the program shows as they come: names, topics, addresses, numbers. A
// single lower-case word is one of the scenario's own keywords (a kind, a state), never shown.
std::vector<std::wstring> ScenarioTexts(const std::string& json)
{
    static const std::regex kString(R"re(:\s*"([^"]+)")re");
    static const std::regex kKeyword("[a-z][a-z0-9]*");
    std::vector<std::wstring> texts;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), kString); it != std::sregex_iterator(); ++it) {
        const std::string value = (*it)[1].str();
        if (!std::regex_match(value, kKeyword))
            texts.push_back(Bsx::Utf8ToWide(value));
    }
    return texts;
}

// What the program logs at error level goes to a file of the walk's own: each step's new lines
// are shown on stderr and read for a type asked for without a registration.
class ErrorLog {
public:
    ErrorLog() : m_folder(std::filesystem::temp_directory_path() / ("qbt_explorer_log_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_folder);
        m_open = logging::InitLogFile(m_folder.wstring(), L"explorer");
    }
    ~ErrorLog()
    {
        if (m_open)
            logging::CloseLogFile();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    // The lines of the last step that tell of a type with no registration (or none built).
    std::string TakeUnregistered()
    {
        if (!m_open)
            return {};
        logging::FlushLog();
        std::ifstream in(std::filesystem::path(logging::GetLogFilePath()), std::ios::binary);
        in.seekg(0, std::ios::end);
        const auto size = static_cast<std::streamoff>(in.tellg());
        if (size < m_read)
            m_read = 0; // the file was rotated
        in.seekg(m_read);
        std::string found;
        for (std::string line; std::getline(in, line);) {
            std::fprintf(stderr, "%s\n", line.c_str());
            if (line.find("is registered for type") != std::string::npos ||
                line.find("could not be built") != std::string::npos)
                found += (found.empty() ? "" : "; ") +
                         line.substr(line.find("[WinQBT]") == std::string::npos ? 0 : line.find("[WinQBT]"));
        }
        m_read = size;
        return found;
    }

private:
    std::filesystem::path m_folder;
    bool m_open = false;
    std::streamoff m_read = 0;
};

// How often each page and dialog type was on the screen after a step.
struct SeenTypes {
    std::map<int, int> pages;
    std::map<int, int> dialogs;

    void Count(const explorer::ScreenTypes& shown)
    {
        for (const int page : shown.pages)
            ++pages[page];
        for (const int dialog : shown.dialogs)
            ++dialogs[dialog];
    }

    void Print(FILE* out) const
    {
        std::fprintf(out, "qbt_explorer: page types seen (steps on screen):");
        for (const auto& [type, count] : pages) {
            const PageTypeInfo* info = GetPageTypeInfo(static_cast<PageType>(type));
            std::fprintf(out, " %d %s x%d,", type, info ? info->name : "?", count);
        }
        std::fprintf(out, "\nqbt_explorer: dialog types seen:");
        for (const auto& [type, count] : dialogs) {
            const char* name = type >= kFirstDialogType && type <= kLastDialogType
                                   ? kDialogTypeTable[static_cast<size_t>(type)].name
                                   : "?";
            std::fprintf(out, " %d %s x%d,", type, name, count);
        }
        std::fprintf(out, "\n");
    }

    // One line a type: "page 3 120", "dialog 20 4".
    void Write(const std::string& path) const
    {
        std::ofstream out(path);
        for (const auto& [type, count] : pages)
            out << "page " << type << ' ' << count << '\n';
        for (const auto& [type, count] : dialogs)
            out << "dialog " << type << ' ' << count << '\n';
    }
};

// Failures the fixture's own checks report while the walk runs (a scenario warning, a text check).
class FailureWatch : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (result.failed()) {
            ++count;
            last = result.message();
        }
    }
    int count = 0;
    std::string last;
};

FailureWatch* g_failures = nullptr;

// What a crash prints: written at each step, read by the signal handler.
char g_crashNote[1024] = "";

extern "C" void OnFatalSignal(int sig)
{
    const ssize_t ignored = ::write(STDERR_FILENO, g_crashNote, std::strlen(g_crashNote));
    (void)ignored;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// A step that never ends (a loop that spins on the test clock) is a frozen screen too: a watch on
// real time ends the walk with the crash note when one step (or one second of a wait) has run
// for this long.
constexpr auto kHung = std::chrono::seconds(30);
std::atomic<int64_t> g_stepStartedMs{0};

int64_t RealMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WatchForHungSteps()
{
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const int64_t started = g_stepStartedMs.load();
            if (started != 0 && RealMs() - started > std::chrono::milliseconds(kHung).count()) {
                static const char kHungNote[] = "\nqbt_explorer: the UI thread has been busy in one step for 30 s";
                const ssize_t ignored = ::write(STDERR_FILENO, kHungNote, sizeof kHungNote - 1);
                (void)ignored;
                std::abort();
            }
        }
    }).detach();
}

// Whether the program ended its loop since the walk last looked (it asks the framework to).
bool g_programEnded = false;

void WatchForTheProgramsEnd()
{
    g_programEnded = false;
    FrameworkServices::GetHooks().postQuit = [](int) { g_programEnded = true; };
}

void InstallCrashNote()
{
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction old {};
        // A sanitizer's own handler (which reports the fault) is kept.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL && !(old.sa_flags & SA_SIGINFO))
            std::signal(sig, OnFatalSignal);
    }
}

// A tap, or a drag a start or a replay gave with the name of the control it presses: the finger
// goes to the named control (a start) or must land on it (a replay).
bool NamesItsControl(const ExplorerAction& action)
{
    return (action.kind == ExplorerAction::Kind::Tap || action.kind == ExplorerAction::Kind::Drag) &&
           !action.note.empty() && action.note.front() != '(';
}

// The finger put down at a point (a drag keeps its way from there).
void AimAt(ExplorerAction& action, POINT at)
{
    action.toX += at.x - action.x;
    action.toY += at.y - action.y;
    action.x = at.x;
    action.y = at.y;
}

// The place of the open menu's item of the text among those a finger can choose; -1 for none.
int MenuItemIndex(const std::vector<explorer::MenuItem>& items, const std::string& text)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].text == text)
            return static_cast<int>(i);
    }
    return -1;
}

// A start's menu item: the one of its text when it gives one (none, told, when the open menu has
// no such item), and named by its text in the list.
void AimAtMenuItem(ExplorerAction& action, int step)
{
    const std::vector<explorer::MenuItem> items = explorer::OpenMenuItems();
    if (!action.note.empty()) {
        const int at = MenuItemIndex(items, action.note);
        action.count = at >= 0 ? at : static_cast<int>(items.size());
    }
    if (action.count < static_cast<int>(items.size())) {
        action.note = items[static_cast<size_t>(action.count)].text;
        return;
    }
    std::string offered;
    for (const explorer::MenuItem& item : items)
        offered += (offered.empty() ? "\"" : ", \"") + item.text + "\"";
    std::fprintf(stderr, "qbt_explorer: step %d: the open menu has no item \"%s\" (%d); it has %s\n", step,
                 action.note.c_str(), action.count, offered.empty() ? "none" : offered.c_str());
}

} // namespace

class Explorer : public ExplorerApp {
protected:
    void Walk();

private:
    void Report(int step, const std::string& broken);

    ActionRecorder m_recorder;
    ExplorerStart m_start;
    explorer::StepTrace m_trace;
};

void Explorer::Report(int step, const std::string& broken)
{
    const std::vector<ExplorerAction>& actions = m_recorder.Actions();
    std::ostringstream out;
    out << "qbt_explorer: invariant broken at step " << step << " of seed " << m_start.seed << " (language "
        << m_start.language << "):\n  " << broken << "\n  the screen: page " << TypeNumber(CurrentPage())
        << ", most-top page " << TypeNumber(MostTopPage()) << ", dialog " << TypeNumber(CurrentDialog())
        << "\n  the last actions:\n";
    const size_t first = actions.size() > 40 ? actions.size() - 40 : 0;
    for (size_t i = first; i < actions.size(); ++i)
        out << "    " << (i + 1) << " " << FormatAction(actions[i]) << "\n";
    const std::string list = Options().replay.empty() ? m_recorder.Path() : Options().replay;
    out << "  every action: " << list << "\n  replay: qbt_explorer --replay " << list << "\n";
    std::fprintf(stderr, "%s", out.str().c_str());
    const std::string picture =
        SaveScreenPicture("explorer_" + std::to_string(m_start.seed) + "_step" + std::to_string(step));
    std::fprintf(stderr, "  picture: %s\n", picture.c_str());
    ADD_FAILURE() << "seed " << m_start.seed << ", step " << step << ": " << broken;
}

void Explorer::Walk()
{
    const ExplorerOptions& options = Options();
    m_start = {options.seed, options.language, options.scenario, startWallTimeMs, options.keys};
    std::vector<ExplorerAction> replay;
    if (!options.replay.empty()) {
        ExplorerStart ignored;
        ASSERT_TRUE(ReadActionList(options.replay, ignored, replay)) << options.replay;
    }
    // A targeted start: the walk's first actions are given (a road that leads where random steps
    // seldom go), recorded like the rest.
    std::vector<ExplorerAction> starts;
    for (const std::string& line : options.start) {
        ExplorerAction action;
        ASSERT_TRUE(ParseAction(line, action)) << "not an action: " << line;
        starts.push_back(action);
    }
    const int steps = options.replay.empty() ? options.steps : static_cast<int>(replay.size());
    std::printf("qbt_explorer: seed %llu, %d steps, language %u, scenario %s\n",
                static_cast<unsigned long long>(options.seed), steps, options.language, scenarioPath.c_str());
    if (!options.record.empty() && !m_recorder.Open(options.record, m_start))
        std::fprintf(stderr, "qbt_explorer: cannot write the action list to %s\n", options.record.c_str());
    if (!options.trace.empty() && !m_trace.Write(options.trace))
        std::fprintf(stderr, "qbt_explorer: cannot write the trace to %s\n", options.trace.c_str());
    if (!options.sameAs.empty()) {
        ASSERT_TRUE(m_trace.HoldAgainst(options.sameAs)) << "cannot read the trace " << options.sameAs;
    }

    const std::string scenarioJson = ReadText(scenarioPath);
    const std::vector<std::wstring> words = explorer::ScenarioWords(scenarioJson);
    explorer::TakeRoadWords(scenarioJson);
    explorer::InvariantMemory memory;
    memory.textsGoOn = options.textsGoOn;
    explorer::TapEffects tapEffects;
    explorer::KeyChecks keyChecks;
    memory.outsideTexts = ScenarioTexts(scenarioJson);
    for (const std::wstring& each : explorer::RoomEventTexts())
        memory.outsideTexts.push_back(each);
    explorer::LoadTableTexts(QBT_TEST_SOURCE_DIR "/../resources/strings", options.language, memory);
    ErrorLog errors;
    SeenTypes seen;
    // The step whose own work took longest (told at the end, to find what holds the UI thread).
    struct {
        int step = 0;
        int64_t ms = -1;
        std::string action;
    } slowest;
    int diverged = 0;

    ASSERT_TRUE(SignInWithTestAccount());
    // A walk by keys is a blind person's: a screen reader runs from the start.
    if (options.keys)
        StartAReaderWithTheKeyboard();
    WatchForTheProgramsEnd();
    RunPumps(40);
    explorer::NestedLoopHand hand(Window()->GetHWND(), options.seed);
    std::mt19937_64 random(options.seed);
    explorer::Steering steering;
    steering.on = !options.plain;
    if (options.replay.empty())
        steering.AfterStep({});
    int failuresSeen = g_failures->count;
    for (int step = 0; step <= steps; ++step) {
        std::snprintf(g_crashNote, sizeof g_crashNote,
                      "\nqbt_explorer: crashed at step %d of seed %llu (language %u)\n  replay: qbt_explorer --replay "
                      "%s\n",
                      step, static_cast<unsigned long long>(options.seed), options.language,
                      (options.replay.empty() ? m_recorder.Path() : options.replay).c_str());
        std::string broken;
        if (step > 0) {
            ExplorerAction action = !options.replay.empty()                      ? replay[static_cast<size_t>(step - 1)]
                                    : static_cast<size_t>(step) <= starts.size() ? starts[static_cast<size_t>(step - 1)]
                                    : options.keys ? explorer::PickKeyAction(*this, random, words, steering)
                                                   : explorer::PickAction(*this, random, words, steering);
            // A targeted start's tap names the control it is for: the finger goes to it where it
            // shows (a start stays right when a layout moves).
            const bool started = options.replay.empty() && static_cast<size_t>(step) <= starts.size();
            if (started && NamesItsControl(action)) {
                DuiLib::CControlUI* named = explorer::FindShown(Bsx::Utf8ToWide(action.note));
                const RECT r =
                    named && named->IsEnabled() && explorer::Shown(named) ? explorer::ReachableRect(named) : RECT{};
                if (r.right > r.left)
                    AimAt(action,
                          explorer::ToScreen(named->GetManager(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
                else
                    std::fprintf(stderr, "qbt_explorer: step %d: no control %s a finger can use shows\n", step,
                                 action.note.c_str());
            }
            // A start's menu item given by its text is the open menu's item of that text, wherever
            // it lies; the list names the item chosen.
            if (started && action.kind == ExplorerAction::Kind::Menu)
                AimAtMenuItem(action, step);
            // A replayed menu item is the one recorded: there, with its text, or the replay has
            // left the screens it was kept for (as a tap that lands elsewhere).
            if (!options.replay.empty() && action.kind == ExplorerAction::Kind::Menu) {
                const std::vector<explorer::MenuItem> items = explorer::OpenMenuItems();
                const auto count = static_cast<size_t>(action.count);
                if (count >= items.size() || (!action.note.empty() && items[count].text != action.note)) {
                    const std::string there = count < items.size() ? "\"" + items[count].text + "\"" : "nothing";
                    if (!options.followNames && !options.renameTaps) {
                        Report(step, "the replayed menu item " + std::to_string(action.count) + " was recorded as \"" +
                                         action.note + "\" and is " + there +
                                         ": the replay has left the screens it was recorded on");
                        seen.Print(stderr);
                        return;
                    }
                    const int named = options.followNames ? MenuItemIndex(items, action.note) : -1;
                    std::fprintf(stderr, "qbt_explorer: step %d: the menu item %d recorded as \"%s\" is %s: item %d\n",
                                 step, action.count, action.note.c_str(), there.c_str(),
                                 named >= 0 ? named : action.count);
                    ++diverged;
                    if (named >= 0)
                        action.count = named;
                    else if (count < items.size())
                        action.note = items[count].text;
                }
            }
            // A replayed tap lands where it was recorded: on the control it names, or the replay
            // no longer walks the screens it was kept for. Following names, the finger goes to
            // the named control where it still shows, and the divergence is told.
            if (!options.replay.empty() && NamesItsControl(action) &&
                !explorer::TapLandsOn({action.x, action.y}, action.note)) {
                const std::string reached = explorer::ControlName(explorer::TouchTargetAt({action.x, action.y}));
                DuiLib::CControlUI* named =
                    options.followNames ? explorer::FindShown(Bsx::Utf8ToWide(action.note)) : nullptr;
                const RECT r = named && named->IsEnabled() ? explorer::ReachableRect(named) : RECT{};
                if (!options.followNames && !options.renameTaps) {
                    Report(step, "the replayed tap at " + std::to_string(action.x) + "," + std::to_string(action.y) +
                                     " was recorded on " + action.note + " and lands on " + reached +
                                     ": the replay has left the screens it was recorded on");
                    seen.Print(stderr);
                    return;
                }
                // Where the named control no longer shows, the finger goes where it went, and the
                // list names what it lands on now.
                const POINT at = r.right > r.left ? explorer::ToScreen(named->GetManager(),
                                                                       {(r.left + r.right) / 2, (r.top + r.bottom) / 2})
                                                  : POINT{action.x, action.y};
                std::fprintf(stderr,
                             "qbt_explorer: step %d: the tap recorded on %s at %d,%d lands on %s: tapped at %ld,%ld\n",
                             step, action.note.c_str(), action.x, action.y, reached.c_str(), static_cast<long>(at.x),
                             static_cast<long>(at.y));
                ++diverged;
                AimAt(action, at);
                // The list names what the finger reaches there (the named control may lie under a
                // pop-up, or under a part of its page that takes the touch).
                if (!explorer::TapLandsOn(at, action.note))
                    action.note = explorer::ControlName(explorer::TouchTargetAt(at));
            }
            m_recorder.Add(action);
            if (action.kind == ExplorerAction::Kind::Type)
                memory.outsideTexts.push_back(action.text);
            const explorer::RestartExpectation expected = action.kind == ExplorerAction::Kind::Restart
                                                              ? explorer::ExpectAfterRestart(*this)
                                                              : explorer::RestartExpectation{};
            auto sliceStart = std::chrono::steady_clock::now();
            ThreadTimes sliceTimes = ReadThreadTimes();
            const auto frozen = [&] {
                const auto now = std::chrono::steady_clock::now();
                const ThreadTimes times = ReadThreadTimes();
                const int64_t wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - sliceStart).count();
                const int64_t waitedMs = times.waitingMs - sliceTimes.waitingMs;
                // The step's own time: running, or blocked on what it waits for (a sleep, a file),
                // not the time the machine kept it from a core.
                const int64_t busyMs = wallMs - waitedMs;
                if (busyMs > std::chrono::milliseconds(kFrozen).count() && broken.empty())
                    broken = "the UI thread was busy for " + std::to_string(busyMs) + " ms in one step (" +
                             std::to_string(times.onCoreMs - sliceTimes.onCoreMs) + " ms of it on a core; " +
                             std::to_string(waitedMs) + " ms more waiting for a core, not counted)";
                else if (wallMs > std::chrono::milliseconds(kFrozen).count())
                    std::fprintf(stderr,
                                 "qbt_explorer: a step took %lld ms, %lld ms of it waiting for a core: the "
                                 "machine's load, not the step's work\n",
                                 static_cast<long long>(wallMs), static_cast<long long>(waitedMs));
                sliceStart = now;
                sliceTimes = times;
                g_stepStartedMs = RealMs();
                return broken.empty();
            };
            tapEffects.Before(*this, action);
            if (options.keys)
                keyChecks.Before(*this, action);
            g_stepStartedMs = RealMs();
            const auto stepStart = std::chrono::steady_clock::now();
            const ThreadTimes stepTimes = ReadThreadTimes();
            explorer::ApplyAction(*this, action, frozen);
            const int64_t stepMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stepStart)
                    .count() -
                (ReadThreadTimes().waitingMs - stepTimes.waitingMs);
            if (stepMs > slowest.ms)
                slowest = {step, stepMs, FormatAction(action)};
            // The program ended its loop (a language change ends it to start again in place, the
            // exit button ends it): the walk starts it again as its own restart does, as main or
            // the room would, and checks where it lands.
            if (g_programEnded && broken.empty()) {
                const explorer::RestartExpectation again = explorer::ExpectAfterRestart(*this);
                ExplorerAction restart;
                restart.kind = ExplorerAction::Kind::Restart;
                explorer::ApplyAction(*this, restart, frozen);
                QBTUtils::RequestRestartInPlace({});
                if (broken.empty())
                    broken = explorer::CheckRestart(*this, again);
            }
            WatchForTheProgramsEnd();
            g_stepStartedMs = 0;
            hand.SetMainWindow(Window()->GetHWND());
            (void)frozen();
            if (broken.empty() && action.kind == ExplorerAction::Kind::Restart)
                broken = explorer::CheckRestart(*this, expected);
        }
        memory.unregistered = errors.TakeUnregistered();
        memory.step = step;
        const std::string unlike =
            m_trace.Add(step, step > 0 ? FormatAction(m_recorder.Actions().back()) : "signed in");
        seen.Count(explorer::TypesOnScreen());
        if (step > 0 && options.replay.empty())
            steering.AfterStep(m_recorder.Actions().back());
        if (broken.empty())
            broken = unlike;
        if (broken.empty())
            broken = explorer::CheckScreen(*this, memory);
        if (broken.empty() && step > 0)
            broken = tapEffects.After(*this, m_recorder.Actions().back());
        if (broken.empty() && step > 0 && options.keys)
            broken = keyChecks.After(*this, m_recorder.Actions().back());
        if (broken.empty())
            broken = explorer::CheckXScreen(*this, step);
        if (broken.empty() && g_failures->count != failuresSeen)
            broken = "a check of the program failed: " + g_failures->last;
        if (!broken.empty()) {
            Report(step, broken);
            seen.Print(stderr);
            if (!options.seen.empty())
                seen.Write(options.seen);
            return;
        }
        failuresSeen = g_failures->count;
    }
    if (!memory.cutTexts.empty()) {
        std::string cut;
        for (const auto& [described, first] : memory.cutTexts)
            cut += "  from step " + std::to_string(first) + ":\n" + described;
        seen.Print(stderr);
        ADD_FAILURE() << memory.cutTexts.size() << " texts that do not fit were seen in the walk of seed "
                      << m_start.seed << " (language " << m_start.language << "):\n"
                      << cut;
        return;
    }
    if (diverged > 0) {
        ADD_FAILURE() << diverged << " replayed taps landed on other controls than they were recorded on";
        return;
    }
    std::printf("qbt_explorer: seed %llu: %d steps, every invariant kept\n",
                static_cast<unsigned long long>(options.seed), steps);
    std::printf("qbt_explorer: the slowest step was %d (%s): %lld ms of its own work\n", slowest.step,
                slowest.action.c_str(), static_cast<long long>(slowest.ms));
    seen.Print(stdout);
    if (!options.seen.empty())
        seen.Write(options.seen);
}

TEST_F(Explorer, Walk)
{
    Walk();
}

namespace {

bool ReadNumber(const char* text, uint64_t& value)
{
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end && end != text && *end == '\0';
}

// "HH:MM", a time of day, as minutes of the day.
bool ReadTimeOfDay(const char* text, int& minutes)
{
    int hours = -1, mins = -1;
    char tail = 0;
    if (std::sscanf(text, "%d:%d%c", &hours, &mins, &tail) != 2 || hours < 0 || hours > 23 || mins < 0 || mins > 59)
        return false;
    minutes = hours * 60 + mins;
    return true;
}

int Usage()
{
    std::fprintf(
        stderr,
        "usage: qbt_explorer [--seed S] [--steps N] [--language 507..515] [--scenario FILE] "
        "[--record FILE] [--seen FILE] [--start ACTION]... [--plain] [--trace FILE] [--same-as FILE] [--time HH:MM] "
        "[--texts-go-on] [--keys] [--x]\n"
        "       qbt_explorer --replay FILE [--follow-names | --rename-taps] [--record FILE] "
        "[--seen FILE] [--trace FILE] [--same-as FILE] [--texts-go-on] [--x]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    ExplorerOptions& options = ExplorerApp::Options();
    options.seed = static_cast<uint64_t>(std::time(nullptr));
    bool recordNamed = false;
    bool onX = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        uint64_t number = 0;
        if (arg == "--seed" && hasValue && ReadNumber(argv[i + 1], number)) {
            options.seed = number;
        } else if (arg == "--steps" && hasValue && ReadNumber(argv[i + 1], number)) {
            options.steps = static_cast<int>(number);
        } else if (arg == "--language" && hasValue && ReadNumber(argv[i + 1], number) && number >= 507 &&
                   number <= 515) {
            options.language = static_cast<unsigned int>(number);
        } else if (arg == "--scenario" && hasValue) {
            options.scenario = argv[i + 1];
        } else if (arg == "--replay" && hasValue) {
            options.replay = argv[i + 1];
        } else if (arg == "--follow-names") {
            options.followNames = true;
            continue;
        } else if (arg == "--rename-taps") {
            options.renameTaps = true;
            continue;
        } else if (arg == "--seen" && hasValue) {
            options.seen = argv[i + 1];
        } else if (arg == "--trace" && hasValue) {
            options.trace = argv[i + 1];
        } else if (arg == "--same-as" && hasValue) {
            options.sameAs = argv[i + 1];
        } else if (arg == "--record" && hasValue) {
            options.record = argv[i + 1];
            recordNamed = true;
        } else if (arg == "--start" && hasValue) {
            options.start.push_back(argv[i + 1]);
        } else if (arg == "--time" && hasValue) {
            if (!ReadTimeOfDay(argv[i + 1], options.timeOfDayMin))
                return Usage();
        } else if (arg == "--keys") {
            options.keys = true;
            continue;
        } else if (arg == "--texts-go-on") {
            options.textsGoOn = true;
            continue;
        } else if (arg == "--plain") {
            options.plain = true;
            continue;
        } else if (arg == "--x") {
            onX = true;
            continue;
        } else if (arg.rfind("--gtest_", 0) == 0) {
            rest.push_back(argv[i]);
            continue;
        } else {
            return Usage();
        }
        ++i;
    }
    if (!options.replay.empty()) {
        // The walk starts as the recorded one did.
        ExplorerStart start;
        std::vector<ExplorerAction> ignored;
        if (!ReadActionList(options.replay, start, ignored)) {
            std::fprintf(stderr, "qbt_explorer: cannot read %s\n", options.replay.c_str());
            return 2;
        }
        options.seed = start.seed;
        options.language = start.language;
        options.wallTimeMs = start.wallTimeMs;
        options.keys = start.keys;
        if (!start.scenario.empty())
            options.scenario = start.scenario;
    } else if (!recordNamed) {
        options.record = std::string(QBT_TEST_BINARY_DIR) + "/explorer-" + std::to_string(options.seed) + "-" +
                         std::to_string(options.language) + ".actions";
    }
    ::setenv("QBT_TEST_UI_TABLE", std::to_string(options.language).c_str(), 1);
    // Headless, as under ctest, whatever the shell says.
    ::setenv("QBT_TEST", "1", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
    // Nor does the walk join the machine's accessibility bus (a desktop's, a screen reader's): its
    // answers would come at their own time.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    // The program's own log says only what went wrong, unless asked for more.
    ::setenv("QBT_LOG_LEVEL", "3", 0);
    if (onX) {
        std::string why;
        if (!explorer::StartXScreen(why)) {
            // A walk asked for on X that cannot have one has checked nothing: it fails.
            std::fprintf(stderr, "qbt_explorer: no X server could be started (%s): the walk on X cannot run\n",
                         why.c_str());
            return 1;
        }
    }
    InstallCrashNote();
    WatchForHungSteps();

    int gtestArgc = static_cast<int>(rest.size());
    ::testing::InitGoogleTest(&gtestArgc, rest.data());
    g_failures = new FailureWatch;
    ::testing::UnitTest::GetInstance()->listeners().Append(g_failures);
    const int result = RUN_ALL_TESTS();
    explorer::StopXScreen();
    return result;
}
