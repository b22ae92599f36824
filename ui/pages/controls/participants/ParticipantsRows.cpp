/*
 * Lays the participant store's records into a list of reused rows. Update walks the sections in
 * display order with one running index; SetRowByKey and SetRowParticipant fill the row at that
 * index and move it on, then the headers are placed and FinishRows trims or pads the rows. m_rows,
 * m_rowCount and m_rowIndexByKey describe the same rows and have to change together. Attach has to
 * supply the list and owner page before Update does anything.
 */
#include "ui/pages/controls/participants/ParticipantsRows.h"

#include "bsx/BsxString.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "duilib/UIList.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"

#include <algorithm>

using Store = QBTParticipantsUtil;

void ParticipantsRows::Attach(DuiLib::CListUI* list, DuiLib::CControlUI* ownerPage)
{
    ForgetRows();
    m_list = list;
    m_ownerPage = ownerPage;
}

// Drops the pointers without deleting or removing a row, as the list's rows are already gone when
// this is called. Every member that refers to a row or header is reset, so the next Update starts
// from row 0.
void ParticipantsRows::ForgetRows()
{
    m_rows.clear();
    m_rowCount = 0;
    m_rowIndexByKey.clear();
    m_waitingHeader = nullptr;
    m_inMeetingHeader = nullptr;
    m_firstVisibleRow = 0;
}

bool ParticipantsRows::IsShown() const
{
    return m_ownerPage && m_list && m_list->IsVisible();
}

// Adds an empty row at the end of the list and of m_rows, so a row's place in m_rows stays its
// layout index. Headers are in the list but not in m_rows, so the two positions can differ.
ParticipantsItem* ParticipantsRows::AppendRow()
{
    auto* row = new ParticipantsItem(m_list->GetManager(), m_ownerPage);
    m_list->Add(row);
    row->SetFixedHeight(kRowHeight);
    m_rows.push_back(row);
    ++m_rowCount;
    return row;
}

// A reused row may still show the picture of the participant it had before, so it is cleared when
// the new one has none. A newly made row has nothing to clear.
void ParticipantsRows::ApplyPicture(ParticipantsItem* row, const ParticipantRecord& record, bool existing)
{
    const std::wstring picture = Store::GetInstance()->PictureFor(record);
    if (!picture.empty())
        row->SetAvatarImage(picture);
    else if (existing)
        row->SetAvatarImage(L"");
}

void ParticipantsRows::SetRowParticipant(int& index, const ParticipantRecord& record)
{
    // Returning without moving the index on leaves no gap: the next participant takes this row.
    if (!Store::IsRealUser(record.userId) || record.userId == 0)
        return;
    const int32_t key = Store::IdGroup(record.userId);
    // An existing row is rewritten only near the view. With the first visible row 5, 8 rows per
    // view and a margin of 2, indexes 3 to 15 are refreshed; row 16 is only counted.
    if (index < m_rowCount) {
        if (index >= m_firstVisibleRow - kRefreshMargin &&
            index <= m_firstVisibleRow + m_rowsPerView + kRefreshMargin) {
            ParticipantsItem* row = m_rows[static_cast<std::size_t>(index)];
            row->SetParticipant(record);
            m_rowIndexByKey[key] = index;
            ApplyPicture(row, record, true);
        }
    } else if (ParticipantsItem* row = AppendRow()) {
        // A new row far below the view (the initial list, a join) is filled when it is first shown.
        if (index <= m_firstVisibleRow + m_rowsPerView + kRefreshMargin)
            row->SetParticipant(record);
        else
            row->KeepParticipant(record);
        m_rowIndexByKey[key] = index;
        ApplyPicture(row, record, false);
    }
    ++index;
}

// Decides by place before looking the record up, so a long list costs no map lookup for existing
// rows far from the view. A key missing from the map leaves the index where it was, and the next
// participant fills that row.
void ParticipantsRows::SetRowByKey(int& index, int32_t key, int32_t userId)
{
    if (!Store::IsRealUser(userId))
        return;
    const bool exists = index < m_rowCount;
    const bool near =
        index >= m_firstVisibleRow - kRefreshMargin && index <= m_firstVisibleRow + m_rowsPerView + kRefreshMargin;
    if (exists && !near) {
        // A row far from the view keeps what it shows; only its place is counted.
        ++index;
        return;
    }
    const auto& records = Store::GetInstance()->participantMap;
    if (auto it = records.find(key); it != records.end())
        SetRowParticipant(index, it->second);
}

