/*
 * Puts a recording service behind the controller and drops the service singletons both before and
 * after each test, so no state in them passes from one test to the next. A test calls the services
 * directly, uses Drain to move the manual clock on, and reads the resulting notifications from a
 * NotificationRecorder. The recording service is installed before the controller's Init and taken
 * away after its Uninit.
 */
#pragma once

// The room services on a headless main window: the framework fixture, the controller bound to a
// recording room service, and the services' singletons fresh for each test.

#include "../ui/framework/FrameworkFixture.h"
#include "core/IQBTUltraSonicPlayer.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "qbt_sdk/qbt_sdk.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/schedule/ScheduleWindow.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "support/RecordingQBTAppService.h"
#include "support/app/ParticipantListFixture.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "win/MessageLoop.h"

#include <memory>
#include <string>
#include <vector>

// Notifications posted, in order.
class NotificationRecorder : public INotifcationHandler {
public:
    explicit NotificationRecorder(std::vector<QBTNotificationId> ids)
    {
        // The centre is given this object's address, so a recorder has to stay where it is while
        // notifications can still arrive.
        for (QBTNotificationId id : ids)
            CNotificationCenter::GetInstance()->RegisterNotification(id, this);
    }
    // Id and both arguments are kept together in arrival order, so comparing the whole vector
    // checks sequence and values at once.
    void OnNotification(QBTNotificationId id, int a, int b) override { seen.push_back({NotificationNumber(id), a, b}); }
    struct Seen {
        unsigned id;
        int a;
        int b;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    [[nodiscard]] int Count(unsigned id) const
    {
        int n = 0;
        for (const Seen& s : seen)
            n += s.id == id ? 1 : 0;
        return n;
    }
};

class ServicesFixture : public FrameworkFixture {
protected:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        ResetServices();
        qbt_set_service_for_testing(&service);
        QBTController::GetInstance()->Init();
        CreateMainWindow();
    }

    void TearDown() override
    {
        // The singletons go while the controller and its service are still in place; the service
        // pointer is cleared before the member it points to dies.
        ResetServices();
        QBTController::GetInstance()->Uninit();
        qbt_set_service_for_testing(nullptr);
        // The state machine is not recreated between tests, so its state is put back by hand.
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kCreated);
        FrameworkFixture::TearDown();
        IQBTUltraSonicPlayer::DestroyInstance();
        IQBTUltraSonicPlayer::SetFactory({});
    }

    static void ResetServices()
    {
        QBTParticipantsUtil::DestroyInstance();
        QBTPinUserManager::DestroyInstance();
        RemoteCameraControlManager::DestroyInstance();
        ChatMessageManager::DestroyInstance();
        ScheduleWindow::DestroyInstance();
    }

    void Drain() { m_clock->AdvanceMs(10); }

    static ParticipantRecord Person(int32_t userId, const std::string& name)
    {
        ParticipantRecord record;
        record.userId = userId;
        record.userName = name;
        return record;
    }

    static void SetWaitingRoom(bool on)
    {
        // Works on a copy of the current record, so the fields other than the two flags keep their
        // values.
        MeetingInfo info = QBTAppData::GetInstance()->GetMeetingInfo();
        info.flag1 = on;
        info.flag2 = false;
        QBTAppData::GetInstance()->meetingInfo = info;
    }

    RecordingQBTAppService service;
};
