#pragma once

// The one process-wide store of the room's state. SDK event handlers write what the room and the
// service report; the controller, the room services and the pages read it when a notification
// says something changed. Three keyed maps of small values (names in QBTKeyConstants.h), the
// camera-preset names, the account's rooms and the typed records of the sign-in, the room, the
// meeting, devices, calls and the set-up wizard. Members are public: many handlers and pages read
// and write them directly; the operations exist for what needs copying, checking or computing.
//
// UI thread only, no lock. Absent values read as fixed defaults; file failures come back as empty
// texts or false.

#include "bsx/BsxString.h"
#include "bsx/BsxTime.h"
#include "core/QBTNotificationIds.h"
#include "core/RecentJoinEntry.h"
#include "qbt_sdk/QBTRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The three texts the in-call page shows for a call into another service's meeting.
struct StringTriple {
    Bsx::CStringT first;
    Bsx::CStringT second;
    Bsx::CStringT third;
};

// Further layout values delivered with the layout status: flag, flag, integer, integer.
struct LayoutExtraInfo {
    bool flag0{false};
    bool flag1{false};
    int32_t value0{0};
    int32_t value1{0};
};

using VideoLayoutOptions = std::array<uint8_t, 9>;
// The bytes of meetingCapabilities: each is a flag the room sets for something it may do in a
// meeting (the numbers are the room's; bytes left out here are carried but not read).
namespace MeetingCapabilityByte {
enum Byte : std::size_t {
    kCallKeypad = 1,  // a connected call-out stays on the call page, whose keypad works
    kCallOutMode = 3, // handed back with every call-out request
    kSipPhone = 6,
    kMuteOnEntry = 7,
    kClaimHost = 8,
    kPinSpotlight = 9,
    kOutRoomDisplay = 10,  // the door panel may show the room's display outside the room
    kAudioProcessing = 12, // the microphone's software processing is offered
    kReverberation = 14,
    kDisplayChoice = 15, // the room chooses its displays
    kPhone = 16,
    kCameraShare = 17,
    kAudioCheck = 18,
    kCec = 19,
    kCheckIn = 20,
    kRemovalQuestion = 21,
    kMultiShare = 22,
    kRoomSystemTones = 23, // key tones to room systems; also offers the microphone test
    kCrcCallOutOnly = 24,
    kRoomSystemRoute = 25, // other services' bookings are joined by their room-system address
    kCloudPbxCallOut = 26, // calls go out through the cloud phone system
    kEitherRoomFlag = 27,
};
} // namespace MeetingCapabilityByte

using MeetingCapabilityStoreBlock = std::array<uint8_t, kMeetingCapabilityStoreBytes>;

struct ClosedCaptionState {
    int32_t captionSwitch{0};
    int32_t fontSize{0};
};

// The room's own participant id in the meeting.
struct OwnUserIdState {
    bool flag{false};
    int32_t userId{0};
};

struct EchoTestState {
    int32_t value0{0};
    int32_t value1{0};
};

// The answer record of the combined-microphone confirm dialog.
struct CombinedMicConfirmInfo {
    int32_t microphoneValue{0};
    int32_t microphoneState{0};
    std::wstring id;
    std::wstring name;
    std::wstring text2;
};

class QBTAppData {
public:
    // The store; created empty on the first call.
    static QBTAppData* GetInstance();
    // Deletes the store (controller shutdown, tests); the next GetInstance creates a fresh one.
    static void DestroyInstance();

    virtual ~QBTAppData();
    QBTAppData(const QBTAppData&) = delete;
    QBTAppData& operator=(const QBTAppData&) = delete;

    // ----- Value maps -----------------------------------------------------------------------
    void SetStringValue(Bsx::CStringT key, Bsx::CStringT value);
    [[nodiscard]] Bsx::CStringT GetStringValue(Bsx::CStringT key) const; // empty when absent
    void RemoveStringValue(Bsx::CStringT key);

    void SetIntValue(int value, Bsx::CStringT key);
    [[nodiscard]] int GetIntValue(Bsx::CStringT key) const; // -1 when absent
    void RemoveIntValue(Bsx::CStringT key);

    // Runs the join-only change rule first, then stores the value.
    void SetBoolValue(bool value, Bsx::CStringT key);
    // true and the value when present; false and the out value untouched when absent.
    bool GetBoolValue(Bsx::CStringT key, bool& value) const;
    void RemoveBoolValue(Bsx::CStringT key);

