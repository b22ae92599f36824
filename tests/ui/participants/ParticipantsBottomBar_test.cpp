// The participants dialog's bottom bar by the room's role and what the meeting offers: a host or
// co-host gets Mute All, Unmute All and More (when the more menu has an entry) or Lock; any other
// room up to three buttons with the spacers that centre them, and never More or Lock.
#include "PeopleFixture.h"

#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "ui/pages/controls/participants/InMeetingParticipants.h"

#include <algorithm>
#include <set>

namespace {

enum class BottomBarRole {
    Host,
    CoHost,
    Attendee
};

// One row of the table: the role and switches to set up, and the bar that must result. Rows are
// filled by position, so reordering the fields would silently change the meaning of the flags.
struct BottomBarCase {
    // Printed with a failure to tell which row it was.
    const char* what;
    BottomBarRole role;
    bool muteOnEntry; // capability byte 7
    bool claimHost;   // capability byte 8
    bool hideSelf;    // the room can hide its own video
    bool audioState;  // the meeting reports its show-audio-participants state
    bool optionC;     // the meeting's option C
    bool raisedHand;  // somebody has a hand up
    bool joinOnly;    // the room only joined
    // The complete expectation: a listed control that shows up without being named here fails the
    // row, and an empty set means that none of them may show.
    std::set<std::wstring> shown;
};

// The controls that are looked up after each opening. One that isn't listed here goes unnoticed
// even if it shows, so a new button or spacer belongs in this array as well as in the constants
// below.
const wchar_t* const kParticipantsBottomBarNames[] = {
    L"InMeeting_Participants_MuteAll_Button",
    L"InMeeting_Participants_UnmuteAll_Button",
    L"InMeeting_Participants_More_Button",
    L"InMeeting_Participants_LockMeeting_Button",
    L"InMeeting_Participants_ClaimHost_Button",
    L"InMeeting_Participants_ShowHideSelf_Button",
    L"InMeeting_Participants_ShowAudioParticipant_Button",
    L"InMeeting_Participants_BottomBar_LeftControl",
    L"InMeeting_Participants_BottomBar_RightControl",
    L"InMeeting_Participants_BottomBar_LeftStarControl",
    L"InMeeting_Participants_BottomBar_RightStarControl",
    L"InMeeting_Participants_BottomBar_FirstStarControl",
    L"InMeeting_Participants_BottomBar_SecondStarControl",
};

// Short names for the table's rows. The spelling must match the array above, or a row would expect
// a name that is never collected.
const std::wstring kBarMute = L"InMeeting_Participants_MuteAll_Button";
const std::wstring kBarUnmute = L"InMeeting_Participants_UnmuteAll_Button";
const std::wstring kBarMore = L"InMeeting_Participants_More_Button";
const std::wstring kBarLock = L"InMeeting_Participants_LockMeeting_Button";
const std::wstring kBarClaim = L"InMeeting_Participants_ClaimHost_Button";
const std::wstring kBarSelf = L"InMeeting_Participants_ShowHideSelf_Button";
const std::wstring kBarAudio = L"InMeeting_Participants_ShowAudioParticipant_Button";
const std::wstring kBarLeft = L"InMeeting_Participants_BottomBar_LeftControl";
const std::wstring kBarRight = L"InMeeting_Participants_BottomBar_RightControl";
const std::wstring kBarLeftStar = L"InMeeting_Participants_BottomBar_LeftStarControl";
const std::wstring kBarRightStar = L"InMeeting_Participants_BottomBar_RightStarControl";
const std::wstring kBarFirstStar = L"InMeeting_Participants_BottomBar_FirstStarControl";
const std::wstring kBarSecondStar = L"InMeeting_Participants_BottomBar_SecondStarControl";

// What the host and co-host rows have in common; More or Lock is added per row. It must stay below
// the name constants and above the table, since objects in one source file are initialised in the
// order they are defined.
const std::set<std::wstring> kHostBar = {kBarMute, kBarUnmute, kBarLeft, kBarRight, kBarFirstStar, kBarSecondStar};

// Works on a copy, so the shared set stays the same for the next row.
std::set<std::wstring> HostBarWith(const std::wstring& moreOrLock)
{
    std::set<std::wstring> shown = kHostBar;
    shown.insert(moreOrLock);
    return shown;
}

// The seven flags follow the struct: mute on entry, claim host, hide self, audio state, option C,
// raised hand, join only. Claim host alone gives a co-host More but leaves a host with Lock. For
// an attendee the spacers change with the number of buttons: one button sits between the left and
// right star controls, two add the second star between them, and three use the plain left and
// right controls with the first and second star.
const BottomBarCase kBottomBarCases[] = {
    {"host, nothing for the more menu", BottomBarRole::Host, false, false, false, false, false, false, false,
     HostBarWith(kBarLock)},
    {"host, mute on entry", BottomBarRole::Host, true, false, false, false, false, false, false, HostBarWith(kBarMore)},
    {"host, hide self", BottomBarRole::Host, false, false, true, false, false, false, false, HostBarWith(kBarMore)},
    {"host, audio participants", BottomBarRole::Host, false, false, false, true, false, false, false,
     HostBarWith(kBarMore)},
    {"host, option C", BottomBarRole::Host, false, false, false, false, true, false, false, HostBarWith(kBarMore)},
    {"host, a raised hand", BottomBarRole::Host, false, false, false, false, false, true, false, HostBarWith(kBarMore)},
    {"host, claim host counts for a co-host only", BottomBarRole::Host, false, true, false, false, false, false, false,
     HostBarWith(kBarLock)},
    {"co-host, claim host", BottomBarRole::CoHost, false, true, false, false, false, false, false,
     HostBarWith(kBarMore)},
    {"co-host, nothing", BottomBarRole::CoHost, false, false, false, false, false, false, false, HostBarWith(kBarLock)},
    {"attendee, nothing", BottomBarRole::Attendee, false, false, false, false, false, false, false, {}},
    {"attendee, claim host",
     BottomBarRole::Attendee,
     false,
     true,
     false,
     false,
     false,
     false,
     false,
     {kBarClaim, kBarLeftStar, kBarRightStar}},
    {"attendee, claim host and hide self",
     BottomBarRole::Attendee,
     false,
     true,
     true,
     false,
     false,
     false,
     false,
     {kBarClaim, kBarLeftStar, kBarSelf, kBarSecondStar, kBarRightStar}},
    {"attendee, all three",
     BottomBarRole::Attendee,
     false,
     true,
     true,
     true,
     false,
     false,
     false,
     {kBarClaim, kBarSelf, kBarSecondStar, kBarAudio, kBarFirstStar, kBarLeft, kBarRight}},
    {"attendee, only host entries", BottomBarRole::Attendee, true, false, false, false, true, true, false, {}},
    {"attendee, claim host while only joined",
     BottomBarRole::Attendee,
     false,
     true,
     false,
     false,
     false,
     false,
     true,
     {}},
};

class ParticipantsBottomBar : public PeopleAppTest {
protected:
    // Puts the room into one row's state. Every switch is written whether on or off, because all
    // rows share one meeting and a value left from the row before would spoil the next.
    void Apply(const BottomBarCase& c)
    {
        for (ParticipantRecord record : Room().MeetingPeople()) {
            if (record.userId == kRoom) {
                // Both flags are set from the same role, so at most one is true, and an attendee
                // row clears the two of them.
                record.isHost = c.role == BottomBarRole::Host;
                record.isCoHost = c.role == BottomBarRole::CoHost;
                Room().PersonChanges(record);
            } else if (record.userId == kSam) {
                // The raised hand belongs to another participant, not to the room itself.
                record.isHandRaised = c.raisedHand ? 1 : 0;
                record.isHandRaiseVisible = record.isHandRaised;
                Room().PersonChanges(record);
            }
        }
        // The role and hand changes go through the simulated room and need pumps to reach the app,
        // whereas the values below are written straight into the app's own objects.
        RunPumps(6);
        QBTAppData* store = Store();
        store->meetingCapabilities[7] = c.muteOnEntry ? 1 : 0;
        store->meetingCapabilities[8] = c.claimHost ? 1 : 0;
        store->SetBoolValue(c.hideSelf, QBTKeyConstants::Key_SupportHideSelfVideoInMeeting);
        store->SetBoolValue(c.joinOnly, QBTKeyConstants::Key_IsJoinOnlyMode);
        // 0 stands for a state the meeting has reported and -1 for none, so this is not a plain
        // on/off value. Both fields sit on a singleton and keep their values until the next row
        // writes them.
        QBTParticipantsUtil::GetInstance()->showAudioParticipantsState = c.audioState ? 0 : -1;
        QBTParticipantsUtil::GetInstance()->participantsOption = c.optionC;
    }
    // Collects the listed names that Find can locate at this moment, so it has to run after the
    // dialog has been opened for the row.
    [[nodiscard]] std::set<std::wstring> ShownBar() const
    {
        std::set<std::wstring> shown;
        for (const wchar_t* name : kParticipantsBottomBarNames) {
            if (Find(name))
                shown.insert(name);
        }
        return shown;
    }
};

// Makes a failure readable as text. A set is sorted, so equal sets give equal strings whatever
// order they were written in. Copying character by character is enough because the control names
// are plain ASCII.
std::string BottomBarNames(const std::set<std::wstring>& names)
{
    std::string text;
    for (const std::wstring& n : names)
        text += std::string(n.begin(), n.end()) + " ";
    return text;
}

TEST_F(ParticipantsBottomBar, FollowsTheRoleAndTheMoreMenusEntries)
{
    ASSERT_TRUE(JoinMeeting());
    for (const BottomBarCase& c : kBottomBarCases) {
        // The dialog from the previous row is closed before the state changes, so each row checks
        // a bar built by a new opening. In the first row there may be no dialog yet, hence the
        // null test.
        if (Dialog() && Dialog()->IsVisible()) {
            ASSERT_TRUE(Tap(L"InMeeting_Participants_Done_Button")) << c.what;
        }
        RunPumps(2);
        Apply(c);
        // Without a dialog the rest makes no sense, so this ends the test, while a wrong bar below
        // is reported and the remaining rows still run.
        ASSERT_NE(OpenParticipants(), nullptr) << c.what;
        EXPECT_EQ(BottomBarNames(ShownBar()), BottomBarNames(c.shown)) << c.what;
    }
}

} // namespace
