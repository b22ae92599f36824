#pragma once

// One row of the microphone list: the name (with the number of joined microphones of a combined
// one), a tick when selected and in use, a tip when selected but not in use, and for a selected
// combined microphone the room has not confirmed a see-more button that opens its details. A tap
// (released within 10 px of the press) reports the row's index to the page.

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"

class IMicListItemSink {
public:
    virtual void OnMicItemSelected(int index) = 0;

protected:
    virtual ~IMicListItemSink() = default;
};

class MicrophoneListItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr int kLayoutId = 136;
    static constexpr int kTapSlop = 10;

    MicrophoneListItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~MicrophoneListItem() override = default;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void DoEvent(DuiLib::TEventUI& event) override;

    void SetSink(IMicListItemSink* sink) { m_sink = sink; }
    void SetMicItem(const DeviceItem& microphone, bool isLast, bool afterChoice);
    void UpdateColors();

    [[nodiscard]] const Bsx::CStringT& GetIdText() const { return m_idText; }
    [[nodiscard]] bool HasDetailsRequest() const { return m_detailsRequest; }
    void ClearDetailsRequest() { m_detailsRequest = false; }

private:
    void FindControls();
    void OnItemActivate();
    void OnNotifyEvent();

    DuiLib::CControlUI* m_root = nullptr;
    DuiLib::CLabelUI* m_name = nullptr;
    DuiLib::CControlUI* m_tick = nullptr;
    DuiLib::CLabelUI* m_tips = nullptr;
    DuiLib::CControlUI* m_separator = nullptr;
    DuiLib::CButtonUI* m_seeMore = nullptr;
    IMicListItemSink* m_sink = nullptr;
    POINT m_press{0, 0};
    bool m_detailsRequest = false;
    Bsx::CStringT m_idText;
    bool m_found = false;
};