    // The change rule of "Key_IsJoinOnlyMode": acts only for that key.
    void SetJoinOnlyMode(Bsx::CStringT key, bool value);

    // The country chosen on the phone page and for the call-in numbers: forgotten when the web
    // settings bring a new default country. Both live in the text map.
    void RemoveCountrySelections();

    // ----- Local files ----------------------------------------------------------------------
    // The encrypted refresh token in the encrypted store. An empty token removes the entry.
    bool SaveToken(Bsx::CStringT key, Bsx::CStringT token);
    // The token; empty when absent, unreadable or sealed for someone else.
    [[nodiscard]] Bsx::CStringT RestoreToken(Bsx::CStringT key);
    // The restore at start: web server, refresh token and room e-mail into the text map.
    void ReadConfigFromFile();
    [[nodiscard]] Bsx::CStringT GetWebServerFromConfig();
    [[nodiscard]] bool IsStandaloneRun();
    // 1 controller, 2 scheduling panel, 0 for anything else (absent included); read every call,
    // unless the last mode set could not be written: then that mode, for the rest of the run.
    [[nodiscard]] int GetWorkMode();
    // Writes the mode into the encrypted store; false (and a log line) when the write failed, and
    // the mode is kept in memory instead.
    bool SetWorkMode(int mode);
    // "LockSetting"; true when it has no entry.
    [[nodiscard]] bool IsLockSettingOn() const;
    [[nodiscard]] std::string GetPrivacyPolicyUrl();

    bool SetValueToLocalConfig(Bsx::CStringT key, Bsx::CStringT value, Bsx::CStringT fileName);
    [[nodiscard]] Bsx::CStringT GetValueFromLocalConfig(Bsx::CStringT key, Bsx::CStringT fileName);
    bool SetValueToLocalDB(Bsx::CStringT key, Bsx::CStringT value);
    [[nodiscard]] Bsx::CStringT GetValueFromLocalDB(Bsx::CStringT key);
    [[nodiscard]] Bsx::CStringT GetLocalDataFilePath(Bsx::CStringT fileName);
    [[nodiscard]] Bsx::CStringT GetLogsFolder();
    [[nodiscard]] Bsx::CStringT GetCaBundlePath();

    // Whether a certified touch monitor is attached; the window framework's monitor helper
    // installs its answer. Without one the program counts as standalone.
    static void SetTouchMonitorQuery(std::function<bool()> query);
    // The SDK's web server text (the controller installs its answer); empty without one.
    static void SetWebServerQuery(std::function<Bsx::CStringT()> query);
    // Posts a notification (id, a, b); the notification center installs itself here.
    static void SetNotificationPoster(std::function<void(QBTNotificationId id, int a, int b)> poster);

    // ----- Camera presets, speaker volume ---------------------------------------------------
    void SetCameraPresets(const CameraPresetMap& presets);
    [[nodiscard]] std::string GetCameraPresetName(int presetIndex) const;
    void SetCameraPresetName(int presetIndex, const std::string& name);
    void SetSpeakerVolume(float volume);
    void SetSpeakerVolumeInRange(float volume);

    // ----- Sign-in, room and web settings ---------------------------------------------------
    void SetRoomList(const std::vector<RoomListEntry>& rooms);
    [[nodiscard]] std::vector<RoomListEntry> GetRoomList() const { return roomList; }
    void AddCreatedRoomToList(const std::string& roomAddress);
    void UpdateCreatedRoomInfo(const std::string& roomText);

    void SetLoginInfo(const LoginInfo& info) { loginInfo = info; }
    [[nodiscard]] LoginInfo GetLoginInfo() const { return loginInfo; }
    void ResetLoginInfo();
    void SetRoomName(const std::string& name) { loginInfo.roomName = name; }
    [[nodiscard]] std::string GetRoomName() const { return loginInfo.roomName; }
    [[nodiscard]] std::string GetRoomDisplayName() const;
    void SetSecondaryRoomName(const std::string& name) { roomInfo.roomName = name; }
    void SetRoomAppAddress(const std::string& text) { loginInfo.roomAppAddress = text; }
    void SetRoomKey(const std::string& text) { loginInfo.roomKey = text; }
    void SetWebText2(const std::string& text) { loginInfo.webText2 = text; }
    void SetWebText4(const std::string& text) { loginInfo.webText4 = text; }
    void SetWebText5(const std::string& text) { loginInfo.webText5 = text; }
    void SetWebText30(const std::string& text) { loginInfo.webText30 = text; }
    [[nodiscard]] std::string GetSharingKey() const { return loginInfo.sharingKey; }

