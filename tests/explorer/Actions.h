#pragma once

// The explorer's actions: which one the walk takes next, picked at random from what the screen
// shows, and how each is given to the program (as a finger, a keyboard or the room gives it).

#include <functional>
#include <random>
#include <string>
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

// The next action, from what the screen shows now.
[[nodiscard]] ExplorerAction PickAction(ExplorerApp& app, std::mt19937_64& random,
                                        const std::vector<std::wstring>& words);

// Gives the action to the program. A wait moves the clock on in slices of at most a second,
// calling afterSlice after each (false stops the wait).
void ApplyAction(ExplorerApp& app, const ExplorerAction& action, const std::function<bool()>& afterSlice);

} // namespace explorer
