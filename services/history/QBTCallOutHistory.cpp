/*
 * Keeps the numbers called out, one list per call type, in memory and as one text value per type
 * in the local database. The lists run from oldest to newest, and GetHistory hands out a reversed
 * copy, so callers see the newest first. The constructor reads types 1 to 3 back; an accepted add,
 * delete or clear changes the list in memory and then writes that whole list again. EncodeHistory
 * and DecodeHistory mirror each other, so the text format has to change in both at once.
 */
#include "services/history/QBTCallOutHistory.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "services/history/HistoryValueCodec.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<QBTCallOutHistory> g_instance;
} // namespace

QBTCallOutHistory* QBTCallOutHistory::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new QBTCallOutHistory());
    return g_instance.get();
}

void QBTCallOutHistory::DestroyInstance()
{
    // Pointers handed out earlier are dead after this. The next GetInstance builds a new object
    // that reads types 1 to 3 from the database, while the list of type 4 is gone.
    g_instance.reset();
}

QBTCallOutHistory::QBTCallOutHistory()
{
    for (int type = 1; type <= 3; ++type)
        LoadHistory(type);
}

Bsx::CStringT QBTCallOutHistory::GetStorageKey(int callType)
{
    switch (callType) {
    case 1:
        return QBTKeyConstants::PSTN_PHONE_CALLOUT_HISTORY;
    case 2:
        return QBTKeyConstants::SIP_PHONE_CALLOUT_HISTORY;
    case 3:
        return QBTKeyConstants::CLOUD_PBX_CALLOUT_HISTORY;
    default:
        return {};
    }
}

bool QBTCallOutHistory::AddHistory(const Bsx::CStringT& number, int callType, int64_t callTime)
{
    if (number.empty() || !IsValidType(callType))
        return false;
    if (QBTAppData::GetInstance()->GetLoginInfo().disableCallHistory)
        return false;
    auto& list = m_histories[callType];
    // Taken out before the size test, so a repeated number in a full list frees its own slot and
    // no other entry is dropped.
    if (const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.number == number; });
        it != list.end())
        list.erase(it);
    // The front is the oldest entry: a new number in a full list pushes out the one added longest
    // ago.
    if (list.size() >= kMaxEntries)
        list.erase(list.begin());
    list.push_back(CallOutHistoryEntry{number, callTime});
    StoreHistory(callType);
    // True means the number is in the list in memory; a write that failed is only logged by
    // StoreHistory.
    return true;
}

bool QBTCallOutHistory::AddHistory(const std::string& number, int callType, int64_t callTime)
{
    return AddHistory(Bsx::CStringT(Bsx::Utf8ToWide(number)), callType, callTime);
}

void QBTCallOutHistory::DeleteHistory(int callType, const Bsx::CStringT& number)
{
    if (number.empty() || !IsValidType(callType))
        return;
    auto& list = m_histories[callType];
    if (const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.number == number; });
        it != list.end())
        list.erase(it);
    StoreHistory(callType);
}

void QBTCallOutHistory::ClearHistory(int callType)
{
    if (!IsValidType(callType))
        return;
    m_histories[callType].clear();
    StoreHistory(callType);
}

std::vector<CallOutHistoryEntry> QBTCallOutHistory::GetHistory(int callType) const
{
    if (!IsValidType(callType))
        return {};
    const auto it = m_histories.find(callType);
    if (it == m_histories.end())
        return {};
    std::vector<CallOutHistoryEntry> copy(it->second.rbegin(), it->second.rend());
    return copy;
}

Bsx::CStringT QBTCallOutHistory::EncodeEntry(const CallOutHistoryEntry& entry, bool escaped)
{
    const Bsx::CStringT number = escaped ? HistoryValueCodec::Escape(entry.number) : entry.number;
    return L";" + number + L"," + Bsx::IntToString(entry.callTime);
}

// One number that needs escaping puts the whole list in the escaped form, because the marker
// stands once at the front and the reader unescapes all numbers or none. Plain numbers 101 at time
// 5 and 102 at time 9 give ";101,5;102,9".
Bsx::CStringT QBTCallOutHistory::EncodeHistory(const std::vector<CallOutHistoryEntry>& list)
{
    const bool escaped =
        std::any_of(list.begin(), list.end(), [](const auto& e) { return HistoryValueCodec::NeedsEscaping(e.number); });
    Bsx::CStringT text;
    if (escaped)
        text += HistoryValueCodec::kEscapedMarker;
    for (const CallOutHistoryEntry& entry : list)
        text += EncodeEntry(entry, escaped);
    return text;
}

bool QBTCallOutHistory::DecodeEntry(const Bsx::CStringT& piece, bool escaped, CallOutHistoryEntry& entry)
{
    entry = CallOutHistoryEntry{};
    // Fields by position: a non-empty field at 0 is the number, at 1 the time; an empty field (or
    // any beyond) only moves the position, so an empty first field makes the next one the time.
    int position = 0;
    // "101,5" gives number 101 and time 5. With ",5" the empty field moves the position to 1, 5 is
    // taken as the time, and the entry is refused at the end for want of a number.
    for (const Bsx::CStringT& field : HistoryValueCodec::Split(piece, L",")) {
        if (position == 0 && !field.empty()) {
            entry.number = escaped ? HistoryValueCodec::Unescape(field) : field;
            position = 1;
        } else if (position == 1 && !field.empty()) {
            int64_t value = -1;
            // A time that cannot be read leaves callTime at its default; the number is still kept.
            if (Bsx::StringToInt64(field, &value))
                entry.callTime = value;
            position = 2;
        } else {
            ++position;
        }
    }
    return !entry.number.empty();
}

void QBTCallOutHistory::DecodeHistory(const Bsx::CStringT& stored, std::vector<CallOutHistoryEntry>& list)
{
    list.clear();
    Bsx::CStringT body;
    const bool escaped = HistoryValueCodec::StripMarker(stored, body);
    // EncodeEntry puts a ';' before each entry, so text without one holds no entry. The empty
    // value stored by ClearHistory ends here too.
    if (body.empty() || body.find(L';') == Bsx::CStringT::npos)
        return;
    for (const Bsx::CStringT& piece : HistoryValueCodec::Split(body, L";")) {
        if (piece.empty())
            continue;
        CallOutHistoryEntry entry;
        if (DecodeEntry(piece, escaped, entry))
            list.push_back(entry);
    }
}

void QBTCallOutHistory::LoadHistory(int callType)
{
    const Bsx::CStringT key = GetStorageKey(callType);
    if (key.empty())
        return;
    DecodeHistory(QBTAppData::GetInstance()->GetValueFromLocalDB(key), m_histories[callType]);
}

void QBTCallOutHistory::StoreHistory(int callType)
{
    const Bsx::CStringT key = GetStorageKey(callType);
    if (key.empty())
        return; // type 4 is kept in memory only
    if (!QBTAppData::GetInstance()->SetValueToLocalDB(key, EncodeHistory(m_histories[callType])))
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: QBTCallOutHistory, StoreHistory(), the list of type " << callType << " was not written ";
}
