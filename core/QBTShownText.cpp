/*
 * Shortens text by walking its code points, asking for each one whether it continues the grapheme
 * cluster before it. The walk keeps just enough state about the previous code points to answer
 * that, so one pass without lookahead is enough. Cap uses the answers to drop the surplus of a
 * cluster and to cut before a new one; the UTF-8 form converts, calls the wide form and converts
 * back. The record overloads choose which fields are shown text and which limit each gets, and all
 * reach Cap through CapField, which logs a cut.
 */
#include "core/QBTShownText.h"

#include <glib.h>

#include <algorithm>

#include "bsx/BsxString.h"
#include "bsx/Logging.h"

namespace {

constexpr wchar_t kEllipsis = 0x2026;
constexpr uint32_t kZeroWidthJoiner = 0x200D;

enum class Hangul {
    None,
    Leading,
    Vowel,
    Trailing,
    Syllable,       // a leading consonant and a vowel
    ClosedSyllable, // and a trailing consonant
};

Hangul HangulKind(uint32_t c)
{
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C))
        return Hangul::Leading;
    if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6))
        return Hangul::Vowel;
    if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB))
        return Hangul::Trailing;
    // Precomposed syllables come in runs of 28, one for each leading consonant and vowel, and the
    // first of a run has no trailing consonant. 0xAC00 leaves 0 and is a Syllable; 0xAC01 leaves 1
    // and is a ClosedSyllable.
    if (c >= 0xAC00 && c <= 0xD7A3)
        return (c - 0xAC00) % 28 == 0 ? Hangul::Syllable : Hangul::ClosedSyllable;
    return Hangul::None;
}

// Whether a Hangul jamo continues the syllable before it.
bool HangulJoins(Hangul before, Hangul now)
{
    // The order inside a syllable is leading, vowel, trailing. After a trailing consonant only
    // further trailing ones join, so a vowel there starts a new cluster.
    switch (before) {
    case Hangul::Leading:
        return now == Hangul::Leading || now == Hangul::Vowel || now == Hangul::Syllable ||
               now == Hangul::ClosedSyllable;
    case Hangul::Vowel:
    case Hangul::Syllable:
        return now == Hangul::Vowel || now == Hangul::Trailing;
    case Hangul::Trailing:
    case Hangul::ClosedSyllable:
        return now == Hangul::Trailing;
    default:
        return false;
    }
}

// What extends any cluster: marks, the non-joiner, emoji modifiers and tag characters.
bool Extends(uint32_t c)
{
    return c == 0x200C || c == kZeroWidthJoiner || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xFF9E && c <= 0xFF9F) || (c <= 0x10FFFF && g_unichar_ismark(static_cast<gunichar>(c)));
}

bool Pictographic(uint32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) ||
           (c <= 0x10FFFF && g_unichar_type(static_cast<gunichar>(c)) == G_UNICODE_OTHER_SYMBOL);
}

bool RegionalIndicator(uint32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Where grapheme clusters end, one code point at a time.
class ClusterWalk {
public:
    // True when c belongs to the cluster of the code point before it.
    bool Joins(uint32_t c)
    {
        const Hangul hangul = HangulKind(c);
        // The first code point never joins, even when it is a mark. Regional indicators pair up
        // into flags: with four in a row the counts seen are 0, 1, 2 and 3, so the second and
        // fourth join and the third starts a new flag.
        const bool joins =
            m_started && (Extends(c) || HangulJoins(m_hangul, hangul) || (m_afterJoiner && Pictographic(c)) ||
                          (RegionalIndicator(c) && m_indicators % 2 == 1));
        // The state changes only after the answer, which must rest on the code point before c. Cap
        // also passes in the code points it drops, so the state follows the source text and not
        // the shortened one.
        m_started = true;
        m_hangul = hangul;
        m_afterJoiner = c == kZeroWidthJoiner;
        m_indicators = RegionalIndicator(c) ? m_indicators + 1 : 0;
        return joins;
    }

private:
    bool m_started{false};
    bool m_afterJoiner{false};
    Hangul m_hangul{Hangul::None};
    size_t m_indicators{0};
};

} // namespace

bool QBTShownText::Cap(std::wstring& text, size_t limit)
{
    // Combining marks start at 0x300, so a short text wholly below that needs no walk.
    if (text.size() <= limit && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x300; }))
        return false; // nothing here joins a cluster past a letter's own
    std::wstring kept;
    // The limit is tested only where a cluster starts, so the last cluster may run past it. With a
    // limit of 256, a cluster that starts as character 256 can bring the text to 271 code points,
    // and the ellipsis makes 272.
    kept.reserve(std::min(text.size(), limit + kClusterChars + 1));
    ClusterWalk walk;
    size_t characters = 0;
    size_t clusterChars = 0;
    bool changed = false;
    for (const wchar_t c : text) {
        if (!walk.Joins(static_cast<uint32_t>(c))) {
            if (characters >= limit) {
                kept.push_back(kEllipsis);
                changed = true;
                break;
            }
            // Dropped code points count neither here nor in characters. A letter with 20 marks
            // keeps the letter and 15 marks and loses 5.
            clusterChars = 0;
        } else if (clusterChars >= kClusterChars) {
            changed = true; // the surplus of one cluster is dropped
            continue;
        }
        kept.push_back(c);
        ++characters;
        ++clusterChars;
    }
    if (changed)
        text = std::move(kept);
    return changed;
}

