#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The call-out histories (phone, SIP, cloud PBX, ...), newest first, kept in the encrypted store.
class QBTCallOutHistory {
public:
    struct Entry {
        std::string number;
        int64_t time{0};
    };

    static QBTCallOutHistory* GetInstance();
    static void DestroyInstance();

    // Puts the number first in the history of the call type (1 to 4) and stores the list. An
    // empty number, or call history switched off in the sign-in record, adds nothing.
    void AddHistory(const std::string& number, int callType, int64_t time);
    // Empties the history of the call type (1 phone, 2 SIP, 3 cloud PBX) and stores the empty list.
    void ClearHistory(int callType);
    [[nodiscard]] std::vector<Entry> GetHistory(int callType) const;

private:
    QBTCallOutHistory() = default;

    std::vector<Entry> m_histories[5];
};
