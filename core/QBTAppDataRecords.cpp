// The store's records of the sign-in, the room, the web settings, the meeting, sharing and layout.

#include "core/QBTAppData.h"

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "core/ControllerServices.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/TimeFormatUtils.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"

#include <algorithm>

// Expects `className` in scope, so it works inside the store's members but not in the free
// functions below. The stream is left open for the caller to append to.
#define QBT_STORE_LOG(level)                                                                                           \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: " << className.c_str()

namespace {

// Web-settings fields of the quiet window.
constexpr size_t kFieldScheduleStart = 19;
constexpr size_t kFieldScheduleEnd = 20;
constexpr size_t kFieldScheduleFlags = 21;
constexpr size_t kFieldScheduleWeekdays = 22;

// Compares names without regard to case, after conversion to wide text. The sort is stable, so
// rooms whose names differ by case alone keep the order they arrived in.
void SortRooms(std::vector<RoomListEntry>& rooms)
{
    std::stable_sort(rooms.begin(), rooms.end(), [](const RoomListEntry& a, const RoomListEntry& b) {
        const Bsx::CStringT nameA = Bsx::Utf8ToWide(a.roomName);
        const Bsx::CStringT nameB = Bsx::Utf8ToWide(b.roomName);
        return nameA.CompareNoCase(nameB.c_str()) < 0;
    });
}

// Whole seconds, because GetUpcomingMeetingListAt compares this with parsed end times; the
// division drops the fraction, so 1999 ms gives 1.
int64_t NowUtcSeconds()
{
    return qbt::Clock::WallTimeMs() / 1000;
}

} // namespace

// ----- Sign-in, room and web settings -------------------------------------------------------

void QBTAppData::SetRoomList(const std::vector<RoomListEntry>& rooms)
{
    roomList = rooms;
    if (roomList.size() > 1)
        SortRooms(roomList);
}

// The name is read from Key_NewCreatedRoomName, so that key has to be stored before this call. An
// address already in the list is left alone, which makes a repeated call harmless.
void QBTAppData::AddCreatedRoomToList(const std::string& roomAddress)
{
    if (roomAddress.empty())
        return;
    const bool known = std::any_of(roomList.begin(), roomList.end(),
                                   [&](const RoomListEntry& entry) { return entry.roomAddress == roomAddress; });
    if (known)
        return;
    const std::string name = Bsx::WideToUtf8(GetStringValue(QBTKeyConstants::Key_NewCreatedRoomName));
    roomList.push_back(RoomListEntry{name, roomAddress, name});
    SortRooms(roomList);
}

// Finds the entry by the address under Key_NewCreatedRoomEmail, not by name, since the name is
// what may have changed. Without a stored address or a matching entry nothing is updated. An empty
// roomText falls back to the name.
void QBTAppData::UpdateCreatedRoomInfo(const std::string& roomText)
{
    const std::string address = Bsx::WideToUtf8(GetStringValue(QBTKeyConstants::Key_NewCreatedRoomEmail));
    if (address.empty())
        return;
    const auto it = std::find_if(roomList.begin(), roomList.end(),
                                 [&](const RoomListEntry& entry) { return entry.roomAddress == address; });
    if (it == roomList.end())
        return;
    const std::string name = Bsx::WideToUtf8(GetStringValue(QBTKeyConstants::Key_NewCreatedRoomName));
    it->roomName = name;
    it->roomText = roomText.empty() ? name : roomText;
    // The new name may belong elsewhere in the order. Sorting moves entries about, so `it` no
    // longer points to the updated room after this.
    SortRooms(roomList);
}

// Resets field by field instead of assigning a fresh record, so a field not named here survives
// the sign-out. A field added to LoginInfo that must not reach the next account needs a line here.
void QBTAppData::ResetLoginInfo()
{
    LoginInfo& info = loginInfo;
    info.text3.clear();
    info.roomAppAddress.clear();
    info.roomKey.clear();
    info.refreshToken.clear();
    info.webText2.clear();
    info.roomName.clear();
    // The next account's sign-out and settings must not be locked by this room's passcode.
    info.roomLockPasscode.clear();
    info.webText4.clear();
    info.webText5.clear();
    info.signedOutFlag = true;
    info.disableNextMeetingAlert = false;
    info.inviteFlag = false;
    info.defaultCountryId.clear();
    info.value25 = 0;
    info.value26 = 0;
    info.switch1 = false;
    info.switch2 = false;
    info.ultrasonicDisabled = true;
    info.autoStartScheduleMeeting = false;
    info.autoEndScheduleMeeting = false;
    info.controllerOnly = false;
    // panelOnly keeps its value: the device stays a panel across a sign-out.
    info.scheduleWindowStart = 0;
    info.scheduleWindowEnd = 0;
    info.scheduleWindowFlags = 0;
    info.scheduleWindowWeekdays = 0;
    info.switch26 = false;
    info.flag31 = false;
    // Starts as true, so PrepareJoinHistory notes no joins until a web-settings push turns the
    // switch off.
    info.disableCallHistory = true;
    info.sharingKey.clear();
    info.switch30 = false;
    info.callInNumbers.clear();
}

