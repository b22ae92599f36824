#pragma once

// One row of the booking page's time line: an hour row (its hour text and line, hidden within 15
// minutes of now, where the current-time line is drawn) or the one current-time row (a red line
// at the current minute with the time beside it).

#include <string>

#include "duilib/UIlib.h"

class ReserveMeetingTimeLine : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr UINT kLayoutId = 191;
    static constexpr DWORD kCurrentTimeColor = 0xffe14949;

    ReserveMeetingTimeLine(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback,
                           bool currentTime, int hourIndex = 0);

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetTimeText(const std::wstring& text) { m_timeText = text; }
    // Re-evaluates the text, the visibility and (current-time row) the place from the model.
    void Refresh();
    [[nodiscard]] bool IsCurrentTimeRow() const { return m_currentTime; }

private:
    DuiLib::CLabelUI* m_timeLabel = nullptr;
    DuiLib::CLabelUI* m_lineLabel = nullptr;
    bool m_currentTime = false;
    int m_hourIndex = 0;
    std::wstring m_timeText;
};
