#pragma once

// The render devices of the machine as the player needs them: an id that opens the device as a
// PCM stream, a friendly name for log lines, and an instance path that carries the USB vendor and
// product ids in the form "USB\VID_046D&PID_0874\card1" so that a speaker white list written for
// USB ids matches on any system. Read from the sound cards' proc entries; the proc root can be
// pointed at a prepared tree (tests).

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audio {

struct RenderDevice {
    std::string id;           // ALSA PCM name, such as "plughw:CARD=Audio,DEV=0"
    std::string name;         // the card's name
    std::string instancePath; // "USB\VID_xxxx&PID_xxxx\cardN", or "SND\cardN" for a card without USB ids

    bool operator==(const RenderDevice&) const = default;
};

// Cards under <procRoot>/asound (card0, card1, ...), in card order. A card whose id cannot be
// read is skipped; no card gives an empty list.
[[nodiscard]] std::vector<RenderDevice> ListRenderDevices(const std::string& procRoot = "/proc");

// Builds the instance path from the text of a card's "usbid" file ("046d:0874"); empty when the
// text is not two groups of four hexadecimal digits.
[[nodiscard]] std::string UsbInstancePath(const std::string& usbidText, int cardIndex);

// Notices devices coming and going: Poll compares the current list with the last one and calls
// the listener when it changed. Start runs Poll on a thread of its own every period; the listener
// is then called on that thread. Stop (and the destructor) end the thread and wait for it, so the
// listener is never called after Stop returns.
class DeviceWatcher {
public:
    using Lister = std::function<std::vector<RenderDevice>()>;
    using Listener = std::function<void()>;

    explicit DeviceWatcher(Lister lister = {});
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    void SetListener(Listener listener);
    // True when the list differs from the one seen last (the first poll only records it).
    bool Poll();
    bool Start(unsigned periodMs);
    void Stop();
    [[nodiscard]] bool IsRunning() const { return m_thread.joinable(); }

private:
    Lister m_lister;
    std::mutex m_listenerLock;
    Listener m_listener;
    std::vector<RenderDevice> m_last;
    bool m_havePolled{false};
    std::thread m_thread;
    std::mutex m_stopLock;
    std::condition_variable m_stopCv;
    bool m_stop{false};
};

} // namespace audio
