#include "services/participants/QBTParticipantsUtil.h"

#include <memory>

namespace {
std::unique_ptr<QBTParticipantsUtil> g_participants;
}

QBTParticipantsUtil* QBTParticipantsUtil::GetInstance()
{
    if (!g_participants)
        g_participants.reset(new QBTParticipantsUtil());
    return g_participants.get();
}

void QBTParticipantsUtil::DestroyInstance()
{
    g_participants.reset();
}

bool QBTParticipantsUtil::GetParticipantByUserId(int32_t userId, ParticipantRecord& record) const
{
    const auto it = participantMap.find(IdGroup(userId));
    if (it == participantMap.end()) {
        record = ParticipantRecord{};
        return false;
    }
    record = it->second;
    return true;
}

bool QBTParticipantsUtil::HasParticipant(int32_t userId) const
{
    return participantMap.count(IdGroup(userId)) != 0;
}
