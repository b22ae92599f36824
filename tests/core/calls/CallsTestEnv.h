#pragma once

// The controller on the recording room service with a headless main window, so that pages and
// dialogs are real: the page controller answers which page is current and the dialog factory
// shows tips (their texts and times are recorded). Notifications are recorded in order.

#include "core/QBTNotificationIds.h"
#include "core/controller/ControllerTestEnv.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTKeyConstants.h"
#include "core/sink/QBTAppEvent.h"
#include "core/startup/QBTStartup.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/schedule/ScheduleWindow.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "support/FrameworkTearDown.h"
#include "support/TestResources.h"
#include "support/app/PlainPages.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"

#include <functional>
#include <string>
#include <vector>

namespace K = QBTKeyConstants;

struct Posted {
    unsigned int id;
    int a;
    int b;
    bool operator==(const Posted&) const = default;
};

class PostRecorder final : public INotifcationHandler {
public:
    void OnNotification(QBTNotificationId id, int a, int b) override { seen.push_back({NotificationNumber(id), a, b}); }
    [[nodiscard]] std::vector<Posted> Of(unsigned int id) const
    {
        std::vector<Posted> out;
        for (const Posted& p : seen)
            if (p.id == id)
                out.push_back(p);
        return out;
    }
    std::vector<Posted> seen;
};

struct TipSeen {
    Bsx::CStringT text;
    UINT timeoutMs{0};
};

class CallsTestEnv : public ControllerTestEnv {
protected:
    void SetUp() override
    {
        ControllerTestEnv::SetUp();
        qbt_test::StartTestResources();
        qbt_test::RegisterPlainPagesForEveryType();
        qbt_test::HearAllNotifications(&posted);

        win::DisplayInfo display;
        display.index = 0;
        display.bounds = {0, 0, 1920, 1080};
        display.workArea = display.bounds;
        display.name = L"DISPLAY-0";
        display.primary = true;
        m_displays = {display};
        win::SetHeadlessDisplays(m_displays);
        MonitorData::GetInstance()->SetSources([this] { return m_displays; }, [] { return Bsx::CStringT(); },
                                               [] { return Bsx::CStringT(); });
        DialogFactory::RegisterOwnDialog(DialogType::NormalTip, [this](const DialogBuildContext& context) {
            tips.push_back({context.text, context.timeoutMs});
            return new DuiLib::CContainerUI();
        });
        // Destroying the main window must not end the test's message loop.
        FrameworkServices::Hooks framework;
        framework.postQuit = [](int) {};
        FrameworkServices::SetHooks(std::move(framework));
        MonitorData::GetInstance()->RefreshMonitors();
        MainWindow::GetInstance()->CreateAndShow();

        // Joined to the framework as start-up joins them; the feedback dialog is counted.
        QBTController::Hooks hooks = QBTStartup::FrameworkControllerHooks({});
        hooks.showFeedbackDialog = [this] { ++feedbackShown; };
        QBTController::GetInstance()->SetHooks(hooks);
        QBTController::GetInstance()->Init();
        sink = QBTController::GetInstance()->GetEventSink();
        service.Clear();
    }

    void TearDown() override
    {
        CNotificationCenter::GetInstance()->UnRegisterNotification(&posted);
        qbt_test::TearDownFramework();
        QBTParticipantsUtil::DestroyInstance();
        SipPhoneMgr::DestroyInstance();
        QBTCallOutHistory::DestroyInstance();
        QBTRecentJoin::DestroyInstance();
        ScheduleWindow::DestroyInstance();
        MeetingAlertMgr::DestroyInstance();
        ReceiveRoomAndSIPMgr::DestroyInstance();
        CalendarSettings::DestroyInstance();
        QBTContactList::DestroyInstance();
        RemoteCameraControlManager::DestroyInstance();
        ControllerTestEnv::TearDown();
        ReslibShutdown();
    }

    // Delivers an event through the SDK pump and lets the posted notifications arrive.
    void Deliver(std::function<void(QBTAppEvent&)> event)
    {
        QBTAppEvent* target = sink;
        injector.App([target, event](qbt_sdk::IQBTAppEvent&) { event(*target); });
        clock.AdvanceMs(QBTController::kPumpPeriodMs);
        clock.RunPending();
    }
    void Settle() { clock.RunPending(); }

    // The controller without a room service: every request is skipped.
    void DropService() { QBTController::GetInstance()->Uninit(); }

    static QBTAppData* Store() { return QBTAppData::GetInstance(); }
    static QBTController* Controller() { return QBTController::GetInstance(); }
    static PageController* Pages() { return PageController::GetInstance(); }
    void ShowPage(PageType type) { Pages()->ShowPage(type, true, {}); }

    // The room-service calls in order as "Name(args)", the pump left out.
    [[nodiscard]] std::vector<std::string> Requests() const
    {
        std::vector<std::string> out;
        for (const RecordedCall& call : service.Calls())
            if (call.name != "Pump")
                out.push_back(call.ToString());
        return out;
    }
    [[nodiscard]] std::vector<std::string> RequestNames() const { return service.CallNames(); }

    static bool BoolKey(const wchar_t* key)
    {
        bool value = false;
        return Store()->GetBoolValue(key, value) && value;
    }
    static bool HasBoolKey(const wchar_t* key)
    {
        bool value = false;
        return Store()->GetBoolValue(key, value);
    }

    static ParticipantRecord Participant(int32_t userId, const std::string& name, int32_t audioType = 1)
    {
        ParticipantRecord record;
        record.userId = userId;
        record.userName = name;
        record.audioType = audioType;
        return record;
    }
    // A phone participant in the participant store and its phone map.
    static void AddPhoneParticipant(int32_t userId, const std::string& name)
    {
        QBTParticipantsUtil* participants = QBTParticipantsUtil::GetInstance();
        const ParticipantRecord record = Participant(userId, name, 2);
        participants->InitParticipants({record});
        // Straight into the phone map: its rebuild keeps only the called name in an ordinary meeting.
        participants->userMap[QBTParticipantsUtil::IdGroup(userId)] = record;
    }

    PostRecorder posted;
    std::vector<TipSeen> tips;
    int feedbackShown{0};
    QBTAppEvent* sink{nullptr};

private:
    std::vector<win::DisplayInfo> m_displays;
};
