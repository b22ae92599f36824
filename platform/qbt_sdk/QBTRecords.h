#pragma once

// Records and byte blocks that cross the room SDK boundary. Field order is the SDK's: the SDK fills
// and reads these records whole, so fields are never reordered, even the ones the program only carries.
// Texts are UTF-8 std::string unless a field is noted as wide. Unnamed fields keep a name that says
// where they sit (text8, value19) so the store can carry them.
//
// Readings chosen where the descriptions of a record disagree:
// - the meeting-capability event delivers 28 flag bytes; the store keeps 29 (the last one stays 0);
// - RoomListEntry is roomText, roomAddress, roomName;
// - CalendarResourceInfo is e-mail, name, id;
// - SipCallInfo is four texts, a flag byte, a 32-bit value and the two-text call-out entry;
// - DialInNumber is number then dialSuffix;
// - MeetingInfo keeps the meeting number in its third text (meetingNumber), the meeting type in the
//   value after its five flag bytes and the webinar flags in the two flags after its options;
// - AudioEchoTestResult is three 32-bit values, a flag, two 32-bit values, a text.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qbt_sdk/QBTEventCodes.h"

// ---------------------------------------------------------------------------------------------
// Fixed byte blocks

inline constexpr std::size_t kConnectCapabilityBytes = 25;
inline constexpr std::size_t kMeetingCapabilityEventBytes = 28;
inline constexpr std::size_t kMeetingCapabilityStoreBytes = 29;
inline constexpr std::size_t kWebSettingsSwitchBytes = 34;
inline constexpr std::size_t kWebSettingsFieldCount = 34;

// Flags the controller announces when it connects to the room application.
using ConnectCapabilityBlock = std::array<uint8_t, kConnectCapabilityBytes>;
// Meeting capabilities as the capability event delivers them (flags numbered from 0).
using MeetingCapabilityBlock = std::array<uint8_t, kMeetingCapabilityEventBytes>;
// Switch block of the web settings: bytes 0..12 switches, 13+i presence of switch i, then four
// switch/presence pairs (26/27, 28/29, 30/31, 32/33).
using WebSettingsSwitches = std::array<uint8_t, kWebSettingsSwitchBytes>;

// Format of the generated ultrasound: the first value holds the channel count in its low 16 bits
// and the bits per sample in its high 16 bits, the second the sample rate.
struct UltrasoundFormat {
    int32_t channelsAndBits{0};
    int32_t sampleRate{0};
};

struct MeetingAudioStatus {
    int32_t audioState{0}; // MeetingAudioState
    bool muted{false};
};

using MeetingVideoStatus = std::array<uint8_t, 3>;
using MeetingOptionFlags = std::array<uint8_t, 6>;
using ParticipantOptionFlags = std::array<uint8_t, 4>;
using ParticipantFlagBytes = std::array<uint8_t, 5>;

struct SharingCounters {
    int32_t sharingStatus{0}; // 2 and 3 while content is shared
    int32_t value{0};
};

struct LayoutOptionsInfo {
    bool flag0{false};
    bool flag1{false};
    int32_t value0{0};
    int32_t value1{0};
    bool flag2{false};
    bool flag3{false};
    int32_t value2{0};
    int32_t value3{0};
};

struct ParticipantFlags {
    bool flag0{false};
    bool flag1{false};
    bool flag2{false};
    bool flag3{false};
    bool flag4{false};
};

struct AudioTroubleShootingInfo {
    std::array<int32_t, 3> values{}; // the first is the switch's current state
};

// Camera presets: preset index to UTF-8 name.
using CameraPresetMap = std::map<int32_t, std::string>;

// ---------------------------------------------------------------------------------------------
// Sign-in, room and web settings

// Device description sent with the room connection.
struct ConnectDeviceRecord {
    std::string osName;
    std::string osVersion;
    std::string deviceModel; // manufacturer and product joined by "|"
};

// Device registration record.
struct DeviceInfo {
    std::string deviceId;
    std::string deviceName;
    std::string osName;
    std::string osVersion;
    std::string extJson;
    int32_t workMode{0};
    std::string macAddresses;
    std::string biosSerialNumber;
};

