#pragma once

// One row of the meeting list: the start time, the kind of the meeting, its title and number. The
// row tells a tap from a drag itself (at most 10 px of movement between press and release) and
// reports a tap to its click sink with its tag, the row's index. Press, moves and release also go
// to the list, so dragging the rows scrolls it, but the list never selects a row on its own.

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/home/ListRowTap.h"

class IMeetingListClickSink {
public:
    virtual void OnMeetingListItemClick(int index) = 0;

protected:
    virtual ~IMeetingListClickSink() = default;
};

class MeetingListItemElem : public DuiLib::CListContainerElementUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr unsigned int kLayoutId = 111;

    MeetingListItemElem(DuiLib::CPaintManagerUI* paintManager, MeetingItem meeting, IMeetingListClickSink* sink,
                        DuiLib::IDialogBuilderCallback* owner = nullptr);

    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    // The texts of the row joined, built while it is filled.
    [[nodiscard]] const Bsx::CStringT& GetAccessibleText() const { return m_accessibleName; }
    [[nodiscard]] const MeetingItem& GetMeeting() const { return m_meeting; }
    void FillItem();

private:
    MeetingItem m_meeting;
    IMeetingListClickSink* m_sink = nullptr;
    Bsx::CStringT m_accessibleName;
    list_rows::RowTap m_tap;
    DuiLib::CControlUI* m_time = nullptr;
    DuiLib::CControlUI* m_topic = nullptr;
    DuiLib::CControlUI* m_number = nullptr;
    DuiLib::CControlUI* m_image = nullptr;
};
