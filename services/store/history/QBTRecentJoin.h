#pragma once

// The meetings the room joined recently, newest first, written through to the encrypted store
// under "RecentJoinMeetingList" at every change. At most 10 entries after each recorded join
// (a longer stored list is read whole and trimmed by the next join).
//
// Stored form: entries newest first joined by ";", each topic + "," + meeting id + "," + time.
// The topic is kept as base64 of its UTF-8 bytes, so it never holds a separator; a meeting id
// holding ";" or "," is kept through the escaped form of HistoryValueCodec. UI thread only.

#include "bsx/BsxString.h"
#include "core/RecentJoinEntry.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class QBTRecentJoin {
public:
    using Entry = RecentJoinEntry;
    static constexpr size_t kMaxEntries = 10;

    static QBTRecentJoin* GetInstance();
    static void DestroyInstance();

    // Reads the stored list; an empty value leaves the list as it is.
    void LoadFromLocalDB();
    void SaveToLocalDB();
    // Records a join: the meeting goes to the front with an empty topic and the current time.
    void UpdateRecentJoin(const Bsx::CStringT& meetingId);
    void UpdateRecentJoin(const std::string& meetingId);
    // Renews the time of a listed meeting, keeping its topic; nothing for an unlisted one.
    void RefreshRecentJoin(const Bsx::CStringT& meetingId);
    [[nodiscard]] bool ContainsMeeting(const Bsx::CStringT& meetingId) const;
    [[nodiscard]] bool ContainsMeeting(const std::string& meetingId) const;
    // The topic of the running meeting for its entry (base64 of the record's topic bytes).
    void UpdateMeetingTopic(const MeetingInfo& info);
    void RemoveRecentJoin(const Bsx::CStringT& meetingId);
    void ClearRecentJoin();
    [[nodiscard]] std::vector<RecentJoinEntry> GetRecentJoinList() const { return m_entries; }

    [[nodiscard]] static Bsx::CStringT EncodeList(const std::vector<RecentJoinEntry>& list);
    static void DecodeList(const Bsx::CStringT& stored, std::vector<RecentJoinEntry>& list);

private:
    QBTRecentJoin() = default;

    [[nodiscard]] static int64_t Now();

    Bsx::CStringT m_className{L"QBTRecentJoin"};
    std::vector<RecentJoinEntry> m_entries;
};
