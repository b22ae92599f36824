/*
 * Drives an animation from timer ticks, taking progress from the clock and not from the number of
 * ticks, so a late tick skips ahead instead of slowing the run. Start notes the time and sets the
 * timer, OnTimer passes the elapsed time to Step, and the sink hears of the end from OnTimer or
 * Stop.
 */
#include "ui/framework/QBAnimation.h"

#include "clock/Clock.h"

CQBAnimation::~CQBAnimation()
{
    // A run still going reports its end to the sink from here, so the sink must outlive the
    // animation or be cleared first.
    Stop();
    if (m_timerId)
        KillTimer(m_timerId);
}

bool CQBAnimation::Start()
{
    m_startTick = qbt::Clock::NowMs();
    if (m_timerId)
        KillTimer(m_timerId);
    m_timerId = SetTimer(0, kTickMs);
    m_running = 1;
    if (m_sink)
        m_sink->OnAnimationStarted(this);
    return true;
}

void CQBAnimation::Stop()
{
    if (!m_running)
        return;
    if (m_timerId)
        KillTimer(m_timerId);
    m_timerId = 0;
    m_running = 0;
    const bool reachedEnd = m_duration != 0 && qbt::Clock::NowMs() - m_startTick >= m_duration;
    if (m_sink)
        m_sink->OnAnimationFinished(this, reachedEnd);
}

void CQBAnimation::OnTimer(uintptr_t id)
{
    if (id != m_timerId)
        return;
    const int64_t since = qbt::Clock::NowMs() - m_startTick;
    uint32_t elapsed = since > 0 ? static_cast<uint32_t>(since) : 0;
    // With a duration of 100, ticks at 40, 80 and 120 step to 40, 80 and 100, so the last step
    // lands exactly on the end.
    if (m_duration != 0 && elapsed > m_duration)
        elapsed = m_duration;
    Step(elapsed);
    if (m_duration != 0 && elapsed >= m_duration) {
        KillTimer(m_timerId);
        m_timerId = 0;
        m_running = 0;
        if (m_sink)
            m_sink->OnAnimationFinished(this, true);
    }
}

bool CQBViewMoveAnimation::Start()
{
    const bool same = m_from.left == m_to.left && m_from.top == m_to.top && m_from.right == m_to.right &&
                      m_from.bottom == m_to.bottom;
    if (!m_control || same || m_duration == 0)
        return false;
    m_control->SetPos(m_from, false);
    return CQBAnimation::Start();
}

void CQBViewMoveAnimation::Step(uint32_t elapsedMs)
{
    if (!m_control || m_duration == 0)
        return;
    const double ratio = static_cast<double>(elapsedMs) / static_cast<double>(m_duration);
    const auto lerp = [ratio](LONG a, LONG b) { return static_cast<LONG>(a + (b - a) * ratio); };
    const LONG left = lerp(m_from.left, m_to.left);
    const LONG top = lerp(m_from.top, m_to.top);
    // Width and height are interpolated rather than the far edges, so a pure move keeps its size
    // despite the truncation.
    const LONG width = lerp(m_from.right - m_from.left, m_to.right - m_to.left);
    const LONG height = lerp(m_from.bottom - m_from.top, m_to.bottom - m_to.top);
    m_control->SetPos({left, top, left + width, top + height}, false);
}
