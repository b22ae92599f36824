#pragma once

// The numbers the room called recently, one list per call type, oldest first in memory and
// written through to the encrypted store at every change (types 1 to 3; type 4 lives in memory
// only). At most 10 entries per type; a number called again moves to the newest place.
//
// Stored form per type: one piece per entry, oldest first, each ";" + number + "," + time
// (seconds since 1970 as a signed decimal). A number holding ";" or "," is kept through the
// escaped form of HistoryValueCodec. UI thread only.

#include "bsx/BsxString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CallOutHistoryEntry {
    Bsx::CStringT number;
    int64_t callTime{-1}; // -1 when the stored text had none
};

class QBTCallOutHistory {
public:
    using Entry = CallOutHistoryEntry;
    static constexpr size_t kMaxEntries = 10;

    static QBTCallOutHistory* GetInstance();
    static void DestroyInstance();

    // Records a call: false when the number is empty, the type is not 1 to 4 or histories are off.
    bool AddHistory(const Bsx::CStringT& number, int callType, int64_t callTime);
    bool AddHistory(const std::string& number, int callType, int64_t callTime);
    // Removes the first entry with exactly this number and stores the list.
    void DeleteHistory(int callType, const Bsx::CStringT& number);
    // Empties the list and stores the empty text.
    void ClearHistory(int callType);
    // A copy, newest first; empty for a type outside 1 to 4.
    [[nodiscard]] std::vector<CallOutHistoryEntry> GetHistory(int callType) const;

    // The stored form of a list (oldest first) and back.
    [[nodiscard]] static Bsx::CStringT EncodeHistory(const std::vector<CallOutHistoryEntry>& list);
    static void DecodeHistory(const Bsx::CStringT& stored, std::vector<CallOutHistoryEntry>& list);
    // The store key of a type; empty for type 4 and any other type.
    [[nodiscard]] static Bsx::CStringT GetStorageKey(int callType);

private:
    QBTCallOutHistory();

    [[nodiscard]] static bool IsValidType(int callType) { return callType >= 1 && callType <= 4; }
    static Bsx::CStringT EncodeEntry(const CallOutHistoryEntry& entry, bool escaped);
    void LoadHistory(int callType);
    void StoreHistory(int callType);

    std::map<int, std::vector<CallOutHistoryEntry>> m_histories;
};