struct CallInNumber {
    std::string text0;
    std::string text1;
    std::string number; // "+" followed by decimal digits
    std::string text3;
};

struct MeetingCallInNumber {
    std::string text0;
    std::string text1;
    int64_t number{0};
    std::string text3;
    std::string text4;
};

struct RoomListEntry {
    std::string roomText;
    std::string roomAddress;
    std::string roomName;
};

// The web sign-in record.
struct LoginInfo {
    std::string text0;
    std::string text1;
    std::string text2;
    std::string text3;
    std::string roomAddress;    // text 4
    std::string roomAppAddress; // text 5
    std::string roomKey;        // text 6
    std::string refreshToken;   // text 7
    std::string text8;
    std::string text9;
    std::string webText2; // text 10
    std::string roomName; // text 11
    std::string webText4; // text 12
    std::string webText5; // text 13
    std::string text14;
    std::string text15;
    std::string text16;
    std::string text17;
    std::string text18;
    int32_t value19{0};
    bool flag20{false};
    std::string text21;
    int32_t value22{0};
    std::string text23;
    std::string text24;
    bool signedOutFlag{false}; // set to 1 at sign-out
    bool disableNextMeetingAlert{false};
    bool inviteFlag{false};
    int32_t webValue23{0};
    std::string defaultCountryId;
    int32_t value25{0};
    int32_t value26{0};
    // Web switches, in their order.
    bool switch1{false};
    bool switch2{false};
    bool ultrasonicDisabled{false};  // switch 3
    bool unfedSwitchByte{false};     // no web setting feeds it
    bool forcePrivateMeeting{false}; // switch 6
    bool switch7{false};
    bool autoStartScheduleMeeting{false}; // switch 8
    bool autoEndScheduleMeeting{false};   // switch 9
    bool panelOnly{false};                // switch 10
    bool controllerOnly{false};           // switch 11
    bool switch12{false};
    int64_t scheduleWindowStart{0}; // ms after midnight
    int64_t scheduleWindowEnd{0};   // ms after midnight
    int64_t scheduleWindowFlags{0};
    int32_t scheduleWindowWeekdays{0};
    bool qbcheckInStatus{false};
    int32_t qbtimeForPriorCheckIn{0};    // seconds
    int32_t timeForCheckInAfterStart{0}; // seconds
    int32_t value27{0};
    bool webFlag28{false};
    bool switch26{false};
    std::string webText30;
    bool flag31{false};
    bool flag32{false};
    int32_t value33{0};
    int32_t value34{0};
    bool disableCallHistory{false};
    std::string sharingKey;
    int32_t value35{0};
    bool switch30{false};
    std::vector<CallInNumber> callInNumbers;
    int32_t value36{0};
    int32_t stateTimerPeriod{0}; // seconds
    // Read by name only; its position among the fields is not fixed, so it comes last.
    std::string roomLockPasscode;
};

// The room application's report about itself.
struct RoomInfo {
    int32_t roomState{0};
    std::string roomText0;
    std::string roomName;
    std::string roomText2;
    std::string roomText3;
    std::string roomText4;
    std::string roomVersion;
    bool flag0{false};
    bool flag1{false};
    std::string text;
};

// The web-settings record: 34 fields, then one presence flag per field in the same order.
struct WebSettingsInfo {
    std::string secondaryRoomName;            // 0
    std::string roomName;                     // 1
    std::string webText2;                     // 2
    std::string roomKey;                      // 3
    std::string webText4;                     // 4
    std::string webText5;                     // 5
    std::string defaultCountryId;             // 6
    std::string webText7;                     // 7
    std::vector<CallInNumber> phoneEntryList; // 8
    std::string webText9;                     // 9
    std::string webText10;                    // 10
    std::string webText11;                    // 11
    std::string webText12;                    // 12
    std::string webText13;                    // 13
    std::string webText14;                    // 14
    std::string webText15;                    // 15
    std::string webText16;                    // 16
    int32_t webValue17{0};                    // 17
    int32_t webValue18{0};                    // 18
    int64_t scheduleWindowStart{0};           // 19, ms after midnight
    int64_t scheduleWindowEnd{0};             // 20, ms after midnight
    int64_t scheduleWindowFlags{0};           // 21, bit 0 switches the window on
    int32_t scheduleWindowWeekdays{0};        // 22, bit d = weekday d (0 Sunday)
    int32_t webValue23{0};                    // 23
    bool qbcheckInStatus{false};              // 24
    int32_t qbtimeForPriorCheckIn{0};         // 25, seconds
    int32_t timeForCheckInAfterStart{0};      // 26, seconds
    int32_t webValue27{0};                    // 27
    bool webFlag28{false};                    // 28
    std::string webText29;                    // 29
    std::string webText30;                    // 30
    std::string sharingKey;                   // 31
    int32_t webValue32{0};                    // 32
    int32_t stateTimerPeriod{0};              // 33, seconds
    std::array<bool, kWebSettingsFieldCount> present{};
};

