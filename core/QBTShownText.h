#pragma once

// Texts from outside that the screens show (names, topics, titles, chat), bounded where they enter
// the program: a text keeps at most as many characters (code points) as a screen can show, and
// each grapheme cluster at most kClusterChars of them, so neither a long run of letters nor one
// letter carrying endless marks, vowel jamo or tag characters reaches the layout. A cut text ends
// with an ellipsis; the surplus of an over-long cluster is dropped (it would draw nothing).

#include <cstddef>
#include <string>
#include <vector>

#include "qbt_sdk/QBTRecords.h"

class QBTShownText {
public:
    // Names of people, rooms, devices and networks.
    static constexpr size_t kNameChars = 256;
    // Topics, titles, file names and messages of a tip.
    static constexpr size_t kTitleChars = 512;
    // The text of one chat message.
    static constexpr size_t kMessageChars = 4096;
    // Code points one grapheme cluster keeps: a letter with its marks, a Hangul syllable of jamo,
    // an emoji sequence with its modifiers, joiners and tags.
    static constexpr size_t kClusterChars = 16;

    // True when the text was changed. A cut falls between clusters, never inside one.
    static bool Cap(std::string& utf8, size_t limit);
    static bool Cap(std::wstring& text, size_t limit);

    // Every shown text of a record from the room SDK, capped (a log line names each cut field).
    static void CapRecord(ChatMessageRecord& record);
    static void CapRecord(ParticipantRecord& record);
    static void CapRecord(ParticipantEvent& record);
    static void CapRecord(MeetingItem& record);
    static void CapRecord(MeetingInfo& record);
    static void CapRecord(RoomInvitationInfo& record);
    static void CapRecord(SipCallInfo& record);
    static void CapRecord(ContactItem& record);
    static void CapRecord(RoomListEntry& record);
    static void CapRecord(RoomInfo& record);
    static void CapRecord(FarEndCameraRequest& record);
    static void CapRecord(AudioDeviceInfo& record);
    static void CapRecord(SharingStatus& record);
    static void CapRecord(ContentCameraInfo& record);
    static void CapRecord(LoginInfo& record);
    static void CapRecord(WebSettingsInfo& record);

    // A capped copy of a record or of a list of records.
    template <class T>
    [[nodiscard]] static T Capped(T record)
    {
        CapRecord(record);
        return record;
    }
    template <class T>
    [[nodiscard]] static std::vector<T> Capped(std::vector<T> records)
    {
        for (T& record : records)
            CapRecord(record);
        return records;
    }
    // A capped copy of a wide text; `what` names it in the log line of a cut.
    [[nodiscard]] static std::wstring Capped(std::wstring text, size_t limit, const char* what);

private:
    static void CapField(std::string& text, size_t limit, const char* what);
};
