/*
 * Tells a tap from a hold with one timer that starts on button down. If the button comes up first,
 * the timer is stopped and a tap may be reported; if the timer fires first, the hold is reported.
 * Either way the timer id is cleared before the callback, so one press never gives both.
 */
#include "ui/framework/LongPressEventHelper.h"

#include <cstdlib>

LongPressEventHelper::~LongPressEventHelper()
{
    KillHoldTimer();
}

void LongPressEventHelper::Attach(DuiLib::CControlUI* control, ILongPressEventSink* sink)
{
    if (!control)
        return;
    m_control = control;
    control->OnEvent += DuiLib::MakeDelegate(this, &LongPressEventHelper::OnControlEvent);
    // A null sink leaves an earlier one in place.
    if (sink)
        m_sink = sink;
}

void LongPressEventHelper::KillHoldTimer()
{
    if (!m_holdTimer)
        return;
    KillTimer(m_holdTimer);
    m_holdTimer = 0;
}

void LongPressEventHelper::ResumeHold(POINT pressPoint)
{
    KillHoldTimer();
    m_pressX = pressPoint.x;
    m_pressY = pressPoint.y;
    m_moved = false;
    m_holdTimer = SetTimer(0, kHoldMs);
}

bool LongPressEventHelper::OnControlEvent(DuiLib::TEventUI* event)
{
    if (!event)
        return false;
    const POINT point = event->ptMouse;
    switch (event->Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
        // A press already running, such as one taken over by ResumeHold, keeps its start point and
        // time.
        if (m_holdTimer)
            break;
        m_pressX = point.x;
        m_pressY = point.y;
        m_moved = false;
        m_holdTimer = SetTimer(0, kHoldMs);
        break;
    case DuiLib::UIEVENT_MOUSEMOVE:
        // Stays set for the rest of the press, so moving back to the start revives neither
        // callback.
        if (!m_moved && (std::abs(point.x - m_pressX) > kSlopPixels || std::abs(point.y - m_pressY) > kSlopPixels))
            m_moved = true;
        break;
    case DuiLib::UIEVENT_BUTTONUP: {
        // No timer means the hold was already reported, cancelled, or ended by the pointer
        // leaving.
        if (!m_holdTimer)
            break;
        KillHoldTimer();
        DuiLib::CControlUI* sender = event->pSender;
        if (!sender || !m_sink || m_moved)
            break;
        const RECT& pos = sender->GetPos();
        const bool inside = point.x >= pos.left && point.x < pos.right && point.y >= pos.top && point.y < pos.bottom;
        const bool near = std::abs(point.x - m_pressX) <= kSlopPixels && std::abs(point.y - m_pressY) <= kSlopPixels;
        if (inside && near)
            m_sink->OnShortPress(m_control);
        break;
    }
    case DuiLib::UIEVENT_MOUSELEAVE:
        KillHoldTimer();
        break;
    case DuiLib::UIEVENT_KEYUP:
        if (event->chKey == 13 && m_sink)
            m_sink->OnEnterKey(m_control);
        break;
    default:
        break;
    }
    return true;
}

void LongPressEventHelper::OnTimer(uintptr_t id)
{
    if (id != m_holdTimer)
        return;
    // Makes the repeating timer fire once per press.
    KillHoldTimer();
    if (m_sink && !m_moved)
        m_sink->OnLongPress(m_control);
}
