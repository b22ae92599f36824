#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <map>

// The meeting's participants as the room reports them. Records are kept in a map keyed by the id
// group (the user id shifted right by 10 bits), because the low bits of a user id change when
// the same person re-joins.
class QBTParticipantsUtil {
public:
    static QBTParticipantsUtil* GetInstance();
    static void DestroyInstance();

    [[nodiscard]] static int32_t IdGroup(int32_t userId) { return userId >> 10; }

    // The kept record whose id group matches; false and an empty record when there is none.
    bool GetParticipantByUserId(int32_t userId, ParticipantRecord& record) const;
    [[nodiscard]] bool HasParticipant(int32_t userId) const;

    // Keyed by id group; a lookup by key inserts an empty record, the caller overwrites it.
    std::map<int32_t, ParticipantRecord> participantMap;

private:
    QBTParticipantsUtil() = default;
};
