/*
 * Checks the layout rules in two ways. Most tests build a MeetingLayoutState by value, starting
 * from an empty one and switching on single bytes or flags, and hand it to MeetingLayoutHelper's
 * questions, so no singleton takes part. The last test asks the helper instance instead, which
 * answers from QBTAppData and QBTPinUserManager, and shows that a change there counts from the
 * next call. In the row comments C[n] is a capability byte, V[n] a video option byte, and L1, L3
 * and L4 are the layout flags.
 */
#include "services/meetings/MeetingLayoutHelper.h"

#include "core/QBTAppData.h"
#include "services/store/participants/QBTPinUserManager.h"

#include <gtest/gtest.h>

namespace {

using S = MeetingLayoutState;

// The state comes in by value and goes out changed, so the caller's own copy stays as it was and
// these helpers can be nested.
S WithCapability(S s, std::size_t byte)
{
    s.capabilities[byte] = 1;
    return s;
}

// Only switches bytes on; options already set in the given state stay set.
S WithVideo(S s, std::initializer_list<std::size_t> bytes)
{
    for (std::size_t b : bytes)
        s.videoOptions[b] = 1;
    return s;
}

// Overwrites all three flags, so a nested call loses whatever an inner WithLayout had set.
S WithLayout(S s, bool l1, bool l3, bool l4)
{
    s.layoutFirst = l1;
    s.layoutThird = l3;
    s.layoutFourth = l4;
    return s;
}

TEST(MeetingLayoutHelperTest, DisplayChoiceAndThumbnailStyle)
{
    EXPECT_FALSE(MeetingLayoutHelper::CanChooseDisplay(S{}));
    EXPECT_TRUE(MeetingLayoutHelper::CanChooseDisplay(WithCapability(S{}, 15)));
    // L1 takes the choice away even though C[15] is set.
    EXPECT_FALSE(MeetingLayoutHelper::CanChooseDisplay(WithLayout(WithCapability(S{}, 15), true, false, false)));

    // The loop goes past both ends of the range, so that 1 and 5 are seen to fail next to 2 and 4.
    for (int status = -1; status <= 6; ++status) {
        S s;
        s.sharingStatus = status;
        EXPECT_EQ(MeetingLayoutHelper::IsThumbnailLayoutStyle(s), status >= 2 && status <= 4) << status;
    }
}

// Once L1 is set and the first flag is clear, the second flag picks the condition. Clear asks
// V[3]; set asks for C[15], or for L3 and L4 not both being on.
TEST(MeetingLayoutHelperTest, EvaluateLayoutChangeTable)
{
    struct Case {
        S state;
        bool first;
        bool second;
        bool answer;
    };
    const S l1 = WithLayout(S{}, true, false, false);
    const Case cases[] = {
        {S{}, false, true, false},                  // not L1
        {WithVideo(S{}, {3}), false, false, false}, // not L1 wins over V[3]
        {l1, true, false, false},                   // first flag set
        {l1, false, false, false},                  // second clear: V[3]
        {WithVideo(l1, {3}), false, false, true},
        {WithCapability(l1, 15), false, true, true}, // C[15]
        {l1, false, true, true},                     // L3, L4 not both set
        {WithLayout(S{}, true, true, false), false, true, true},
        {WithLayout(S{}, true, true, true), false, true, false}, // both set
        {WithCapability(WithLayout(S{}, true, true, true), 15), false, true, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MeetingLayoutHelper::EvaluateLayoutChange(cases[i].state, cases[i].first, cases[i].second),
                  cases[i].answer)
            << "case " << i;
}

TEST(MeetingLayoutHelperTest, LayoutChangeUsesTheVideoOptions)
{
    const S l1 = WithLayout(S{}, true, false, false);
    // V[1] set blocks the change; V[2] selects the sharing variant.
    EXPECT_FALSE(MeetingLayoutHelper::CanChangeLayout(WithVideo(l1, {1, 3})));
    EXPECT_TRUE(MeetingLayoutHelper::CanChangeLayout(WithVideo(l1, {3})));
    EXPECT_TRUE(MeetingLayoutHelper::CanChangeLayoutWhenNotSharing(WithVideo(l1, {3})));
    // The same state answers yes for not sharing and no for sharing, because V[2] is clear; with
    // {2} the two answers swap.
    EXPECT_FALSE(MeetingLayoutHelper::CanChangeLayoutWhileSharing(WithVideo(l1, {3})));
    EXPECT_TRUE(MeetingLayoutHelper::CanChangeLayoutWhileSharing(WithVideo(l1, {2})));
    EXPECT_FALSE(MeetingLayoutHelper::CanChangeLayoutWhenNotSharing(WithVideo(l1, {2})));
}

// Without a display choice V[0] or V[7] alone is enough. With one (C[15] set, L1 clear) at least
// two of V[0], V[5] and V[7] are needed: {0} fails, {0, 5} and {5, 7} pass.
TEST(MeetingLayoutHelperTest, ResolveLayoutChoiceTable)
{
    struct Case {
        S state;
        bool answer;
    };
    const S display = WithCapability(S{}, 15);
    const Case cases[] = {
        {S{}, false},
        {WithVideo(S{}, {0}), true},                  // plain V[0]
        {WithLayout(S{}, true, false, false), false}, // L1 without V[0], V[7]
        {WithVideo(WithLayout(S{}, true, false, false), {7}), true},
        // With L1 the display choice is ignored entirely.
        {WithVideo(WithLayout(display, true, false, false), {5}), false},
        {WithVideo(display, {0}), false}, // one of three offered
        {WithVideo(display, {0, 5}), true},
        {WithVideo(display, {5, 7}), true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MeetingLayoutHelper::ResolveLayoutChoice(cases[i].state), cases[i].answer) << "case " << i;
}

TEST(MeetingLayoutHelperTest, BytesAndFlagPairs)
{
    S s;
    // Values other than 1 show that the getters return the byte itself and not a yes or no.
    s.capabilities[15] = 7;
    s.videoOptions[4] = 9;
    s.videoOptions[8] = 1;
    s.layoutFourth = 1;
    s.extra = {1, 0};
    EXPECT_EQ(MeetingLayoutHelper::GetMeetingCapabilityByte(s), 7);
    EXPECT_EQ(MeetingLayoutHelper::GetLayoutStatusFirstByte(s), 9);
    EXPECT_EQ(MeetingLayoutHelper::GetLayoutOptionByte(s), 1);
    EXPECT_TRUE(MeetingLayoutHelper::GetLayoutStatusSnapshot(s));
    // Both extra flags are needed: {1, 0} is still off.
    EXPECT_FALSE(MeetingLayoutHelper::IsVideoPositionOptionOn(s));
    s.extra = {1, 1};
    EXPECT_TRUE(MeetingLayoutHelper::IsVideoPositionOptionOn(s));
    EXPECT_FALSE(MeetingLayoutHelper::AreSecondLayoutFlagsSet(s));
    s.layoutThird = 1;
    EXPECT_TRUE(MeetingLayoutHelper::AreSecondLayoutFlagsSet(s));
}

TEST(MeetingLayoutHelperTest, ShareContentNeedsAllThree)
{
    S s = WithCapability(S{}, 22);
    s.hasPinnedUser = true;
    s.shareSourceCount = 2;
    EXPECT_TRUE(MeetingLayoutHelper::HasShareContent(s));
    s.shareSourceCount = 1;
    EXPECT_FALSE(MeetingLayoutHelper::HasShareContent(s));
    // Three sources would be enough, so only the missing pin can turn this answer to no.
    s.shareSourceCount = 3;
    s.hasPinnedUser = false;
    EXPECT_FALSE(MeetingLayoutHelper::HasShareContent(s));
}

TEST(MeetingLayoutHelperTest, QuestionsReadTheStoreAfresh)
{
    QBTAppData* store = QBTAppData::GetInstance();
    PinUserItem pin;
    pin.userId = 16778240;
    pin.isPinned = true;
    QBTPinUserManager::GetInstance()->SetPinnedUser(pin);
    MeetingLayoutHelper* helper = MeetingLayoutHelper::GetInstance();

    EXPECT_FALSE(helper->CanChooseDisplay());
    store->meetingCapabilities[15] = 1;
    EXPECT_TRUE(helper->CanChooseDisplay());
    // In the store flag0 plays the part of L1 and blocks the display choice.
    store->layoutStatus.flag0 = true;
    EXPECT_FALSE(helper->CanChooseDisplay());
    EXPECT_TRUE(helper->IsLayoutOptionFirstFlagSet());

    store->sharingCounters.sharingStatus = 3;
    EXPECT_TRUE(helper->IsThumbnailLayoutStyle());

    store->meetingCapabilities[22] = 1;
    store->shareSourceList = {1, 2};
    EXPECT_TRUE(helper->HasShareContent());

    // Byte 22 and the two sources are still in the store, so the answer changes only because the
    // pinned user went with its manager. The helper must therefore fetch the manager at each
    // question and not keep a pointer to it.
    QBTPinUserManager::DestroyInstance();
    EXPECT_FALSE(helper->HasShareContent());
    QBTAppData::DestroyInstance();
}

} // namespace
