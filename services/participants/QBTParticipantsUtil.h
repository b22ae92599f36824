#pragma once

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecords.h"
#include "services/participants/IParticipantRow.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace DuiLib {
class CControlUI;
class CListUI;
class CPaintManagerUI;
} // namespace DuiLib

// The meeting's participants as the room reports them. Records are kept in a map keyed by the
// user key (the user id shifted right by 10 bits), because the low bits of a user id change when
// the same person re-joins; ids 0..1023 are never real users. When the participants page has
// attached its list, the store fills the rows itself: sections in a fixed order (waiting, the room,
// the host, raised hands, co-hosts, video on, video off, others), each sorted by name, rows reused
// by index and only the rows near the view refreshed.
class QBTParticipantsUtil : public IParticipantsSubTitleItemSink {
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kHeaderHeight = 40;
    // Rows refreshed beyond each end of the view.
    static constexpr int kRefreshMargin = 2;

    enum Category {
        kWaiting,
        kRaisedHands,
        kCoHosts,
        kVideoOn,
        kVideoOff,
        kOthers,
        kCategoryCount
    };

    static QBTParticipantsUtil* GetInstance();
    static void DestroyInstance();
    // How rows are made for an attached list; without one the store keeps its records and
    // counts but makes no rows.
    static void SetRowFactory(ParticipantRowFactory factory);

    [[nodiscard]] static int32_t IdGroup(int32_t userId) { return userId >> 10; }
    [[nodiscard]] static bool IsRealUser(int32_t userId) { return userId < 0 || userId > 1023; }

    // ----- Queries
    // The kept record whose user key matches; false and an empty record when there is none.
    bool GetParticipantByUserId(int32_t userId, ParticipantRecord& record) const;
    [[nodiscard]] ParticipantRecord GetParticipantByUserId(int32_t userId) const;
    [[nodiscard]] bool HasParticipant(int32_t userId) const;
    [[nodiscard]] ParticipantRecord GetMyParticipantInfo() const { return m_myRecord; }
    [[nodiscard]] int GetDisplayedParticipantCount() const;
    [[nodiscard]] bool IsHostOrCoHost() const;
    [[nodiscard]] static bool IsHiddenFromAttendees();
    [[nodiscard]] bool HasPhoneParticipant() const;
    [[nodiscard]] int GetTotalCount() const { return m_totalCount; }
    [[nodiscard]] int GetWaitingCount() const { return m_waitingCount; }
    [[nodiscard]] int GetRaisedHandCount() const { return m_raisedHandCount; }
    // Records received in the pages of the initial list since it last started, each counted
    // (also two of one user key).
    [[nodiscard]] int GetReceivedCount() const { return static_cast<int>(m_arriving.size()); }
    [[nodiscard]] const std::vector<int32_t>& GetScreenPins() const { return m_screenPins; }

    // ----- Event entry points
    void Reset();
    void InitParticipants(const std::vector<ParticipantRecord>& participants);
    void OnInitParticipantsDone();
    void RefreshParticipantList();
    void RebuildUserMap();
    void GetParticipantList(std::vector<ParticipantRecord>& out) const;
    [[nodiscard]] bool FindParticipantInMap(const std::wstring& displayName) const;
    void ClearUserMap();
    void OnUserJoin(const ParticipantRecord& record, bool refreshList);
    void OnUserLeft(const ParticipantRecord& record, bool refreshList);
    void OnUserUpdate(const ParticipantRecord& record, bool refreshList);
    void OnUserStatusChanged(const ParticipantRecord& record, bool refreshList);
    void OnPinUserChanged(PinUserItem item);
    void OnMeetingExited(bool silentMode);
    void DoInSilentModeNotification(bool inSilentMode);
    void OnAvatarDownloaded(const std::wstring& path);

    // ----- The list of the participants page
    void SetOwnerPage(DuiLib::CControlUI* page) { m_ownerPage = page; }
    void SetListControl(DuiLib::CListUI* list) { m_list = list; }
    // The page's list went, and its rows and headers with it: none is kept to be filled again.
    void ForgetRows()
    {
        m_rows.clear();
        m_rowCount = 0;
        m_rowIndexByKey.clear();
        m_waitingHeader = nullptr;
        m_inMeetingHeader = nullptr;
    }
    void SetRowsPerView(int rows) { m_rowsPerView = rows < 0 ? 0 : rows; }
    [[nodiscard]] DuiLib::CListUI* GetListControl() const { return m_list; }
    [[nodiscard]] int GetRowCount() const { return m_rowCount; }
    [[nodiscard]] int GetFirstVisibleRow() const { return m_firstVisibleRow; }
    [[nodiscard]] const std::vector<IParticipantRow*>& GetRows() const { return m_rows; }
    [[nodiscard]] IParticipantsHeaderRow* GetWaitingHeader() const { return m_waitingHeader; }
    void UpdateParticipantsUI(bool first, bool resort);
    [[nodiscard]] IParticipantRow* LookupUserGroupEntry(int32_t userId) const;
    // The records of each section in row order (kept sorted as records come and go), sorted from
    // the whole map.
    void CategorizeParticipants();
    // A record was written into the map other than through the events above: the next event's
    // sorting moves it too.
    void NoteRecordChanged(int32_t userId);
    [[nodiscard]] std::vector<ParticipantRecord> GetCategory(Category category) const;
    void OnSubTitleButtonClick(DuiLib::CControlUI* header) override {}

