#pragma once

// A participants list of its own paint manager, with the rows the participants panel lays out in
// it: they follow the sink's notifications as the panel's do while it is in view.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "ui/pages/controls/participants/ParticipantsItem.h"
#include "ui/pages/controls/participants/ParticipantsRows.h"

#include <string>
#include <vector>

// A list control of its own paint manager, filled as the participants panel fills its own.
struct ParticipantList : INotifcationHandler {
    explicit ParticipantList(int rowsPerView) : m_rowsPerView(rowsPerView)
    {
        manager.Init(nullptr);
        manager.SetClientSize(400, rowsPerView * ParticipantsRows::kRowHeight);
        DuiLib::CDialogBuilder builder;
        root = builder.CreateFromXml(R"(<Window><List name="list" vscrollbar="true"/></Window>)", nullptr, &manager,
                                     nullptr);
        manager.AttachDialog(root);
        list = static_cast<DuiLib::CListUI*>(manager.FindControl(L"list"));
        Attach();
        RegisterNotifications();
    }
    ~ParticipantList() override
    {
        if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
            center->UnRegisterNotification(this);
        QBTParticipantsUtil::GetInstance()->Reset();
    }
    ParticipantList(const ParticipantList&) = delete;
    ParticipantList& operator=(const ParticipantList&) = delete;

    // The list as the participants page first shows it: its rows are filled anew.
    void Attach()
    {
        rows.Attach(list, root);
        rows.SetRowsPerView(m_rowsPerView);
    }

    void RegisterNotifications() override
    {
        for (const QBTNotificationId id :
             {QBTNotificationId::ParticipantsChanged, QBTNotificationId::PinnedUsersChanged,
              QBTNotificationId::InitialParticipants, QBTNotificationId::ParticipantListData})
            CNotificationCenter::GetInstance()->RegisterNotification(id, this);
    }
    void OnNotification(QBTNotificationId id, int, int b) override { rows.OnNotification(id, b); }

    // What the panel does when the sink tells it of a batch of events the test gave the store.
    void Changed() { rows.OnNotification(QBTNotificationId::ParticipantsChanged, 0); }
    // ... of the initial list the test gave the store, now whole.
    void ListDone()
    {
        rows.OnNotification(QBTNotificationId::InitialParticipants,
                            QBTParticipantsUtil::GetInstance()->GetReceivedCount());
    }
    // ... of a picture that arrived.
    void PictureArrived() { rows.OnNotification(QBTNotificationId::ParticipantListData, 0); }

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
    ParticipantsRows rows;

private:
    int m_rowsPerView;
};
