#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

// The store's layout-related records as the layout questions see them, copied out of
// QBTAppData on every question so that an answer never rests on a stale copy.
struct MeetingLayoutState {
    std::array<uint8_t, 29> capabilities{}; // meetingCapabilities, C[0]..C[28]
    int32_t sharingStatus{0};               // first value of sharingCounters
    uint8_t layoutFirst{0};                 // layoutStatus L1
    uint8_t layoutSecond{0};                // layoutStatus L2
    uint8_t layoutThird{0};                 // layoutStatus L3
    uint8_t layoutFourth{0};                // layoutStatus L4
    std::array<uint8_t, 9> videoOptions{};  // videoLayoutOptions, V[0]..V[8]
    std::array<uint8_t, 2> extra{};         // layoutExtra, E[0], E[1]
    bool hasPinnedUser{false};
    std::size_t shareSourceCount{0};
};

// Answers the in-meeting view pages' layout questions from the store's capability, sharing and
// layout records. Each no-argument member reads the store afresh; the overloads taking a state
// answer for that state (the same rules, used by the members and by tests).
class MeetingLayoutHelper {
public:
    static MeetingLayoutHelper* GetInstance();

    [[nodiscard]] bool CanChooseDisplay() const;
    [[nodiscard]] bool IsThumbnailLayoutStyle() const;
    [[nodiscard]] bool IsLayoutOptionFirstFlagSet() const;
    [[nodiscard]] bool IsLayoutOptionSecondFlagSet() const;
    [[nodiscard]] uint8_t GetLayoutOptionByte() const;
    [[nodiscard]] bool AreSecondLayoutFlagsSet() const;
    [[nodiscard]] bool EvaluateLayoutChange(bool firstFlag, bool secondFlag) const;
    [[nodiscard]] bool CanChangeLayout() const;
    [[nodiscard]] bool CanChangeLayoutWhileSharing() const;
    [[nodiscard]] bool CanChangeLayoutWhenNotSharing() const;
    [[nodiscard]] bool IsVideoPositionOptionOn() const;
    [[nodiscard]] uint8_t GetMeetingCapabilityByte() const;
    [[nodiscard]] bool GetLayoutStatusSnapshot() const;
    [[nodiscard]] uint8_t GetLayoutStatusFirstByte() const;
    [[nodiscard]] bool ResolveThumbnailChoice() const;
    [[nodiscard]] bool ResolveMultiScreenChoice() const;
    [[nodiscard]] bool ResolveLayoutChoice() const;
    [[nodiscard]] bool HasShareContent() const;

    [[nodiscard]] static bool CanChooseDisplay(const MeetingLayoutState& s);
    [[nodiscard]] static bool IsThumbnailLayoutStyle(const MeetingLayoutState& s);
    [[nodiscard]] static bool IsLayoutOptionFirstFlagSet(const MeetingLayoutState& s);
    [[nodiscard]] static bool IsLayoutOptionSecondFlagSet(const MeetingLayoutState& s);
    [[nodiscard]] static uint8_t GetLayoutOptionByte(const MeetingLayoutState& s);
    [[nodiscard]] static bool AreSecondLayoutFlagsSet(const MeetingLayoutState& s);
    [[nodiscard]] static bool EvaluateLayoutChange(const MeetingLayoutState& s, bool firstFlag, bool secondFlag);
    [[nodiscard]] static bool CanChangeLayout(const MeetingLayoutState& s);
    [[nodiscard]] static bool CanChangeLayoutWhileSharing(const MeetingLayoutState& s);
    [[nodiscard]] static bool CanChangeLayoutWhenNotSharing(const MeetingLayoutState& s);
    [[nodiscard]] static bool IsVideoPositionOptionOn(const MeetingLayoutState& s);
    [[nodiscard]] static uint8_t GetMeetingCapabilityByte(const MeetingLayoutState& s);
    [[nodiscard]] static bool GetLayoutStatusSnapshot(const MeetingLayoutState& s);
    [[nodiscard]] static uint8_t GetLayoutStatusFirstByte(const MeetingLayoutState& s);
    [[nodiscard]] static bool ResolveThumbnailChoice(const MeetingLayoutState& s);
    [[nodiscard]] static bool ResolveMultiScreenChoice(const MeetingLayoutState& s);
    [[nodiscard]] static bool ResolveLayoutChoice(const MeetingLayoutState& s);
    [[nodiscard]] static bool HasShareContent(const MeetingLayoutState& s);

    // The store's records as they are now.
    [[nodiscard]] static MeetingLayoutState ReadState();

private:
    MeetingLayoutHelper() = default;
};