// A certificate that failed verification: a head of six texts and two more; the fifth names the site.
struct CertificateInfo {
    std::string text0;
    std::string text1;
    std::string text2;
    std::string text3;
    std::string siteName;
    std::string text5;
    std::string text6;
    std::string text7;
};

// Filled by the program when the SDK asks how to verify the web server.
struct SSLVerifyInfo {
    bool verifyServerCertificate{false};
    std::string caFilePath;
};

// One speaker white-list item: keys "name", "speaker_vid", "speaker_pid", "max_volume",
// "qbt_version", "energy_weaken_level".
struct SpeakerWhitelistItem {
    std::map<std::string, std::string> values;
};

struct UltrasoundConfig {
    std::vector<SpeakerWhitelistItem> speakerWhitelist;
};

// The presence channel's sign-in hand-over (wide texts).
struct PresenceLoginInfo {
    std::wstring refreshToken;
    std::wstring roomEmail;
    std::wstring roomKey;
};

// ---------------------------------------------------------------------------------------------
// Set-up wizard

struct CalendarResourceInfo {
    std::string email;
    std::string name;
    std::string id;
};

struct CalendarServiceInfo {
    std::string serviceId;
    std::string name;
    std::string serviceType; // "3", "4", "5"
    std::string text3;
    std::vector<CalendarResourceInfo> resources;
};

struct LocationNode {
    int32_t value{0};
    bool selectable{false};
    std::string id;
    std::string text1;
    std::string text2;
    std::vector<LocationNode> children;
};

// ---------------------------------------------------------------------------------------------
// Meetings and invitations

struct DialInNumber {
    std::string number;
    std::string dialSuffix;
};

// The part of a meeting that names another meeting service.
struct ThirdPartyMeetingInfo {
    int32_t provider{-1};
    std::string joinText;
    std::vector<DialInNumber> dialIns;
    std::string sipAddress;
    std::string h323Address;
};

// A calendar booking or meeting. Times are ISO-8601 texts.
struct MeetingItem {
    std::string topic;
    std::string meetingNumber;
    std::string organizerName;
    std::string startTime;
    std::string endTime;
    std::string organizerEmail;
    std::string creatorName;
    bool isPrivate{false};
    bool auxFlag{false};
    int32_t reservationType{ToInt(ReservationType::NotSet)};
    std::string auxText1;
    std::string auxText2;
    std::string checkInStatus;
    std::string roomRole;
    std::vector<std::string> permittedActions;
    ThirdPartyMeetingInfo thirdParty;
    std::string roomName;
    std::string recurrenceType;
    std::string seriesId;
    std::string auxText4;
    std::string auxText5;
    std::vector<std::string> auxList;
    std::string auxText6;
};

// The current meeting.
struct MeetingInfo {
    std::string text0;
    std::string text1;
    std::string meetingNumber; // text 2
    std::string text3;
    std::string text4;
    std::string text5;
    std::vector<std::string> list0;
    std::vector<std::string> list1;
    std::string callInCountryId;
    int32_t value0{0};
    int32_t value1{0};
    std::string text6;
    std::string text7;
    bool isWebinar{false}; // the meeting is a webinar
    int32_t value2{0};
    std::vector<MeetingCallInNumber> meetingCallInNumbers;
    int32_t value3{0};
    std::array<uint8_t, 5> meetingFlags{};
    int32_t meetingType{0}; // 0 ordinary, 1 sharing, 2 launched for a phone call-out
    MeetingItem scheduledMeeting;
    std::array<int32_t, 6> meetingOptions{-1, -1, -1, -1, -1, -1};
    // The meeting's two waiting-room flags; the first also picks the waiting-room header's text.
    bool flag1{false};
    bool flag2{false};
    std::string text8;
    bool isViewOnly{false}; // the room attends the webinar without audio and video
    std::vector<std::string> list2;
};