// The name from the sign-in record wins; the room's own record fills in when that one is empty, as
// it is after ResetLoginInfo.
std::string QBTAppData::GetRoomDisplayName() const
{
    return loginInfo.roomName.empty() ? roomInfo.roomName : loginInfo.roomName;
}

// Compares seven chosen fields. roomVersion is not among them, so a record that differs in its
// version alone counts as unchanged.
bool QBTAppData::IsRoomInfoChanged(const RoomInfo& info) const
{
    const RoomInfo& stored = roomInfo;
    return info.roomState != stored.roomState || info.roomText0 != stored.roomText0 ||
           info.roomName != stored.roomName || info.roomText2 != stored.roomText2 ||
           info.roomText3 != stored.roomText3 || info.flag0 != stored.flag0 || info.flag1 != stored.flag1;
}

void QBTAppData::ClearRoomConnectionTexts()
{
    roomInfo.roomText2.clear();
    roomInfo.roomVersion.clear();
    roomInfo.roomText3.clear();
}

void QBTAppData::SetScheduleWindowSettings(const WebSettingsInfo& info)
{
    // Each value is taken over only if its own mark is set. With a stored start of 100 and end of
    // 200, a push marking just the end as 300 leaves 100 and 300, and that pair is handed on
    // below.
    if (info.present[kFieldScheduleStart])
        loginInfo.scheduleWindowStart = info.scheduleWindowStart;
    if (info.present[kFieldScheduleEnd])
        loginInfo.scheduleWindowEnd = info.scheduleWindowEnd;
    if (info.present[kFieldScheduleFlags])
        loginInfo.scheduleWindowFlags = info.scheduleWindowFlags;
    if (info.present[kFieldScheduleWeekdays])
        loginInfo.scheduleWindowWeekdays = info.scheduleWindowWeekdays;
    // The window follows the sign-in record, which now holds every value this push brought and
    // the earlier ones for the rest: a push that leaves the window out must not switch it off.
    // The window keeps 32 bits.
    ControllerServices::Get().setScheduleWindowValues(
        static_cast<int32_t>(loginInfo.scheduleWindowStart), static_cast<int32_t>(loginInfo.scheduleWindowEnd),
        loginInfo.scheduleWindowWeekdays, static_cast<int32_t>(loginInfo.scheduleWindowFlags));
}

// ----- Meetings, sharing and layout ---------------------------------------------------------

void QBTAppData::SetMeetingInfo(const MeetingInfo& info)
{
    // The number is also kept under its own key, which ResetMeetingInfo does not remove, so the
    // last meeting's number outlives the meeting record.
    meetingInfo = info;
    SetStringValue(QBTKeyConstants::Key_LastMeetingNumber, Bsx::Utf8ToWide(info.meetingNumber));
}

int QBTAppData::GetMeetingType() const
{
    return GetIntValue(QBTKeyConstants::Key_QBTMeetingType);
}

void QBTAppData::ResetMeetingInfo()
{
    MeetingInfo& m = meetingInfo;
    m.text0.clear();
    m.text1.clear();
    m.meetingNumber.clear();
    m.text3.clear();
    m.text4.clear();
    m.text5.clear();
    m.list0.clear();
    m.list1.clear();
    // The call-in country stays: the call-in pages keep showing it.
    m.value0 = 0;
    m.value1 = 0;
    m.text6.clear();
    m.text7.clear();
    m.isWebinar = false;
    m.value2 = 0;
    m.meetingCallInNumbers.clear();
    m.value3 = 0;
    m.meetingFlags = {};
    m.scheduledMeeting = MeetingItem{};
    // The address sits under a store key, not in the meeting record, so clearing the record's
    // fields would leave it behind.
    RemoveStringValue(QBTKeyConstants::Key_RecordingNotificationEmail);
}

// std::copy checks no lengths: the store's array must be at least as long as the block.
void QBTAppData::SetMeetingCapabilities(const MeetingCapabilityBlock& block)
{
    std::copy(block.begin(), block.end(), meetingCapabilities.begin());
}

// Byte 2 of meetingFlags is enough by itself. Bit 0 of meetingOptions[4] counts as well, but only
// while the kEitherRoomFlag capability is set: with that flag on, an option value of 5 gives 5 & 1
// = 1 and so true; with it off, the same 5 changes nothing.
bool QBTAppData::TestMeetingCapabilityFlags() const
{
    const bool ownPermission = meetingInfo.meetingFlags[2] != 0;
    if (meetingCapabilities[MeetingCapabilityByte::kEitherRoomFlag] != 0)
        return (meetingInfo.meetingOptions[4] & 1) != 0 || ownPermission;
    return ownPermission;
}

