/*
 * Keeps one factory and the player it makes, creating the player on demand and falling back to a
 * silent one.
 */
#include "core/IQBTUltraSonicPlayer.h"

#include "core/NullUltraSonicPlayer.h"

#include <utility>

namespace {

struct PlayerSlot {
    IQBTUltraSonicPlayer::Factory factory;
    std::unique_ptr<IQBTUltraSonicPlayer> player;
};

PlayerSlot& Slot()
{
    static PlayerSlot slot;
    return slot;
}

} // namespace

IQBTUltraSonicPlayer* IQBTUltraSonicPlayer::GetInstance()
{
    PlayerSlot& slot = Slot();
    if (!slot.player) {
        if (slot.factory)
            slot.player = slot.factory();
        // Also covers a factory that returned null, so callers always get a player.
        if (!slot.player)
            slot.player = std::make_unique<NullUltraSonicPlayer>();
    }
    return slot.player.get();
}

void IQBTUltraSonicPlayer::DestroyInstance()
{
    // The factory stays for the next creation; pointers handed out earlier dangle.
    Slot().player.reset();
}

bool IQBTUltraSonicPlayer::HasInstance()
{
    return Slot().player != nullptr;
}

void IQBTUltraSonicPlayer::SetFactory(Factory factory)
{
    // A player that already exists, even the silent one, stays until DestroyInstance.
    Slot().factory = std::move(factory);
}

void IQBTUltraSonicPlayer::SetFactoryIfNone(Factory factory)
{
    if (!Slot().factory)
        Slot().factory = std::move(factory);
}
