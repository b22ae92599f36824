/*
 * Turns the screen after each step into text, writes it to a file, and compares it with the text
 * an earlier run left. Write and HoldAgainst each switch on one half and may be used together; Add
 * then does the work for each step, and returns at once when neither is on. The comparison is of
 * exact text, so a change to the line format makes traces written before it differ.
 */
#include "explorer/Trace.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "bsx/BsxString.h"
#include "explorer/Screen.h"

namespace explorer {
namespace {

// The simulated room's web server listens on a port the system picks, another one each run: the
// addresses the program shows of it are told without their port.
std::string WithoutLoopbackPorts(const std::string& text)
{
    static const std::regex kLoopback(R"(127\.0\.0\.1:[0-9]+)");
    return std::regex_replace(text, kLoopback, "127.0.0.1:PORT");
}

std::string StepLine(int step, const std::string& action)
{
    // HoldAgainst finds the start of a step by this form, so its pattern must change along with
    // it.
    return "step " + std::to_string(step) + ": " + action;
}

} // namespace

std::string DescribeScreen()
{
    std::ostringstream out;
    const ScreenTypes types = TypesOnScreen();
    out << "  pages";
    for (const int page : types.pages)
        out << ' ' << page;
    out << ", dialogs";
    for (const int dialog : types.dialogs)
        out << ' ' << dialog;
    out << '\n';
    // Numbers the windows from the topmost, so a pop-up opening on top moves the windows below it
    // up by one.
    int index = 0;
    for (DuiLib::CPaintManagerUI* window : VisibleWindows()) {
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
            const RECT& r = control->GetPos();
            out << "  " << index << ' ' << ControlName(control) << ' ' << r.left << ',' << r.top << ',' << r.right
                << ',' << r.bottom;
            if (const std::wstring text = control->GetText(); !text.empty())
                out << " \"" << Bsx::WideToUtf8(text) << '"';
            out << (control->IsEnabled() ? "" : " disabled") << (control == window->GetFocus() ? " focused" : "")
                << '\n';
        });
        ++index;
    }
    return WithoutLoopbackPorts(out.str());
}

StepTrace::~StepTrace()
{
    if (m_file)
        std::fclose(m_file);
}

bool StepTrace::Write(const std::string& path)
{
    // Empties a file already at the path. To hold a run against that same file, HoldAgainst must
    // have read it first.
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

bool StepTrace::HoldAgainst(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Also the sign that a trace is held: Add compares only when this is not empty.
    m_expectedPath = path;
    static const std::regex kStep(R"(step ([0-9]+): .*)");
    std::string* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        // Lines before the first step line belong to no step and are dropped. The pointer stays
        // good as steps are added, since a std::map does not move its entries.
        if (std::smatch m; std::regex_match(line, m, kStep))
            current = &m_expected[std::stoi(m[1].str())];
        if (current)
            *current += line + '\n';
    }
    return true;
}

std::string StepTrace::Add(int step, const std::string& action)
{
    if (!m_file && m_expectedPath.empty())
        return {};
    // Built just as HoldAgainst stores a step, each line ending in a newline, so the two can be
    // compared whole.
    const std::string lines = StepLine(step, action) + '\n' + DescribeScreen();
    if (m_file) {
        std::fputs(lines.c_str(), m_file);
        // Flushed at each step so that a crash later in the walk leaves the steps before it in the
        // file.
        std::fflush(m_file);
    }
    if (m_expectedPath.empty())
        return {};
    const auto expected = m_expected.find(step);
    if (expected == m_expected.end())
        return "the run traced in " + m_expectedPath + " had no step " + std::to_string(step);
    if (expected->second == lines)
        return {};
    // The texts are known to differ, so the loop ends at the first unequal pair or where one runs
    // out: "a", "b" against "a" reports "b" and "(nothing more)".
    std::istringstream was(expected->second), now(lines);
    std::string before, after;
    for (;;) {
        const bool more = static_cast<bool>(std::getline(was, before));
        const bool moreNow = static_cast<bool>(std::getline(now, after));
        if (!more)
            before = "(nothing more)";
        if (!moreNow)
            after = "(nothing more)";
        if (!more || !moreNow || before != after)
            break;
    }
    return "the screen is not the one the run traced in " + m_expectedPath + " had after this step: it showed \"" +
           before + "\" where this run shows \"" + after + "\"";
}

} // namespace explorer
