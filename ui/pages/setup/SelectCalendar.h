#pragma once

// The calendar choice page (page type 30): introduces the calendar step with a title, an
// explanation, set up later, Sign Out and Back to the room name. No step of the set-up leads here;
// it is shown only when page type 30 is asked for.

#include "duilib/UIlib.h"

class SelectCalendar : public DuiLib::CContainerUI {
public:
    static constexpr unsigned int kLayoutId = 200;

    SelectCalendar(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~SelectCalendar() override = default;

    void DoInit() override;

private:
    bool OnClick(DuiLib::TNotifyUI* msg);

    DuiLib::CControlUI* m_setUpLater = nullptr;
    DuiLib::CControlUI* m_signOut = nullptr;
    DuiLib::CControlUI* m_backArea = nullptr;
};