// An incoming call of another room.
struct RoomInvitationInfo {
    std::string callerJID;
    std::string callerName;
    std::string callerAvatar;
    std::string text3;
    std::string text4;
    std::string text5;
    int32_t value0{0};
    int32_t value1{0};
    int64_t meetingNumber{0};
    int32_t remainingTime{0}; // seconds
};

// The room's local-share status.
struct SharingStatus {
    std::string wifiName;
    std::string airplayServerName;
    std::string airplayPassword;
    bool isAirHostClientConnected{false};
    bool isBlackMagicConnected{false};
    bool isBlackMagicInputActive{false};
    bool isBlackMagicSharing{false};
    std::string proximityCode;
    std::string sharingKey;
    bool isDirectPresentationConnected{false};
    int32_t airplayStatus{0};
};

// The share instructions shown for laptops and mobile devices.
struct ShareScreenInfo {
    std::string sharingKey;
    std::string mirroringServerName;
    std::string networkName;
};

// One pinned user.
struct PinUserItem {
    int32_t screenIndex{0};
    bool canControlCamera{false};
    int32_t userId{0};
    int32_t value12{0};
    int32_t value16{0};
    int32_t value20{0};
    bool isPinned{false};
    int32_t value28{0};
};

// A far-end request to control the room's camera.
struct FarEndCameraRequest {
    int32_t requestType{0}; // 3 request, 5 offer
    int32_t userId{0};
    std::string text;
    bool flag{false};
    ParticipantFlagBytes participantFlags{};
    // Both must be set for an offer (kind 5) to be shown; their place in the record is not
    // known, so they come last.
    bool isOfferOpen{false};
    bool isOfferAllowed{false};
};

// Numbers being called (wide texts).
struct CallOutNumberInfo {
    std::vector<std::wstring> numbers;
};

// Rooms removed on the web.
struct RoomDeletedInfo {
    std::vector<std::string> roomIds;
};

// ---------------------------------------------------------------------------------------------
// Devices, calls and tests

// One microphone, speaker or camera.
struct DeviceItem {
    std::string id{};
    std::string name{};
    std::string text2{};
    bool selected{false};
    bool flag1{false};
    bool warning{false};
    int32_t value0{0};
    int32_t value1{0};
    int32_t value2{0};
    std::string text3{};
};

struct AudioDeviceInfo {
    std::vector<DeviceItem> microphones;
    std::vector<DeviceItem> speakers;
    std::vector<DeviceItem> cameras;
    std::vector<DeviceItem> meetingCameras;
    std::vector<DeviceItem> controlCameras;
    float microphoneLevel{0.0f};
    float speakerVolume{0.0f};
    std::array<uint8_t, 8> flags{};
    int32_t microphoneState{0};
    bool flag8{false};
    bool flag9{false};
    int32_t cameraMoveSpeed{0};
    int16_t value16{0};
    int32_t value0{0};
    int32_t value1{0};
    int32_t value2{0};
};

// The number and name of a phone call-out: one entry of the SIP service's call-out list.
struct CallOutInfo {
    std::string number;
    std::string name;
};

// An incoming or current SIP call.
struct SipCallInfo {
    std::string callId;
    std::string callerId;
    std::string peerNumber;
    std::string peerNumberCopy;
    bool isIncoming{false};
    int32_t value{0};
    CallOutInfo callOutEntry;
};

struct SipServiceDetail {
    std::string callOutText;
    std::string text1;
    std::vector<std::string> list0;
    std::string text2;
    std::string text3;
    std::string text4;
    std::vector<CallOutInfo> callOutList;
    std::string text5;
    std::vector<std::string> list1;
};

// The room's SIP and phone call-out service.
struct SipServiceInfo {
    int32_t serviceType{0};
    std::string serviceText0;
    std::string serviceText1;
    int32_t value{0};
    std::string text;
    bool callOutEnabled{false};
    SipServiceDetail callOutDetail;
};

