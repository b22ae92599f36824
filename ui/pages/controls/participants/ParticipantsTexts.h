#pragma once

// The string ids and confirmation codes the participant list, its menus, the pin dialog and the
// key pad share.

#include "win/WinTypes.h"

namespace participants_text {

// Confirmation codes of dialog type 12 (Key_DialogActionType).
inline constexpr int kActionLock = 0;
inline constexpr int kActionUnlock = 1;
inline constexpr int kActionMakeHost = 2;
inline constexpr int kActionRemove = 3;
inline constexpr int kActionRemoveOther = 4;
inline constexpr int kActionMakeCoHost = 5;

} // namespace participants_text
