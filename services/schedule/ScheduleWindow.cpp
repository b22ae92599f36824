#include "services/schedule/ScheduleWindow.h"

#include "common/Util/KWNotificationCenter.h"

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

void ScheduleWindow::Activate()
{
    if (m_active)
        return;
    m_active = true;
    CNotificationCenter::GetInstance()->PostNotification(41, 1, 0);
}

void ScheduleWindow::Deactivate(int reason)
{
    if (!m_active)
        return;
    m_active = false;
    CNotificationCenter::GetInstance()->PostNotification(41, 0, 0);
}

bool ScheduleWindow::IsNowOutside() const
{
    return false;
}