struct ContentCameraInfo {
    bool flag0{false};
    bool flag1{false};
    bool flag2{false};
    std::string name;
    int32_t moveSpeed{0}; // 1 to 100
};

struct AudioEchoTestResult {
    int32_t value0{0};
    int32_t value1{0};
    int32_t value2{0};
    bool flag{false};
    int32_t value3{0};
    int32_t value4{0};
    std::string text;
};

// The ultrasonic action record; only its first field is read.
struct UltrasonicInfo {
    int32_t actionCode{0};
    std::vector<uint8_t> rest;
};

// ---------------------------------------------------------------------------------------------
// Participants, contacts and chat

// One meeting participant (field comments give the SDK's byte offsets).
struct ParticipantRecord {
    int32_t value0{0};     // 0
    int32_t userId{0};     // 4
    std::string userName;  // 8
    bool isHost{false};    // 36
    bool isMyself{false};  // 37
    std::string avatarUrl; // 40
    bool flag68{false};
    bool flag69{false};
    int32_t audioType{0};    // 72: 0 none, 1 computer, 2 telephone
    int32_t isAudioMuted{0}; // 76
    bool hasVideo{false};    // 80
    bool flag81{false};
    bool isVideoOn{false}; // 82
    bool flag83{false};
    bool canBeCameraControlled{false}; // 84
    std::array<uint8_t, 6> flags85{};  // 85..90
    bool isCoHost{false};              // 91
    std::array<uint8_t, 3> flags92{};  // 92..94
    bool isInWaitingRoom{false};       // 95
    bool flag96{false};
    bool flag97{false};
    int32_t isHandRaised{0}; // 104
    int32_t value108{0};
    int32_t isHandRaiseVisible{0}; // 112
    int32_t value116{0};
    int32_t value120{0};
    int32_t value124{0};
};

struct ParticipantEvent {
    int32_t kind{0}; // 0 joined, 1 left, 2 updated, 3 status changed
    int32_t value{0};
    std::string text;
    ParticipantRecord participant;
};

struct ContactPhoneNumbers {
    std::string firstNumber;
    std::string text1;
    std::vector<std::string> furtherNumbers;
};

// One directory contact with its presence.
struct ContactItem {
    std::string id;
    std::string name;
    std::string text2;
    std::string text3;
    std::string text4;
    std::string text5;
    std::string text6;
    int32_t presence{0};
    int32_t busyDetail{0};
    bool availableDetail0{false};
    bool availableDetail1{false};
    bool availableDetail2{false};
    std::string text7;
    std::string text8;
    bool hasPhoneNumbers{false};
    ContactPhoneNumbers phoneNumbers;
    int32_t kind{0}; // 1 room system
};

// Contact record of the contact event (wide texts; the program does not read it).
struct ContactRecordInfo {
    std::wstring text0;
    std::wstring text1;
    std::wstring text2;
    std::wstring text3;
    int32_t value{0};
};

// Presence record of the presence event (wide texts; the program does not read it).
struct PresenceRecordInfo {
    std::wstring text0;
    std::wstring text1;
    std::wstring text2;
    std::wstring text3;
    std::wstring text4;
};

// The SDK's chat record.
struct ChatMessageRecord {
    int32_t messageIndex{0};
    std::string extraText1;
    std::string messageText;
    bool extraFlag1{false};
    int32_t messageKind{0}; // 0 = shown
    bool isFile{false};
    std::string extraText2;
    std::string fileName;
    int32_t extraValue1{0};
    bool extraFlag2{false};
    int32_t extraValue2{0};
    int32_t senderUserId{0};
    int32_t extraValue3{0};
    std::string extraText3;
    std::string extraText4;
    std::string senderName;
    std::string extraText5;
    std::string sendTime; // ISO-8601
};

// One chat message as the program keeps it: the SDK's record plus the flag the sink sets.
struct ChatMessageInfo : ChatMessageRecord {
    bool showSender{true};

    ChatMessageInfo() = default;
    explicit ChatMessageInfo(const ChatMessageRecord& record) : ChatMessageRecord(record) {}
};
