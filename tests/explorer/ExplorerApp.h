#pragma once

// The whole program as the explorer drives it: the whole-program fixture on the simulated room,
// with its steps open to the explorer's actions and checks.

#include <cstdint>
#include <string>
#include <vector>

#include "support/app/RoomAppFixture.h"

struct ExplorerOptions {
    uint64_t seed = 0;
    int steps = 2000;
    unsigned int language = 507;
    std::string scenario;           // the shipped default scenario when empty
    std::string replay;             // a recorded action list to run instead of a random walk
    std::string record;             // where the action list is written as the walk goes
    std::string seen;               // where the page and dialog types seen are written at the end
    std::string trace;              // where each step's action and the screen it left are written
    std::string sameAs;             // a trace each step must leave the same screen as
    bool followNames = false;       // a replayed tap goes to the control it names where that still shows
    bool renameTaps = false;        // a replayed tap goes where it was recorded, named after what it reaches
    std::vector<std::string> start; // the walk's first actions, one action line each ("road join 1")
    bool plain = false;             // every choice plain random, not steered toward what the walk has not seen
    int timeOfDayMin = -1;          // the walk's hour and minute (UTC) as minutes of the day; -1: the seed picks
    int64_t wallTimeMs = 0;         // a replay's start time as it was recorded (0: none recorded)
    bool textsGoOn = false;         // a text that does not fit is recorded and the walk goes on
    bool keys = false;              // every step a key (or time, a room event), a screen reader running
};

class ExplorerApp : public RoomAppTest {
public:
    using RoomAppTest::AdvanceMs;
    using RoomAppTest::clock;
    using RoomAppTest::Controller;
    using RoomAppTest::CurrentDialog;
    using RoomAppTest::CurrentPage;
    using RoomAppTest::Drag;
    using RoomAppTest::Find;
    using RoomAppTest::IsScreenReaderRunning;
    using RoomAppTest::MostTopPage;
    using RoomAppTest::PressKey;
    using RoomAppTest::RestartProgram;
    using RoomAppTest::Room;
    using RoomAppTest::RunPumps;
    using RoomAppTest::SavePicture;
    using RoomAppTest::SaveScreenPicture;
    using RoomAppTest::SetScreenReaderRunning;
    using RoomAppTest::Settle;
    using RoomAppTest::SignInWithTestAccount;
    using RoomAppTest::Store;
    using RoomAppTest::TapAt;
    using RoomAppTest::TapControl;
    using RoomAppTest::TypeKey;
    using RoomAppTest::TypeText;
    using RoomAppTest::Window;

    // The options main read from the command line.
    static ExplorerOptions& Options();

    // A reader on the bus (the bridge on, the reader check answers yes), and the window given the
    // keyboard as a window manager gives a new one: a walk by keys starts so, and so after a restart.
    void StartAReaderWithTheKeyboard();
    // How many calls the room had been asked once the last key was handled, before the pause
    // after it (what the room is asked for on its own meanwhile is no key's doing).
    size_t roomCallsAfterKey = 0;

protected:
    ExplorerApp();
    void TearDown() override;
};
