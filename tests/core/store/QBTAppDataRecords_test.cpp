/*
 * Pins down how QBTAppData stores, merges, filters and resets its sign-in, room, meeting, sharing
 * and participant records. The fixture begins each test with fresh singletons and collects posted
 * notifications in a vector, so a test sees only its own effects. Tests mostly write through a
 * setter and then read the store's public fields, because what a reset keeps matters as much as
 * what it clears. Some writes reach other singletons: schedule settings go on to ScheduleWindow
 * and camera request flags to QBTParticipantsUtil. Tests of meeting end times hold a ManualClock.
 */
#include "core/QBTAppData.h"

#include "clock/ManualClock.h"
#include "core/QBTKeyConstants.h"
#include "services/schedule/ScheduleWindow.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "support/TempHome.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = QBTKeyConstants;

// Destroys the singletons both before and after each test, so neither leftovers from elsewhere nor
// this test's own records carry over.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSingletons();
        QBTAppData::SetNotificationPoster([this](QBTNotificationId id, int a, int b) {
            posted.push_back({NotificationNumber(id), a, b});
        });
    }
    void TearDown() override
    {
        // The poster captures the fixture, so it must be removed before the fixture is gone; a
        // later notification would otherwise write into a destroyed vector.
        QBTAppData::SetNotificationPoster(nullptr);
        ResetSingletons();
    }
    // The next GetInstance call after this builds a new object, so pointers taken earlier must not
    // be used again.
    static void ResetSingletons()
    {
        QBTAppData::DestroyInstance();
        QBTLocalDataUtils::DestroyInstance();
        QBTParticipantsUtil::DestroyInstance();
        QBTPinUserManager::DestroyInstance();
        ScheduleWindow::DestroyInstance();
    }
    // Asks for the instance each time and keeps no pointer, so it stays valid across
    // ResetSingletons.
    QBTAppData* Store() { return QBTAppData::GetInstance(); }

    struct Posted {
        unsigned int id;
        int a;
        int b;
    };
    // As a member it is built before SetUp and destroyed after TearDown, so the temporary home
    // exists for as long as the test's singletons are in use.
    TempHome home;
    std::vector<Posted> posted;
};

std::vector<std::string> Names(const std::vector<RoomListEntry>& rooms)
{
    std::vector<std::string> names;
    for (const RoomListEntry& room : rooms)
        names.push_back(room.roomName);
    return names;
}

// ----- Sign-in, room and web settings -------------------------------------------------------

TEST_F(RecordsTest, RoomListIsSortedWithoutRegardToCase)
{
    Store()->SetRoomList({{"t", "b@x", "b"}, {"t", "a@x", "A"}});
    EXPECT_EQ(Names(Store()->roomList), (std::vector<std::string>{"A", "b"}));
    // A new list replaces the old one; nothing from the earlier call is merged in.
    Store()->SetRoomList({{"t", "z@x", "zeta"}});
    EXPECT_EQ(Names(Store()->roomList), (std::vector<std::string>{"zeta"}));
    // Comparing plain bytes would put "Charlie" before "bravo", since capitals come first.
    // Ignoring case gives ALPHA, bravo, Charlie, delta.
    Store()->SetRoomList({{"", "", "delta"}, {"", "", "Charlie"}, {"", "", "bravo"}, {"", "", "ALPHA"}});
    EXPECT_EQ(Names(Store()->roomList), (std::vector<std::string>{"ALPHA", "bravo", "Charlie", "delta"}));
}

TEST_F(RecordsTest, CreatedRoomIsAddedOnceAndUpdated)
{
    Store()->SetRoomList({{"", "m@x", "Main"}, {"", "z@x", "Zoo"}});
    Store()->SetStringValue(K::Key_NewCreatedRoomName, L"New");
    // The argument is the new room's email, while its name comes from the stored
    // Key_NewCreatedRoomName. The same email again, or an empty one, adds nothing.
    Store()->AddCreatedRoomToList("n@x");
    Store()->AddCreatedRoomToList("n@x");
    Store()->AddCreatedRoomToList("");
    // The new room lands between the other two, so the list is put in order again after the
    // insertion.
    ASSERT_EQ(Names(Store()->roomList), (std::vector<std::string>{"Main", "New", "Zoo"}));
    EXPECT_EQ(Store()->roomList[1].roomText, "New");

    Store()->SetStringValue(K::Key_NewCreatedRoomEmail, L"n@x");
    Store()->SetStringValue(K::Key_NewCreatedRoomName, L"Alpha");
    // The room to change is found by the stored email. An empty argument makes the room text
    // follow the new name, and the renamed room moves from place 1 to place 0.
    Store()->UpdateCreatedRoomInfo("");
    ASSERT_EQ(Names(Store()->roomList), (std::vector<std::string>{"Alpha", "Main", "Zoo"}));
    EXPECT_EQ(Store()->roomList[0].roomText, "Alpha");
    Store()->UpdateCreatedRoomInfo("calendar");
    EXPECT_EQ(Store()->roomList[0].roomText, "calendar");

    // An email that matches no room leaves the list alone.
    Store()->SetStringValue(K::Key_NewCreatedRoomEmail, L"unknown@x");
    Store()->UpdateCreatedRoomInfo("other");
    EXPECT_EQ(Store()->roomList[0].roomText, "calendar");
}

