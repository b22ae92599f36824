/*
 * Turns SDK values and records into one-line readable text and converts between wide strings and
 * UTF-8. Scalars and strings are rendered by the basic ToText overloads; most record overloads
 * pass those rendered fields to RecordText, which adds the name and braces. JoinArgs then works on
 * text that is already rendered, so it can hide an argument but not a field inside one. Nothing
 * here keeps state between calls.
 */
#include "qbt_sdk/QBTRecordText.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "bsx/BsxString.h"

namespace qbt_sdk {

namespace {

// "Name{field=value,...}" from values already rendered.
std::string RecordText(const char* name, std::initializer_list<std::pair<const char*, std::string>> fields)
{
    // Values go in exactly as given, so any quotes must already come from ToText. A room entry
    // with address a and name b gives RoomListEntry{roomAddress="a",roomName="b"}, and an empty
    // list gives Name{}.
    std::string out = std::string(name) + "{";
    bool first = true;
    for (const auto& [field, text] : fields) {
        out += (first ? "" : ",") + std::string(field) + "=" + text;
        first = false;
    }
    return out + "}";
}

} // namespace

std::string WideToUtf8(const std::wstring& text)
{
    return Bsx::WideToUtf8(text);
}

// Kept apart from Bsx::Utf8ToWide: here each byte of a broken sequence is replaced on its own,
// where Bsx replaces the whole sequence once.
std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    // Each pass of the loop uses at least one byte and appends one character, so the byte count is
    // an upper bound and the string need not grow.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        if (lead >= 0x80) {
            // The lead byte's high bits give the number of continuation bytes. -1 marks a byte
            // that cannot start a sequence: 0x80 to 0xBF, or 0xF8 and above.
            extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        }
        if (extra < 0) {
            out += L'\uFFFD'; // a stray byte: replaced, the rest of the text survives
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. For E2 82 AC, cp starts at 2, becomes 0x82 and ends as 0x20AC.
        uint32_t cp = extra == 0 ? lead : lead & (0x7Fu >> (extra + 1));
        bool valid = true;
        for (int k = 1; k <= extra && valid; ++k) {
            // The length test must come first, so that a sequence cut off by the end of the text
            // counts as broken and is not read past its end.
            valid = i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (valid) {
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        if (!valid) {
            out += L'\uFFFD';
            // Only the lead is skipped, so the bytes after it are examined again. A text ending in
            // E2 82 yields two replacement characters, while E2 41 yields one followed by A.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string ToText(bool value)
{
    return value ? "true" : "false";
}

std::string ToText(float value)
{
    return ToText(static_cast<double>(value));
}

std::string ToText(double value)
{
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros, so 0.5 prints as 0.5 and 1234567
    // as 1.23457e+06. Even with sign and exponent this fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string ToText(const std::string& value)
{
    return "\"" + value + "\"";
}
std::string ToText(const std::wstring& value)
{
    return "\"" + WideToUtf8(value) + "\"";
}
// Without the pointer overloads a string literal would choose ToText(bool), because pointer to
// bool is a standard conversion and beats building a std::string. Null prints as bare null,
// distinct from the quoted text "null".
std::string ToText(const char* value)
{
    return value ? ToText(std::string(value)) : "null";
}
std::string ToText(const wchar_t* value)
{
    return value ? ToText(std::wstring(value)) : "null";
}

std::string ToText(const MeetingItem& value)
{
    return RecordText("MeetingItem", {{"topic", ToText(value.topic)},
                                      {"meetingNumber", ToText(value.meetingNumber)},
                                      {"startTime", ToText(value.startTime)},
                                      {"endTime", ToText(value.endTime)}});
}

std::string ToText(const LoginInfo& value)
{
    return RecordText("LoginInfo", {{"roomAddress", ToText(value.roomAddress)},
                                    {"roomAppAddress", ToText(value.roomAppAddress)},
                                    {"roomName", ToText(value.roomName)}});
}

std::string ToText(const RoomInfo& value)
{
    return RecordText("RoomInfo", {{"roomState", ToText(value.roomState)},
                                   {"roomName", ToText(value.roomName)},
                                   {"roomVersion", ToText(value.roomVersion)}});
}

std::string ToText(const RoomListEntry& value)
{
    return RecordText("RoomListEntry",
                      {{"roomAddress", ToText(value.roomAddress)}, {"roomName", ToText(value.roomName)}});
}

std::string ToText(const SipCallInfo& value)
{
    return RecordText("SipCallInfo", {{"callId", ToText(value.callId)},
                                      {"peerNumber", ToText(value.peerNumber)},
                                      {"isIncoming", ToText(value.isIncoming)}});
}

std::string ToText(const RoomInvitationInfo& value)
{
    return RecordText("RoomInvitationInfo",
                      {{"callerName", ToText(value.callerName)}, {"meetingNumber", ToText(value.meetingNumber)}});
}

std::string ToText(const DeviceItem& value)
{
    return RecordText("DeviceItem", {{"id", ToText(value.id)}, {"name", ToText(value.name)}});
}

std::string ToText(const DeviceInfo& value)
{
    return RecordText("DeviceInfo", {{"deviceName", ToText(value.deviceName)},
                                     {"osName", ToText(value.osName)},
                                     {"workMode", ToText(value.workMode)}});
}

std::string ToText(const ConnectDeviceRecord& value)
{
    return RecordText("ConnectDeviceRecord", {{"osName", ToText(value.osName)},
                                              {"osVersion", ToText(value.osVersion)},
                                              {"deviceModel", ToText(value.deviceModel)}});
}

std::string ToText(const CertificateInfo& value)
{
    return RecordText("CertificateInfo", {{"siteName", ToText(value.siteName)}});
}

std::string ToText(const CallOutInfo& value)
{
    return RecordText("CallOutInfo", {{"number", ToText(value.number)}, {"name", ToText(value.name)}});
}

// Prints how many devices each list holds, not the devices themselves.
std::string ToText(const AudioDeviceInfo& value)
{
    return RecordText("AudioDeviceInfo", {{"microphones", ToText(value.microphones.size())},
                                          {"speakers", ToText(value.speakers.size())},
                                          {"cameras", ToText(value.cameras.size())}});
}

// Bypasses RecordText because its two values are printed without field names.
std::string ToText(const UltrasoundFormat& value)
{
    return "UltrasoundFormat{" + ToText(value.channelsAndBits) + "," + ToText(value.sampleRate) + "}";
}

std::string JoinArgs(const std::vector<RecordedArg>& args, bool maskSecrets)
{
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) {
            out += ", ";
        }
        // A masked argument keeps its place in the list, and the fixed *** does not reveal its
        // length. With masking on, 5 and a secret give 5, ***; with it off, the secret's text is
        // printed in full.
        out += (maskSecrets && args[i].secret) ? "***" : args[i].text;
    }
    return out;
}

} // namespace qbt_sdk
