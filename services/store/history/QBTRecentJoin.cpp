/*
 * Holds the recently joined meetings in memory, newest first, and writes the full list to the
 * local store after a change. Creating the instance reads nothing: LoadFromLocalDB has to run
 * before the first change, or that change replaces the stored list with the short one in memory. A
 * join or a refresh moves a meeting to the front, and UpdateMeetingTopic fills in the topic later,
 * since a fresh join has none.
 */
#include "services/store/history/QBTRecentJoin.h"

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "services/store/history/HistoryValueCodec.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<QBTRecentJoin> g_recentJoin;
} // namespace

QBTRecentJoin* QBTRecentJoin::GetInstance()
{
    if (!g_recentJoin)
        g_recentJoin.reset(new QBTRecentJoin());
    return g_recentJoin.get();
}

void QBTRecentJoin::DestroyInstance()
{
    g_recentJoin.reset();
}

int64_t QBTRecentJoin::Now()
{
    // Whole seconds, the fraction cut off: 5999 ms gives 5.
    return qbt::Clock::WallTimeMs() / 1000;
}

void QBTRecentJoin::LoadFromLocalDB()
{
    const Bsx::CStringT stored = QBTAppData::GetInstance()->GetValueFromLocalDB(QBTKeyConstants::RecentJoinMeetingList);
    // DecodeList clears its target first, so this return is what keeps the list when nothing is
    // stored.
    if (stored.empty())
        return;
    DecodeList(stored, m_entries);
}

void QBTRecentJoin::SaveToLocalDB()
{
    if (!QBTAppData::GetInstance()->SetValueToLocalDB(QBTKeyConstants::RecentJoinMeetingList, EncodeList(m_entries)))
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << Bsx::WideToUtf8(m_className) << ", SaveToLocalDB(), the list was not written ";
}

void QBTRecentJoin::UpdateRecentJoin(const Bsx::CStringT& meetingId)
{
    if (meetingId.empty())
        return;
    // The topic starts empty even for a meeting already listed, whose old entry is erased below
    // together with its topic. RefreshRecentJoin is the variant that keeps it.
    RecentJoinEntry entry{{}, meetingId, Now()};
    if (const auto it =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.meetingId == meetingId; });
        it != m_entries.end())
        m_entries.erase(it);
    m_entries.insert(m_entries.begin(), entry);
    // Cuts from the back, where the oldest entries are. A loaded list of 14 plus a new meeting
    // makes 15 and is cut to 10 here.
    if (m_entries.size() > kMaxEntries)
        m_entries.resize(kMaxEntries);
    SaveToLocalDB();
}

void QBTRecentJoin::UpdateRecentJoin(const std::string& meetingId)
{
    UpdateRecentJoin(Bsx::CStringT(Bsx::Utf8ToWide(meetingId)));
}

void QBTRecentJoin::RefreshRecentJoin(const Bsx::CStringT& meetingId)
{
    if (meetingId.empty())
        return;
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.meetingId == meetingId; });
    if (it == m_entries.end())
        return;
    // Built before the erase, which invalidates the iterator and destroys the topic it leads to.
    // The count stays the same, so no limit check follows.
    RecentJoinEntry entry{it->topic, meetingId, Now()};
    m_entries.erase(it);
    m_entries.insert(m_entries.begin(), entry);
    SaveToLocalDB();
}

bool QBTRecentJoin::ContainsMeeting(const Bsx::CStringT& meetingId) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.meetingId == meetingId; });
}

bool QBTRecentJoin::ContainsMeeting(const std::string& meetingId) const
{
    return ContainsMeeting(Bsx::CStringT(Bsx::Utf8ToWide(meetingId)));
}

void QBTRecentJoin::UpdateMeetingTopic(const MeetingInfo& info)
{
    if (m_entries.empty())
        return;
    const Bsx::CStringT id = Bsx::Utf8ToWide(info.meetingNumber);
    for (RecentJoinEntry& entry : m_entries) {
        if (entry.meetingId != id)
            continue;
        std::string encoded;
        // When encoding fails the entry keeps the topic it had.
        if (QBTLocalDataUtils::Base64EncodeText(info.text0, encoded)) // the topic leads the record
            entry.topic = Bsx::Utf8ToWide(encoded);
        break;
    }
    SaveToLocalDB();
}

void QBTRecentJoin::RemoveRecentJoin(const Bsx::CStringT& meetingId)
{
    if (m_entries.empty())
        return;
    if (const auto it =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.meetingId == meetingId; });
        it != m_entries.end())
        m_entries.erase(it);
    SaveToLocalDB();
}

void QBTRecentJoin::ClearRecentJoin()
{
    m_entries.clear();
    SaveToLocalDB();
}

Bsx::CStringT QBTRecentJoin::EncodeList(const std::vector<RecentJoinEntry>& list)
{
    // Topics need no check because the base64 alphabet has neither ";" nor ",". Topic "QQ==", id
    // "1,2" and time 9 are stored as "~QQ==,1%2C2,9".
    const bool escaped = std::any_of(list.begin(), list.end(),
                                     [](const auto& e) { return HistoryValueCodec::NeedsEscaping(e.meetingId); });
    Bsx::CStringT text;
    if (escaped)
        text += HistoryValueCodec::kEscapedMarker;
    for (size_t i = 0; i < list.size(); ++i) {
        // The separator stands between entries, so a list of one holds no ";" at all. That is why
        // DecodeList names "," as the required character, while the call-out list names ";".
        if (i > 0)
            text += L";";
        const RecentJoinEntry& e = list[i];
        text += e.topic + L"," + (escaped ? HistoryValueCodec::Escape(e.meetingId) : e.meetingId) + L"," +
                Bsx::IntToString(e.joinTime);
    }
    return text;
}

void QBTRecentJoin::DecodeList(const Bsx::CStringT& stored, std::vector<RecentJoinEntry>& list)
{
    list.clear();
    // Topic, id, time; an entry without a topic reads its id from the second field and its time
    // from the third. Entries without an id are dropped; the limit of 10 is not applied here.
    for (const auto& fields : HistoryValueCodec::ReadEntries(stored, L',', 3)) {
        if (fields[1].empty())
            continue;
        RecentJoinEntry entry{fields[0], fields[1], -1};
        int64_t value = -1;
        // A missing or unreadable time leaves -1, and the entry is still kept.
        if (!fields[2].empty() && Bsx::StringToInt64(fields[2], &value))
            entry.joinTime = value;
        list.push_back(entry);
    }
}
