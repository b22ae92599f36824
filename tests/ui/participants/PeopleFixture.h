#pragma once

// The whole program on the simulated room, in a meeting whose people are the scenario's "people"
// section below: the room as host, a plain participant, one with video off, a phone, a room
// system, one waiting; three room screens (the third cannot take a pin); the meeting-wide options.

#include <string>

#include "core/QBTNotificationIds.h"
#include "support/app/RoomAppFixture.h"

class CDrawMenu;
class InMeeting;
class InMeetingParticipants;
class ParticipantsItem;

class PeopleAppTest : public RoomAppTest {
protected:
    static constexpr const wchar_t* kMeetingNumber = L"87770003333";
    static constexpr int kRoom = 2048;
    static constexpr int kDana = 4096;
    static constexpr int kSam = 6144;
    static constexpr int kLee = 8192;
    static constexpr int kRoomSystem = 10240;
    static constexpr int kWaiting = 12288;

    PeopleAppTest();

    // The tests' scenario with this "people" section (JSON object text).
    static std::string ScenarioWithPeople(const std::string& people);
    [[nodiscard]] static std::string DefaultPeople(bool roomIsHost = true);

    bool JoinMeeting();
    [[nodiscard]] InMeeting* Page() const;
    [[nodiscard]] InMeetingParticipants* Dialog() const;
    // Taps the participants button and returns the dialog shown.
    InMeetingParticipants* OpenParticipants();
    // The participants dialog's row that shows the participant (by user id), or null.
    [[nodiscard]] ParticipantsItem* Row(int userId) const;
    // Taps the row of a participant (by user id); false when no row shows them.
    bool TapRow(int userId);
    // Taps a menu item of the open action or more menu by its id.
    bool TapMenuItem(bool moreMenu, int id);
    // Taps an item of any shown owner-drawn menu by its id; false when it is not shown.
    bool TapDrawMenuItem(CDrawMenu& menu, int id);
    void Post(QBTNotificationId id, int a = 0, int b = 0);
    [[nodiscard]] bool PanelEnabled() const;
};
