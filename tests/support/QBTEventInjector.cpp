/*
 * Turns a test's closure into a queued service event that finds its receiver only when it is
 * delivered. The four general methods, one for each event interface, wrap the closure with the
 * lookup and the dropped count; the named events build on them and capture their arguments by
 * value. Nothing reaches a handler until the service is pumped.
 */
#include "support/QBTEventInjector.h"

#include <utility>

void QBTEventInjector::Web(std::function<void(qbt_sdk::IQBTAppWebEvent&)> event)
{
    m_service.QueueEvent([service = &m_service, event = std::move(event)] {
        // The sink is looked up at delivery, not when queued: an interface registered in between
        // still gets the event, and one unregistered in between does not.
        if (auto* sink = service->WebEvents()) {
            event(*sink);
        } else {
            service->CountDroppedEvent();
        }
    });
}

void QBTEventInjector::Connect(std::function<void(qbt_sdk::IQBTAppConnectQBEvent&)> event)
{
    m_service.QueueEvent([service = &m_service, event = std::move(event)] {
        if (auto* sink = service->ConnectEvents()) {
            event(*sink);
        } else {
            service->CountDroppedEvent();
        }
    });
}

void QBTEventInjector::Push(std::function<void(qbt_sdk::IPushNotificationConnectEvent&)> event)
{
    m_service.QueueEvent([service = &m_service, event = std::move(event)] {
        if (auto* sink = service->PushEvents()) {
            event(*sink);
        } else {
            service->CountDroppedEvent();
        }
    });
}

void QBTEventInjector::App(std::function<void(qbt_sdk::IQBTAppEvent&)> event)
{
    m_service.QueueEvent([service = &m_service, event = std::move(event)] {
        if (auto* sink = service->AppEvents()) {
            event(*sink);
        } else {
            service->CountDroppedEvent();
        }
    });
}

void QBTEventInjector::WebLoginFinish(int32_t result, const LoginInfo& info)
{
    // The sink gets a pointer to the closure's own copy of info, which is destroyed with the
    // closure after delivery, so a handler must copy what it keeps.
    Web([result, info](qbt_sdk::IQBTAppWebEvent& sink) { sink.myWebLoginFinish(result, &info); });
}

void QBTEventInjector::ReceiveRoomList(const std::vector<RoomListEntry>& rooms, const std::wstring& refreshToken)
{
    Web([rooms, refreshToken](qbt_sdk::IQBTAppWebEvent& sink) {
        // Tests cannot choose this value here; one that needs another must queue its own closure
        // through Web.
        const int32_t accountValue = 0;
        sink.myReceiveRoomList(rooms, refreshToken, accountValue);
    });
}

void QBTEventInjector::RoomConnected(int32_t reason)
{
    Connect([reason](qbt_sdk::IQBTAppConnectQBEvent& sink) { sink.myConnect(reason); });
}

void QBTEventInjector::RoomConnectionClosed(int32_t reason)
{
    Connect([reason](qbt_sdk::IQBTAppConnectQBEvent& sink) { sink.onCloseWithReason(reason); });
}

void QBTEventInjector::RoomInfoUpdated(const RoomInfo& info)
{
    App([info](qbt_sdk::IQBTAppEvent& sink) { sink.myUpdateRoomInfo(info); });
}

void QBTEventInjector::MeetingListUpdated(const std::vector<MeetingItem>& meetings)
{
    App([meetings](qbt_sdk::IQBTAppEvent& sink) { sink.onUpdateMeetingListNotification(meetings); });
}

void QBTEventInjector::CallStatus(int32_t status)
{
    App([status](qbt_sdk::IQBTAppEvent& sink) { sink.myCallStatus(status); });
}
