#pragma once

// The one object the controller hands the room service for its four kinds of event (web and
// account results, the link to the room application, the push channel, room, meeting and call
// events). The event sink (QBTAppEvent) is it; start-up tells the controller how to make one
// (ControllerServices), so the controller neither includes nor builds the sink itself.

#include "qbt_sdk/QBTEvents.h"

class QBTEventSink : public qbt_sdk::IQBTAppWebEvent,
                     public qbt_sdk::IQBTAppConnectQBEvent,
                     public qbt_sdk::IPushNotificationConnectEvent,
                     public qbt_sdk::IQBTAppEvent {
public:
    ~QBTEventSink() override = default;
};
