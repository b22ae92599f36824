/*
 * Runs the history pop-up from opening to result. TrackPopup builds the window, fills the list
 * from the store that matches the list kind, places it and then waits in the surface's modal loop.
 * While it waits, keys and presses come in through FilterMessage and control events through
 * Notify; both store the outcome in m_result and call Close, and TrackPopup returns that value
 * after tearing the window down. The control pointers are valid only while the surface exists, so
 * each opening looks them up again.
 */
#include "ui/framework/history/QBTRecentHistoryListView.h"

#include "bsx/Logging.h"
#include "core/QBTAppUtils.h"
#include "duilib/UIManager.h"
#include "duilib/UIScrollBar.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "strings/StringIds.h"
#include "ui/framework/history/QBTRecentHistoryItem.h"

#include <algorithm>
#include <vector>

namespace {} // namespace

// A null surface selects the default one, so the other methods can use m_surface without a check.
QBTRecentHistoryListView::QBTRecentHistoryListView(int listKind, std::unique_ptr<IHistoryPopupSurface> surface)
    : m_listKind(listKind), m_surface(surface ? std::move(surface) : CreateDefaultHistoryPopupSurface())
{}

QBTRecentHistoryListView::~QBTRecentHistoryListView()
{
    if (m_surface)
        m_surface->Destroy();
}

bool QBTRecentHistoryListView::EnsureWindow()
{
    // The old pointers belonged to a window that is gone, so they are cleared before the new one
    // is built. The result is false if the root or either named control is missing.
    if (!m_surface->Exists()) {
        m_list = nullptr;
        m_clearButton = nullptr;
        m_root = m_surface->Create(this);
        if (m_root) {
            m_list = dynamic_cast<DuiLib::CListUI*>(m_root->FindSubControl(L"RecentHistory_List"));
            m_clearButton = dynamic_cast<DuiLib::CButtonUI*>(m_root->FindSubControl(L"ClearAll_Button"));
            if (m_clearButton) {
                const Bsx::CStringT text = QBTAppUtils::LoadStringFromRes(str::kClearAll);
                m_clearButton->SetText(text);
                m_clearButton->SetAccessibleName(text);
            }
        }
    }
    return m_root && m_list && m_clearButton;
}

// The surface may share the main window's paint manager, whose notifications come from other
// controls too; only those with our root among their parents are handled.
bool QBTRecentHistoryListView::IsOurs(const DuiLib::CControlUI* control) const
{
    for (const DuiLib::CControlUI* c = control; c; c = c->GetParent())
        if (c == m_root)
            return true;
    return false;
}

void QBTRecentHistoryListView::FillList()
{
    // Always from empty: rows are never appended to what is there.
    m_list->RemoveAll();
    m_list->SetSelectedItemBkColor(0);
    std::vector<QBTRecentHistoryItem*> rows;
    // Kinds 1 to 3 are call lists and kJoinHistory is the join list; for any other kind the list
    // stays empty.
    if (m_listKind >= 1 && m_listKind <= 3) {
        const std::vector<CallOutHistoryEntry> history = QBTCallOutHistory::GetInstance()->GetHistory(m_listKind);
        // The width depends on the total number of rows, since that decides whether a scroll bar
        // appears, so it is worked out before the first row is made.
        const int rowWidth = RowWidthFor(static_cast<int>(history.size()));
        for (const CallOutHistoryEntry& e : history)
            rows.push_back(new QBTRecentCallHistoryItem(e.number, e.callTime, rowWidth, m_rowHeight));
    } else if (m_listKind == kJoinHistory) {
        const std::vector<RecentJoinEntry> history = QBTRecentJoin::GetInstance()->GetRecentJoinList();
        const int rowWidth = RowWidthFor(static_cast<int>(history.size()));
        for (const RecentJoinEntry& e : history)
            rows.push_back(new QBTRecentJoinHistoryItem(e.topic, e.meetingId, e.joinTime, rowWidth, m_rowHeight));
    }
    for (QBTRecentHistoryItem* row : rows) {
        row->SetFixedHeight(m_rowHeight);
        m_list->Add(row);
    }
}

