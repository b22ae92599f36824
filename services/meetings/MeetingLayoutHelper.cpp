/*
 * Answers layout questions for the in-meeting pages by testing bytes in a flat copy of the store's
 * records. The static overloads hold the rules and look at nothing but the state they are given;
 * each member form takes a fresh copy through ReadState and hands it to its static twin. The
 * larger rules are built from the smaller ones, so a change to CanChooseDisplay or
 * EvaluateLayoutChange reaches the questions above them. Two member calls in a row may see
 * different store values; to get answers that agree, take one state and pass it to the static
 * forms.
 */
#include "services/meetings/MeetingLayoutHelper.h"

#include "core/QBTAppData.h"
#include "services/store/participants/QBTPinUserManager.h"

#include <utility>

namespace {

bool Set(uint8_t byte)
{
    return byte != 0;
}

} // namespace

MeetingLayoutHelper* MeetingLayoutHelper::GetInstance()
{
    static MeetingLayoutHelper helper;
    return &helper;
}

bool MeetingLayoutHelper::CanChooseDisplay(const MeetingLayoutState& s)
{
    return Set(s.capabilities[MeetingCapabilityByte::kDisplayChoice]) && !Set(s.layoutFirst);
}

// Three sharing statuses count as thumbnail style. A number that matches none of them, including
// one the enum does not name, gives false.
bool MeetingLayoutHelper::IsThumbnailLayoutStyle(const MeetingLayoutState& s)
{
    const auto status = static_cast<MeetingSharingStatus>(s.sharingStatus);
    return status == MeetingSharingStatus::RoomContent || status == MeetingSharingStatus::ContentCamera ||
           status == MeetingSharingStatus::OtherContent;
}

bool MeetingLayoutHelper::IsLayoutOptionFirstFlagSet(const MeetingLayoutState& s)
{
    return Set(s.layoutFirst);
}

// The second flag of this question is held in layoutThird, the same byte AreSecondLayoutFlagsSet
// tests first.
bool MeetingLayoutHelper::IsLayoutOptionSecondFlagSet(const MeetingLayoutState& s)
{
    return Set(s.layoutThird);
}

uint8_t MeetingLayoutHelper::GetLayoutOptionByte(const MeetingLayoutState& s)
{
    return s.layoutFourth;
}

bool MeetingLayoutHelper::AreSecondLayoutFlagsSet(const MeetingLayoutState& s)
{
    return Set(s.layoutThird) && Set(s.layoutFourth);
}

// The tests run from strongest to weakest: layoutFirst must be set, then firstFlag vetoes the
// change, then secondFlag picks the rule. With secondFlag set and no display-choice capability,
// layoutThird = 1 and layoutFourth = 1 refuse the change, while layoutThird = 1 and layoutFourth =
// 0 allow it.
bool MeetingLayoutHelper::EvaluateLayoutChange(const MeetingLayoutState& s, bool firstFlag, bool secondFlag)
{
    if (!Set(s.layoutFirst))
        return false;
    if (firstFlag)
        return false;
    // Without the second flag videoOptions[3] alone decides; the capability and the third and
    // fourth layout bytes are not consulted.
    if (!secondFlag)
        return Set(s.videoOptions[3]);
    if (Set(s.capabilities[MeetingCapabilityByte::kDisplayChoice]))
        return true;
    return !AreSecondLayoutFlagsSet(s);
}

bool MeetingLayoutHelper::CanChangeLayout(const MeetingLayoutState& s)
{
    return EvaluateLayoutChange(s, Set(s.videoOptions[1]), Set(s.videoOptions[2]));
}

// Splits CanChangeLayout by videoOptions[2] together with CanChangeLayoutWhenNotSharing: for one
// state at most one of the two is true. The sharingStatus value plays no part.
bool MeetingLayoutHelper::CanChangeLayoutWhileSharing(const MeetingLayoutState& s)
{
    return Set(s.videoOptions[2]) && CanChangeLayout(s);
}

bool MeetingLayoutHelper::CanChangeLayoutWhenNotSharing(const MeetingLayoutState& s)
{
    return !Set(s.videoOptions[2]) && CanChangeLayout(s);
}

bool MeetingLayoutHelper::IsVideoPositionOptionOn(const MeetingLayoutState& s)
{
    return Set(s.extra[0]) && Set(s.extra[1]);
}

uint8_t MeetingLayoutHelper::GetMeetingCapabilityByte(const MeetingLayoutState& s)
{
    return s.capabilities[MeetingCapabilityByte::kDisplayChoice];
}

bool MeetingLayoutHelper::GetLayoutStatusSnapshot(const MeetingLayoutState& s)
{
    return Set(s.capabilities[MeetingCapabilityByte::kDisplayChoice]) && Set(s.videoOptions[8]);
}

uint8_t MeetingLayoutHelper::GetLayoutStatusFirstByte(const MeetingLayoutState& s)
{
    return s.videoOptions[4];
}

bool MeetingLayoutHelper::ResolveThumbnailChoice(const MeetingLayoutState& s)
{
    return Set(s.layoutFirst) && (Set(s.videoOptions[0]) || Set(s.videoOptions[7]));
}

