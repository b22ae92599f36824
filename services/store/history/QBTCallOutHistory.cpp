/*
 * Keeps a list of called numbers for each call type in memory and writes the full list of a type
 * back to the local store after a change. Creating the instance reads the stored types; from then
 * on memory leads and the store is just written. Lists run oldest first, so eviction takes the
 * front, a new call goes to the back, and GetHistory turns the order round for its caller.
 * Encoding chooses the plain or the escaped form once per list, and decoding leaves that choice to
 * HistoryValueCodec.
 */
#include "services/store/history/QBTCallOutHistory.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "services/store/history/HistoryValueCodec.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<QBTCallOutHistory> g_callOutHistory;
} // namespace

QBTCallOutHistory* QBTCallOutHistory::GetInstance()
{
    if (!g_callOutHistory)
        g_callOutHistory.reset(new QBTCallOutHistory());
    return g_callOutHistory.get();
}

void QBTCallOutHistory::DestroyInstance()
{
    g_callOutHistory.reset();
}

QBTCallOutHistory::QBTCallOutHistory()
{
    // Type 4 has no storage key, so there is nothing to read for it and its list starts empty with
    // a new instance.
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
    // Checked before the list is touched, so switched-off histories neither gain nor reorder
    // entries. Deleting and clearing do not ask this flag.
    if (QBTAppData::GetInstance()->GetLoginInfo().disableCallHistory)
        return false;
    auto& list = m_histories[callType];
    // The old entry goes before the size check: calling a listed number again with 10 entries
    // leaves 9, so no other number is evicted.
    if (const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.number == number; });
        it != list.end())
        list.erase(it);
    if (list.size() >= kMaxEntries)
        list.erase(list.begin());
    list.push_back(CallOutHistoryEntry{number, callTime});
    StoreHistory(callType);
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
    // Written even when no entry matched; the stored text then has the same content.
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

Bsx::CStringT QBTCallOutHistory::EncodeHistory(const std::vector<CallOutHistoryEntry>& list)
{
    // The marker stands once in front of the whole value, so one number with a separator switches
    // all entries to the escaped form. Numbers "12;3" and "45" with times 7 and 8 give
    // "~;12%3B3,7;45,8".
    const bool escaped =
        std::any_of(list.begin(), list.end(), [](const auto& e) { return HistoryValueCodec::NeedsEscaping(e.number); });
    Bsx::CStringT text;
    if (escaped)
        text += HistoryValueCodec::kEscapedMarker;
    for (const CallOutHistoryEntry& entry : list)
        text += EncodeEntry(entry, escaped);
    return text;
}

void QBTCallOutHistory::DecodeHistory(const Bsx::CStringT& stored, std::vector<CallOutHistoryEntry>& list)
{
    list.clear();
    // Number, then time; an empty first field makes the next one the time, and an entry whose
    // number came out empty is dropped.
    for (const auto& fields : HistoryValueCodec::ReadEntries(stored, L';', 2)) {
        if (fields[0].empty())
            continue;
        CallOutHistoryEntry entry{fields[0], -1};
        int64_t value = -1;
        // Parsed into a local first, so a time that cannot be read leaves -1 in the entry.
        if (!fields[1].empty() && Bsx::StringToInt64(fields[1], &value))
            entry.callTime = value;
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
    // A failed write is logged and the change stays in memory; the next change of this type writes
    // the full list again.
    if (!QBTAppData::GetInstance()->SetValueToLocalDB(key, EncodeHistory(m_histories[callType])))
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: QBTCallOutHistory, StoreHistory(), the list of type " << callType << " was not written ";
}