TEST_F(RecordsTest, RoomDisplayNamePrefersTheAccountName)
{
    EXPECT_TRUE(Store()->GetRoomDisplayName().empty());
    // The room's own name only fills in while no name has been set through SetRoomName.
    Store()->roomInfo.roomName = "From room";
    EXPECT_EQ(Store()->GetRoomDisplayName(), "From room");
    Store()->SetRoomName("From account");
    EXPECT_EQ(Store()->GetRoomDisplayName(), "From account");
}

TEST_F(RecordsTest, RoomInfoChangeComparesOnlyItsNamedFields)
{
    RoomInfo info;
    info.roomName = "R";
    info.roomVersion = "1.0";
    Store()->SetRoomInfo(info);
    RoomInfo next = info;
    // These three fields differ from the stored record and still do not count as a change.
    next.roomVersion = "2.0";
    next.roomText4 = "x";
    next.text = "y";
    EXPECT_FALSE(Store()->IsRoomInfoChanged(next));
    next.flag1 = true;
    EXPECT_TRUE(Store()->IsRoomInfoChanged(next));
    // Starts again from the stored record, so roomState is the only difference and must count by
    // itself.
    next = info;
    next.roomState = 3;
    EXPECT_TRUE(Store()->IsRoomInfoChanged(next));
}

TEST_F(RecordsTest, LinkClosedEmptiesTheConnectionTexts)
{
    // Nearly every text is different, so clearing the wrong field would show up in the checks
    // below.
    Store()->roomInfo = RoomInfo{1, "t0", "name", "t2", "t3", "t4", "v", true, true, "t"};
    Store()->ClearRoomConnectionTexts();
    EXPECT_TRUE(Store()->roomInfo.roomText2.empty());
    EXPECT_TRUE(Store()->roomInfo.roomText3.empty());
    EXPECT_TRUE(Store()->roomInfo.roomVersion.empty());
    EXPECT_EQ(Store()->roomInfo.roomName, "name");
    EXPECT_EQ(Store()->roomInfo.roomText4, "t4");
}

TEST_F(RecordsTest, SignOutResetsTheNamedFields)
{
    LoginInfo info;
    info.text2 = "kept";
    info.text3 = "gone";
    info.roomAppAddress = "addr";
    info.refreshToken = "tok";
    info.roomName = "R";
    info.panelOnly = true;
    info.controllerOnly = true;
    info.switch1 = true;
    // This switch and the next start as false because the reset is expected to turn them on. A
    // reset that merely zeroed the record would fail here.
    info.ultrasonicDisabled = false;
    info.disableCallHistory = false;
    info.scheduleWindowFlags = 5;
    info.callInNumbers.push_back({});
    info.sharingKey = "key";
    info.roomLockPasscode = "482913";
    Store()->SetLoginInfo(info);
    Store()->ResetLoginInfo();
    const LoginInfo& out = Store()->loginInfo;
    // This text survives the sign-out although its neighbour text3 is emptied, so the reset must
    // go field by field and not assign a new LoginInfo.
    EXPECT_EQ(out.text2, "kept");
    EXPECT_TRUE(out.text3.empty());
    EXPECT_TRUE(out.roomAppAddress.empty());
    EXPECT_TRUE(out.refreshToken.empty());
    EXPECT_TRUE(out.roomName.empty());
    EXPECT_TRUE(out.sharingKey.empty());
    EXPECT_TRUE(out.roomLockPasscode.empty()) << "the next account is not locked by this room";
    EXPECT_TRUE(out.callInNumbers.empty());
    EXPECT_TRUE(out.panelOnly) << "a panel stays a panel";
    EXPECT_FALSE(out.controllerOnly);
    EXPECT_FALSE(out.switch1);
    EXPECT_TRUE(out.ultrasonicDisabled);
    EXPECT_TRUE(out.disableCallHistory);
    // The test never sets this flag; it is expected to be on once the record has been reset.
    EXPECT_TRUE(out.signedOutFlag);
    EXPECT_EQ(out.scheduleWindowFlags, 0);
}

