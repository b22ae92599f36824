#include "services/schedule/ScheduleWindow.h"

#include <memory>

namespace {
std::unique_ptr<ScheduleWindow> g_scheduleWindow;
}

ScheduleWindow* ScheduleWindow::GetInstance()
{
    if (!g_scheduleWindow)
        g_scheduleWindow.reset(new ScheduleWindow());
    return g_scheduleWindow.get();
}

void ScheduleWindow::DestroyInstance()
{
    g_scheduleWindow.reset();
}

void ScheduleWindow::SetWindowValues(int32_t startMs, int32_t endMs, int32_t weekdayMask, int32_t flags)
{
    m_start = startMs;
    m_end = endMs;
    m_weekdayMask = weekdayMask;
    m_flags = flags;
}
