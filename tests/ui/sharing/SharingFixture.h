#pragma once

// The whole program on the simulated room, signed in, with helpers for the sharing and inviting
// pages: joining a meeting, opening the presentation tab, reading texts and visibility by name.

#include <string>

#include "core/QBTNotificationIds.h"
#include "qbt_sdk/QBTRecords.h"
#include "support/app/RoomAppFixture.h"

class SharingAppTest : public RoomAppTest {
protected:
    static constexpr const wchar_t* kMeetingNumber = L"87770003333";

    void SetUp() override;
    void TearDown() override;

    bool JoinMeeting();
    // The main page's presentation tab, by touch.
    bool OpenPresentationTab();
    [[nodiscard]] std::wstring TextOf(const std::wstring& name) const;
    // Shown: the control exists and it and its parents are visible.
    [[nodiscard]] bool Shown(const std::wstring& name) const { return Find(name) != nullptr; }
    void Post(QBTNotificationId id, int a = 0, int b = 0);
    // The scenario's other room rings in during long runs; its page goes so touches reach ours.
    void DismissInvitation();
    // Taps the control; when the scenario's invitation rang during the tap (a press the ringing
    // page then ends without a click), it is dismissed and the control tapped again.
    bool TapPastTheInvitation(DuiLib::CControlUI* control);
    // The meeting information dialog's control lies inside its card, its body scrolled to it when
    // the body is taller than the card.
    [[nodiscard]] bool InsideMeetingInformationCard(const std::wstring& name);
    // The room's web settings as the service pushes them, carrying the one field marked present.
    void PushWebSettings(const WebSettingsInfo& settings);
    // Settings that carry the room's new name only.
    static WebSettingsInfo RenamingTo(const std::string& roomName);
};
