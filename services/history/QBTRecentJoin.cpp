/*
 * Keeps the meetings joined in memory, newest first with one entry per meeting id; a join adds the
 * entry, and a later meeting record fills in its topic.
 */
#include "services/history/QBTRecentJoin.h"
#include "clock/Clock.h"

#include <memory>

namespace {
std::unique_ptr<QBTRecentJoin> g_instance;
} // namespace

QBTRecentJoin* QBTRecentJoin::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new QBTRecentJoin());
    return g_instance.get();
}

void QBTRecentJoin::DestroyInstance()
{
    g_instance.reset();
}

void QBTRecentJoin::LoadFromLocalDB() {}

void QBTRecentJoin::AddRecentJoin(const std::string& meetingId)
{
    if (meetingId.empty())
        return;
    // An id joined again moves to the front as a new entry with an empty topic, so
    // UpdateMeetingTopic has to come after the join. The time is in whole seconds: 1999 ms becomes
    // 1.
    std::erase_if(m_entries, [&](const Entry& e) { return e.meetingId == meetingId; });
    m_entries.insert(m_entries.begin(), Entry{meetingId, {}, qbt::Clock::WallTimeMs() / 1000});
}

void QBTRecentJoin::UpdateRecentJoin(const std::string& meetingId)
{
    AddRecentJoin(meetingId);
}

void QBTRecentJoin::UpdateMeetingTopic(const MeetingInfo& info)
{
    for (Entry& entry : m_entries) {
        if (entry.meetingId == info.meetingNumber)
            entry.topic = info.text0; // the topic leads the meeting record
    }
}

bool QBTRecentJoin::ContainsMeeting(const std::string& meetingId) const
{
    for (const Entry& entry : m_entries) {
        if (entry.meetingId == meetingId)
            return true;
    }
    return false;
}

void QBTRecentJoin::ClearRecentJoin()
{
    m_entries.clear();
}
