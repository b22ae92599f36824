#pragma once

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>

// Camera control between the room and a far-end participant, both ways: a participant asks to
// control the room's camera (kind 3: the request dialog, answered yes or no), or offers the room
// control of its own camera (kind 5: the offer dialog, whose "request now" starts it). Pending
// requests and offers end when their participant leaves, waits in the waiting room or loses the
// camera flag, and when the room enters silent mode.
class RemoteCameraControlManager : public INotifcationHandler {
public:
    static constexpr int kRequest = 3;
    static constexpr int kOffer = 5;

    static RemoteCameraControlManager* GetInstance();
    static void DestroyInstance();

    void OnCameraControlRequest(const FarEndCameraRequest& request);
    void ApproveRequest();
    void DeclineRequest();
    void EndRequest();
    void OnNotify_CameraControlRequestNowButtonClick();
    [[nodiscard]] bool HasFlaggedPinUser() const;
    void CheckRequestUsers();

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    [[nodiscard]] int32_t GetRequestingUser() const { return m_requestingUser; }
    [[nodiscard]] int32_t GetOfferingUser() const { return m_offeringUser; }
    [[nodiscard]] const FarEndCameraRequest& GetLastRequest() const { return m_lastRequest; }
    // The text of the offer dialog for a participant's name in a UI language: in English (United
    // States) a name ending in "s" takes the possessive without a second "s".
    [[nodiscard]] static Bsx::CStringT BuildOfferText(const Bsx::CStringT& templateText, const Bsx::CStringT& name,
                                                      unsigned languageId);

private:
    RemoteCameraControlManager();

    void Answer(bool yes);
    void KillTimerIfSet() { m_timerId = 0; }
    [[nodiscard]] static int ReadStoredId(const wchar_t* key);
    static void PostFarEndState(int userId, int start);

    int32_t m_offeringUser{0};
    int32_t m_requestingUser{0};
    // No code arms it; the end and answer operations clear it.
    uintptr_t m_timerId{0};
    FarEndCameraRequest m_lastRequest;
};
