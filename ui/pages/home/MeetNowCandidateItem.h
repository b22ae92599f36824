#pragma once

// One chosen invitee of the meet-now page (layout 114): the contact's presence point and name. A
// tap on the row takes the invitee out again; the row recognises the tap itself and reports it to
// its sink. The row keeps its own copy of the contact.

#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/home/MeetNowRowTap.h"

class MeetNowCandidateItem;

class IMeetNowCandidateItemSink {
public:
    virtual void OnCandidateItemClick(MeetNowCandidateItem* item) = 0;

protected:
    virtual ~IMeetNowCandidateItemSink() = default;
};

class MeetNowCandidateItem : public DuiLib::CListContainerElementUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr unsigned int kLayoutId = 114;

    MeetNowCandidateItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                         IMeetNowCandidateItemSink* sink);

    void SetContact(const ContactItem& contact);
    [[nodiscard]] ContactItem GetContact() const { return m_contact; }
    // The presence point's picture for a presence status; empty for a status outside 0 to 4.
    [[nodiscard]] static const wchar_t* StatusPointImage(int presence);

    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    DuiLib::CControlUI* CreateControl(const wchar_t* className) override { return nullptr; }

private:
    void UpdateCandidateDisplay();

    IMeetNowCandidateItemSink* m_sink{nullptr};
    DuiLib::CLabelUI* m_name{nullptr};
    DuiLib::CControlUI* m_statusPoint{nullptr};
    ContactItem m_contact;
    meetnow_rows::RowTap m_tap;
};
