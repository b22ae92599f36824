// The rules of the participant list read apart from its windows: what the action menu offers by
// role and record and in which order, where the menus stand at the window's edges, the rows'
// role texts, bubble colours and name widths, the feedback texts and the serial device split.
#include <gtest/gtest.h>

#include "qbt_sdk/QBTParticipantFlags.h"
#include "ui/pages/controls/camera/CameraAdvancedSettingDialog.h"
#include "ui/pages/controls/feedback/FeedbackMainDialog.h"
#include "ui/pages/controls/participants/ParticipantsItem.h"
#include "ui/pages/controls/participants/ParticipantsMenus.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

namespace flags = qbt_sdk::participant;

// Builds a participant with audio, running video and permissive flags already set, so a case that
// takes something away shows the effect of that change alone. The host, co-host and raised-hand
// marks keep the record's defaults.
ParticipantRecord Person(int32_t userId)
{
    ParticipantRecord r;
    r.userId = userId;
    r.userName = "Someone";
    r.audioType = 1;
    r.hasVideo = true;
    r.isVideoOn = true;
    r.flag81 = true; // can stop video
    r.flag83 = true; // can be asked to start it
    flags::SetRoles(r, true, true, true);
    return r;
}

// The baseline the menu tests start from: the room is host with id 2048, looking at the given
// target. Five displayed people is above the spotlight limit, which the table places between two
// and three. Both meeting capabilities and the first waiting room flag are on, so a case only has
// to switch off what it is about.
UserMenuState HostLooksAt(const ParticipantRecord& target)
{
    UserMenuState s;
    s.me = Person(2048);
    s.me.isMyself = true;
    s.me.isHost = true;
    s.target = target;
    s.pinAndSpotlight = true;
    s.keypadCapability = true;
    s.waitingRoomFlag1 = true;
    // A user id of -1 marks a screen that shows no pinned person. Two such entries match the two
    // screens set below, which is why the plain menu has Pin and no Unpin.
    PinUserItem free;
    free.canControlCamera = true;
    free.userId = -1;
    s.pins = {free, free};
    s.screens = 2;
    s.displayedCount = 5;
    return s;
}

