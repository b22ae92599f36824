#pragma once

// The room services on a headless main window: the framework fixture, the controller bound to a
// recording room service, and the services' singletons fresh for each test.

#include "../ui/framework/FrameworkFixture.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTStateMachine.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "qbt_sdk/qbt_sdk.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/chat/ChatMessageManager.h"
#include "services/participants/QBTParticipantsUtil.h"
#include "services/participants/QBTPinUserManager.h"
#include "services/schedule/ScheduleWindow.h"
#include "services/ultrasonic/IQBTUltraSonicPlayer.h"
#include "support/RecordingQBTAppService.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/controls/participants/ParticipantsItem.h"
#include "win/MessageLoop.h"

#include <memory>
#include <string>
#include <vector>

// Notifications posted, in order.
class NotificationRecorder : public INotifcationHandler {
public:
    explicit NotificationRecorder(std::vector<unsigned> ids)
    {
        for (unsigned id : ids)
            CNotificationCenter::GetInstance()->RegisterNotification(id, this);
    }
    void OnNotification(unsigned int id, int a, int b) override { seen.push_back({id, a, b}); }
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
        ResetServices();
        QBTController::GetInstance()->Uninit();
        qbt_set_service_for_testing(nullptr);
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
        MeetingInfo info = QBTAppData::GetInstance()->GetMeetingInfo();
        info.flag1 = on;
        info.flag2 = false;
        QBTAppData::GetInstance()->meetingInfo = info;
    }

    RecordingQBTAppService service;
};

// A list control of its own paint manager, as the participants page hands it to the store.
struct ParticipantList {
    explicit ParticipantList(int rowsPerView)
    {
        manager.Init(nullptr);
        manager.SetClientSize(400, rowsPerView * QBTParticipantsUtil::kRowHeight);
        DuiLib::CDialogBuilder builder;
        root = builder.CreateFromXml(R"(<Window><List name="list" vscrollbar="true"/></Window>)", nullptr, &manager,
                                     nullptr);
        manager.AttachDialog(root);
        list = static_cast<DuiLib::CListUI*>(manager.FindControl(L"list"));
        // The rows the program registers at start-up.
        QBTParticipantsUtil::SetRowFactory(ParticipantsItem::RowFactory());
        QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
        store->SetOwnerPage(root);
        store->SetListControl(list);
        store->SetRowsPerView(rowsPerView);
    }
    ~ParticipantList() { QBTParticipantsUtil::GetInstance()->Reset(); }

    void ScrollTo(int y)
    {
        manager.UpdateLayout();
        list->SetScrollPos({0, y});
    }

    // The names the list elements show, headers as "#title".
    [[nodiscard]] std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < list->GetCount(); ++i) {
            DuiLib::CControlUI* item = list->GetItemAt(i);
            if (auto* row = dynamic_cast<ParticipantsItem*>(item))
                out.push_back(row->GetNameText());
            else if (auto* header = dynamic_cast<ParticipantsSubTitleItem*>(item))
                out.push_back(L"#" + header->GetTitle());
        }
        return out;
    }

    DuiLib::CPaintManagerUI manager;
    DuiLib::CControlUI* root{nullptr};
    DuiLib::CListUI* list{nullptr};
};
