/*
 * Empty bodies let callers use the player without special cases.
 */
#include "core/NullUltraSonicPlayer.h"

void NullUltraSonicPlayer::Init() {}

void NullUltraSonicPlayer::CheckPlayUltrasound() {}

void NullUltraSonicPlayer::StopUltrasound() {}
