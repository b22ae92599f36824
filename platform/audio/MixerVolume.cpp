/*
 * Reads and sets a card's playback volume in decibels through the ALSA simple mixer. Open picks
 * one element and keeps it with its mixer handle; the level methods work on that element and
 * return false while there is none. ALSA counts in hundredths of a decibel, so values are
 * converted on the way in and out.
 */
#include "audio/MixerVolume.h"

#include "bsx/Logging.h"

#include <alsa/asoundlib.h>

#include <cstring>

namespace audio {

MixerVolume::~MixerVolume()
{
    Close();
}

bool MixerVolume::Open(const std::string& card)
{
    Close();
    snd_mixer_t* mixer = nullptr;
    int result = snd_mixer_open(&mixer, 0);
    if (result < 0) {
        QBT_LOG(logging::LOG_ERROR) << "audio: mixer open failed: " << snd_strerror(result);
        return false;
    }
    // Attach, register and load must run in this order: the elements searched below exist only
    // after the load.
    result = snd_mixer_attach(mixer, card.c_str());
    if (result >= 0)
        result = snd_mixer_selem_register(mixer, nullptr, nullptr);
    if (result >= 0)
        result = snd_mixer_load(mixer);
    if (result < 0) {
        QBT_LOG(logging::LOG_ERROR) << "audio: no mixer for " << card << ": " << snd_strerror(result);
        snd_mixer_close(mixer);
        return false;
    }
    snd_mixer_elem_t* chosen = nullptr;
    // Order of preference: "Master", then "PCM", then the empty entry, which accepts the first
    // element that has a playback volume.
    for (const char* wanted : {"Master", "PCM", ""}) {
        for (snd_mixer_elem_t* elem = snd_mixer_first_elem(mixer); elem && !chosen; elem = snd_mixer_elem_next(elem)) {
            if (!snd_mixer_selem_has_playback_volume(elem))
                continue;
            if (*wanted == '\0' || std::strcmp(snd_mixer_selem_get_name(elem), wanted) == 0)
                chosen = elem;
        }
        if (chosen)
            break;
    }
    if (!chosen) {
        QBT_LOG(logging::LOG_ERROR) << "audio: " << card << " has no playback volume";
        snd_mixer_close(mixer);
        return false;
    }
    // Members are set only once everything has succeeded, so a failed Open leaves the object
    // closed.
    m_mixer = mixer;
    m_element = chosen;
    m_card = card;
    return true;
}

void MixerVolume::Close()
{
    if (m_mixer)
        snd_mixer_close(m_mixer);
    m_mixer = nullptr;
    // The element belongs to the mixer just closed, so its pointer must go too.
    m_element = nullptr;
}

bool MixerVolume::GetRange(VolumeRange& range) const
{
    if (!m_element)
        return false;
    long minCentiDb = 0;
    long maxCentiDb = 0;
    if (snd_mixer_selem_get_playback_dB_range(m_element, &minCentiDb, &maxCentiDb) < 0)
        return false;
    range.minDb = static_cast<float>(minCentiDb) / 100.0f;
    range.maxDb = static_cast<float>(maxCentiDb) / 100.0f;
    long minRaw = 0;
    long maxRaw = 0;
    snd_mixer_selem_get_playback_volume_range(m_element, &minRaw, &maxRaw);
    // This is an average step: -64 to 0 dB over raw values 0 to 64 gives 1 dB. A range with a
    // single raw value gives 0 instead of dividing by zero.
    range.stepDb = maxRaw > minRaw ? (range.maxDb - range.minDb) / static_cast<float>(maxRaw - minRaw) : 0.0f;
    return true;
}

bool MixerVolume::GetLevel(float& levelDb) const
{
    if (!m_element)
        return false;
    long centiDb = 0;
    // Only the front left channel is read, whereas SetLevel writes all channels.
    if (snd_mixer_selem_get_playback_dB(m_element, SND_MIXER_SCHN_FRONT_LEFT, &centiDb) < 0)
        return false;
    levelDb = static_cast<float>(centiDb) / 100.0f;
    return true;
}

bool MixerVolume::SetLevel(float levelDb)
{
    if (!m_element)
        return false;
    // The cast drops any fraction of a hundredth; -12.5 dB is passed as -1250.
    const int result = snd_mixer_selem_set_playback_dB_all(m_element, static_cast<long>(levelDb * 100.0f), 0);
    if (result < 0) {
        QBT_LOG(logging::LOG_ERROR) << "audio: set level on " << m_card << " failed: " << snd_strerror(result);
        return false;
    }
    return true;
}

// Turns "plughw:CARD=PCH,DEV=0" into "hw:CARD=PCH", dropping the device part. Without a comma the
// rest of the name is kept.
std::string MixerCardOf(const std::string& pcmName)
{
    const auto card = pcmName.find("CARD=");
    if (card == std::string::npos)
        return "default";
    const auto end = pcmName.find(',', card);
    return "hw:" + pcmName.substr(card, end == std::string::npos ? std::string::npos : end - card);
}

} // namespace audio