// At least two of the three options must be on. With videoOptions[0] = 1, [5] = 0 and [7] = 1 the
// count is 2 and the answer is CanChooseDisplay; with [0] alone it is false.
bool MeetingLayoutHelper::ResolveMultiScreenChoice(const MeetingLayoutState& s)
{
    const int offered = int(Set(s.videoOptions[0])) + int(Set(s.videoOptions[5])) + int(Set(s.videoOptions[7]));
    return CanChooseDisplay(s) && offered >= 2;
}

// layoutFirst is tested first because CanChooseDisplay requires it to be clear. When neither case
// applies, videoOptions[0] decides alone.
bool MeetingLayoutHelper::ResolveLayoutChoice(const MeetingLayoutState& s)
{
    if (Set(s.layoutFirst))
        return ResolveThumbnailChoice(s);
    if (CanChooseDisplay(s))
        return ResolveMultiScreenChoice(s);
    return Set(s.videoOptions[0]);
}

// A single share source is not enough: the count must be 2 or more, with a pinned user and the
// multi-share capability.
bool MeetingLayoutHelper::HasShareContent(const MeetingLayoutState& s)
{
    return Set(s.capabilities[MeetingCapabilityByte::kMultiShare]) && s.hasPinnedUser && s.shareSourceCount > 1;
}

bool MeetingLayoutHelper::CanChooseDisplay() const
{
    return CanChooseDisplay(ReadState());
}
bool MeetingLayoutHelper::IsThumbnailLayoutStyle() const
{
    return IsThumbnailLayoutStyle(ReadState());
}
bool MeetingLayoutHelper::IsLayoutOptionFirstFlagSet() const
{
    return IsLayoutOptionFirstFlagSet(ReadState());
}
bool MeetingLayoutHelper::IsLayoutOptionSecondFlagSet() const
{
    return IsLayoutOptionSecondFlagSet(ReadState());
}
uint8_t MeetingLayoutHelper::GetLayoutOptionByte() const
{
    return GetLayoutOptionByte(ReadState());
}
bool MeetingLayoutHelper::AreSecondLayoutFlagsSet() const
{
    return AreSecondLayoutFlagsSet(ReadState());
}
bool MeetingLayoutHelper::EvaluateLayoutChange(bool firstFlag, bool secondFlag) const
{
    return EvaluateLayoutChange(ReadState(), firstFlag, secondFlag);
}
bool MeetingLayoutHelper::CanChangeLayout() const
{
    return CanChangeLayout(ReadState());
}
bool MeetingLayoutHelper::CanChangeLayoutWhileSharing() const
{
    return CanChangeLayoutWhileSharing(ReadState());
}
bool MeetingLayoutHelper::CanChangeLayoutWhenNotSharing() const
{
    return CanChangeLayoutWhenNotSharing(ReadState());
}
bool MeetingLayoutHelper::IsVideoPositionOptionOn() const
{
    return IsVideoPositionOptionOn(ReadState());
}
uint8_t MeetingLayoutHelper::GetMeetingCapabilityByte() const
{
    return GetMeetingCapabilityByte(ReadState());
}
bool MeetingLayoutHelper::GetLayoutStatusSnapshot() const
{
    return GetLayoutStatusSnapshot(ReadState());
}
uint8_t MeetingLayoutHelper::GetLayoutStatusFirstByte() const
{
    return GetLayoutStatusFirstByte(ReadState());
}
bool MeetingLayoutHelper::ResolveThumbnailChoice() const
{
    return ResolveThumbnailChoice(ReadState());
}
bool MeetingLayoutHelper::ResolveMultiScreenChoice() const
{
    return ResolveMultiScreenChoice(ReadState());
}
bool MeetingLayoutHelper::ResolveLayoutChoice() const
{
    return ResolveLayoutChoice(ReadState());
}
bool MeetingLayoutHelper::HasShareContent() const
{
    return HasShareContent(ReadState());
}

MeetingLayoutState MeetingLayoutHelper::ReadState()
{
    MeetingLayoutState s;
    const QBTAppData* store = QBTAppData::GetInstance();
    // Bounded by both sizes, so a shorter store block leaves the remaining bytes at their initial
    // 0, which the rules read as off.
    for (std::size_t i = 0; i < s.capabilities.size() && i < store->meetingCapabilities.size(); ++i)
        s.capabilities[i] = store->meetingCapabilities[i];
    s.sharingStatus = store->sharingCounters.sharingStatus;
    // The layout flags become exactly 0 or 1 here, whereas capabilities and videoOptions keep
    // their raw bytes; the byte getters for those can return other values.
    s.layoutFirst = store->layoutStatus.flag0 ? 1 : 0;
    s.layoutSecond = store->layoutStatus.flag1 ? 1 : 0;
    s.layoutThird = store->layoutStatus.flag2 ? 1 : 0;
    s.layoutFourth = store->layoutStatus.flag3 ? 1 : 0;
    for (std::size_t i = 0; i < s.videoOptions.size() && i < store->videoLayoutOptions.size(); ++i)
        s.videoOptions[i] = store->videoLayoutOptions[i];
    s.extra[0] = store->layoutExtra.flag0 ? 1 : 0;
    s.extra[1] = store->layoutExtra.flag1 ? 1 : 0;
    s.shareSourceCount = store->shareSourceList.size();
    // The pinned user comes from its own manager, not from QBTAppData.
    s.hasPinnedUser = QBTPinUserManager::GetInstance()->HasPinnedUser();
    return s;
}
