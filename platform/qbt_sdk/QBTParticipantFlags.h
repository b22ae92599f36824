#pragma once

// The named states of a participant record and of a screen's pin entry that the participant
// list, its menus, the pin dialog and far-end camera control read. The records carry them as
// plain bytes at fixed places; these accessors are the one place that names them, for the
// program and the simulated room alike.

#include "qbt_sdk/QBTRecords.h"

namespace qbt_sdk::participant {

// What kind of participant a record is.
inline constexpr int32_t kKindApp = 0;        // an app or room participant
inline constexpr int32_t kKindRoomSystem = 1; // an H.323/SIP room system (takes key tones)
inline constexpr int32_t kKindPhone = 2;      // a phone participant

[[nodiscard]] inline int32_t Kind(const ParticipantRecord& r)
{
    return r.value0;
}
inline void SetKind(ParticipantRecord& r, int32_t kind)
{
    r.value0 = kind;
}

// The pair of host-set user flags (the flag, and whether the host may change it).
[[nodiscard]] inline bool UserFlag(const ParticipantRecord& r)
{
    return r.flag68;
}
[[nodiscard]] inline bool UserFlagLocked(const ParticipantRecord& r)
{
    return r.flag69;
}
[[nodiscard]] inline bool CanStopVideo(const ParticipantRecord& r)
{
    return r.flag81;
}
[[nodiscard]] inline bool CanAskStartVideo(const ParticipantRecord& r)
{
    return r.flag83;
}
[[nodiscard]] inline bool CanRequestCameraControl(const ParticipantRecord& r)
{
    return r.canBeCameraControlled;
}
// Four consecutive camera flags of a participant that granted the room control of its camera.
[[nodiscard]] inline bool IsCameraControlGranted(const ParticipantRecord& r)
{
    return r.flags85[0] != 0;
}
[[nodiscard]] inline bool CanSwitchCamera(const ParticipantRecord& r)
{
    return r.flags85[1] != 0;
}
[[nodiscard]] inline bool CanMoveCamera(const ParticipantRecord& r)
{
    return r.flags85[2] != 0;
}
[[nodiscard]] inline bool CanZoomCamera(const ParticipantRecord& r)
{
    return r.flags85[3] != 0;
}
[[nodiscard]] inline bool CanTypeClosedCaption(const ParticipantRecord& r)
{
    return r.flags85[4] != 0;
}
[[nodiscard]] inline bool IsClosedCaptionTypist(const ParticipantRecord& r)
{
    return r.flags85[5] != 0;
}
[[nodiscard]] inline bool CanBeCoHost(const ParticipantRecord& r)
{
    return r.flags92[0] != 0;
}
[[nodiscard]] inline bool CanMoveToWaitingRoom(const ParticipantRecord& r)
{
    return r.flags92[1] != 0;
}
[[nodiscard]] inline bool CanRaiseHand(const ParticipantRecord& r)
{
    return r.flags92[2] != 0;
}
[[nodiscard]] inline bool IsHandRaised(const ParticipantRecord& r)
{
    return r.isHandRaised != 0;
}

inline void SetCameraGrant(ParticipantRecord& r, bool granted, bool canSwitch, bool canMove, bool canZoom)
{
    r.flags85[0] = granted ? 1 : 0;
    r.flags85[1] = canSwitch ? 1 : 0;
    r.flags85[2] = canMove ? 1 : 0;
    r.flags85[3] = canZoom ? 1 : 0;
}
inline void SetClosedCaption(ParticipantRecord& r, bool canType, bool typist)
{
    r.flags85[4] = canType ? 1 : 0;
    r.flags85[5] = typist ? 1 : 0;
}
inline void SetRoles(ParticipantRecord& r, bool canBeCoHost, bool canMoveToWaitingRoom, bool canRaiseHand)
{
    r.flags92[0] = canBeCoHost ? 1 : 0;
    r.flags92[1] = canMoveToWaitingRoom ? 1 : 0;
    r.flags92[2] = canRaiseHand ? 1 : 0;
}

// A screen's pin entry: whether the screen can take a pinned video (its first flag), and what it
// shows when it cannot (3, 5 and 6 have texts).
[[nodiscard]] inline bool ScreenCanPin(const PinUserItem& item)
{
    return item.canControlCamera;
}
[[nodiscard]] inline int32_t ScreenContentType(const PinUserItem& item)
{
    return item.value12;
}

} // namespace qbt_sdk::participant