    void SetRoomInfo(const RoomInfo& info) { roomInfo = info; }
    [[nodiscard]] bool IsRoomInfoChanged(const RoomInfo& info) const;
    [[nodiscard]] RoomInfo GetRoomInfo() const { return roomInfo; }
    [[nodiscard]] std::string GetRoomVersion() const { return roomInfo.roomVersion; }
    void ResetRoomInfo() { roomInfo = RoomInfo{}; }
    void ClearRoomConnectionTexts();

    void SetWebSettings(const WebSettingsInfo& info) { webSettings = info; }
    [[nodiscard]] WebSettingsInfo GetWebSettings() const { return webSettings; }
    void SetWebSettingsSwitches(const WebSettingsSwitches& switches) { webSettingsSwitches = switches; }
    void SetScheduleWindowSettings(const WebSettingsInfo& info);
    void SetCertificateInfo(const CertificateInfo& info) { certificateInfo = info; }
    [[nodiscard]] CertificateInfo GetCertificateInfo() const { return certificateInfo; }

    // ----- Meetings, sharing and layout -----------------------------------------------------
    void SetMeetingInfo(const MeetingInfo& info);
    [[nodiscard]] MeetingInfo GetMeetingInfo() const { return meetingInfo; }
    [[nodiscard]] int GetMeetingType() const;
    void ResetMeetingInfo();
    void SetMeetingCapabilities(const MeetingCapabilityBlock& block);
    [[nodiscard]] bool TestMeetingCapabilityFlags() const;
    [[nodiscard]] SharingStatus GetSharingStatus() const { return sharingStatus; }
    void SetSharingStatus(const SharingStatus& status) { sharingStatus = status; }
    [[nodiscard]] bool IsSharingStatusChanged(const SharingStatus& status) const;
    void ResetSharingStatus();
    void SetMeetingList(const std::vector<MeetingItem>& meetings);
    [[nodiscard]] std::vector<MeetingItem> GetMeetingList() const { return meetingList; }
    // The meetings of the list that have not ended, by the clock's wall time.
    std::vector<MeetingItem> GetUpcomingMeetingList();
    // The same for a given time (UTC seconds since 1970).
    std::vector<MeetingItem> GetUpcomingMeetingListAt(int64_t nowUtcSeconds);
    void SetLayoutStatus(const LayoutOptionsInfo& status) { layoutStatus = status; }
    void SetVideoLayoutOptions(const VideoLayoutOptions& options) { videoLayoutOptions = options; }
    void SetAlertMeeting(const ThirdPartyMeetingInfo& info) { alertMeeting = info; }
    [[nodiscard]] ThirdPartyMeetingInfo GetThirdPartyMeetingInfo() const { return alertMeeting; }
    void SetFarEndCameraRequest(const FarEndCameraRequest& request);
    void UpdateParticipantFlags(int userId, const ParticipantFlagBytes& flags);
    [[nodiscard]] std::vector<int32_t> GetShareSourceList() const { return shareSourceList; }
    [[nodiscard]] bool HasNewShareContent() const;
    [[nodiscard]] MeetingItem GetSelectedMeeting() const { return selectedMeeting; }
    void SetSelectedMeeting(const MeetingItem& meeting) { selectedMeeting = meeting; }

    // ----- Devices, calls and tests (family: meeting) ----------------------------------------
    // The first device of its list whose selected flag is set; an empty record when none is.
    [[nodiscard]] DeviceItem GetSelectedCamera() const;
    [[nodiscard]] DeviceItem GetSelectedMicrophone() const;
    [[nodiscard]] std::vector<DeviceItem> GetCameraList() const { return audioDeviceInfo.meetingCameras; }
    [[nodiscard]] std::vector<DeviceItem> GetCameraControlList() const { return audioDeviceInfo.controlCameras; }
    // The first flagged microphone of that id whose state differs from the room's; false (and the
    // out record untouched) when there is none.
    bool GetCombinedMicConfirmInfo(const std::string& microphoneId, CombinedMicConfirmInfo& out) const;
    [[nodiscard]] bool HasFlaggedMicrophone() const;
    [[nodiscard]] bool HasMicrophoneWarning() const;

