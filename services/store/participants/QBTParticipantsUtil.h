#pragma once

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The meeting's participants as the room reports them. Records are kept in a map keyed by the
// user key (the user id shifted right by 10 bits), because the low bits of a user id change when
// the same person re-joins; ids 0..1023 are never real users. The store also keeps them sorted
// for the participants list: sections (waiting, raised hands, co-hosts, video on, video off,
// others), each by name, moved record by record as events name them. The store holds no control:
// the participants panel lays its rows out from the sections when the sink's notifications reach it.
class QBTParticipantsUtil {
public:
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

    [[nodiscard]] static int32_t IdGroup(int32_t userId) { return userId >> 10; }
    [[nodiscard]] static bool IsRealUser(int32_t userId) { return userId < 0 || userId > 1023; }

    // ----- Queries
    // The kept record whose user key matches; false and an empty record when there is none.
    bool GetParticipantByUserId(int32_t userId, ParticipantRecord& record) const;
    [[nodiscard]] ParticipantRecord GetParticipantByUserId(int32_t userId) const;
    [[nodiscard]] bool HasParticipant(int32_t userId) const;
    [[nodiscard]] ParticipantRecord GetMyParticipantInfo() const { return m_myRecord; }
    [[nodiscard]] const ParticipantRecord& GetHostRecord() const { return m_hostRecord; }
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
    // The flag of the join, leave, update and status events marks the last event of a batch:
    // the sink posts one notification after it, on which the participants panel lays out its
    // rows once for the whole batch.
    void Reset();
    void InitParticipants(const std::vector<ParticipantRecord>& participants);
    void OnInitParticipantsDone();
    // The initial list is whole: the distinct participants are counted.
    void RefreshParticipantList();
    void RebuildUserMap();
    void GetParticipantList(std::vector<ParticipantRecord>& out) const;
    [[nodiscard]] bool FindParticipantInMap(const std::wstring& displayName) const;
    void ClearUserMap();
    void OnUserJoin(const ParticipantRecord& record, bool lastOfBatch);
    void OnUserLeft(const ParticipantRecord& record, bool lastOfBatch);
    void OnUserUpdate(const ParticipantRecord& record, bool lastOfBatch);
    void OnUserStatusChanged(const ParticipantRecord& record, bool lastOfBatch);
    void OnPinUserChanged(PinUserItem item);
    void OnMeetingExited(bool silentMode);
    void DoInSilentModeNotification(bool inSilentMode);
    // True when the file was a participant's picture: the participants list shows it then.
    bool OnAvatarDownloaded(const std::wstring& path);

    // ----- Sections
    // One record's place in its section: the name folded once, so sorting compares plain texts.
    struct SortRef {
        std::wstring folded;
        int32_t userId{0};
        int32_t key{0};
    };
    // Brings the sections up to date: from the whole map, or moving only the records written since
    // they were last sorted.
    void SortSections(bool whole) { whole ? CategorizeParticipants() : CategorizeChanged(); }
    // A section's records in row order, as last sorted.
    [[nodiscard]] const std::vector<SortRef>& Section(Category category) const { return m_sections[category]; }
    // The records of each section in row order (kept sorted as records come and go), sorted from
    // the whole map.
    void CategorizeParticipants();
    // A record was written into the map other than through the events above: the next event's
    // sorting moves it too.
    void NoteRecordChanged(int32_t userId);
    [[nodiscard]] std::vector<ParticipantRecord> GetCategory(Category category) const;

    // ----- Picture cache
    [[nodiscard]] Bsx::CStringT GetAvatarFolder();
    [[nodiscard]] static Bsx::CStringT GetAvatarFileName(const ParticipantRecord& record);
    [[nodiscard]] Bsx::CStringT GetAvatarFilePath(const ParticipantRecord& record);
    // The file exists and its header names a picture whose width and height are not zero.
    [[nodiscard]] static bool IsUsableImageFile(const Bsx::CStringT& path);
    // Asks for the picture of the record's address (again when forced); the path of a usable file
    // already there, or empty.
    Bsx::CStringT RequestAvatar(const ParticipantRecord& record, bool forced);
    // The picture a participant's row shows: the file kept for them, or one already on disk; else
    // empty, and the download is asked for.
    [[nodiscard]] std::wstring PictureFor(const ParticipantRecord& record);
    // The initial list is whole and shown: every participant's picture is asked for again.
    void RequestArrivingPictures();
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
    [[nodiscard]] bool PassesPhoneRule(const ParticipantRecord& record) const;
    void FileRecord(const ParticipantRecord& record);
    void PostSilentModeChanged();
    void ReapplyRecord(int32_t userId);

    Bsx::CStringT m_avatarFolder;
    std::string m_avatarAccount;
    bool m_avatarFolderReady{false};

    ParticipantRecord m_myRecord;
    ParticipantRecord m_hostRecord;
    int32_t m_myUserKey{0};
    int m_totalCount{0};
    int m_waitingCount{0};
    int m_raisedHandCount{0};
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
};
