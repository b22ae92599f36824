#pragma once

// Helpers every file of the event sink shares. The sink's handlers are split over files by family
// (QBTAppEvent.cpp keeps the frame: gates, posting, timers); each family file includes this.

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTStateMachine.h"

namespace qbt_event {

inline void SetCallState(int state)
{
    QBTStateMachine::GetInstance()->SetState(state);
}

inline QBTAppData* Store()
{
    return QBTAppData::GetInstance();
}

// The sign-in-failed dialog's text for a refused sign-in's result (QBTAppEventLogin.cpp).
Bsx::CStringT SignInFailedMessage(int32_t result);

// File-local values the handlers of several families share.
// Present and true; an absent key counts as false.
inline bool ReadFlag(const wchar_t* key)
{
    bool value = false;
    (void)Store()->GetBoolValue(key, value);
    return value;
}
inline QBTController* Controller()
{
    return QBTController::GetInstance();
}
inline constexpr int kMeetingTypeCallOut = 2;
inline constexpr int kCallOutFailureTipSeconds = 3;

} // namespace qbt_event

// The sink's log line prefix; used inside QBTAppEvent's members.
#define QBT_SINK_LOG                                                                                                   \
    QBT_LOG(1) << "[WinQBT]"                                                                                           \
               << "Class: " << m_className.c_str()
