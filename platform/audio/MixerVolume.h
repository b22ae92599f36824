#pragma once

// The master playback level of one sound card in decibels, through the card's mixer ("Master",
// else "PCM", else the first element with a playback volume).

#include <string>

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

namespace audio {

struct VolumeRange {
    float minDb{0.0f};
    float maxDb{0.0f};
    float stepDb{0.0f};
};

class MixerVolume {
public:
    MixerVolume() = default;
    ~MixerVolume();
    MixerVolume(const MixerVolume&) = delete;
    MixerVolume& operator=(const MixerVolume&) = delete;

    // card: an ALSA control name ("hw:CARD=x" or "default"). False, with a log line, when the
    // card or a playback volume element is missing.
    bool Open(const std::string& card);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_element != nullptr; }
    [[nodiscard]] const std::string& Card() const { return m_card; }

    bool GetRange(VolumeRange& range) const;
    bool GetLevel(float& levelDb) const;
    bool SetLevel(float levelDb);

private:
    snd_mixer_t* m_mixer{nullptr};
    snd_mixer_elem_t* m_element{nullptr};
    std::string m_card;
};

// The control name of the card a PCM name such as "plughw:CARD=x,DEV=0" plays on ("hw:CARD=x");
// "default" for a name without a card.
[[nodiscard]] std::string MixerCardOf(const std::string& pcmName);

} // namespace audio
