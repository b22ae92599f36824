#pragma once

// The calendar resource entry page (page type 33, shown over the calendar resource page): the
// address of a calendar resource typed by hand, assigned as the room's calendar; or the room goes
// on without a calendar, back to the list underneath, or signs out.

#include <string>

#include "duilib/UIlib.h"

class EnterCalendarResource : public DuiLib::CContainerUI {
public:
    static constexpr unsigned int kLayoutId = 205;

    EnterCalendarResource(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~EnterCalendarResource() override = default;

    void DoInit() override;

private:
    bool OnClick(DuiLib::TNotifyUI* msg);
    bool OnAddressNotify(DuiLib::TNotifyUI* msg);
    bool OnAddressEvent(DuiLib::TEventUI* event);
    void ApplyAddress(const std::wstring& address);
    void SetUpWithoutCalendar();
    void SignOut();

    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CButtonUI* m_signOut = nullptr;
    DuiLib::CRichEditUI* m_box = nullptr;
    DuiLib::CButtonUI* m_next = nullptr;
    DuiLib::CControlUI* m_backArea = nullptr;
    DuiLib::CLabelUI* m_backLabel = nullptr;
    DuiLib::CButtonUI* m_skip = nullptr;
    DuiLib::CControlUI* m_clear = nullptr;
    std::wstring m_address;
};
