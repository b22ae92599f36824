/*
 * Notes when a watched button is pressed and measures that moment, not the release, against the
 * time of Arm.
 */
#include "ui/pages/home/RingingTapGuard.h"

#include "bsx/Logging.h"
#include "clock/Clock.h"

void RingingTapGuard::Arm()
{
    m_shownAtMs = qbt::Clock::NowMs();
    m_pressed = nullptr;
}

void RingingTapGuard::Watch(DuiLib::CControlUI* button)
{
    if (button)
        button->OnEvent += DuiLib::MakeDelegate(this, &RingingTapGuard::OnButtonEvent);
}

bool RingingTapGuard::OnButtonEvent(DuiLib::TEventUI* event)
{
    if (event && (event->Type == DuiLib::UIEVENT_BUTTONDOWN || event->Type == DuiLib::UIEVENT_DBLCLICK)) {
        m_pressed = event->pSender;
        m_pressedAtMs = qbt::Clock::NowMs();
    }
    return true;
}

bool RingingTapGuard::Allows(const DuiLib::CControlUI* sender) const
{
    // Shown at 5000, pressed at 5900 and released at 6100 counts as 900 ms, so the click is
    // refused. A sender that is not the last pressed button is timed by the click itself.
    const int64_t at = sender && sender == m_pressed ? m_pressedAtMs : qbt::Clock::NowMs();
    if (at - m_shownAtMs >= kSettleMs)
        return true;
    QBT_LOG(logging::LOG_INFO) << "[WinQBT] ringing page: a tap " << (at - m_shownAtMs)
                               << " ms after it showed is not taken ";
    return false;
}
