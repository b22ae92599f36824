#pragma once

// The listener of the audio device watcher: a device coming or going makes the player pick its
// speaker again. Called on the watcher's thread; the player stops the watcher (and so waits for
// any call in progress) before it is destroyed.

class QBTUltraSonicPlayer;

class CMMNotificationClient {
public:
    explicit CMMNotificationClient(QBTUltraSonicPlayer* player) : m_player(player) {}

    void OnDeviceStateChanged();
    void OnDeviceAdded() {}
    void OnDeviceRemoved() {}
    void OnDefaultDeviceChanged() {}
    void OnPropertyValueChanged() {}

private:
    QBTUltraSonicPlayer* m_player;
};