bool QBTShownText::Cap(std::string& utf8, size_t limit)
{
    // A UTF-8 text has at least as many bytes as code points, so the byte count is a sound bound
    // for this shortcut. Other texts are converted and measured in code points.
    if (utf8.size() <= limit &&
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    std::wstring wide = Bsx::Utf8ToWide(utf8);
    // Without a change the original bytes stay as they were and are not replaced by a converted
    // copy.
    if (!Cap(wide, limit))
        return false;
    utf8 = Bsx::WideToUtf8(wide);
    return true;
}

void QBTShownText::CapField(std::string& text, size_t limit, const char* what)
{
    // Taken first, since Cap shortens the text in place. The log gets sizes only, not the text
    // itself.
    const size_t bytes = text.size();
    if (Cap(text, limit))
        QBT_LOG(1) << "[WinQBT]Class: QBTShownText, a " << what << " of " << bytes << " bytes from outside is cut to "
                   << text.size() << " bytes (" << limit << " characters at most)";
}

std::wstring QBTShownText::Capped(std::wstring text, size_t limit, const char* what)
{
    const size_t characters = text.size();
    if (Cap(text, limit))
        QBT_LOG(1) << "[WinQBT]Class: QBTShownText, a " << what << " of " << characters
                   << " characters from outside is cut to " << text.size();
    return text;
}

void QBTShownText::CapRecord(ChatMessageRecord& record)
{
    CapField(record.messageText, kMessageChars, "chat message");
    CapField(record.senderName, kNameChars, "sender name");
    CapField(record.fileName, kTitleChars, "file name");
}

void QBTShownText::CapRecord(ParticipantRecord& record)
{
    CapField(record.userName, kNameChars, "participant name");
}

void QBTShownText::CapRecord(ParticipantEvent& record)
{
    CapRecord(record.participant);
}

void QBTShownText::CapRecord(MeetingItem& record)
{
    CapField(record.topic, kTitleChars, "meeting topic");
    CapField(record.organizerName, kNameChars, "organizer name");
    CapField(record.creatorName, kNameChars, "creator name");
    CapField(record.roomName, kNameChars, "room name");
}

void QBTShownText::CapRecord(MeetingInfo& record)
{
    // text0 is logged as the topic; the scheduled meeting inside has its own topic and names,
    // which its own overload caps.
    CapField(record.text0, kTitleChars, "meeting topic");
    CapRecord(record.scheduledMeeting);
}

void QBTShownText::CapRecord(RoomInvitationInfo& record)
{
    CapField(record.callerName, kNameChars, "caller name");
}

void QBTShownText::CapRecord(SipCallInfo& record)
{
    CapField(record.callerId, kNameChars, "caller name");
    // The number is held twice, and each copy is capped by itself so that neither stays long.
    CapField(record.peerNumber, kNameChars, "caller number");
    CapField(record.peerNumberCopy, kNameChars, "caller number");
    CapField(record.callOutEntry.name, kNameChars, "callee name");
}

void QBTShownText::CapRecord(ContactItem& record)
{
    CapField(record.name, kNameChars, "contact name");
}

void QBTShownText::CapRecord(RoomListEntry& record)
{
    CapField(record.roomName, kNameChars, "room name");
}

void QBTShownText::CapRecord(RoomInfo& record)
{
    CapField(record.roomName, kNameChars, "room name");
}

void QBTShownText::CapRecord(FarEndCameraRequest& record)
{
    CapField(record.text, kNameChars, "camera requester's name");
}

void QBTShownText::CapRecord(AudioDeviceInfo& record)
{
    // The five lists hold their own items, so a device that appears in two of them is capped, and
    // logged, once for each.
    for (std::vector<DeviceItem>* devices :
         {&record.microphones, &record.speakers, &record.cameras, &record.meetingCameras, &record.controlCameras})
        for (DeviceItem& device : *devices)
            CapField(device.name, kNameChars, "device name");
}

void QBTShownText::CapRecord(SharingStatus& record)
{
    CapField(record.wifiName, kNameChars, "network name");
    CapField(record.airplayServerName, kNameChars, "mirroring name");
}

void QBTShownText::CapRecord(ContentCameraInfo& record)
{
    CapField(record.name, kNameChars, "camera name");
}

void QBTShownText::CapRecord(LoginInfo& record)
{
    CapField(record.roomName, kNameChars, "room name");
}

void QBTShownText::CapRecord(WebSettingsInfo& record)
{
    CapField(record.roomName, kNameChars, "room name");
    CapField(record.secondaryRoomName, kNameChars, "room name");
}
