#pragma once

// One row of the phone page's contact list (layout 185): a contact's name with its extension or
// one of its further numbers. The row draws the entry of its index through the owner's text
// callback, so rows are reused as the list pages on; it recognises a tap itself and hands drags to the
// list, which scrolls.

#include "duilib/UIlib.h"
#include "ui/pages/home/ListRowTap.h"

class CPhoneContactElementUI : public DuiLib::CListContainerElementUI {
public:
    static constexpr int kRowHeight = 96;

    CPhoneContactElementUI();
    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    bool DoPaint(cairo_t* cr, const RECT& rcPaint) override;
    void SetOwner(DuiLib::CControlUI* owner) override;
    void DrawItemText(cairo_t* cr, const RECT& rcItem) override;
    // Fills the labels from the entry of the row's index (what painting does), for taps that
    // arrive before the row was painted.
    void Refresh();

private:
    DuiLib::IListOwnerUI* m_list{nullptr};
    DuiLib::CListUI* m_ownerList{nullptr};
    DuiLib::CLabelUI* m_name{nullptr};
    DuiLib::CLabelUI* m_ext{nullptr};
    DuiLib::CLabelUI* m_number{nullptr};
    list_rows::RowTap m_tap;
};
