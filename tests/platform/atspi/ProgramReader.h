#pragma once

// A screen reader's client of the whole running program (another process, on the same
// accessibility bus): it walks the pages as a reader does, presses by actions and listens to the
// events, and says what a reader would miss.

#include <string>
#include <vector>

struct ProgramReading {
    std::vector<std::string> problems; // each a sentence; none when every check held
    std::vector<std::string> steps;    // what was done and seen, for the failure message
};

// Reads the program registered as appName; every wait is bounded (20 s for the program to
// appear, a few seconds for each page).
[[nodiscard]] ProgramReading ReadTheRunningProgram(const std::string& appName);
