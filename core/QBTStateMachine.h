#pragma once

#include "bsx/BsxString.h"

// The room's call state values, as the event handlers and the controller set them.
namespace QBTCallState {
constexpr int kCreated = 0;
constexpr int kSignedOut = 1; // signed out or idle; closes a panel-only room link
constexpr int kReconnecting = 2;
constexpr int kChoosingWorkMode = 3;
constexpr int kRoomConnected = 4;
constexpr int kNoMeeting = 5;
constexpr int kJoiningMeeting = 6;
constexpr int kInMeeting = 7;
constexpr int kPushChannelLost = 8;
constexpr int kPushChannelUp = 9;
} // namespace QBTCallState

// What setting a state does to the proximity signal.
enum class QBTUltrasoundAction {
    None,
    Check,
    Stop
};

// The room's call state: one integer that the SDK event handlers and the controller set and that
// the call, meeting, contact and ultrasound logic consult. Setting it also drives the ultrasonic
// proximity signal and, for the signed-out state, closes the room link of a panel-only sign-in.
class QBTStateMachine {
public:
    static QBTStateMachine* GetInstance();

    virtual ~QBTStateMachine() = default;

    void SetState(int state);
    [[nodiscard]] int GetState() const { return m_state; }

    // What a state does to the proximity signal: 5 to 7 ask the player whether to play,
    // 1 leaves it alone, every other state stops it.
    [[nodiscard]] static QBTUltrasoundAction UltrasoundActionFor(int state);

private:
    QBTStateMachine() = default;

    Bsx::CStringT m_className{L"QBTStateMachine"};
    int m_state{QBTCallState::kCreated};
};
