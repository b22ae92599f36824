#pragma once

// The whole program on the simulated room, taken into a running meeting, with the in-meeting page
// and its controls at hand.

#include <string>

#include "core/QBTNotificationIds.h"
#include "support/app/RoomAppFixture.h"

class InMeeting;

class MeetingAppTest : public RoomAppTest {
protected:
    // A meeting of the default scenario that needs no password (its host lets the room in).
    static constexpr const wchar_t* kMeetingNumber = L"87770003333";

    // Joins the meeting and waits until the in-meeting page shows; false when it did not.
    bool JoinMeeting(const wchar_t* number = kMeetingNumber);
    // The room becomes the meeting's host (the room's first participant page names it so).
    void BecomeHost();
    [[nodiscard]] InMeeting* Page() const;
    // Posts a notification as the event sink does and lets it be delivered.
    void Post(QBTNotificationId id, int a = 0, int b = 0);
    [[nodiscard]] bool Shown(const std::wstring& name) const { return Find(name) != nullptr; }
    [[nodiscard]] std::wstring TextOf(const std::wstring& name) const;
    [[nodiscard]] bool PanelEnabled() const;
    // What a picture must show of a control or a rectangle: a size, and wholly inside the main
    // window (the named control shown).
    void ExpectInsideTheWindow(const RECT& rc) const;
    void ExpectInsideTheWindow(const std::wstring& name) const;
};