    [[nodiscard]] SipCallInfo GetSipCallInfo() const { return sipCallInfo; }
    void SetSipCallInfo(const SipCallInfo& call) { sipCallInfo = call; }
    // The call ended: its four texts and the flag are emptied.
    void ClearSipCallInfo();
    // A record without type and texts means "no service" and empties the stored one.
    void SetSipServiceInfo(const SipServiceInfo& service);
    void ResetSipServiceInfo() { sipServiceInfo = SipServiceInfo{}; }
    [[nodiscard]] SipServiceInfo GetSipServiceInfo() const { return sipServiceInfo; }
    [[nodiscard]] SipServiceDetail GetSipServiceDetail() const { return sipServiceInfo.callOutDetail; }
    [[nodiscard]] bool IsSipServiceTypeSix() const { return sipServiceInfo.serviceType == 6; }
    [[nodiscard]] bool IsCallOutEnabled() const;
    [[nodiscard]] Bsx::CStringT GetCallOutDefaultText() const;
    // Success and the first call-out entry's two texts, when call-out is on and has entries.
    bool GetCallOutInfo(std::string& first, std::string& second) const;
    [[nodiscard]] std::vector<CallOutInfo> GetCallOutCountryList() const
    {
        return sipServiceInfo.callOutDetail.callOutList;
    }
    void SetCallOutInfo(const StringTriple& texts) { inCallInfo = texts; }
    [[nodiscard]] StringTriple GetInCallInfo() const { return inCallInfo; }
    // Time 0 reads back as unset.
    void SetPhoneCallStartTime(Bsx::Time time) { phoneCallStartTime = time.ToTimeT(); }
    // Stores the current time first when none is set.
    [[nodiscard]] Bsx::Time GetPhoneCallStartTime();
    [[nodiscard]] ContentCameraInfo GetContentCameraInfo() const { return contentCamera; }
    void SetAudioEchoTestResult(const AudioEchoTestResult& result) { audioEchoTestResult = result; }
    [[nodiscard]] AudioEchoTestResult GetAudioEchoTestResult() const { return audioEchoTestResult; }
    [[nodiscard]] bool IsAudioTroubleShootingSupported() const;
    // A selected combined microphone whose count differs from the count the room last confirmed.
    [[nodiscard]] bool HasCombinedCountMismatch() const;
    [[nodiscard]] bool HasCombinedMicrophone() const;

    // ----- Set-up wizard, call-in numbers and join history (family: login) -------------------
    // Calendar-list result: an empty list changes nothing; otherwise every service is listed and
    // those with resources (or of type "4" or "5") are also offered for choice.
    void SetCalendarServices(const std::vector<CalendarServiceInfo>& services);
    [[nodiscard]] std::vector<CalendarServiceInfo> GetCalendarServiceList() const { return calendarServiceList; }
    [[nodiscard]] std::vector<CalendarServiceInfo> GetCalendarResourceList() const { return calendarServiceChoices; }
    void SetCalendarServiceInfo(const CalendarServiceInfo& info) { calendarServiceInfo = info; }
    [[nodiscard]] CalendarServiceInfo GetCalendarServiceInfo() const { return calendarServiceInfo; }
    void SetCalendarResource(const CalendarResourceInfo& resource) { calendarResource = resource; }
    [[nodiscard]] CalendarResourceInfo GetCalendarResource() const { return calendarResource; }
    // Calendar-assigned result: adds the resource to the chosen service's list when it is new.
    void AddAssignedCalendarResource(const CalendarResourceInfo& resource);
    // Location-list result: keeps the tree and its copy pruned to the branches that can be chosen.
    void SetLocationTree(const LocationNode& root);
    [[nodiscard]] LocationNode GetLocationTree() const { return locationTree; }
    [[nodiscard]] LocationNode GetCurrentLocationTree() const { return currentLocationTree; }
    void ClearLocationTrees();
    void SetAssignedLocationNode(const LocationNode& node) { assignedLocationNode = node; }
    [[nodiscard]] LocationNode GetAssignedLocationNode() const { return assignedLocationNode; }
    void SetAssignedLocationId(const Bsx::CStringT& id) { assignedLocationId = id; }
    [[nodiscard]] Bsx::CStringT GetAssignedLocationId() const { return assignedLocationId; }
    // The pruned copy of a node; false when nothing under it can be chosen.
    [[nodiscard]] static bool PruneLocationNode(const LocationNode& node, LocationNode& pruned);

