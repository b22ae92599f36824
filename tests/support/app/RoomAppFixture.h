#pragma once

// The whole program, headless, on the simulated room and the manual clock: the controller joined
// to the framework as start-up joins them, every page and dialog registered by type, the main
// window full screen on one 1920x1080 display. Tests drive it as a person would, with touches and
// keys, and leave pictures of what the screen shows in the build tree.
//
// Link: a suite using it links qbt_app (every suite outside tests/platform/ does).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "clock/ManualClock.h"
#include "duilib/UIlib.h"
#include "support/TempHome.h"
#include "support/TypePrinters.h"
#include "win/WinTypes.h"

class MainWindow;
class QBTAppData;
class QBTController;
namespace qbt_sdk::sim {
class SimRoomService;
}

class RoomAppTest : public ::testing::Test {
protected:
    RoomAppTest();
    ~RoomAppTest() override;

    void SetUp() override;
    void TearDown() override;

    // ----- Set in the constructor of a derived fixture, before SetUp
    // The scenario file; the tests' fixed copy of the shipped scenario (support/scenarios/baseline.json) when empty.
    std::string scenarioPath;
    // When not empty, this JSON text is the scenario instead of the file.
    std::string scenarioJson;
    // Whether the program signs in as it would at start-up (the main window's first step); false
    // leaves it at its first page with nothing sent.
    bool startSignedOut = true;
    // The test clock's wall time starts here (UTC ms), in UTC: a Monday's morning, so that no
    // test depends on the machine's date, time of day or zone.
    static constexpr int64_t kDefaultStartWallTimeMs = 1'781'517'600'000; // 2026-06-15 10:00 UTC
    int64_t startWallTimeMs = kDefaultStartWallTimeMs;
    // The program's own clock and its loop's real timers instead of the test clock: `clock` stays
    // null, Settle runs what the loop has due now, and the test waits for what it expects by
    // running the loop until then (RunPumps and AdvanceMs, which move the test clock, fail).
    bool realClock = false;
    // The size of the one display the window fills (pixels); a suite may change it before SetUp.
    SIZE displaySize{1920, 1080};
    // The scale that display reports (2 for a 4K touch monitor at 192 dpi).
    float displayScale = 1.0f;
    // Whether the simulated room keeps its state file in the test's data folder, as the program's
    // own room does, so that RestartProgram finds what the last run kept.
    bool keepRoomState = false;

    // Ends the program and the simulated room and starts both again on the same settings and data
    // folders and the same test clock, as a restart of the program does.
    void RestartProgram();

    // Whether a screen reader runs, as the program sees it: none unless a test says so, so no
    // test depends on the machine's processes. It outlives RestartProgram, as a reader outlives
    // the program.
    void SetScreenReaderRunning(bool running) { m_screenReader = running; }
    [[nodiscard]] bool IsScreenReaderRunning() const { return m_screenReader; }
    // A screen reader on the accessibility bus, until the test ends: the bridge on and the reader
    // counted as running.
    void StartAReader();

    // ----- The simulated room's test account
    // Signs the account in with its e-mail and password, then the boardroom with the refresh
    // token, and runs `pumps` pump periods; false when the controller refused a request.
    bool SignInWithTestAccount(int pumps = 60);
    // The process-wide helpers the program's pages use start afresh (for the next test).
    static void ResetProgramHelpers();

    // ----- Time
    // Runs `count` pump periods: the room's events arrive, timers fire, posted work runs.
    void RunPumps(int count = 40);
    // Moves the test clock on by ms (timers due meanwhile fire in order), then runs posted work.
    void AdvanceMs(uint64_t ms);
    // Runs what is posted, without moving the clock.
    void Settle();

    // ----- Input, as a finger or a keyboard gives it (through the window layer, so pop-ups get
    // what lies over them)
    // Finds a visible control by name in the main window or any visible pop-up of the program.
    [[nodiscard]] DuiLib::CControlUI* Find(const std::wstring& name) const;
    // Taps the centre of the named control; false (and a test failure) when it is not shown.
    bool Tap(const std::wstring& name);
    bool TapControl(DuiLib::CControlUI* control);
    // Taps at a point of the screen (pixels).
    void TapAt(POINT screenPoint);
    // A finger down at `from`, moved in steps to `to`, then lifted (test clock moves stepMs per step).
    void Drag(POINT from, POINT to, int steps = 8, uint64_t stepMs = 16);
    // A finger put down at a point and kept there (to look at what a press shows); FingerUp lifts it.
    UINT FingerDown(POINT screenPoint);
    void FingerUp(UINT pointerId, POINT screenPoint);
    // Keys from a hardware keyboard: WM_KEYDOWN / WM_KEYUP, and WM_CHAR for each character.
    void PressKey(UINT virtualKey);
    // A key as the window layer gives a typed one: down, its character where it types one (Tab,
    // Enter, Escape, Backspace), up; with Shift held around it when asked (Shift+Tab).
    void TypeKey(UINT virtualKey, bool shift = false);
    void TypeText(const std::wstring& text);
    // Types a passcode into the open common dialog of `dialogType` as a finger would (a tap on its
    // box, the keys, a tap on its second button); false (and a test failure) when it is not open.
    bool EnterPasscodeInDialog(DialogType dialogType, const std::wstring& passcode);
    // Types the address and the password on the e-mail sign-in page and taps Sign In, each as a
    // finger would; false (and a test failure) when one of them is not shown.
    bool SignInByTyping(const std::wstring& address, const std::wstring& password);
    // Opens the main page's join tab, types the meeting number's digits on its key pad and taps
    // Join, each as a finger would; false (and a test failure) when a key is not shown.
    bool JoinOnTheKeyPad(const std::wstring& digits);

    // ----- What the screen shows
    [[nodiscard]] PageType CurrentPage() const;
    [[nodiscard]] PageType MostTopPage() const;
    // The type of the dialog shown, 0 for none.
    [[nodiscard]] DialogType CurrentDialog() const;
    // Paints and saves the screen (main window with its pop-ups) as <build>/tests/<name>.png;
    // returns the path.
    std::string SavePicture(const std::string& name);
    // Saves the whole screen as a person sees it, in every table: the main window with its pop-ups
    // and every other window that shows (a window dialog) at its place; returns the path. No text
    // check: for the picture of a failure.
    std::string SaveScreenPicture(const std::string& name);

    [[nodiscard]] qbt_sdk::sim::SimRoomService& Room() { return *m_room; }
    [[nodiscard]] QBTController* Controller() const;
    [[nodiscard]] QBTAppData* Store() const;
    [[nodiscard]] MainWindow* Window() const { return m_window; }
    // The colour (0xRRGGBB) the main window shows at a point, as last painted; 0 off the window.
    [[nodiscard]] uint32_t ScreenColour(POINT at) const;

    std::unique_ptr<qbt::ManualClock> clock;

private:
    // Paints every window of the program as the loop would, after what is due has run.
    void PaintEveryWindow();
    void Send(UINT msg, WPARAM wParam, LPARAM lParam);
    void StartProgram();
    void StopProgram();

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<qbt_sdk::sim::SimRoomService> m_room;
    MainWindow* m_window = nullptr;
    UINT m_nextPointerId = 1;
    bool m_screenReader = false;
    bool m_readerStarted = false;
};

// A scenario's JSON text with its scheduled callers taken out ("callers": []), for tests whose
// pages the invitations and calls would cover.
std::string WithoutScheduledCallers(std::string scenarioJson);
// The text of the tests' fixed copy of the shipped scenario (support/scenarios/baseline.json).
std::string BaselineScenarioText();