// Merges by presence: a field is copied only if its entry in the present array is set, and the
// schedule window then gets the merged record, not the raw settings.
TEST_F(RecordsTest, ScheduleWindowTakesPresentFieldsIntoTheSignInRecord)
{
    Store()->loginInfo.scheduleWindowStart = 111;
    WebSettingsInfo web;
    web.scheduleWindowStart = 8 * 3600 * 1000;
    // The value is 4,294,967,296 + 64,800,000. The sign-in record keeps all of it, while the
    // window returns 64,800,000, which is 18 hours in milliseconds.
    web.scheduleWindowEnd = (int64_t(1) << 32) + 18 * 3600 * 1000; // the window keeps the low 32 bits
    web.scheduleWindowFlags = 5;
    web.scheduleWindowWeekdays = 0x3e;
    // Entries 20 and 22 cover the end and the weekdays. The start and the flags are filled in
    // above but not marked present, so they must not be taken over.
    web.present[20] = true;
    web.present[22] = true;
    Store()->SetScheduleWindowSettings(web);
    EXPECT_EQ(Store()->loginInfo.scheduleWindowStart, 111) << "absent fields keep their earlier value";
    EXPECT_EQ(Store()->loginInfo.scheduleWindowEnd, web.scheduleWindowEnd);
    // The 5 in the settings is ignored because its field is not marked present.
    EXPECT_EQ(Store()->loginInfo.scheduleWindowFlags, 0);
    EXPECT_EQ(Store()->loginInfo.scheduleWindowWeekdays, 0x3e);
    // The window takes the record's values: the present ones just copied, the kept ones for the rest.
    const ScheduleWindow* window = ScheduleWindow::GetInstance();
    EXPECT_EQ(window->GetStart(), 111);
    EXPECT_EQ(window->GetEnd(), 18 * 3600 * 1000);
    EXPECT_EQ(window->GetWeekdayMask(), 0x3e);
    EXPECT_EQ(window->GetFlags(), 0);
}

// ----- Meetings -----------------------------------------------------------------------------

TEST_F(RecordsTest, MeetingInfoRemembersTheLastMeetingNumber)
{
    MeetingInfo info;
    info.meetingNumber = "123456789";
    Store()->SetMeetingInfo(info);
    // Storing a meeting also writes its number under this key, outside the meeting record.
    EXPECT_EQ(Store()->GetStringValue(K::Key_LastMeetingNumber), L"123456789");
    EXPECT_EQ(Store()->GetMeetingInfo().meetingNumber, "123456789");
}

// The reset is selective: the call-in country, the options and text8 stay, while the number, the
// flags, the call-in list and the scheduled meeting are cleared.
TEST_F(RecordsTest, MeetingResetKeepsOptionsAndCallInCountry)
{
    MeetingInfo info;
    info.text0 = "t";
    info.meetingNumber = "1";
    info.callInCountryId = "49";
    info.meetingFlags = {1, 1, 1, 1, 1};
    info.meetingOptions = {1, 2, 3, 4, 5, 6};
    info.meetingCallInNumbers.push_back({});
    info.scheduledMeeting.topic = "Standup";
    info.text8 = "after";
    Store()->SetMeetingInfo(info);
    Store()->SetStringValue(K::Key_RecordingNotificationEmail, L"rec@x");
    Store()->ResetMeetingInfo();
    const MeetingInfo& m = Store()->meetingInfo;
    EXPECT_TRUE(m.text0.empty());
    EXPECT_TRUE(m.meetingNumber.empty());
    EXPECT_TRUE(m.meetingCallInNumbers.empty());
    EXPECT_TRUE(m.scheduledMeeting.topic.empty());
    EXPECT_EQ(m.meetingFlags, (std::array<uint8_t, 5>{}));
    EXPECT_EQ(m.callInCountryId, "49");
    EXPECT_EQ(m.meetingOptions, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m.text8, "after");
    // The reset reaches beyond the record and also empties this separately stored text.
    EXPECT_TRUE(Store()->GetStringValue(K::Key_RecordingNotificationEmail).IsEmpty());
}