    // Web settings' call-in list: the account's outside a meeting, the meeting's in one.
    void UpdateCallInNumbers(const std::vector<CallInNumber>& numbers);
    [[nodiscard]] std::vector<CallInNumber> GetCallInNumberList() const;
    [[nodiscard]] std::string GetCallInCountryId() const;

    // Join page, before a join: remembers what is being joined (unless paired or switched off).
    void PrepareJoinHistory(const Bsx::CStringT& joinText);
    // Meeting events: records the pending join on success (when it is the meeting given, if any).
    void CompleteJoinHistory(const Bsx::CStringT& meetingNumber, bool success);
    [[nodiscard]] std::vector<RecentJoinEntry> GetRecentJoinList() const;

    // ----- Other families' store operations (calls, devices, hosted, services) --------------

    // ----- Members, in declaration order ----------------------------------------------------
    Bsx::CStringT className{L"QBTAppData"};
    std::map<Bsx::CStringT, Bsx::CStringT> stringValues;
    std::map<Bsx::CStringT, int32_t> intValues;
    std::map<Bsx::CStringT, bool> boolValues;
    CameraPresetMap cameraPresetNames;
    std::vector<RoomListEntry> roomList;
    LoginInfo loginInfo;
    RoomInfo roomInfo;
    MeetingInfo meetingInfo;
    MeetingAudioStatus meetingAudioStatus;
    MeetingVideoStatus meetingVideoStatus{};
    MeetingCapabilityStoreBlock meetingCapabilities{};
    SharingStatus sharingStatus;
    std::vector<MeetingItem> meetingList;
    std::vector<MeetingItem> upcomingMeetingList;
    SipCallInfo sipCallInfo;
    AudioDeviceInfo audioDeviceInfo;
    MeetingOptionFlags meetingOptionFlags{};
    ParticipantOptionFlags participantOptionFlags{};
    SharingCounters sharingCounters;
    LayoutOptionsInfo layoutStatus;
    VideoLayoutOptions videoLayoutOptions{};
    LayoutExtraInfo layoutExtra;
    WebSettingsSwitches webSettingsSwitches{};
    WebSettingsInfo webSettings;
    SipServiceInfo sipServiceInfo;
    int32_t pinLayoutState{0};
    int32_t sipCallState{0};
    bool sipMicrophoneMuted{false};
    ClosedCaptionState closedCaption;
    OwnUserIdState ownUserId;
    ContentCameraInfo contentCamera;
    int32_t microphoneOption{1};
    AudioEchoTestResult audioEchoTestResult;
    AudioTroubleShootingInfo audioTroubleShooting;
    EchoTestState echoTestState;
    int64_t phoneCallStartTime{0}; // seconds since 1970, 0 unset
    int64_t callOutStartTime{0};   // 0 when none
    Bsx::CStringT pendingJoinText;
    CertificateInfo certificateInfo;
    ThirdPartyMeetingInfo alertMeeting;
    StringTriple inCallInfo;
    FarEndCameraRequest farEndCameraRequest;
    bool shareSourceState{false};
    std::vector<int32_t> shareSourceList;
    MeetingItem selectedMeeting;
    std::vector<CalendarServiceInfo> calendarServiceList;
    std::vector<CalendarServiceInfo> calendarServiceChoices;
    LocationNode locationTree;
    LocationNode currentLocationTree;
    LocationNode assignedLocationNode;
    CalendarServiceInfo calendarServiceInfo;
    CalendarResourceInfo calendarResource;
    Bsx::CStringT assignedLocationId;
    // login

    // meeting
    PinUserItem pinnedUser; // the last pinned-user event's record
    // The room's recording options (negative: not reported); bit 40 asks for a notification
    // address before cloud recording starts. No event of the room reports it yet.
    int64_t roomRecordingOptions{-1};

    // calls
    bool ownVideoMirrored{false}; // the camera-control dialog shows it as the mirror state

    // devices
    // The two intelligent-zoom states of the camera control.
    bool intelligentZoomFirst{false};
    bool intelligentZoomSecond{false};

    // hosted
    // When the echo test last reported a running or finished state (monotonic ms, 0 never).
    int64_t audioEchoTestTimeMs{0};

    // services

    // home

    // panel

protected:
    QBTAppData() = default;

private:
    void PostNotification(QBTNotificationId id, int a, int b) const;
    // The working mode a failed write left in memory only; -1 for none.
    int m_unsavedWorkMode = -1;
};
