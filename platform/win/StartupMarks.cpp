/*
 * Collects named start-up times in one process-wide list, which MarkStartup appends to and
 * StartupMarks hands out by reference, so a later mark can move the elements a caller still points
 * to.
 */
#include "win/StartupMarks.h"

#include <algorithm>
#include <chrono>

namespace win {

namespace {

std::vector<StartupMark>& Marks()
{
    static std::vector<StartupMark> marks;
    return marks;
}

} // namespace

void MarkStartup(const char* name)
{
    std::vector<StartupMark>& marks = Marks();
    if (std::any_of(marks.begin(), marks.end(), [name](const StartupMark& mark) { return mark.name == name; }))
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    marks.push_back(StartupMark{name, std::chrono::duration<double, std::milli>(now).count()});
}

const std::vector<StartupMark>& StartupMarks()
{
    return Marks();
}

} // namespace win
