#pragma once

// The rows of the participants panel's list, laid out from the participant store: sections in a
// fixed order (waiting, the room, the host, raised hands, co-hosts, video on, video off, others),
// each sorted by name by the store, rows reused by index and only the rows near the view
// refreshed. The panel lays them out when the sink's notifications reach it, once for a batch of
// events; the store holds no control.

#include "core/QBTNotificationIds.h"
#include "ui/pages/controls/participants/ParticipantsItem.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace DuiLib {
class CControlUI;
class CListUI;
} // namespace DuiLib

struct ParticipantRecord;

class ParticipantsRows : public IParticipantsSubTitleItemSink {
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kHeaderHeight = 40;
    // Rows refreshed beyond each end of the view.
    static constexpr int kRefreshMargin = 2;

    // The list to fill, with no rows of its own yet; the owner page is the rows' sink. A list of
    // null stops the filling.
    void Attach(DuiLib::CListUI* list, DuiLib::CControlUI* ownerPage);
    // The list went, or was emptied, and its rows and headers with it: none is kept to be filled
    // again.
    void ForgetRows();
    void SetRowsPerView(int rows) { m_rowsPerView = rows < 0 ? 0 : rows; }

    // What the rows do on the sink's notifications while the panel is in view: one notification
    // for a batch of events, so the rows are laid out once for all of them. b is the
    // notification's second value.
    void OnNotification(QBTNotificationId id, int b);
    // Lays the rows out. The sections are brought up to date first when resort is set: from the
    // whole map when whole is set too (the panel coming into view), else moving only the records
    // the events named.
    void Update(bool whole, bool resort);
    // The initial list is whole: the pictures are asked for again and the rows laid out.
    void OnInitialListDone();
    // A picture arrived: each row whose participant has one shows it.
    void RefreshPictures();

    [[nodiscard]] bool IsShown() const;
    [[nodiscard]] DuiLib::CListUI* GetList() const { return m_list; }
    [[nodiscard]] int GetRowCount() const { return m_rowCount; }
    [[nodiscard]] int GetFirstVisibleRow() const { return m_firstVisibleRow; }
    [[nodiscard]] const std::vector<ParticipantsItem*>& GetRows() const { return m_rows; }
    [[nodiscard]] ParticipantsSubTitleItem* GetWaitingHeader() const { return m_waitingHeader; }
    // The row that shows the user's key, or null.
    [[nodiscard]] ParticipantsItem* Find(int32_t userId) const;

    void OnSubTitleButtonClick(DuiLib::CControlUI*) override {}

private:
    void SetRowParticipant(int& index, const ParticipantRecord& record);
    void SetRowByKey(int& index, int32_t key, int32_t userId);
    void ApplyPicture(ParticipantsItem* row, const ParticipantRecord& record, bool existing);
    ParticipantsSubTitleItem* MakeHeader();
    void UpdateWaitingRoomHeader(int waiting);
    void UpdateInMeetingHeader(int waiting, int others);
    void FinishRows();
    ParticipantsItem* AppendRow();

    DuiLib::CControlUI* m_ownerPage{nullptr};
    DuiLib::CListUI* m_list{nullptr};
    ParticipantsSubTitleItem* m_waitingHeader{nullptr};
    ParticipantsSubTitleItem* m_inMeetingHeader{nullptr};
    int m_rowsPerView{0};
    int m_rowCount{0};
    int m_firstVisibleRow{0};
    std::vector<ParticipantsItem*> m_rows;
    std::unordered_map<int32_t, int> m_rowIndexByKey;
};