// Written out field by field, so a field added to SharingStatus goes unnoticed here until it is
// added to the comparison.
bool QBTAppData::IsSharingStatusChanged(const SharingStatus& s) const
{
    const SharingStatus& t = sharingStatus;
    return s.wifiName != t.wifiName || s.airplayServerName != t.airplayServerName ||
           s.airplayPassword != t.airplayPassword || s.isAirHostClientConnected != t.isAirHostClientConnected ||
           s.isBlackMagicConnected != t.isBlackMagicConnected ||
           s.isBlackMagicInputActive != t.isBlackMagicInputActive || s.isBlackMagicSharing != t.isBlackMagicSharing ||
           s.proximityCode != t.proximityCode || s.sharingKey != t.sharingKey ||
           s.isDirectPresentationConnected != t.isDirectPresentationConnected || s.airplayStatus != t.airplayStatus;
}

void QBTAppData::ResetSharingStatus()
{
    sharingStatus = SharingStatus{};
}

// Stored unfiltered, finished meetings included; they are sorted out on reading, in
// GetUpcomingMeetingListAt.
void QBTAppData::SetMeetingList(const std::vector<MeetingItem>& meetings)
{
    meetingList = meetings;
}

std::vector<MeetingItem> QBTAppData::GetUpcomingMeetingList()
{
    return GetUpcomingMeetingListAt(NowUtcSeconds());
}

// Rebuilds upcomingMeetingList from the stored list on each call and returns a copy in the same
// order. Taking the time as a parameter lets a caller ask about a moment other than now.
std::vector<MeetingItem> QBTAppData::GetUpcomingMeetingListAt(int64_t nowUtcSeconds)
{
    upcomingMeetingList.clear();
    for (const MeetingItem& meeting : meetingList) {
        // A meeting without an end time cannot be shown to be over, so it stays in the list.
        if (meeting.endTime.empty()) {
            upcomingMeetingList.push_back(meeting);
            continue;
        }
        // The same reading as the date texts: a time without a zone is the room's local time.
        int64_t end = 0;
        if (!TimeFormatUtils::ParseISO8601Time(Bsx::Utf8ToWide(meeting.endTime), end)) {
            // An unreadable end time costs this one meeting its place; the rest are still
            // examined.
            QBT_STORE_LOG(1) << ", GetUpcomingMeetingList(), end time does not parse: " << meeting.endTime << " ";
            continue;
        }
        // The end second itself still counts as upcoming: at 1000 a meeting ending at 1000 stays
        // and one ending at 999 goes.
        if (end >= nowUtcSeconds)
            upcomingMeetingList.push_back(meeting);
    }
    return upcomingMeetingList;
}

// The request is stored whatever its type, but for types 3 and 4 its flag bytes are not applied to
// the participant.
void QBTAppData::SetFarEndCameraRequest(const FarEndCameraRequest& request)
{
    farEndCameraRequest = request;
    if (request.requestType != 3 && request.requestType != 4)
        UpdateParticipantFlags(request.userId, request.participantFlags);
}

void QBTAppData::UpdateParticipantFlags(int userId, const ParticipantFlagBytes& flags)
{
    QBTParticipantsUtil* participants = QBTParticipantsUtil::GetInstance();
    ParticipantRecord record;
    if (!participants->GetParticipantByUserId(userId, record)) {
        // Storing flags for a user who is not in the meeting would add an empty participant to
        // the list; the flags come again with the user's own record.
        QBT_STORE_LOG(1) << ", UpdateParticipantFlags(), no participant with user id " << userId << " ";
        return;
    }
    // Works on a copy of the record, so fields other than these five keep their values when the
    // whole record is written back.
    record.hasVideo = flags[0] != 0;
    record.flag81 = flags[1] != 0;
    record.isVideoOn = flags[2] != 0;
    record.flag83 = flags[3] != 0;
    record.canBeCameraControlled = flags[4] != 0;
    // The map is keyed by the id's group, not by the raw user id. The write comes before the
    // change note and the notification, so a reader they wake finds the new flags.
    participants->participantMap[QBTParticipantsUtil::IdGroup(userId)] = record;
    participants->NoteRecordChanged(userId);
    PostNotification(QBTNotificationId::ParticipantCameraState, 4, 0);
}

// A stored check flag of true suppresses the answer. Otherwise sharing must be on, there must be
// at least two sources, since one leaves nothing to choose between, and at least one user must be
// pinned.
bool QBTAppData::HasNewShareContent() const
{
    bool checkFlag = false;
    if (GetBoolValue(QBTKeyConstants::Key_NewShareContentCheckFlag, checkFlag) && checkFlag)
        return false;
    return shareSourceState && shareSourceList.size() > 1 && QBTPinUserManager::GetInstance()->GetPinnedCount() > 0;
}
