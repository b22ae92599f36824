#pragma once

// The leave choice of a running meeting, hosted in the meeting page's container: end the meeting
// for everyone (only while the room is the host), leave it, or go back. Built once on the first
// leave tap and shown again on every later one, each time with the look of the room's current
// role. It closes by hiding itself, which gives the meeting page's panel back.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class LeaveMeeting : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 117;
    static constexpr int kHostWidth = 644;
    static constexpr int kAttendeeWidth = 436;

    LeaveMeeting();
    ~LeaveMeeting() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void OnNotification(QBTNotificationId, int, int) override {}

    void UpdateForRole();
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);

private:
    DuiLib::CContainerUI* m_containerLayout = nullptr;
    DuiLib::CContainerUI* m_endLayout = nullptr;
    DuiLib::CButtonUI* m_endButton = nullptr;
    DuiLib::CLabelUI* m_endLabel = nullptr;
    DuiLib::CButtonUI* m_leaveButton = nullptr;
    DuiLib::CLabelUI* m_leaveLabel = nullptr;
    DuiLib::CButtonUI* m_backButton = nullptr;
    DuiLib::CLabelUI* m_backLabel = nullptr;
};