int QBTRecentHistoryListView::RowWidthFor(int rows) const
{
    // The rows use the whole card: a row narrower than its list cuts a topic or a number that
    // the card has room for.
    int width = m_width - kCardBorders;
    // A height limit of 0 or less means no limit, and then no room is set aside for a scroll bar.
    // With a limit, an overflowing list and a bar 10 thick make every row 10 narrower.
    const bool overflows = m_heightLimit > 0 && HeightFor(rows) > m_heightLimit;
    if (overflows && m_list)
        if (const DuiLib::CScrollBarUI* bar = m_list->GetVerticalScrollBar())
            width -= bar->GetThickness();
    return std::max(width, 0);
}

void QBTRecentHistoryListView::Place(const POINT& anchor)
{
    int height = HeightFor(m_list->GetCount());
    if (m_heightLimit > 0)
        height = std::min(height, m_heightLimit);
    RECT rc{anchor.x - kAnchorOffsetX, anchor.y - kAnchorOffsetY, anchor.x - kAnchorOffsetX + m_width,
            anchor.y - kAnchorOffsetY + height};
    // An anchor near the bottom of the screen would put the rows and the clear button out of
    // reach: the pop-up moves up until it ends at the screen's edge. The screen is the main
    // window's, not the pop-up's own window (which is only as large as the pop-up).
    const SIZE screen = HistoryPopupScreenSize();
    if (screen.cy > 0 && rc.bottom > screen.cy) {
        // On a screen 1080 high, a pop-up from 900 to 1200 moves up by 120 and ends at 1080. One
        // from 100 to 1200 moves by only 100, so that its top stops at 0 and does not leave the
        // screen.
        const LONG shift = std::min<LONG>(rc.bottom - screen.cy, rc.top);
        rc.top -= shift;
        rc.bottom -= shift;
    }
    m_clearButton->SetFixedHeight(m_clearButtonHeight);
    m_surface->MoveAndShow(rc);
}

// Returns the index of the chosen row, kResultCleared, or kResultNone when it was closed without a
// choice. A nested call refreshes and moves the open pop-up but returns kResultNone at once; the
// choice goes to the outer call.
int QBTRecentHistoryListView::TrackPopup(const POINT& anchor)
{
    if (m_tracking) {
        // Reopened from inside its own loop: the running loop stays the only one.
        if (EnsureWindow()) {
            FillList();
            if (m_list->GetCount() > 0)
                m_list->SelectItem(0, false, false);
            Place(anchor);
        }
        return kResultNone;
    }
    if (!EnsureWindow())
        return kResultNone;
    // Reset before the loop starts, as the handlers write the result while it runs. The list is
    // filled before Place, which takes the height from the number of rows.
    m_result = kResultNone;
    FillList();
    if (m_list->GetCount() > 0)
        m_list->SelectItem(0, false, false);
    Place(anchor);

    m_tracking = true;
    const bool ended = m_surface->RunModalLoop([this](const MSG& msg) { return FilterMessage(msg); });
    m_tracking = false;
    if (!ended)
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: QBTRecentHistoryListView, TrackPopup(), closed by the program's quit ";
    // The controls go with the surface, so the pointers to them are cleared right after; m_result
    // is a plain number and can still be returned.
    m_surface->Destroy();
    m_root = nullptr;
    m_list = nullptr;
    m_clearButton = nullptr;
    return m_result;
}

void QBTRecentHistoryListView::Hide()
{
    // During tracking only the loop is ended and TrackPopup does the teardown; destroying the
    // surface here would remove the controls while the loop is still using them.
    if (m_tracking)
        Close();
    else
        m_surface->Destroy();
}

void QBTRecentHistoryListView::Close()
{
    m_surface->EndModal();
}

