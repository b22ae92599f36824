#pragma once

// Rows of the history pop-up. Every row can be swiped left to reveal its delete button and tapped
// to be chosen; the call row shows a number and its time, the join row a meeting topic, its number
// and its time. The row's content comes from layouts 178 (call) and 180 (join).

#include "bsx/BsxString.h"
#include "duilib/UIList.h"

#include <cstdint>

class QBTRecentHistoryItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr int kRevealMove = 39; // a move further left than this reveals the delete part
    static constexpr int kSlideStart = 5;  // moves up to this distance do nothing
    static constexpr int kVerticalLimit = 20;
    static constexpr int kHideMove = 40; // a move this far right hides the delete part again
    static constexpr int kTapSlopX = 5;
    static constexpr int kTapSlopY = 10;

    void* GetInterface(const std::wstring& name) override;
    void DoEvent(DuiLib::TEventUI& event) override;

    virtual void SlideContent(int offset);
    virtual void ShowDeleteButton(bool show);
    virtual void CaptureLayout();

    [[nodiscard]] bool IsDeletePartShown() const { return m_deleteShown; }
    // Hides the delete part without an event (the list's "itemselect" does this for every row).
    void HideDeletePart();

protected:
    // Builds the row's layout into this element; sizes both parts to the row.
    bool BuildContent(unsigned int layoutId, int width, int height);
    [[nodiscard]] DuiLib::CControlUI* Part(const wchar_t* name) const;

private:
    void ForgetPress() { m_pressX = m_pressY = -1; }
    void SelectInList(bool sendNotify);
    void PlaceDeletePart(int width, bool visible);

    int m_pressX{-1};
    int m_pressY{-1};
    bool m_pressed{false};
    bool m_deleteShown{false};
    bool m_captured{false};
    int m_revealWidth{0};
    int m_contentWidth{0};
};

class QBTRecentCallHistoryItem : public QBTRecentHistoryItem {
public:
    static constexpr const wchar_t* kInterface = L"QBTRecentCallHistoryItem";
    static constexpr unsigned int kLayoutId = 178;

    QBTRecentCallHistoryItem(Bsx::CStringT number, int64_t callTime, int width, int height);
    void* GetInterface(const std::wstring& name) override;
    void DoInit() override;

    [[nodiscard]] const Bsx::CStringT& GetNumber() const { return m_number; }

private:
    Bsx::CStringT m_number;
    int64_t m_callTime;
    int m_width;
    int m_height;
};

class QBTRecentJoinHistoryItem : public QBTRecentHistoryItem {
public:
    static constexpr const wchar_t* kInterface = L"QBTRecentJoinHistoryItem";
    static constexpr unsigned int kLayoutId = 180;

    QBTRecentJoinHistoryItem(Bsx::CStringT topic, Bsx::CStringT meetingId, int64_t joinTime, int width, int height);
    void* GetInterface(const std::wstring& name) override;
    void DoInit() override;

    [[nodiscard]] const Bsx::CStringT& GetMeetingId() const { return m_meetingId; }

private:
    Bsx::CStringT m_topic; // base64 as stored
    Bsx::CStringT m_meetingId;
    int64_t m_joinTime;
    int m_width;
    int m_height;
};