void ParticipantsRows::Update(bool whole, bool resort)
{
    Store* store = Store::GetInstance();
    if (!m_ownerPage || !m_list || store->participantMap.empty())
        return;
    // Sorting has to come before any Section call below, as the walk takes its order from the
    // sections.
    if (resort)
        store->SortSections(whole);
    // The index is rebuilt in each pass. Existing rows outside the refreshed range are not entered
    // again, so Find returns null for them until a later pass reaches them.
    m_rowIndexByKey.clear();
    // The scroll offset is turned into a row number by whole row heights: an offset of 300 gives
    // row 5. Header heights are not subtracted, so the result is an estimate that the margin
    // widens.
    m_firstVisibleRow = m_list->GetScrollPos().cy / kRowHeight;

    int index = 0;
    const ParticipantRecord me = store->GetMyParticipantInfo();
    const ParticipantRecord& host = store->GetHostRecord();
    if (store->IsHostOrCoHost()) {
        for (const Store::SortRef& ref : store->Section(Store::kWaiting))
            SetRowByKey(index, ref.key, ref.userId);
    }
    if (me.userId != 0)
        SetRowParticipant(index, me);
    // The host gets a row of their own only when it is someone else; the comparison is by key, so
    // another id of the same group does not produce a second row.
    if (!me.isHost && host.userId != 0 && Store::IdGroup(host.userId) != Store::IdGroup(me.userId))
        SetRowParticipant(index, host);
    for (int category = Store::kRaisedHands; category < Store::kCategoryCount; ++category) {
        for (const Store::SortRef& ref : store->Section(static_cast<Store::Category>(category)))
            SetRowByKey(index, ref.key, ref.userId);
    }
    const int waiting = static_cast<int>(store->Section(Store::kWaiting).size());
    UpdateWaitingRoomHeader(waiting);
    UpdateInMeetingHeader(waiting, store->GetTotalCount() - waiting);
    // Rows past the last participant laid out show nobody.
    for (int i = index; i < m_rowCount; ++i) {
        ParticipantsItem* row = m_rows[static_cast<std::size_t>(i)];
        if (!row->IsEmptyRow())
            row->Clear();
    }
    // FinishRows can add or remove rows, so visibility is set after it, over the final count.
    FinishRows();
    // The rows that pad a short list to a view take no room: a list whose participants fit has
    // nothing to scroll, so a finger cannot push the waiting room out of sight.
    for (int i = 0; i < m_rowCount; ++i)
        m_rows[static_cast<std::size_t>(i)]->SetVisible(i < index);
}

void ParticipantsRows::OnNotification(QBTNotificationId id, int b)
{
    switch (id) {
    case QBTNotificationId::ParticipantsChanged:
    case QBTNotificationId::PinnedUsersChanged:
        if (IsShown())
            Update(false, true);
        break;
    case QBTNotificationId::InitialParticipants:
        // The pages of the initial list come one by one (b is the total); the rows follow once
        // it is whole.
        if (Store::GetInstance()->GetReceivedCount() >= b)
            OnInitialListDone();
        break;
    // Passing false for resort keeps the sections in the order they were last sorted.
    case QBTNotificationId::ParticipantListData:
        // The room's own id, or a picture that arrived.
        Update(true, false);
        RefreshPictures();
        break;
    default:
        break;
    }
}

void ParticipantsRows::OnInitialListDone()
{
    if (!IsShown())
        return;
    Store::GetInstance()->RequestArrivingPictures();
    Update(false, true);
}

ParticipantsSubTitleItem* ParticipantsRows::MakeHeader()
{
    auto* header = new ParticipantsSubTitleItem(m_list->GetManager(), m_list, this);
    header->SetFixedHeight(kHeaderHeight);
    return header;
}

