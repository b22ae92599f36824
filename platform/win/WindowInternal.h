#pragma once

// Delivery of one message to a window (internal): the window procedure, then the default
// processing for what it left unhandled.

#include "win/WinTypes.h"

namespace win {

LRESULT DeliverMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Input to a top-level window whose point lies in one of its visible pop-ups (or whose pointer
// went down on one), and keys while a pop-up is active: the pop-up to deliver to, with lParam
// turned into its client coordinates; nullptr when the window keeps the message.
HWND RouteInputToPopup(HWND hwnd, UINT msg, WPARAM wParam, LPARAM& lParam);

// The program lost the focus of a top-level window to another application: the window, its active
// pop-up and every window holding one of its pointers get WM_CANCELMODE (posted), so pressed
// controls, drags and modal pop-ups end as they do when another window takes the activation.
void PostCancelMode(HWND root);

} // namespace win
