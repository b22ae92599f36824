#pragma once

// Queues SDK events for a RecordingQBTAppService: each closure is called with the interface the
// program registered, at the service's next Pump, so tests drive handlers through the real
// delivery path. An event whose interface is not registered when it is due is dropped (and
// counted by the service). Queued events do not refer to the injector, which may go first.

#include "support/RecordingQBTAppService.h"

#include <functional>
#include <string>
#include <vector>

class QBTEventInjector {
public:
    explicit QBTEventInjector(RecordingQBTAppService& service) : m_service(service) {}

    void Web(std::function<void(qbt_sdk::IQBTAppWebEvent&)> event);
    void Connect(std::function<void(qbt_sdk::IQBTAppConnectQBEvent&)> event);
    void Push(std::function<void(qbt_sdk::IPushNotificationConnectEvent&)> event);
    void App(std::function<void(qbt_sdk::IQBTAppEvent&)> event);

    // The events of the first steps, with their data copied now.
    void WebLoginFinish(int32_t result, const LoginInfo& info = {});
    void ReceiveRoomList(const std::vector<RoomListEntry>& rooms, const std::wstring& refreshToken);
    void RoomConnected(int32_t reason = 0);
    void RoomConnectionClosed(int32_t reason);
    void RoomInfoUpdated(const RoomInfo& info);
    void MeetingListUpdated(const std::vector<MeetingItem>& meetings);
    void CallStatus(int32_t status);

    // Delivers what is queued by pumping the service once.
    void PumpOnce() { m_service.Pump(); }

private:
    RecordingQBTAppService& m_service;
};
