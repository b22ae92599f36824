#pragma once

// One program per room. A start of the program asks a running one, over the single-instance
// hand-over (copy-data to the main window's class), whether it keeps the room: it does unless it
// is ending, or it runs beside the room application with its link down. That covers a controller
// that started itself again while its link was down and is then started by the room application
// as well: the room application serves the link of the program it started, so the one without a
// link gives way (and does not start itself again), and exactly one program goes on.

#include "win/WinTypes.h"

namespace QBTSingleInstance {

// Copy-data kind of the question, and the answer of a running program that keeps the room.
inline constexpr ULONG_PTR kCopyDataKindInstanceStarted = 2;
inline constexpr LRESULT kKeepsRoom = 1;

// -1 when a running program keeps the room: this start must then end without a window. 0 when
// there is none, or it is ending or gives way.
[[nodiscard]] int HandOffStartToRunningInstance();

// The running program's answer. exiting: its main window is on its way out. When it gives way it
// clears its restart and asks the loop to end.
[[nodiscard]] LRESULT AnswerAnotherStart(bool exiting);

} // namespace QBTSingleInstance