TEST_F(RecordsTest, MeetingCapabilityFlags)
{
    struct Case {
        uint8_t capability27;
        int32_t option4;
        uint8_t ownPermission;
        bool allowed;
    };
    // The own permission allows it even with capability 27 clear, as in the second row. Without
    // it, the rows that pass have capability 27 set and option 4 at 1 or -1; a 2 refuses.
    const Case cases[] = {{0, 1, 0, false}, {0, 0, 1, true}, {1, 1, 0, true},
                          {1, 2, 0, false}, {1, 0, 1, true}, {1, -1, 0, true}};
    for (const Case& c : cases) {
        MeetingCapabilityBlock block{};
        block[27] = c.capability27;
        Store()->SetMeetingCapabilities(block);
        Store()->meetingInfo.meetingOptions[4] = c.option4;
        Store()->meetingInfo.meetingFlags[2] = c.ownPermission;
        EXPECT_EQ(Store()->TestMeetingCapabilityFlags(), c.allowed)
            << int(c.capability27) << " " << c.option4 << " " << int(c.ownPermission);
    }
    // Index 28 lies just past the 28 bytes that SetMeetingCapabilities copies.
    EXPECT_EQ(Store()->meetingCapabilities[28], 0) << "the event's 28 bytes leave the last one alone";
}

TEST_F(RecordsTest, SharingStatusChangeAndReset)
{
    SharingStatus status;
    status.wifiName = "net";
    status.airplayStatus = 2;
    Store()->SetSharingStatus(status);
    EXPECT_FALSE(Store()->IsSharingStatusChanged(status));
    // Differs from the stored status in one flag only, which must be enough to count as a change.
    SharingStatus other = status;
    other.isBlackMagicSharing = true;
    EXPECT_TRUE(Store()->IsSharingStatusChanged(other));
    Store()->ResetSharingStatus();
    EXPECT_TRUE(Store()->sharingStatus.wifiName.empty());
    EXPECT_EQ(Store()->sharingStatus.airplayStatus, 0);
}

// Fills in just the topic, which names the row in the results, and the end time, which decides
// whether it stays.
MeetingItem Meeting(const std::string& topic, const std::string& end)
{
    MeetingItem item;
    item.topic = topic;
    item.endTime = end;
    return item;
}

TEST_F(RecordsTest, UpcomingMeetingsDropOnlyThoseThatEnded)
{
    // 2024-05-06 10:00:00 UTC, the room at UTC+2: a time without a zone is the room's local time,
    // as the date texts read it, so 11:59:59 there has ended and 12:00:01 has not.
    qbt::ManualClock clock;
    // In this notation the sign is reversed: the offset is what is added to local time to reach
    // UTC, so EET-2 means two hours ahead of UTC.
    clock.SetTimeZone("EET-2");
    const int64_t now = 1714989600;
    // A meeting is dropped only when its end lies before now. 12:30 at +02:00 is 10:30 UTC and
    // stays; 06:00 at -04:00 is exactly 10:00 UTC and stays too; 11:59:59 at +02:00 is 09:59:59
    // UTC and goes. A missing end counts as not ended, but an end that cannot be read, has month
    // 13 or carries trailing text drops the meeting.
    Store()->SetMeetingList(
        {Meeting("noEnd", ""), Meeting("endsNow", "2024-05-06T10:00:00Z"),
         Meeting("endedSecondAgo", "2024-05-06T09:59:59Z"), Meeting("offsetLater", "2024-05-06T12:30:00+02:00"),
         Meeting("offsetEnded", "2024-05-06T11:59:59+02:00"), Meeting("negativeOffset", "2024-05-06T06:00:00-04:00"),
         Meeting("fraction", "2024-05-06T10:00:00.500Z"), Meeting("noZoneIsLocal", "2024-05-06T12:00:01"),
         Meeting("noZoneEndedLocally", "2024-05-06T11:59:59"), Meeting("garbage", "tomorrow"),
         Meeting("badMonth", "2024-13-01T00:00:00Z"), Meeting("trailing", "2024-05-06T11:00:00Zjunk")});
    std::vector<std::string> topics;
    for (const MeetingItem& m : Store()->GetUpcomingMeetingListAt(now))
        topics.push_back(m.topic);
    EXPECT_EQ(topics, (std::vector<std::string>{"noEnd", "endsNow", "offsetLater", "negativeOffset", "fraction",
                                                "noZoneIsLocal"}));
    // The filtered result is also kept in the store, while the full list still holds all twelve
    // meetings, so filtering removes nothing for good.
    EXPECT_EQ(Store()->upcomingMeetingList.size(), topics.size());
    EXPECT_EQ(Store()->meetingList.size(), 12u);
}

