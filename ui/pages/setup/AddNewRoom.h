#pragma once

// The first set-up step (page type 29): the new room's name. Next creates the room, or renames it
// when the user came back after it was created, or goes straight on when the name is the one the
// service last accepted. What links the visits lives in the store.

#include <string>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class AddNewRoom : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 199;

    AddNewRoom(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~AddNewRoom() override;

    void DoInit() override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void AddNewRoom_Next_Button_Click();
    void myCreateRoomResult(int result);
    void myUpdateRoomResult(int result);

private:
    bool OnClick(DuiLib::TNotifyUI* msg);
    bool OnRoomNameNotify(DuiLib::TNotifyUI* msg);
    bool OnRoomNameEvent(DuiLib::TEventUI* event);
    void ApplyName(const std::wstring& name);

    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CButtonUI* m_signOut = nullptr;
    DuiLib::CRichEditUI* m_name = nullptr;
    DuiLib::CButtonUI* m_next = nullptr;
    DuiLib::CControlUI* m_backArea = nullptr;
    DuiLib::CLabelUI* m_backLabel = nullptr;
    DuiLib::CControlUI* m_clear = nullptr;
    // The name the service last accepted for the room of this set-up (empty before it exists).
    std::wstring m_confirmedName;
};