// Looks only for presence. It says nothing of order or duplicates, so tests that care about order
// compare the whole vector instead.
bool Offers(const std::vector<int>& actions, int action)
{
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// Comparing the full vector makes a missing, additional or moved entry fail. Someone who adds a
// menu action that a host gets for a plain participant has to place it in this list too.
TEST(UserMenuActions, AHostLookingAtAPlainParticipantGetsTheWholeMenuInOrder)
{
    const std::vector<int> actions = BuildUserMenuActions(HostLooksAt(Person(4096)));
    const std::vector<int> expected = {kActMute,     kActStopVideo,  kActPin,           kActSpotlight, kActSetUserFlag,
                                       kActMakeHost, kActMakeCoHost, kActToWaitingRoom, kActRemove};
    EXPECT_EQ(actions, expected);
}

// One row of the table below: a change applied to the baseline, the action to look for and whether
// it should be there. The change is a std::function so that a row can hold either a lambda or one
// of the named role helpers. The text is used only as the failure message.
struct OfferCase {
    const char* what;
    std::function<void(UserMenuState&)> change;
    int action;
    bool offered;
};

class UserMenuOffers : public ::testing::TestWithParam<OfferCase> {};

TEST_P(UserMenuOffers, FollowTheRoleAndTheRecord)
{
    // The state is built anew for each row, so a change made by one row cannot reach another.
    UserMenuState state = HostLooksAt(Person(4096));
    GetParam().change(state);
    EXPECT_EQ(Offers(BuildUserMenuActions(state), GetParam().action), GetParam().offered) << GetParam().what;
}

// Both marks are written because the baseline sets the host one. Setting co-host alone would leave
// the room with both roles, and the rows that expect host-only items to vanish would no longer
// test a co-host.
void CoHost(UserMenuState& s)
{
    s.me.isHost = false;
    s.me.isCoHost = true;
}
void Attendee(UserMenuState& s)
{
    s.me.isHost = false;
    s.me.isCoHost = false;
}

// Each row changes one aspect of the baseline and checks one action, leaving the rest of the menu
// unchecked. Limits are held from both sides: with two displayed people there is no spotlight,
// with three there is. The spotlight row uses id 4097 against a target of 4096 and still wants the
// remove item, so a plain equality test of the two ids would break it.
INSTANTIATE_TEST_SUITE_P(
    Table, UserMenuOffers,
    ::testing::Values(
        OfferCase{"muted participant: unmute", [](UserMenuState& s) { s.target.isAudioMuted = 1; }, kActUnmute, true},
        OfferCase{"no audio: no mute", [](UserMenuState& s) { s.target.audioType = 0; }, kActMute, false},
        OfferCase{"attendee never mutes others", Attendee, kActMute, false},
        OfferCase{"attendee raises its own hand",
                  [](UserMenuState& s) {
                      // The role has to be dropped before the copy, since the target takes over
                      // the marks that the room's own record holds at that moment. In the other
                      // order the target would still be marked as host.
                      Attendee(s);
                      s.target = s.me;
                  },
                  kActRaiseHand, true},
        OfferCase{"a host lowers a raised hand", [](UserMenuState& s) { s.target.isHandRaised = 1; }, kActLowerHand,
                  true},
        OfferCase{"co-host: no make host", CoHost, kActMakeHost, false},
        OfferCase{"co-host: no co-host item", CoHost, kActMakeCoHost, false},
        OfferCase{"co-host still removes", CoHost, kActRemove, true},
        OfferCase{"host is never removed", [](UserMenuState& s) { s.target.isHost = true; }, kActRemove, false},
        OfferCase{"a co-host is not put in the waiting room", [](UserMenuState& s) { s.target.isCoHost = true; },
                  kActToWaitingRoom, false},
        OfferCase{"a co-host target: withdraw", [](UserMenuState& s) { s.target.isCoHost = true; }, kActWithdrawCoHost,
                  true},
        OfferCase{"video off: ask to start", [](UserMenuState& s) { s.target.isVideoOn = false; }, kActAskStartVideo,
                  true},
        OfferCase{"video off: no pin", [](UserMenuState& s) { s.target.isVideoOn = false; }, kActPin, false},
        OfferCase{"two displayed: no spotlight", [](UserMenuState& s) { s.displayedCount = 2; }, kActSpotlight, false},
        OfferCase{"three displayed: spotlight", [](UserMenuState& s) { s.displayedCount = 3; }, kActSpotlight, true},
        OfferCase{"spotlighted: remove spotlight", [](UserMenuState& s) { s.spotlightedUserId = 4097; },
                  kActRemoveSpotlight, true},
        OfferCase{"room system: key pad", [](UserMenuState& s) { flags::SetKind(s.target, flags::kKindRoomSystem); },
                  kActKeypad, true},
        OfferCase{"room system: no make host",
                  [](UserMenuState& s) { flags::SetKind(s.target, flags::kKindRoomSystem); }, kActMakeHost, false},
        OfferCase{"no key-tone capability: no key pad",
                  [](UserMenuState& s) {
                      // The target must be a room system first. A plain participant has no key pad
                      // item even with the capability on, so without this line the row would pass
                      // whatever the capability did.
                      flags::SetKind(s.target, flags::kKindRoomSystem);
                      s.keypadCapability = false;
                  },
                  kActKeypad, false},
        OfferCase{"no waiting room: not put there", [](UserMenuState& s) { s.waitingRoomFlag1 = false; },
                  kActToWaitingRoom, false},
        OfferCase{"may ask for camera control", [](UserMenuState& s) { s.target.canBeCameraControlled = true; },
                  kActRequestCamera, true},
        OfferCase{"granted camera: control it",
                  [](UserMenuState& s) { flags::SetCameraGrant(s.target, true, true, true, true); }, kActControlCamera,
                  true}));

// Both halves use the same pins, one holding the target and one free, and differ only in the
// number of screens. With one screen the free second entry must not bring Pin back beside Unpin;
// with two screens the target can be unpinned from one and pinned to the other, so both are
// offered.
TEST(UserMenuActions, OneScreenNeverOffersPinAndUnpinTogether)
{
    UserMenuState state = HostLooksAt(Person(4096));
    state.screens = 1;
    PinUserItem pinned;
    pinned.canControlCamera = true;
    pinned.userId = 4096;
    PinUserItem free;
    free.canControlCamera = true;
    free.userId = -1;
    state.pins = {pinned, free};
    std::vector<int> actions = BuildUserMenuActions(state);
    EXPECT_TRUE(Offers(actions, kActUnpin));
    EXPECT_FALSE(Offers(actions, kActPin));
    state.screens = 2;
    actions = BuildUserMenuActions(state);
    EXPECT_TRUE(Offers(actions, kActUnpin));
    EXPECT_TRUE(Offers(actions, kActPin));
}

TEST(UserMenuActions, NoRealRoomOrParticipantGivesNoMenu)
{
    UserMenuState state = HostLooksAt(Person(4096));
    // The target is still the valid 4096 here, so the empty menu comes from the room's own id
    // alone.
    state.me.userId = 1000;
    EXPECT_TRUE(BuildUserMenuActions(state).empty());
    // Building the state again restores the own id to 2048, which leaves the target's id of 0 as
    // the only reason for the empty menu.
    state = HostLooksAt(Person(0));
    EXPECT_TRUE(BuildUserMenuActions(state).empty());
}

TEST(UserMenuActions, TheWaitingRoomTextFollowsTheMeetingsFlag)
{
    UserMenuState state = HostLooksAt(Person(4096));
    EXPECT_EQ(UserActionText(kActToWaitingRoom, state), 2714u);
    // Both flags are switched so that just the second one is set. Which text wins when both are
    // set is not pinned here.
    state.waitingRoomFlag1 = false;
    state.waitingRoomFlag2 = true;
    EXPECT_EQ(UserActionText(kActToWaitingRoom, state), 2756u);
}

TEST(MenuPlacement, TheActionMenuStaysInsideTheWindow)
{
    const RECT window{0, 0, 1920, 1080};
    const SIZE menu{300, 400};
    MenuPlacement place = PlaceUserMenu(POINT{800, 500}, menu, window);
    EXPECT_EQ(place.left, 791);
    // Half the menu's height above the anchor and 6 down: 500 - 200 + 6 = 306. The arrow offset is
    // counted from the menu's top, so it is 500 - 306 = 194.
    EXPECT_EQ(place.top, 500 - 200 + 6);
    EXPECT_EQ(place.arrowOffset, 500 - place.top);
    // Near the bottom: its bottom meets the edge, the arrow still at the anchor.
    place = PlaceUserMenu(POINT{800, 1050}, menu, window);
    // Unclamped, the top would be 1050 - 200 + 6 = 856 and the bottom 1256, past 1080. The top
    // therefore becomes 680, and the arrow offset grows to 370 to keep pointing at the anchor.
    EXPECT_EQ(place.top, 1080 - 400);
    EXPECT_EQ(place.arrowOffset, 1050 - place.top);
    // Near the top and the right.
    place = PlaceUserMenu(POINT{1800, 20}, menu, window);
    // Here 20 - 200 + 6 gives -174, so the top stops at 0. To the right, 1800 - 9 + 300 = 2091
    // passes 1920, and the menu moves to 1604, leaving a gap of 16.
    EXPECT_EQ(place.top, 0);
    EXPECT_EQ(place.left, 1920 - 300 - 16);
}

TEST(MenuPlacement, TheMoreMenuStaysInsideTheWindowAtEveryEdge)
{
    const RECT window{0, 0, 1920, 1080};
    const SIZE menu{400, 500};
    struct Case {
        POINT anchor;
    };
    // The anchors stand in the middle, near the right edge, near the left edge and near the top.
    // Centred above its anchor, the menu would reach 2100 at the right, -190 at the left and -400
    // at the top, so the last three need moving.
    for (const POINT anchor : {POINT{960, 900}, POINT{1900, 900}, POINT{10, 900}, POINT{960, 100}}) {
        const MenuPlacement place = PlaceMoreMenu(anchor, menu, window);
        EXPECT_GE(place.left, window.left) << anchor.x << "," << anchor.y;
        EXPECT_LE(place.left + menu.cx, window.right) << anchor.x << "," << anchor.y;
        EXPECT_GE(place.top, window.top) << anchor.x << "," << anchor.y;
        EXPECT_LE(place.top + menu.cy, window.bottom) << anchor.x << "," << anchor.y;
    }
    // Away from the edges it stands centred with its bottom at the anchor.
    const MenuPlacement centred = PlaceMoreMenu(POINT{960, 900}, menu, window);
    EXPECT_EQ(centred.left, 760);
    EXPECT_EQ(centred.top, 400);
}

TEST(MoreMenuActions, TheHostsItemsAndTheCoHostsClaim)
{
    MoreMenuState state;
    state.me = Person(2048);
    state.me.isHost = true;
    state.claimHostCapability = true;
    state.muteOnEntryCapability = true;
    // Zero is a reported value and gets its item, unlike the -1 used further down. The steps of
    // this test share one state, so their order matters.
    state.optionB = 0;
    state.audioParticipants = 0;
    state.supportHideSelf = true;
    state.waitingRoomFlag1 = true;
    EXPECT_EQ(BuildMoreMenuActions(state), (std::vector<int>{kMoreLock, kMoreMuteOnEntry, kMoreOptionB,
                                                             kMoreAudioParticipants, kMoreHideSelf, kMoreOptionC}));
    state.raisedHands = 2;
    state.me.isHost = false;
    state.me.isCoHost = true;
    const std::vector<int> coHost = BuildMoreMenuActions(state);
    // An assertion that ends the test, because the two lines after it index into the vector.
    ASSERT_GE(coHost.size(), 2u);
    EXPECT_EQ(coHost[0], kMoreClaimHost);
    EXPECT_EQ(coHost[1], kMoreLowerHands);
    // Raised hands and the capabilities are still set at this point, so the empty menu shows that
    // they give nothing without a role.
    state.me.isCoHost = false;
    EXPECT_TRUE(BuildMoreMenuActions(state).empty());
    // Options the room has not reported are not offered.
    state.me.isHost = true;
    state.optionB = -1;
    state.audioParticipants = -1;
    const std::vector<int> unreported = BuildMoreMenuActions(state);
    EXPECT_FALSE(Offers(unreported, kMoreOptionB));
    EXPECT_FALSE(Offers(unreported, kMoreAudioParticipants));
    state.locked = true;
    EXPECT_EQ(MoreActionText(kMoreLock, state), 2585u);
}

TEST(ParticipantRow, RoleTexts)
{
    struct Case {
        bool myself, host, coHost;
        UINT text;
    };
    // The order of the fields is myself, host, co-host. The second row fixes that host wins over
    // co-host for the room itself, and the last that a plain participant has no role text, given
    // as 0.
    for (const Case c : {Case{true, true, false, 2388}, Case{true, true, true, 2388}, Case{true, false, true, 2744},
                         Case{true, false, false, 2385}, Case{false, true, false, 2387}, Case{false, false, true, 2386},
                         Case{false, false, false, 0}}) {
        ParticipantRecord r;
        r.isMyself = c.myself;
        r.isHost = c.host;
        r.isCoHost = c.coHost;
        EXPECT_EQ(ParticipantsItem::RoleStringId(r), c.text) << c.myself << c.host << c.coHost;
    }
}

// The sum runs over the character codes of the id's decimal digits. As the code of "0" is 48, a
// multiple of 8, adding the digits themselves picks the same colour: 1 + 2 + 3 + 4 = 10, and 10
// mod 8 = 2.
TEST(ParticipantRow, BubbleColourOfAUserId)
{
    // "1234": 49 + 50 + 51 + 52 = 202, 202 mod 8 = 2.
    EXPECT_EQ(ParticipantsItem::GetAvatarColor(1234), 0xff2980b9u);
    EXPECT_EQ(ParticipantsItem::GetAvatarColor(0), 0xff27ae60u); // "0": 48 mod 8 = 0
    EXPECT_EQ(ParticipantsItem::GetAvatarColor(7), 0xffc0392bu); // "7": 55 mod 8 = 7
}

TEST(ParticipantRow, NameWidth)
{
    // A short name keeps its measured width; a long one gets what the row leaves.
    EXPECT_EQ(ParticipantsItem::FitNameWidth(1000, 300, 200), 200);
    // The limit is 1000 - 300 = 700 and is inclusive. The margin of 4 is taken off only once a
    // name is wider, so 700 stays 700 while 701 drops to 696.
    EXPECT_EQ(ParticipantsItem::FitNameWidth(1000, 300, 700), 700);
    EXPECT_EQ(ParticipantsItem::FitNameWidth(1000, 300, 701), 1000 - 300 - 4);
    EXPECT_EQ(ParticipantsItem::FitNameWidth(1000, 300, 900), 1000 - 300 - 4);
}

TEST(FeedbackTexts, RatingTexts)
{
    FeedbackRecord record;
    EXPECT_EQ(FeedbackMainDialog::BuildRatingText(record), L"NONE");
    record.rating = 1;
    EXPECT_EQ(FeedbackMainDialog::BuildRatingText(record), L"GOOD");
    record.rating = 2;
    EXPECT_EQ(FeedbackMainDialog::BuildRatingText(record), L"NOT GOOD");
    // Each position stands for a fixed number, in the order 8, 9, 10, 11, 2, 1, 12, 7. Positions 1
    // and 4, counted from 0, therefore give "9,2": the output follows position, not numeric order.
    record.reasons = FeedbackMainDialog::JoinReasons({false, true, false, false, true, false, false, false});
    EXPECT_EQ(FeedbackMainDialog::BuildRatingText(record), L"NOT GOOD|9,2");
    // The reasons from the step before are still in the record, so an unknown rating must drop
    // them as well and give an empty text.
    record.rating = 7;
    EXPECT_EQ(FeedbackMainDialog::BuildRatingText(record), L"");
    EXPECT_EQ(FeedbackMainDialog::JoinReasons({true, true, true, true, true, true, true, true}), L"8,9,10,11,2,1,12,7");
    EXPECT_EQ(FeedbackMainDialog::JoinReasons({}), L"");
}

// Leaving both parts empty is accepted, so the account is optional. Once a name is given it needs
// a domain, and a space inside the domain is refused.
TEST(FeedbackTexts, AnAccountNeedsADomainAndAValidAddress)
{
    EXPECT_TRUE(FeedbackMainDialog::IsAccountValid(L"", L""));
    EXPECT_FALSE(FeedbackMainDialog::IsAccountValid(L"pat", L""));
    EXPECT_TRUE(FeedbackMainDialog::IsAccountValid(L"pat", L"example.com"));
    EXPECT_FALSE(FeedbackMainDialog::IsAccountValid(L"pat", L"exa mple"));
}

// The port part runs from the last opening parenthesis to a closing one at the very end, so "Cam
// (left) (COM4)" keeps "(left)" with the camera. The space before the port stays on the camera
// text, and the camera text may be empty.
TEST(SerialDeviceText, SplitBeforeTheLastParenthesis)
{
    struct Case {
        const wchar_t* text;
        bool split;
        const wchar_t* camera;
        const wchar_t* port;
    };
    for (const Case c :
         {Case{L"USB Serial (COM3)", true, L"USB Serial ", L"(COM3)"},
          Case{L"Cam (left) (COM4)", true, L"Cam (left) ", L"(COM4)"}, Case{L"(COM1)", true, L"", L"(COM1)"},
          Case{L"USB Serial COM3", false, L"", L""}, Case{L"USB Serial (COM3", false, L"", L""},
          Case{L"USB Serial COM3)", false, L"", L""}, Case{L"", false, L"", L""}}) {
        std::wstring camera;
        std::wstring port;
        EXPECT_EQ(CameraAdvancedSettingComItem::SplitDeviceText(c.text, camera, port), c.split) << c.text;
        // The two output strings are compared only after a successful split; what they hold after
        // a failed one is left open.
        if (c.split) {
            EXPECT_EQ(camera, c.camera);
            EXPECT_EQ(port, c.port);
        }
    }
}

} // namespace