bool QBTRecentHistoryListView::FilterMessage(const MSG& msg)
{
    // m_result is left alone, so a press outside ends in kResultNone unless a result was already
    // set.
    if (m_surface->IsPressOutside(msg)) {
        Close(); // the press is not delivered
        return true;
    }
    if (msg.message != WM_KEYDOWN)
        return false;
    DuiLib::CPaintManagerUI* pm = m_root ? m_root->GetManager() : nullptr;
    DuiLib::CControlUI* focus = pm ? pm->GetFocus() : nullptr;
    switch (msg.wParam) {
    case VK_ESCAPE:
        Close();
        return true;
    case VK_RETURN:
        // Close only asks the loop to end after the current message, so the result set below it
        // still reaches TrackPopup.
        Close();
        if (focus == m_list)
            m_result = m_list->GetCurSel();
        else if (focus == m_clearButton)
            ClearAll();
        return true;
    case VK_TAB:
        // Tab moves between the list and the clear button. It is swallowed even when neither has
        // the focus, so the focus cannot wander to other controls.
        if (pm && focus == m_list)
            pm->SetFocus(m_clearButton);
        else if (pm && focus == m_clearButton)
            pm->SetFocus(m_list);
        return true;
    default:
        return false;
    }
}

void QBTRecentHistoryListView::ClearAll()
{
    if (m_listKind == kJoinHistory)
        QBTRecentJoin::GetInstance()->ClearRecentJoin();
    else if (m_listKind >= 1 && m_listKind <= 3)
        QBTCallOutHistory::GetInstance()->ClearHistory(m_listKind);
    if (m_list)
        m_list->RemoveAll();
    m_result = kResultCleared;
    Close();
}

void QBTRecentHistoryListView::OnDeleteClicked(DuiLib::CControlUI* sender)
{
    QBTRecentHistoryItem* row = nullptr;
    // The click comes from a button inside the row, so the search climbs the parents until one
    // answers to the row name. A click outside any row finds none and is ignored.
    for (DuiLib::CControlUI* c = sender; c && !row; c = c->GetParent())
        row = static_cast<QBTRecentHistoryItem*>(c->GetInterface(L"QBTRecentHistoryItem"));
    if (!row)
        return;
    // The store entry is deleted first, because its number or meeting id is read from the row that
    // Remove then takes away.
    if (auto* call = static_cast<QBTRecentCallHistoryItem*>(row->GetInterface(QBTRecentCallHistoryItem::kInterface)))
        QBTCallOutHistory::GetInstance()->DeleteHistory(m_listKind, call->GetNumber());
    else if (auto* join =
                 static_cast<QBTRecentJoinHistoryItem*>(row->GetInterface(QBTRecentJoinHistoryItem::kInterface)))
        QBTRecentJoin::GetInstance()->RemoveRecentJoin(join->GetMeetingId());
    m_list->Remove(row);
    if (m_list->GetCount() == 0) {
        m_result = kResultCleared;
        Close();
        return;
    }
    const int height = HeightFor(m_list->GetCount());
    // The card shrinks only once the remaining rows fit below the limit: with a limit of 400,
    // going from 500 to 450 changes nothing, while 350 moves the bottom edge up to top + 350.
    if (height < m_heightLimit) {
        RECT rc = m_surface->GetRect();
        rc.bottom = rc.top + height;
        m_surface->MoveAndShow(rc);
    }
}

void QBTRecentHistoryListView::Notify(DuiLib::TNotifyUI& msg)
{
    if (!m_list || !IsOurs(msg.pSender))
        return;
    if (msg.sType == L"itemselect" && msg.pSender == m_list) {
        // A selection reported by the list closes any open delete part, whichever row it is on.
        for (int i = 0; i < m_list->GetCount(); ++i)
            if (auto* row =
                    static_cast<QBTRecentHistoryItem*>(m_list->GetItemAt(i)->GetInterface(L"QBTRecentHistoryItem")))
                row->HideDeletePart();
    } else if (msg.sType == L"itemactivate" || msg.sType == L"itemclick") {
        // The index comes from the selection, not from the sender, which may be a row; the row
        // selects itself before it sends itemclick.
        m_result = m_list->GetCurSel();
        Close();
    } else if (msg.sType == L"click") {
        if (msg.pSender == m_clearButton)
            ClearAll();
        else
            OnDeleteClicked(msg.pSender);
    }
}
