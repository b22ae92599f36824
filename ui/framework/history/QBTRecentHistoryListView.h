#pragma once

// The small pop-up that lists a history next to the control that opened it: the call-out
// numbers of one call type (kinds 1 to 3) for the phone page, or the recently joined meetings
// (kind 4) for the join page. The user picks a row (TrackPopup returns its index), swipes a row
// left and taps its delete button, or clears the whole list (-2); closing it any other way gives
// -1. TrackPopup runs the pop-up's own modal loop and returns when the pop-up closes.
//
// Each TrackPopup fills the rows afresh from the stores. A TrackPopup that arrives while the
// pop-up's loop already runs (a notification handled inside that loop reopens it) refills the
// rows in place and returns -1 at once: one loop per pop-up, never the same rows twice.
//
// Where the pop-up is shown and how its loop runs is IHistoryPopupSurface's (HistoryPopupSurface.h).

#include "duilib/UIButton.h"
#include "duilib/UIList.h"
#include "ui/framework/history/HistoryPopupSurface.h"

#include <memory>

class QBTRecentHistoryListView : public DuiLib::INotifyUI {
public:
    static constexpr int kResultNone = -1;
    static constexpr int kResultCleared = -2;
    static constexpr int kJoinHistory = 4;
    static constexpr int kFrameHeight = 77;
    static constexpr int kAnchorOffsetX = 38;
    static constexpr int kAnchorOffsetY = 15;
    // The card's border, left and right, inside which the rows lie.
    static constexpr int kCardBorders = 2;

    explicit QBTRecentHistoryListView(int listKind, std::unique_ptr<IHistoryPopupSurface> surface = {});
    ~QBTRecentHistoryListView() override;
    QBTRecentHistoryListView(const QBTRecentHistoryListView&) = delete;
    QBTRecentHistoryListView& operator=(const QBTRecentHistoryListView&) = delete;

    // Set by the owner page before TrackPopup.
    void SetWidth(int width) { m_width = width; }
    void SetHeightLimit(int limit) { m_heightLimit = limit; }
    void SetClearButtonHeight(int height) { m_clearButtonHeight = height; }
    void SetRowHeight(int height) { m_rowHeight = height; }
    // The phone page keeps one pop-up and gives it the history type of its current route.
    void SetListKind(int kind) { m_listKind = kind; }

    // Shows the list at the anchor (pixels) and returns the result when the pop-up closes.
    int TrackPopup(const POINT& anchor);
    // Closes the pop-up from outside (the owner's history became empty).
    void Hide();

    void Notify(DuiLib::TNotifyUI& msg) override;

    [[nodiscard]] bool IsTracking() const { return m_tracking; }
    [[nodiscard]] DuiLib::CListUI* GetList() const { return m_list; }
    // Height for a number of rows, before the limit.
    [[nodiscard]] int HeightFor(int rows) const { return m_rowHeight * rows + kFrameHeight + m_clearButtonHeight; }
    // Width of a row when the list holds `rows`: the card's inside, less the scroll bar's width
    // when the rows overflow the height limit.
    [[nodiscard]] int RowWidthFor(int rows) const;

private:
    bool EnsureWindow();
    void FillList();
    void ClearAll();
    void Close();
    void OnDeleteClicked(DuiLib::CControlUI* sender);
    bool FilterMessage(const MSG& msg);
    [[nodiscard]] bool IsOurs(const DuiLib::CControlUI* control) const;
    void Place(const POINT& anchor);

    int m_listKind;
    std::unique_ptr<IHistoryPopupSurface> m_surface;
    DuiLib::CContainerUI* m_root{nullptr};
    DuiLib::CListUI* m_list{nullptr};
    DuiLib::CButtonUI* m_clearButton{nullptr};
    int m_result{kResultNone};
    int m_width{0};
    int m_heightLimit{0};
    int m_clearButtonHeight{40};
    int m_rowHeight{50};
    bool m_tracking{false};
};
