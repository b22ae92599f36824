#pragma once

// The only page a room in silent mode shows during a meeting (page type 27): the meeting's topic
// and time, Cancel (the room leaves the meeting) and a way back to a SIP call that goes on.
// Built anew on every show and destroyed when hidden.

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class SilentModePage : public DuiLib::CContainerUI, public INotifcationHandler, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr PageType kPageType = PageType::SilentMode;
    static constexpr int kLayoutId = 186;

    SilentModePage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~SilentModePage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    DuiLib::CControlUI* CreateControl(const wchar_t* className) override { return nullptr; }
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void UpdateMeetingTexts();
    void UpdateSipCallButton();

private:
    void InitControls();
    void LayoutLines();
    void OnCancelClick();
    void OnSipCallClick();

    DuiLib::CPaintManagerUI* m_paintManager{nullptr};
    DuiLib::CControlUI* m_firstLine{nullptr};
    DuiLib::CControlUI* m_secondLine{nullptr};
    DuiLib::CControlUI* m_thirdLine{nullptr};
    DuiLib::CLabelUI* m_title{nullptr};
    DuiLib::CLabelUI* m_topic{nullptr};
    DuiLib::CLabelUI* m_time{nullptr};
    DuiLib::CButtonUI* m_cancel{nullptr};
    DuiLib::CButtonUI* m_sipCall{nullptr};
};
