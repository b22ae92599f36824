/*
 * Puts the room into its quiet state and takes it out again, and judges whether the local time
 * lies outside the weekly window. Activate and Deactivate undo each other's steps (signal,
 * ultrasound, dim page), set m_active and post the new state as 1 or 0. IsNowOutside only answers
 * and changes nothing, so acting on its result is up to the caller.
 */
#include "services/schedule/ScheduleWindow.h"

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/ControllerServices.h"
#include "core/PageType.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/ultrasonic/QBTUltraSonicPlayer.h"

#include <memory>
#include <utility>

namespace {

std::unique_ptr<ScheduleWindow> g_scheduleWindow;

std::function<int()>& HomeTabProvider()
{
    // Built on the first call and not a member of the window, so a provider that was set outlives
    // DestroyInstance.
    static std::function<int()> provider;
    return provider;
}

void PostScheduleState(int a)
{
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->PostNotification(QBTNotificationId::ScheduleWindow, a, 0);
}

void SetSignalEnabled(bool enabled)
{
    if (QBTUltraSonicPlayer* player = QBTUltraSonicPlayer::GetInstance())
        player->SetEnabledByProgram(enabled);
}

} // namespace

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

void ScheduleWindow::SetHomeTabProvider(std::function<int()> provider)
{
    HomeTabProvider() = std::move(provider);
}

void ScheduleWindow::SetWindowValues(int32_t startMs, int32_t endMs, int32_t weekdayMask, int32_t flags)
{
    m_start = startMs;
    m_end = endMs;
    m_weekdayMask = weekdayMask;
    m_flags = flags;
}

bool ScheduleWindow::IsNowOutside() const
{
    // The zero values of a new object end here as "not outside", and so does a window whose end is
    // not after its start.
    if ((m_flags & 1) == 0 || m_end <= m_start)
        return false;
    const int64_t nowMs = qbt::Clock::WallTimeMs();
    qbt::LocalTime local;
    if (!qbt::Clock::ToLocal(nowMs / 1000, local))
        return false;
    // The day is judged before the hours: mask 62 has bits 1 to 5 set, so on weekday 0 the whole
    // day is outside.
    if ((m_weekdayMask & (1 << local.weekday)) == 0)
        return true;
    // LocalTime is filled from whole seconds, so the milliseconds are added from nowMs.
    // 08:30:15.250 becomes 30615 * 1000 + 250 = 30615250.
    const int64_t t =
        ((static_cast<int64_t>(local.hour) * 60 + local.minute) * 60 + local.second) * 1000 + nowMs % 1000;
    return t < m_start || t > m_end;
}

void ScheduleWindow::Activate()
{
    IPageController* pages = ControllerServices::Pages();
    if (!pages->IsCurrentPage(PageType::MainPage) || pages->GetMostTopPageType() != PageType::None)
        return;
    SetSignalEnabled(false);
    IQBTUltraSonicPlayer::GetInstance()->StopUltrasound();
    pages->ShowDimScreenBlank();
    m_active = true;
    QBT_LOG(1) << "[WinQBT]Class: ScheduleWindow, Activate()";
    PostScheduleState(1);
}

void ScheduleWindow::Deactivate(int reason)
{
    // Without an active quiet state nothing may run below: the signal would be switched on and a
    // state 0 posted for no change.
    if (!m_active)
        return;
    SetSignalEnabled(true);
    IQBTUltraSonicPlayer::GetInstance()->CheckPlayUltrasound();
    // An end that the SDK caused is not reported back to the service.
    if (reason != kReasonSdk)
        NotifyServiceOnLeave();
    ControllerServices::Pages()->HideDimScreenBlank();
    m_active = false;
    QBT_LOG(1) << "[WinQBT]Class: ScheduleWindow, Deactivate(), reason = " << reason;
    PostScheduleState(0);
}

void ScheduleWindow::NotifyServiceOnLeave()
{
    if (!ControllerServices::Pages()->IsCurrentPage(PageType::MainPage))
        return;
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    if (!service)
        return;
    const int tab = HomeTabProvider() ? HomeTabProvider()() : 0;
    service->NotifyScheduleWindow(tab, true);
}