// The header is kept between updates and only its title and button change. One person waiting
// gives the first string of the pair and no button; two or more give the second string and the
// button.
void ParticipantsRows::UpdateWaitingRoomHeader(int waiting)
{
    const bool show = Store::GetInstance()->IsHostOrCoHost() && waiting > 0;
    if (m_waitingHeader && !show) {
        m_list->Remove(m_waitingHeader);
        m_waitingHeader = nullptr;
        return;
    }
    if (!show)
        return;
    if (!m_waitingHeader) {
        m_waitingHeader = MakeHeader();
        m_list->AddAt(m_waitingHeader, 0);
    }
    const bool firstFlag = QBTAppData::GetInstance()->GetMeetingInfo().flag1;
    const UINT id = firstFlag ? (waiting < 2 ? str::kWaitingRoom : str::kWaitingRoom2752)
                              : (waiting < 2 ? str::kWaitingToJoin : str::kWaitingToJoin2754);
    Bsx::CStringT title;
    title.Format(QBTAppUtils::LoadStringFromRes(id).c_str(), waiting);
    m_waitingHeader->SetTitle(title);
    m_waitingHeader->SetButtonVisible(waiting > 1);
}

// The header is removed and made again each time because its place depends on the number waiting.
// With 3 waiting, the waiting header is at list position 0, their rows at 1 to 3, and this one
// goes in at 4. It relies on UpdateWaitingRoomHeader having run first.
void ParticipantsRows::UpdateInMeetingHeader(int waiting, int others)
{
    if (m_inMeetingHeader) {
        m_list->Remove(m_inMeetingHeader);
        m_inMeetingHeader = nullptr;
    }
    if (waiting < 1 || !Store::GetInstance()->IsHostOrCoHost())
        return;
    m_inMeetingHeader = MakeHeader();
    m_list->AddAt(m_inMeetingHeader, waiting + 1);
    Bsx::CStringT title;
    title.Format(QBTAppUtils::LoadStringFromRes(others < 2 ? str::kInTheMeeting2713 : str::kInTheMeeting2751).c_str(),
                 others);
    m_inMeetingHeader->SetTitle(title);
    m_inMeetingHeader->SetButtonVisible(false);
}

// Brings the row count to the larger of the displayed participants and one view. With 5 displayed
// and 8 per view, 8 rows are kept and Update hides the last three.
void ParticipantsRows::FinishRows()
{
    const int shown = Store::GetInstance()->GetDisplayedParticipantCount();
    const int target = std::max(shown, m_rowsPerView);
    for (int i = std::max(shown, 0); i < m_rowCount; ++i)
        m_rows[static_cast<std::size_t>(i)]->UpdateAvatar();
    bool trimmed = false;
    while (m_rowCount > target) {
        ParticipantsItem* last = m_rows.back();
        // The pointer leaves m_rows before the list removes the row, so no entry outlives its
        // control.
        m_rows.pop_back();
        --m_rowCount;
        m_list->Remove(last);
        trimmed = true;
    }
    // Keys that pointed at trimmed rows are dropped, or they would refer to whatever row is
    // appended at that index later.
    if (trimmed) {
        for (auto it = m_rowIndexByKey.begin(); it != m_rowIndexByKey.end();) {
            if (it->second >= m_rowCount)
                it = m_rowIndexByKey.erase(it);
            else
                ++it;
        }
    }
    while (m_rowCount < target)
        AppendRow();
    if (m_rowCount > 0)
        m_list->SelectItem(0, false, false);
}

// The index alone is not trusted: the row must also still show a user with the same key, since
// rows are reused and cleared. Any mismatch gives null.
ParticipantsItem* ParticipantsRows::Find(int32_t userId) const
{
    const int32_t key = Store::IdGroup(userId);
    const auto it = m_rowIndexByKey.find(key);
    if (it == m_rowIndexByKey.end() || it->second < 0 || it->second >= static_cast<int>(m_rows.size()))
        return nullptr;
    ParticipantsItem* row = m_rows[static_cast<std::size_t>(it->second)];
    if (row->IsEmptyRow() || Store::IdGroup(row->GetUserId()) != key)
        return nullptr;
    return row;
}

void ParticipantsRows::RefreshPictures()
{
    if (!IsShown())
        return;
    for (const auto& [key, file] : Store::GetInstance()->GetAvatarFiles()) {
        const auto row = m_rowIndexByKey.find(key);
        if (row == m_rowIndexByKey.end() || row->second >= static_cast<int>(m_rows.size()))
            continue;
        ParticipantsItem* item = m_rows[static_cast<std::size_t>(row->second)];
        if (!item->IsEmptyRow() && Store::IdGroup(item->GetUserId()) == key)
            item->SetAvatarImage(file);
    }
}