    // ----- Picture cache
    [[nodiscard]] Bsx::CStringT GetAvatarFolder();
    [[nodiscard]] static Bsx::CStringT GetAvatarFileName(const ParticipantRecord& record);
    [[nodiscard]] Bsx::CStringT GetAvatarFilePath(const ParticipantRecord& record);
    // The file exists and its header names a picture whose width and height are not zero.
    [[nodiscard]] static bool IsUsableImageFile(const Bsx::CStringT& path);
    void RequestAvatar(const ParticipantRecord& record, bool forced);
    void RefreshAvatarRows();
    [[nodiscard]] const std::map<int32_t, std::wstring>& GetAvatarFiles() const { return m_avatarFiles; }

    // A folder name made from a service text: letters, digits, "-", "_" and "@" only, never empty,
    // never "." or "..", so the text cannot lead outside the data folder.
    [[nodiscard]] static Bsx::CStringT SafeFolderName(const std::string& text);
    // "a" sorts before "b": names without regard to case, then the smaller user id.
    [[nodiscard]] static bool CompareParticipantByName(const ParticipantRecord& a, const ParticipantRecord& b);

    // Keyed by user key; a lookup by key inserts an empty record, the caller overwrites it.
    std::map<int32_t, ParticipantRecord> participantMap;
    // Phone participants, rebuilt by RebuildUserMap.
    std::map<int32_t, ParticipantRecord> userMap;
    bool silentMode{false};
    // The participants option the room reports (set by the SDK's event).
    bool participantsOption{false};
    // Values the meeting reset sets back to these after Reset.
    int32_t showAudioParticipantsState{-1};
    int32_t showAudioParticipantsValue{-1};
    int32_t extraValue1{0};
    int32_t extraValue2{0};

private:
    QBTParticipantsUtil() = default;

    // One record's place in its section: the name folded once, so sorting compares plain texts.
    struct SortRef {
        std::wstring folded;
        int32_t userId{0};
        int32_t key{0};
    };
    struct IndexEntry {
        int category{-1}; // -1: not listed in a section (the room itself, the host)
        int32_t userId{0};
        std::string name;
        std::wstring folded;
        bool isMyself{false};
        bool isHost{false};
    };

    [[nodiscard]] static int CategoryOf(const ParticipantRecord& record, bool hidden);
    [[nodiscard]] static bool RefLess(const SortRef& a, const SortRef& b);
    void RemoveFromSection(const IndexEntry& entry, int32_t key);
    void AddToSection(IndexEntry& entry, int32_t key);
    void ClearSections();
    [[nodiscard]] static IndexEntry MakeEntry(const ParticipantRecord& record, int category);
    void RefileEntry(IndexEntry& known, int32_t key, const ParticipantRecord& record, int category);
    void CategorizeChanged();
    [[nodiscard]] bool IsListShown() const;
    [[nodiscard]] bool PassesPhoneRule(const ParticipantRecord& record) const;
    void FileRecord(const ParticipantRecord& record);
    void SetRowParticipant(int& index, const ParticipantRecord& record);
    void SetRowByKey(int& index, int32_t key, int32_t userId);
    void ApplyPicture(IParticipantRow* row, const ParticipantRecord& record, bool existing);
    IParticipantsHeaderRow* MakeHeader();
    void UpdateWaitingRoomHeader(int waiting);
    void UpdateInMeetingHeader(int waiting, int others);
    void FinishRows();
    IParticipantRow* AppendRow();
    void PostSilentModeChanged();
    void ReapplyRecord(int32_t userId);

    Bsx::CStringT m_avatarFolder;
    std::string m_avatarAccount;
    bool m_avatarFolderReady{false};

    DuiLib::CControlUI* m_ownerPage{nullptr};
    DuiLib::CListUI* m_list{nullptr};
    IParticipantsHeaderRow* m_waitingHeader{nullptr};
    IParticipantsHeaderRow* m_inMeetingHeader{nullptr};
    ParticipantRecord m_myRecord;
    ParticipantRecord m_hostRecord;
    int32_t m_myUserKey{0};
    int m_rowsPerView{0};
    int m_totalCount{0};
    int m_waitingCount{0};
    int m_rowCount{0};
    int m_raisedHandCount{0};
    std::vector<IParticipantRow*> m_rows;
    std::unordered_map<int32_t, int> m_rowIndexByKey;
    std::vector<ParticipantRecord> m_arriving;
    std::map<int32_t, IndexEntry> m_index;
    std::vector<SortRef> m_sections[kCategoryCount];
    static constexpr std::size_t kMaxNotedChanges = 256;
    // The user keys written since the sections were last sorted; m_walkAll when there were more.
    std::vector<int32_t> m_changedKeys;
    bool m_walkAll{false};
    std::map<std::wstring, int32_t> m_pendingDownloads;
    std::map<int32_t, std::wstring> m_avatarFiles;
    std::vector<int32_t> m_screenPins;
    int m_firstVisibleRow{0};
};
