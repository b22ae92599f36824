/*
 * Thin layer that passes the UI library's calls on to the shared clock and the thread timers, and
 * works out the program's folder.
 */
#include "duilib/UILoopBridge.h"

#include <unistd.h>

#include <climits>

#include "bsx/BsxString.h"
#include "clock/Clock.h"
#include "win/Timers.h"

namespace DuiLib::LoopBridge {

int64_t NowMs()
{
    return qbt::Clock::NowMs();
}

UINT_PTR SetTimer(UINT elapseMs, std::function<void(UINT_PTR id)> callback)
{
    return win::SetThreadTimer(elapseMs, std::move(callback));
}

bool KillTimer(UINT_PTR id)
{
    return id != 0 && win::KillThreadTimer(id);
}

std::wstring ProgramFolder()
{
    char buffer[PATH_MAX] = {};
    // readlink adds no terminating zero; the returned count gives the length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    // The slash stays: /opt/app/run becomes /opt/app/.
    if (slash != std::string::npos)
        path.resize(slash + 1);
    return Bsx::Utf8ToWide(path);
}

} // namespace DuiLib::LoopBridge
