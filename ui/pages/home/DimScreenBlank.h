#pragma once

// Page type 23: the dimmed cover laid over the home page while the schedule window keeps the room
// quiet. It reacts to nothing; its callers show and release it.

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class DimScreenBlank : public DuiLib::CContainerUI, public INotifcationHandler, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr unsigned int kLayoutId = 181;
    static constexpr PageType kPageType = PageType::DimScreenBlank;

    DimScreenBlank(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    void DoInit() override {}
    void RegisterNotifications() override {}
    void OnNotification(QBTNotificationId, int, int) override {}
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
};
