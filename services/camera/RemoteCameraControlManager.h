#pragma once

#include "qbt_sdk/QBTRecords.h"

// Requests of far-end participants to control this room's camera, and this room's requests.
class RemoteCameraControlManager {
public:
    static RemoteCameraControlManager* GetInstance();
    static void DestroyInstance();

    // Builds the request text with the requester's name and shows the request dialog (37 or 38).
    void OnCameraControlRequest(const FarEndCameraRequest& request);
    [[nodiscard]] const FarEndCameraRequest& GetLastRequest() const { return m_lastRequest; }

private:
    RemoteCameraControlManager() = default;

    FarEndCameraRequest m_lastRequest;
};
