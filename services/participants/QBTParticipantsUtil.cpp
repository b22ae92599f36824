/*
 * Keeps participant records keyed by IdGroup of the user id, so ids that differ only in their low
 * 10 bits share one entry and the later record replaces the earlier. The join, leave, update and
 * status events touch participantMap alone. GetParticipantList and FindParticipantInMap read
 * userMap instead, a filtered copy that shows such changes only after RebuildUserMap has run
 * again.
 */
#include "services/participants/QBTParticipantsUtil.h"

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"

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
    // Ids 2049 and 2050 both shift to key 2, so either one finds the same record, and the userId
    // inside it can differ from the id asked for.
    const auto it = participantMap.find(IdGroup(userId));
    if (it == participantMap.end()) {
        // A miss overwrites the caller's record too, so nothing from an earlier lookup stays in
        // it.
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

void QBTParticipantsUtil::Reset()
{
    participantMap.clear();
    userMap.clear();
}

void QBTParticipantsUtil::InitParticipants(const std::vector<ParticipantRecord>& participants)
{
    for (const ParticipantRecord& record : participants)
        participantMap[IdGroup(record.userId)] = record;
}

void QBTParticipantsUtil::OnInitParticipantsDone()
{
    participantMap.clear();
    userMap.clear();
}

void QBTParticipantsUtil::RefreshParticipantList() {}

void QBTParticipantsUtil::RebuildUserMap()
{
    // Emptied first, or entries would remain for users who have left or whose audioType is no
    // longer 2.
    userMap.clear();
    for (const auto& [key, record] : participantMap) {
        if (record.audioType == 2)
            userMap[key] = record;
    }
}

void QBTParticipantsUtil::GetParticipantList(std::vector<ParticipantRecord>& out) const
{
    out.clear();
    for (const auto& [key, record] : userMap)
        out.push_back(record);
}

bool QBTParticipantsUtil::FindParticipantInMap(const std::wstring& displayName) const
{
    for (const auto& [key, record] : userMap) {
        if (Bsx::Utf8ToWide(record.userName) == displayName)
            return true;
    }
    return false;
}

void QBTParticipantsUtil::ClearUserMap()
{
    userMap.clear();
}

void QBTParticipantsUtil::OnUserJoin(const ParticipantRecord& record, bool refreshList)
{
    participantMap[IdGroup(record.userId)] = record;
}

void QBTParticipantsUtil::OnUserLeft(const ParticipantRecord& record, bool refreshList)
{
    // Erasing goes by key, so the id in the leave need not equal the stored one; an unknown key
    // changes nothing.
    participantMap.erase(IdGroup(record.userId));
}

void QBTParticipantsUtil::OnUserUpdate(const ParticipantRecord& record, bool refreshList)
{
    participantMap[IdGroup(record.userId)] = record;
}

void QBTParticipantsUtil::OnUserStatusChanged(const ParticipantRecord& record, bool refreshList)
{
    participantMap[IdGroup(record.userId)] = record;
}

void QBTParticipantsUtil::OnPinUserChanged(PinUserItem item) {}

void QBTParticipantsUtil::OnMeetingExited(bool silent)
{
    silentMode = silent;
    CNotificationCenter::GetInstance()->PostNotification(74, 0, 0);
}

void QBTParticipantsUtil::DoInSilentModeNotification(bool inSilentMode)
{
    CNotificationCenter::GetInstance()->PostNotification(74, 0, 0);
}

void QBTParticipantsUtil::OnAvatarDownloaded(const std::wstring& path) {}
