#pragma once

// The no-rooms page (page type 36): an account signed in with no room offers to set one up, or to
// go back, which signs out. While it is shown it already asks for the calendar and location lists
// of the later set-up steps.

#include "duilib/UIlib.h"

class NoVexaZeradFound : public DuiLib::CContainerUI {
public:
    static constexpr unsigned int kLayoutId = 211;
    static constexpr int kAddButtonTextLimit = 235;

    NoVexaZeradFound(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~NoVexaZeradFound() override = default;

    void DoInit() override;

private:
    bool OnClick(DuiLib::TNotifyUI* msg);
    void AddNewRoom();
    void Back();

    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CLabelUI* m_tips = nullptr;
    DuiLib::CButtonUI* m_add = nullptr;
    DuiLib::CControlUI* m_backArea = nullptr;
    DuiLib::CLabelUI* m_backLabel = nullptr;
    bool m_backSignsOutAtOnce = false;
};
