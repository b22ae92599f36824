#pragma once

// The explorer's actions as a person (or the room) gives them, and the action list a walk
// leaves: one action a line, replayable with --replay to give the same screens again.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ExplorerAction {
    enum class Kind {
        Tap,     // a finger at `from` (what is there is named in `note`)
        Drag,    // a finger from `from` to `to` in `count` moves of `ms` each (a start's or a replay's
                 // may name the control it presses in `note`)
        Type,    // `text` typed into the focused box
        Key,     // the hardware key `count` (a virtual-key code), with Shift held when `note` is "shift"
        Wait,    // the test clock moves on by `ms`
        Restart, // the program starts again on the same state folder
        Room,    // the room event `note` with `count` as its argument
        Reader,  // a screen reader starts (`count` 1) or stops (0) on the machine
        Road,    // the road `note` a person walks (signing out, pairing, ...), `count` its variant
        Menu,    // a finger on item `count` of the open menu (counting only the items a finger can
                 // choose, from 0), whose text is `note`
    };
    Kind kind = Kind::Wait;
    int x = 0, y = 0, toX = 0, toY = 0;
    int count = 0;
    uint64_t ms = 0;
    std::wstring text;
    std::string note;
};

// What a walk starts from: the seed, language and scenario, and the test clock's wall time.
struct ExplorerStart {
    uint64_t seed = 0;
    unsigned int language = 507;
    std::string scenario;
    int64_t wallTimeMs = 0;
    bool keys = false; // a walk by keys (a reader running, keys typed as a real keyboard's)
};

// One line of the action list ("tap 960 540 Home_Start_Button", "wait 1200", ...).
[[nodiscard]] std::string FormatAction(const ExplorerAction& action);
// The action of a line; false for a line that is none (a comment, or malformed).
[[nodiscard]] bool ParseAction(const std::string& line, ExplorerAction& action);

// Writes the list as the walk goes, so that a crash still leaves every step before it.
class ActionRecorder {
public:
    ActionRecorder() = default;
    ~ActionRecorder();
    ActionRecorder(const ActionRecorder&) = delete;
    ActionRecorder& operator=(const ActionRecorder&) = delete;

    bool Open(const std::string& path, const ExplorerStart& start);
    void Add(const ExplorerAction& action);
    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] const std::vector<ExplorerAction>& Actions() const { return m_actions; }

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::vector<ExplorerAction> m_actions;
};

// Reads a list the recorder wrote; false when the file cannot be read.
bool ReadActionList(const std::string& path, ExplorerStart& start, std::vector<ExplorerAction>& actions);
