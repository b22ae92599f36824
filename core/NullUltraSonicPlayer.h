#pragma once

#include "core/IQBTUltraSonicPlayer.h"

// The silent player: used until the real player is installed, and where no speaker may play.
class NullUltraSonicPlayer final : public IQBTUltraSonicPlayer {
public:
    void Init() override;
    void CheckPlayUltrasound() override;
    void StopUltrasound() override;
};
