#pragma once

// One directory row of the meet-now page (layout 109): a check box that shows whether the contact
// is chosen, the contact's name and its presence (a coloured point and text). The row keeps its
// own copy of the contact, recognises a tap itself and reports it to its sink; room systems are
// drawn faded and can never be checked.

#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/home/MeetNowRowTap.h"

class MeetNowContactItem;

class IMeetNowContactItemSink {
public:
    virtual void OnContactItemCheck(MeetNowContactItem* item) = 0;

protected:
    virtual ~IMeetNowContactItemSink() = default;
};

class MeetNowContactItem : public DuiLib::CListContainerElementUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr unsigned int kLayoutId = 109;
    static constexpr int kRoomSystemKind = 1;
    static constexpr DWORD kNameColor = 0xFF4B96CD;
    static constexpr DWORD kRoomSystemNameColor = 0x664B96CD;

    MeetNowContactItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                       IMeetNowContactItemSink* sink);

    void SetContact(const ContactItem& contact);
    [[nodiscard]] ContactItem GetContact() const { return m_contact; }
    // A room system stays unchecked whatever is asked.
    void SetChecked(bool checked);
    [[nodiscard]] bool IsChecked() const { return m_checked; }
    [[nodiscard]] bool IsRoomSystem() const { return m_contact.kind == kRoomSystemKind; }

    // The check box pictures (also used by the page when it unchecks a row).
    [[nodiscard]] static const wchar_t* CheckBoxImage(bool checked, bool roomSystem);

    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    DuiLib::CControlUI* CreateControl(const wchar_t* className) override { return nullptr; }

private:
    void OnItemNotify();
    void UpdateContactDisplay();
    void UpdateCheckBox();

    IMeetNowContactItemSink* m_sink{nullptr};
    DuiLib::CControlUI* m_checkBox{nullptr};
    DuiLib::CLabelUI* m_name{nullptr};
    DuiLib::CControlUI* m_statusLayout{nullptr};
    DuiLib::CLabelUI* m_status{nullptr};
    DuiLib::CLabelUI* m_statusPoint{nullptr};
    ContactItem m_contact;
    bool m_checked{false};
    meetnow_rows::RowTap m_tap;
};
