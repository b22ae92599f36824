#pragma once

// The explorer's actions: which one the walk takes next, picked at random from what the screen
// shows, and how each is given to the program (as a finger, a keyboard or the room gives it).

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "explorer/Replay.h"

class ExplorerApp;

namespace explorer {

// The texts of the scenario a person in the room would know: the account, passwords, pairing
// codes, meeting numbers (so that a walk can sign in again after a sign-out).
[[nodiscard]] std::vector<std::wstring> ScenarioWords(const std::string& scenarioJson);

// What the roads of the walk take from the scenario: the pairing codes (right, expired, used), the
// accounts with their passwords and the rooms' lock passcodes.
void TakeRoadWords(const std::string& scenarioJson);

// The texts the walk's room events bring (the names of people who join, chat messages): they come
// from outside the string tables.
[[nodiscard]] std::vector<std::wstring> RoomEventTexts();

// What the walk has tried and seen so far, which steers its choices toward what it has not: a
// control never tapped, a road or room event never taken, and what led last time to a type or a
// control not seen before, weigh more. It changes only with the walk's own steps, so that a seed
// still gives the same walk (and a replay needs none of it: it gives the recorded actions).
class Steering {
public:
    // The key an action is remembered by ("tap NAME", "road NAME", "room EVENT"); empty for an
    // action that is not steered (a wait, a key, typed text).
    [[nodiscard]] static std::string KeyOf(const ExplorerAction& action);
    // After each step: what shows now (types, and the names of the controls a finger can use),
    // credited to the action that led there.
    void AfterStep(const ExplorerAction& action);
    // An action's weight: its plain weight, more when never taken, or when it led to new things
    // the last time it was taken.
    [[nodiscard]] int Weight(const std::string& key, int plain) const;
    // Whether the walk has had the type on the screen.
    [[nodiscard]] bool Seen(bool dialog, int type) const { return m_types.count({dialog, type}) != 0; }
    // The walk's own switch: off, every choice is the plain random one.
    bool on = true;

private:
    struct Tried {
        int times = 0;
        int found = 0; // what was new after it the last time: controls, and types (ten each)
    };
    std::map<std::string, Tried> m_tried;
    std::set<std::pair<bool, int>> m_types;
    std::set<std::string> m_controls;
};

// The next action, from what the screen shows now.
[[nodiscard]] ExplorerAction PickAction(ExplorerApp& app, std::mt19937_64& random,
                                        const std::vector<std::wstring>& words, const Steering& steering);

// The next action of a walk by keys, as a blind person walks: keys (Tab, Shift+Tab, arrows, Return,
// space, Escape, Backspace), typed letters and digits, time passing, room events and restarts;
// never a finger.
[[nodiscard]] ExplorerAction PickKeyAction(ExplorerApp& app, std::mt19937_64& random,
                                           const std::vector<std::wstring>& words, const Steering& steering);

// Gives the action to the program. A wait moves the clock on in slices of at most a second,
// calling afterSlice after each (false stops the wait).
void ApplyAction(ExplorerApp& app, const ExplorerAction& action, const std::function<bool()>& afterSlice);

} // namespace explorer