TEST_F(RecordsTest, UpcomingMeetingsFollowTheClock)
{
    qbt::ManualClock clock;
    clock.SetWallTimeMs(int64_t(1714989600) * 1000);
    Store()->SetMeetingList({Meeting("a", "2024-05-06T10:30:00Z")});
    EXPECT_EQ(Store()->GetUpcomingMeetingList().size(), 1u);
    // Thirty minutes lead exactly to the end time of 10:30:00, when the meeting still counts as
    // upcoming; one second later it is gone.
    clock.AdvanceMs(30 * 60 * 1000);
    EXPECT_EQ(Store()->GetUpcomingMeetingList().size(), 1u);
    clock.AdvanceMs(1000);
    EXPECT_TRUE(Store()->GetUpcomingMeetingList().empty());
}

TEST_F(RecordsTest, NewShareContent)
{
    PinUserItem pin;
    pin.userId = 4096;
    pin.isPinned = true;
    QBTPinUserManager::GetInstance()->SetPinnedUser(pin);
    Store()->shareSourceState = true;
    Store()->shareSourceList = {1};
    EXPECT_FALSE(Store()->HasNewShareContent()) << "one share source";
    Store()->shareSourceList = {1, 2};
    EXPECT_TRUE(Store()->HasNewShareContent());
    // Setting this flag silences the answer while the sources stay the same, and clearing it
    // brings the answer back.
    Store()->SetBoolValue(true, K::Key_NewShareContentCheckFlag);
    EXPECT_FALSE(Store()->HasNewShareContent());
    Store()->SetBoolValue(false, K::Key_NewShareContentCheckFlag);
    EXPECT_TRUE(Store()->HasNewShareContent());
    // The two sources are still listed and the check flag is off, so the source state alone can
    // refuse.
    Store()->shareSourceState = false;
    EXPECT_FALSE(Store()->HasNewShareContent());
}

TEST_F(RecordsTest, FarEndRequestUpdatesAKnownParticipant)
{
    // The participant map is keyed by the user id without its low ten bits: (7 << 10) | 3 is 7171,
    // and 7171 >> 10 is 7, the key used below.
    const int userId = (7 << 10) | 3;
    ParticipantRecord known;
    known.userId = userId;
    known.userName = "Ada";
    known.isHost = true;
    QBTParticipantsUtil::GetInstance()->participantMap[7] = known;

    FarEndCameraRequest request;
    request.requestType = 5;
    request.userId = userId;
    // The ones must arrive as hasVideo, isVideoOn and canBeCameraControlled in the stored
    // participant.
    request.participantFlags = {1, 0, 1, 0, 1};
    Store()->SetFarEndCameraRequest(request);
    const ParticipantRecord& updated = QBTParticipantsUtil::GetInstance()->participantMap[7];
    EXPECT_TRUE(updated.hasVideo);
    EXPECT_TRUE(updated.isVideoOn);
    EXPECT_TRUE(updated.canBeCameraControlled);
    // The flags are merged into the existing record, so the name and the host mark must survive.
    EXPECT_EQ(updated.userName, "Ada");
    EXPECT_TRUE(updated.isHost);
    // One request posts exactly one notification, even though several flags changed.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 118u);
    EXPECT_EQ(posted[0].a, 4);
    EXPECT_EQ(Store()->farEndCameraRequest.requestType, 5);
}

TEST_F(RecordsTest, FarEndRequestOfType3Or4OnlyStores)
{
    // Types 3 and 4 are kept as the current request but stop there: no participant is touched and
    // nothing is posted.
    for (int type : {3, 4}) {
        FarEndCameraRequest request;
        request.requestType = type;
        request.userId = 1 << 10;
        Store()->SetFarEndCameraRequest(request);
        EXPECT_EQ(Store()->farEndCameraRequest.requestType, type);
    }
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(QBTParticipantsUtil::GetInstance()->participantMap.empty());
}

TEST_F(RecordsTest, FlagsForAnUnknownUserAddNoParticipant)
{
    // The key would be 99, which is not in the map. The lookup must not use the map's operator[],
    // since that would insert an empty participant for the unknown user.
    Store()->UpdateParticipantFlags(99 << 10, {1, 1, 1, 1, 1});
    EXPECT_TRUE(QBTParticipantsUtil::GetInstance()->participantMap.empty());
    EXPECT_TRUE(posted.empty());
}

} // namespace
