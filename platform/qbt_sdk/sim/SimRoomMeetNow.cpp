// The simulated room's answers for meet now: an instant meeting started with people from the
// directory (the room's personal meeting, with the invitees recorded), and people or legacy room
// systems invited into the running meeting.
#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/Logging.h"
#include "qbt_sdk/QBTParticipantFlags.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qbt_sdk::sim {

namespace {

constexpr int32_t kSimMeetNowJoined = 0;
constexpr int32_t kSimMeetNowComputerAudio = 1;

std::vector<std::string> TextListArg(const ServiceCall& call, std::size_t index)
{
    std::vector<std::string> out;
    if (const auto* list = call.Value<std::vector<std::wstring>>(index))
        for (const std::wstring& text : *list)
            out.push_back(WideToUtf8(text));
    return out;
}

} // namespace

ServiceResult SimRoomService::OnStartMeetNow(const ServiceCall& call)
{
    std::vector<std::string> invitees = TextListArg(call, 0);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: meet now with " << invitees.size() << " invitees";
    m_meetNowRecord.starts.push_back(std::move(invitees));
    // The start has no result of its own: a room that runs a meeting already, or has no meeting
    // of its own to start, lets it go unanswered.
    if (m_meetingPhase != SimMeetingPhase::None || m_scenario.personalMeetingNumber.empty()) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: meet now not started";
        return {};
    }
    m_meeting = SimJoinableMeeting{m_scenario.personalMeetingNumber, "Meet now", {}, false, false};
    m_meetNowInvitees = m_meetNowRecord.starts.back();
    m_meetNowPeople.clear();
    QueueMeetingAnnounced();
    QueueMeetingRuns();
    return {};
}

void SimRoomService::QueueMeetNowInvitees()
{
    if (m_meetNowInvitees.empty())
        return;
    // Each invitee takes a user group of its own after every one the meeting has.
    int32_t lastGroup = m_scenario.ownUserId >> 10;
    for (const ParticipantRecord& p : m_people)
        lastGroup = std::max(lastGroup, p.userId >> 10);
    for (const ParticipantRecord& p : m_participants)
        lastGroup = std::max(lastGroup, p.userId >> 10);
    for (const SimParticipant& p : m_scenario.services.participants)
        lastGroup = std::max(lastGroup, p.userId >> 10);
    for (const std::string& id : m_meetNowInvitees) {
        ParticipantRecord person;
        person.userId = ++lastGroup << 10;
        person.userName = id;
        for (const SimContact& contact : m_scenario.deviceOps.directory) {
            if (contact.id == id) {
                person.userName = contact.name;
                participant::SetKind(person, contact.kind == 1 ? participant::kKindRoomSystem : participant::kKindApp);
            }
        }
        person.audioType = kSimMeetNowComputerAudio;
        person.hasVideo = true;
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: " << person.userName << " joins the instant meeting";
        if (m_scenario.people.present)
            m_people.push_back(person);
        else
            m_meetNowPeople.push_back(person);
        QueueApp("onParticipantEventNotification", [person](IQBTAppEvent& sink) {
            sink.onParticipantEventNotification({ParticipantEvent{kSimMeetNowJoined, 0, "", person}});
        });
    }
    m_meetNowInvitees.clear();
}

// Invitations are taken as sent; the invitees' joining is not part of this room's meetings.
ServiceResult SimRoomService::OnInviteAttendees(const ServiceCall& call)
{
    m_meetNowRecord.invitedPeople.push_back(TextListArg(call, 0));
    return {};
}

ServiceResult SimRoomService::OnInviteLegacyRoomSystems(const ServiceCall& call)
{
    m_meetNowRecord.invitedRoomSystems.push_back(TextListArg(call, 0));
    return {};
}

} // namespace qbt_sdk::sim
