#pragma once

// The string ids and confirmation codes the participant list, its menus, the pin dialog and the
// key pad share.

#include "win/WinTypes.h"

namespace participants_text {

inline constexpr UINT kRoleMeHost = 2388;
inline constexpr UINT kRoleMeCoHost = 2744;
inline constexpr UINT kRoleMe = 2385;
inline constexpr UINT kRoleHost = 2387;
inline constexpr UINT kRoleCoHost = 2386;
inline constexpr UINT kSpotlight = 2535;
inline constexpr UINT kAdmit = 2711;
inline constexpr UINT kAdmitFromLobby = 2755;
inline constexpr UINT kRemove = 2427;
inline constexpr UINT kAdmitAll = 2712;

inline constexpr UINT kTitle = 2384;
inline constexpr UINT kDone = 2139;
inline constexpr UINT kMore = 2317;
inline constexpr UINT kMuteAll = 2329;
inline constexpr UINT kUnmuteAll = 2589;
inline constexpr UINT kClaimHost = 2075;
inline constexpr UINT kClaimHostMessage = 2218;
inline constexpr UINT kShowSelf = 2710;
inline constexpr UINT kHideSelf = 2709;
inline constexpr UINT kShowAudioParticipants = 2737;
inline constexpr UINT kHideAudioParticipants = 2733;
inline constexpr UINT kUnlockMeeting = 2585;
inline constexpr UINT kLockMeeting = 2290;
inline constexpr UINT kReturn = 2383;

// Confirmation codes of dialog type 12 (Key_DialogActionType).
inline constexpr int kActionLock = 0;
inline constexpr int kActionUnlock = 1;
inline constexpr int kActionMakeHost = 2;
inline constexpr int kActionRemove = 3;
inline constexpr int kActionRemoveOther = 4;
inline constexpr int kActionMakeCoHost = 5;

} // namespace participants_text
