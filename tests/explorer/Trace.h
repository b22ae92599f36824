#pragma once

// What the screen showed after each step of a walk: written as the walk goes (--trace), or held
// against a trace written before (--same-as). Two walks of a seed, or a walk and its replay, leave
// the same screens step by step.

#include <cstdio>
#include <map>
#include <string>

namespace explorer {

// The screen as a trace tells it: the page and dialog types on it, then one line for each shown
// control of each visible window (topmost first), with its rectangle and text.
[[nodiscard]] std::string DescribeScreen();

class StepTrace {
public:
    StepTrace() = default;
    ~StepTrace();
    StepTrace(const StepTrace&) = delete;
    StepTrace& operator=(const StepTrace&) = delete;

    // Where each step is written; false when the file cannot be written.
    bool Write(const std::string& path);
    // The trace each step is held against; false when it cannot be read.
    bool HoldAgainst(const std::string& path);

    // The step's action line and the screen it left, written and held against the earlier trace:
    // what differs from it (the first line), empty when nothing does or no trace is held.
    [[nodiscard]] std::string Add(int step, const std::string& action);

private:
    std::FILE* m_file = nullptr;
    std::string m_expectedPath;
    std::map<int, std::string> m_expected; // each step's lines, its own first
};

} // namespace explorer
