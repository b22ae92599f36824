#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// The meetings this room joined by number, newest first, kept in the encrypted store under
// "RecentJoinMeetingList".
class QBTRecentJoin {
public:
    struct Entry {
        std::string meetingId;
        std::string topic;
        int64_t time{0};
    };

    static QBTRecentJoin* GetInstance();
    static void DestroyInstance();

    void LoadFromLocalDB();
    void AddRecentJoin(const std::string& meetingId);
    void UpdateRecentJoin(const std::string& meetingId);
    void UpdateMeetingTopic(const MeetingInfo& info);
    [[nodiscard]] bool ContainsMeeting(const std::string& meetingId) const;
    [[nodiscard]] std::vector<Entry> GetRecentJoinList() const { return m_entries; }
    void ClearRecentJoin();

private:
    QBTRecentJoin() = default;

    std::vector<Entry> m_entries;
};
