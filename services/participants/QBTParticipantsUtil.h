#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

    void Reset();
    void InitParticipants(const std::vector<ParticipantRecord>& participants);
    void OnInitParticipantsDone();
    void RefreshParticipantList();
    void RebuildUserMap();
    void GetParticipantList(std::vector<ParticipantRecord>& out) const;
    [[nodiscard]] bool FindParticipantInMap(const std::wstring& displayName) const;
    void ClearUserMap();
    void OnUserJoin(const ParticipantRecord& record, bool refreshList);
    void OnUserLeft(const ParticipantRecord& record, bool refreshList);
    void OnUserUpdate(const ParticipantRecord& record, bool refreshList);
    void OnUserStatusChanged(const ParticipantRecord& record, bool refreshList);
    void OnPinUserChanged(PinUserItem item);
    void OnMeetingExited(bool silentMode);
    void DoInSilentModeNotification(bool inSilentMode);
    void OnAvatarDownloaded(const std::wstring& path);

    // Keyed by id group; a lookup by key inserts an empty record, the caller overwrites it.
    std::map<int32_t, ParticipantRecord> participantMap;
    // Phone participants, rebuilt by RebuildUserMap.
    std::map<int32_t, ParticipantRecord> userMap;
    bool silentMode{false};
    // The participants option the room reports (set by the SDK's event).
    bool participantsOption{false};
    // Values the meeting reset sets back to these after Reset.
    int32_t showAudioParticipantsState{-1};
    int32_t showAudioParticipantsValue{-1};
    int32_t extraValue1{0};
    int32_t extraValue2{0};

private:
    QBTParticipantsUtil() = default;
};
