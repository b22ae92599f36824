// The simulated room's answers for phone call-outs and the meeting that carries them, the
// participant pages, SIP calls, room-system invitations, the host's requests, bookings, and the
// web settings and SIP service it sends once the room is connected.
#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/Logging.h"

#include <algorithm>
#include <utility>

namespace qbt_sdk::sim {

namespace {

// Largest page MeetingParticipantPage hands out, whatever count was asked. A request for 200
// people gets at most 50 records, and the rest needs further requests with a higher offset.
constexpr int32_t kPageLimit = 50;
// Marks a participant that joined through a call-out. Cancelling a call and ending the call-out
// meeting both pick out the phones by this value, so a phone stored with another audio type would
// be missed by both.
constexpr int32_t kPhoneAudio = 2;
constexpr int32_t kComputerAudio = 1;
// Result number OnAcceptRoomInvitation returns when the invitation is no longer ringing.
constexpr int32_t kStartRefused = 1;
constexpr int32_t kInvitationEnded = 3001;

// The id is derived from the index alone, so two records built with the same index share an id and
// OnRemoveUser would find only the first. Index 0 gives 1024 and index 1 gives 2048. A phone is
// built with the list size plus 100, which keeps it clear of the low indices the meeting starts
// with: in a meeting of 3 it gets index 103 and id 106496.
ParticipantRecord MakeParticipant(int32_t index, std::string name, int32_t audioType)
{
    ParticipantRecord record;
    // Ids keep their low 10 bits free, as the room's ids do.
    record.userId = (index + 1) << 10;
    record.userName = std::move(name);
    record.audioType = audioType;
    return record;
}

} // namespace

// ----- Phone call-outs and the meeting that carries them ---------------------------------------

ServiceResult SimRoomService::OnPhoneCallOut(const ServiceCall& call)
{
    // Argument 0 is the number, 1 the name shown for the callee and 2 the cancel flag. A missing
    // flag counts as a request to dial.
    const std::string number = TextArg(call, 0);
    const std::string name = TextArg(call, 1);
    const bool cancel = call.Value<bool>(2) && *call.Value<bool>(2);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: phone call-out " << (cancel ? "cancelled" : "requested") << " for "
                               << number;
    // This test comes before the cancel test, so a call without a number ends here even when the
    // cancel flag is set, and no event is queued.
    if (number.empty()) {
        // The call page turned into the meeting page: the meeting carries on, nothing to dial.
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: phone call switched to a meeting";
        return {};
    }

    if (cancel) {
        // Recorded before the callee is looked up, so a cancelled call is noted even if its phone
        // never joined the meeting.
        m_endedCallOuts.push_back(number);
        // The audio type is compared as well as the name, so someone on computer audio with the
        // same name as the callee stays in the meeting.
        const auto it = std::find_if(m_participants.begin(), m_participants.end(), [&](const ParticipantRecord& p) {
            return p.audioType == kPhoneAudio && p.userName == name;
        });
        // RemoveParticipant queues the Left event and the new count, so both stand in the queue
        // ahead of the Ended status below.
        if (it != m_participants.end())
            RemoveParticipant(it);
        // The room reports the call over once the callee has left it.
        QueueApp("PSTNCallOutNotification",
                 [](IQBTAppEvent& sink) { sink.PSTNCallOutNotification(ToInt(CallOutStatus::Ended)); });
        return {};
    }

    // A running meeting of either kind can carry the call, so the failing scenario stops the
    // dialling only when neither runs. The refusal is silent: no status event is queued.
    if (m_scenario.failCallOutMeetingStart && !m_callOutMeetingRunning && m_meetingPhase != SimMeetingPhase::Running) {
        // The meeting that was to carry the call failed to start: there is nothing to dial from.
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: no meeting carries the call-out, nothing dialled";
        return {};
    }
    // From here the order of the queued events is the story of the call: Calling, the dialled
    // number, then either one failure status or Ringing, Answered, the join, the new count and
    // Connected.
    QueueApp("PSTNCallOutNotification",
             [](IQBTAppEvent& sink) { sink.PSTNCallOutNotification(ToInt(CallOutStatus::Calling)); });
    // The number the room dials, as the call page shows it.
    CallOutNumberInfo dialled;
    dialled.numbers.push_back(Utf8ToWide(number));
    QueueApp("onCallOutNumberNotification",
             [dialled](IQBTAppEvent& sink) { sink.onCallOutNumberNotification(dialled); });
    // A number listed as failing stops after Calling and the dialled number, with the status its
    // entry gives. Nobody is added to the participants, so there is nothing to undo. If a number
    // is listed twice, the first entry decides.
    for (const SimScenario::CallOutFailure& failure : m_scenario.failingNumbers) {
        if (failure.number == number) {
            // Copied to a local so that the queued event holds the value itself and no reference
            // to the scenario's entry.
            const int32_t status = failure.status;
            QueueApp("PSTNCallOutNotification", [status](IQBTAppEvent& sink) { sink.PSTNCallOutNotification(status); });
            return {};
        }
    }
    QueueApp("PSTNCallOutNotification",
             [](IQBTAppEvent& sink) { sink.PSTNCallOutNotification(ToInt(CallOutStatus::Ringing)); });
    QueueApp("PSTNCallOutNotification",
             [](IQBTAppEvent& sink) { sink.PSTNCallOutNotification(ToInt(CallOutStatus::Answered)); });
    // The callee answers: the phone joins the meeting before the room reports the call connected.
    const ParticipantRecord phone =
        MakeParticipant(static_cast<int32_t>(m_participants.size()) + 100, name.empty() ? number : name, kPhoneAudio);
    m_participants.push_back(phone);
    // Read after the phone was added, so the reported count includes it: a room alone in its
    // meeting goes from 1 to 2.
    const auto count = static_cast<int32_t>(m_participants.size());
    QueueApp("onParticipantEventNotification", [phone](IQBTAppEvent& sink) {
        sink.onParticipantEventNotification({ParticipantEvent{ToInt(ParticipantEventKind::Joined), 0, "", phone}});
    });
    QueueApp("onParticipantCountChangedNotification",
             [count](IQBTAppEvent& sink) { sink.onParticipantCountChangedNotification(count); });
    QueueApp("PSTNCallOutNotification",
             [](IQBTAppEvent& sink) { sink.PSTNCallOutNotification(ToInt(CallOutStatus::Connected)); });
    return {};
}

// There are three outcomes. A refusal shows in the returned number and queues nothing. A failed
// start returns a default result and reports false through myStartMeetingResult. Otherwise the
// participant list is rebuilt and the start, call status, meeting info, count, audio and host
// requests are queued in that order.
ServiceResult SimRoomService::OnLaunchCallOutMeeting(const ServiceCall& call)
{
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: call-out meeting requested";
    if (m_scenario.refuseCallOutMeeting) {
        ServiceResult refused;
        refused.number = 1;
        return refused;
    }
    // The request is accepted and the failure follows as an event. The running flag is left alone,
    // so OnPhoneCallOut finds no call-out meeting on account of this request.
    if (m_scenario.failCallOutMeetingStart) {
        QueueApp("myStartMeetingResult", [](IQBTAppEvent& sink) { sink.myStartMeetingResult(false); });
        return {};
    }
    // From here OnRequestParticipants answers from m_participants, OnPhoneCallOut has a meeting to
    // dial from, and EndCallOutMeeting has one to end.
    m_callOutMeetingRunning = true;
    // The list is rebuilt from nothing, with the room itself first. That position matters: the
    // host flag below goes to the front entry, and the entry at index 1 is taken as the first
    // other participant.
    m_participants.clear();
    const std::string roomName = m_connectedRoom ? m_connectedRoom->name : std::string("Simulated Room");
    m_participants.push_back(MakeParticipant(0, roomName, kComputerAudio));
    // Counting starts at 1 because the room is already one of the participants. A scenario value
    // of 3 gives the room and two others; 1 or less leaves the room alone.
    for (int32_t i = 1; i < m_scenario.meetingParticipants; ++i)
        m_participants.push_back(MakeParticipant(i, "Participant " + std::to_string(i), kComputerAudio));
    m_participants.front().isHost = true;

    MeetingInfo info;
    info.text0 = "Call-out meeting";
    info.meetingNumber = "85000000001";
    info.meetingType = 2; // a phone call's meeting
    // Taken now and captured by value, so the queued event reports the size at the start even if
    // phones join before it is delivered.
    const auto count = static_cast<int32_t>(m_participants.size());
    QueueApp("myStartMeetingResult", [](IQBTAppEvent& sink) { sink.myStartMeetingResult(true); });
    QueueApp("myCallStatus", [](IQBTAppEvent& sink) { sink.myCallStatus(1); });
    QueueApp("myCallStatus", [](IQBTAppEvent& sink) { sink.myCallStatus(2); });
    QueueApp("myUpdateMeetingInfo", [info](IQBTAppEvent& sink) { sink.myUpdateMeetingInfo(info); });
    QueueApp("onParticipantCountChangedNotification",
             [count](IQBTAppEvent& sink) { sink.onParticipantCountChangedNotification(count); });
    // The meeting's audio comes up unmuted; mute requests are answered from now on.
    m_audioMuted = false;
    QueueApp("onUpdateMeetingAudioStatus", [](IQBTAppEvent& sink) {
        sink.onUpdateMeetingAudioStatus(MeetingAudioStatus{ToInt(MeetingAudioState::Connected), false});
    });
    // User id sent with a video request: the second participant's, 2048, when the scenario has
    // more than one. Index 1 does not exist in a meeting of one, so the id is 0 there.
    const int32_t hostId = m_scenario.meetingParticipants > 1 ? m_participants[1].userId : 0;
    // Requests are queued in the scenario's order, after the audio status, and a name listed twice
    // is sent twice. A name other than the three below is passed over without an event.
    for (const std::string& request : m_scenario.hostRequests) {
        if (request == "video")
            QueueApp("myVideoRequestUnmuteByhostNotification",
                     [hostId](IQBTAppEvent& sink) { sink.myVideoRequestUnmuteByhostNotification(hostId); });
        else if (request == "audio")
            QueueApp("onAudioRequestUnmuteByhostNotification",
                     [](IQBTAppEvent& sink) { sink.onAudioRequestUnmuteByhostNotification(1, true); });
        else if (request == "claimHost")
            QueueApp("onClaimHostPromptNotification", [](IQBTAppEvent& sink) {
                sink.onClaimHostPromptNotification(ToInt(ClaimHostPrompt::EnterHostKey));
            });
    }
    return {};
}

// Returns true only if a call-out meeting was running and has been ended. OnAcceptRoomInvitation
// relies on this to decide whether another meeting still needs its own exit, so a second call must
// return false and queue nothing.
bool SimRoomService::EndCallOutMeeting()
{
    if (!m_callOutMeetingRunning)
        return false;
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: call-out meeting ended";
    m_callOutMeetingRunning = false;
    // Ending the meeting ends the calls it carries.
    for (const ParticipantRecord& p : m_participants)
        if (p.audioType == kPhoneAudio)
            m_endedCallOuts.push_back(p.userName);
    // Cleared only after the loop above, which still needs the records to note the phones whose
    // calls end here.
    m_participants.clear();
    // The room reports the exit and then the call status, as a real room does for an end by the host.
    QueueApp("OnMeetingExitedNotification", [](IQBTAppEvent& sink) { sink.OnMeetingExitedNotification(0); });
    QueueApp("myCallStatus", [](IQBTAppEvent& sink) { sink.myCallStatus(0); });
    return true;
}

// True means the number is one the scenario fails and the negative join result is already queued.
// False means nothing was queued and the join is still unanswered.
bool SimRoomService::RefuseFailedJoin(const std::string& number)
{
    if (!Contains(m_scenario.failedJoins, number))
        return false;
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: join of " << number << " refused";
    QueueApp("onJoinMeetingResult", [](IQBTAppEvent& sink) { sink.onJoinMeetingResult(false); });
    return true;
}

// Without a call-out meeting the request is passed on whole to RequestServicesParticipants.
// Otherwise the page goes out as an event together with the size of the full list, so the receiver
// can tell whether more remains: with 120 people, offset 100 and count 50, it gets 20 records and
// a total of 120.
ServiceResult SimRoomService::OnRequestParticipants(const ServiceCall& call)
{
    if (!m_callOutMeetingRunning)
        return RequestServicesParticipants(call);
    const int32_t offset = call.Value<int32_t>(0) ? *call.Value<int32_t>(0) : 0;
    const int32_t count = call.Value<int32_t>(1) ? *call.Value<int32_t>(1) : 0;
    const std::vector<ParticipantRecord> page = MeetingParticipantPage(offset, count);
    const auto total = static_cast<int32_t>(m_participants.size());
    QueueApp("onUpdateInitMeetingParticipants",
             [page, total, offset](IQBTAppEvent& sink) { sink.onUpdateInitMeetingParticipants(page, total, offset); });
    return {};
}

// Odd input is clamped, not refused. A negative offset starts at the first participant, a negative
// count gives an empty page, and so does an offset past the end. With 60 people, offset 40 and
// count 100, the size is cut to 50 and the list ends first, so the page holds the 20 records at
// indices 40 to 59.
std::vector<ParticipantRecord> SimRoomService::MeetingParticipantPage(int32_t offset, int32_t count) const
{
    std::vector<ParticipantRecord> page;
    const auto total = static_cast<int32_t>(m_participants.size());
    const int32_t size = std::min(std::max(count, 0), kPageLimit);
    for (int32_t i = std::max(offset, 0); i < total && static_cast<int32_t>(page.size()) < size; ++i)
        page.push_back(m_participants[static_cast<std::size_t>(i)]);
    return page;
}

ServiceResult SimRoomService::OnRemoveUser(const ServiceCall& call)
{
    // A missing id is read as 0, which MakeParticipant does not give out: its ids start at 1024
    // for index 0.
    const int32_t userId = call.Value<int32_t>(0) ? *call.Value<int32_t>(0) : 0;
    const auto it = std::find_if(m_participants.begin(), m_participants.end(),
                                 [userId](const ParticipantRecord& p) { return p.userId == userId; });
    ServiceResult result;
    // An unknown id is reported through the result number alone. No event is queued, because the
    // list has not changed.
    if (it == m_participants.end()) {
        result.number = 1;
        return result;
    }
    RemoveParticipant(it);
    return result;
}

// The iterator must point at an element of m_participants, not at its end, so callers test their
// search result first. The erase invalidates it, and it must not be used after this call.
void SimRoomService::RemoveParticipant(std::vector<ParticipantRecord>::iterator it)
{
    // Copied before the erase because the Left event still has to carry the whole record.
    const ParticipantRecord left = *it;
    m_participants.erase(it);
    const auto count = static_cast<int32_t>(m_participants.size());
    QueueApp("onParticipantEventNotification", [left](IQBTAppEvent& sink) {
        sink.onParticipantEventNotification({ParticipantEvent{ToInt(ParticipantEventKind::Left), 0, "", left}});
    });
    QueueApp("onParticipantCountChangedNotification",
             [count](IQBTAppEvent& sink) { sink.onParticipantCountChangedNotification(count); });
}

// ----- SIP calls -------------------------------------------------------------------------------

void SimRoomService::QueueSipCallStatus(const SipCallInfo& call, int32_t status)
{
    // The call is captured by value. OnDialSipCall may reset m_sipCall right after queueing, and
    // the event must still describe the call as it was.
    QueueApp("onSIPCallStatusNotification",
             [call, status](IQBTAppEvent& sink) { sink.onSIPCallStatusNotification(call, status); });
}

void SimRoomService::QueueCallEnded(const SipCallInfo& call, int32_t reason)
{
    QueueApp("mySIPCallTerminatedNotification",
             [call, reason](IQBTAppEvent& sink) { sink.mySIPCallTerminatedNotification(call, reason); });
}

// Argument 1 is the number and argument 0 an optional call-out entry. The call id is built from
// the number, so dialling 5550100 gives sim-sip-5550100, and dialling it again gives the same id.
ServiceResult SimRoomService::OnDialSipCall(const ServiceCall& call)
{
    const std::string number = TextArg(call, 1);
    // Starts from an empty record so that nothing of the previous call, such as its call-out
    // entry, is carried into this one.
    m_sipCall = SipCallInfo{};
    m_sipCall.callId = "sim-sip-" + number;
    m_sipCall.peerNumber = number;
    m_sipCall.peerNumberCopy = number;
    if (const CallOutInfo* entry = call.Value<CallOutInfo>(0))
        m_sipCall.callOutEntry = *entry;
    QueueSipCallStatus(m_sipCall, ToInt(SipCallStatus::Dialling));
    // A failing number gets Dialling and then the end with reason Failed. Resetting m_sipCall
    // afterwards matters: an empty call id is how EndSipCallFromPeer knows there is no call to
    // end.
    if (Contains(m_scenario.failingSipNumbers, number)) {
        QueueCallEnded(m_sipCall, ToInt(SipCallEndReason::Failed));
        m_sipCall = SipCallInfo{};
        return {};
    }
    QueueSipCallStatus(m_sipCall, ToInt(SipCallStatus::Connecting));
    QueueSipCallStatus(m_sipCall, ToInt(SipCallStatus::InProgress));
    QueueApp("onSipCallAudioStatusNotification",
             [](IQBTAppEvent& sink) { sink.onSipCallAudioStatusNotification(false); });
    return {};
}

// Takes a call out of the list that EndUnansweredCalls watches, so it is not reported as given up
// later. An id that is not ringing changes nothing. The id is passed by reference and read during
// the removal, so it must not be a string inside m_ringingSipCalls.
void SimRoomService::StopRingingSipCall(const std::string& callId)
{
    m_ringingSipCalls.erase(std::remove_if(m_ringingSipCalls.begin(), m_ringingSipCalls.end(),
                                           [&callId](const RingingSipCall& r) { return r.call.callId == callId; }),
                            m_ringingSipCalls.end());
}

ServiceResult SimRoomService::OnAcceptSipCall(const ServiceCall& call)
{
    // The given call becomes the current one. Without an argument the call already in m_sipCall is
    // used.
    if (const SipCallInfo* incoming = call.Value<SipCallInfo>(0))
        m_sipCall = *incoming;
    // An answered call has to leave the ringing list, or its ring deadline would pass later and
    // end a call in progress.
    StopRingingSipCall(m_sipCall.callId);
    QueueSipCallStatus(m_sipCall, ToInt(SipCallStatus::Connecting));
    QueueSipCallStatus(m_sipCall, ToInt(SipCallStatus::InProgress));
    QueueApp("onSipCallAudioStatusNotification",
             [](IQBTAppEvent& sink) { sink.onSipCallAudioStatusNotification(false); });
    return {};
}

ServiceResult SimRoomService::OnDeclineSipCall(const ServiceCall& call)
{
    // The caller hears the room decline; the controller has taken the call off its list already.
    if (const SipCallInfo* declined = call.Value<SipCallInfo>(0))
        StopRingingSipCall(declined->callId);
    return {};
}

// Ends the call passed in if it has an id, otherwise the current one. The call may still be
// ringing, so it is dropped from that list too, which keeps EndUnansweredCalls from reporting a
// second end for it.
ServiceResult SimRoomService::OnHangupSipCall(const ServiceCall& call)
{
    // A copy, because m_sipCall is reset below before the end event is queued.
    SipCallInfo ended = m_sipCall;
    if (const SipCallInfo* given = call.Value<SipCallInfo>(0); given && !given->callId.empty())
        ended = *given;
    StopRingingSipCall(ended.callId);
    m_sipCall = SipCallInfo{};
    QueueCallEnded(ended, ToInt(SipCallEndReason::EndedByPeer));
    return {};
}

// Does nothing unless there is a current call, which an empty call id rules out. Calls that are
// only ringing are not touched here; they end through EndUnansweredCalls.
void SimRoomService::EndSipCallFromPeer()
{
    if (m_sipCall.callId.empty())
        return;
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the far end hung up the SIP call";
    const SipCallInfo ended = m_sipCall;
    m_sipCall = SipCallInfo{};
    QueueCallEnded(ended, ToInt(SipCallEndReason::EndedByPeer));
}

// The requested state is echoed back as the audio status and kept nowhere. A missing argument
// counts as unmute.
ServiceResult SimRoomService::OnMuteSipCallAudio(const ServiceCall& call)
{
    const bool muted = call.Value<bool>(0) && *call.Value<bool>(0);
    QueueApp("onSipCallAudioStatusNotification",
             [muted](IQBTAppEvent& sink) { sink.onSipCallAudioStatusNotification(muted); });
    return {};
}

ServiceResult SimRoomService::OnSendSipDTMF(const ServiceCall& call)
{
    // Key tones carry meeting numbers and pass codes: kept for the tests, never logged.
    m_sentTones.push_back(TextArg(call, 1));
    return {};
}

// The tones are argument 0 here but argument 1 in OnSendSipDTMF. Both append to m_sentTones, so
// the list holds the tones of SIP calls and call-outs in the order they were sent.
ServiceResult SimRoomService::OnSendDTMFImp(const ServiceCall& call)
{
    // The tones of a call-out (to the call's meeting or to each phone participant): kept, never logged.
    m_sentTones.push_back(TextArg(call, 0));
    return {};
}

// ----- The scenario's callers ----------------------------------------------------------------------

void SimRoomService::StartCallerSchedule()
{
    // Sets the moment from which each caller's delay is counted. QueueDueCallers takes a negative
    // value here as no schedule. Starting again also goes back to the first caller.
    m_callersDueFromMs = m_wallClock();
    m_nextCaller = 0;
}

void SimRoomService::QueueDueCallers()
{
    // Done before the schedule is checked, so calls and invitations still time out when no
    // schedule runs, for example those started through RingCallerNow.
    EndUnansweredCalls();
    if (m_callersDueFromMs < 0)
        return;
    const int64_t now = m_wallClock();
    const auto& callers = m_scenario.devices.callers;
    // Callers ring in list order and the loop stops at the first one not yet due, so an entry with
    // a shorter delay than the one before it waits for that one. With delays of 5, 10 and 30
    // seconds and 12 seconds gone, the first two ring in this pass and m_nextCaller becomes 2. The
    // delay is widened to 64 bits before it is turned into milliseconds, so a long one does not
    // overflow.
    while (m_nextCaller < callers.size() &&
           now >= m_callersDueFromMs + int64_t{callers[m_nextCaller].afterSeconds} * 1000)
        RingCaller(callers[m_nextCaller++]);
}

// Rings a caller outside the schedule without moving m_nextCaller, so the same caller still rings
// when its turn comes. True says only that the index exists; with no connected room RingCaller
// drops the call.
bool SimRoomService::RingCallerNow(std::size_t index)
{
    const auto& callers = m_scenario.devices.callers;
    if (index >= callers.size())
        return false;
    RingCaller(callers[index]);
    return true;
}

// The kind "sip" becomes a ringing SIP call and every other kind a room invitation. A caller
// dropped for want of a connected room is not kept for later, since the schedule has already moved
// past it.
void SimRoomService::RingCaller(const SimCaller& c)
{
    // A caller rings the room; with no link to this controller (another one took the room, or the
    // link is down) the controller hears nothing of it.
    if (m_connectedRoom == nullptr) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: a caller rings the room, no controller is linked to it";
        return;
    }
    if (c.kind == "sip") {
        SipCallInfo call;
        call.callId = c.callId;
        call.callerId = c.callerId;
        call.peerNumber = c.peerNumber;
        call.peerNumberCopy = c.peerNumber;
        call.isIncoming = true;
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: incoming SIP call from " << c.peerNumber;
        // Stored with the time the caller gives up, which EndUnansweredCalls compares with the
        // clock: 30 ring seconds give a deadline 30000 ms from now. Accepting, declining or
        // hanging up removes the entry before that.
        m_ringingSipCalls.push_back({call, m_wallClock() + int64_t{c.ringSeconds} * 1000});
        QueueApp("onSipIncomingCallNotification",
                 [call](IQBTAppEvent& sink) { sink.onSipIncomingCallNotification(call); });
        return;
    }
    RoomInvitationInfo invitation;
    invitation.callerJID = c.callerJID;
    invitation.callerName = c.callerName;
    invitation.callerAvatar = c.callerAvatar;
    invitation.meetingNumber = c.meetingNumber;
    invitation.remainingTime = c.remainingSeconds;
    RingInvitation(invitation);
}

// ----- Room invitations --------------------------------------------------------------------------

void SimRoomService::RingInvitation(const RoomInvitationInfo& invitation)
{
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: room invitation from " << invitation.callerName;
    // A negative remaining time is raised to 0, which sets the deadline to this moment, and the
    // next EndUnansweredCalls withdraws the invitation. With 20 seconds left at clock 100000 the
    // deadline is 120000.
    const int64_t seconds = std::max<int64_t>(invitation.remainingTime, 0);
    m_ringing.push_back({invitation, m_wallClock() + seconds * 1000});
    QueueApp("onIncomingCallNotification",
             [invitation](IQBTAppEvent& sink) { sink.onIncomingCallNotification(invitation); });
}

// Ends the SIP calls and then the invitations whose deadline has come. The clock is read once, so
// all entries are judged against the same moment, and an entry ends as soon as the time equals its
// deadline.
void SimRoomService::EndUnansweredCalls()
{
    const int64_t now = m_wallClock();
    for (auto it = m_ringingSipCalls.begin(); it != m_ringingSipCalls.end();) {
        if (now < it->givesUpAtMs) {
            ++it;
            continue;
        }
        // Nobody answered: the caller hangs up and the call ends before it began.
        const SipCallInfo call = it->call;
        // The erase returns the next element, so the loop advances here without an increment. The
        // call was copied first because the end event still needs it.
        it = m_ringingSipCalls.erase(it);
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the SIP caller gave up ringing";
        QueueCallEnded(call, ToInt(SipCallEndReason::EndedByPeer));
    }
    if (m_ringing.empty())
        return;
    for (auto it = m_ringing.begin(); it != m_ringing.end();) {
        if (now < it->withdrawnAtMs) {
            ++it;
            continue;
        }
        // Nobody answered in time: the calling room stops ringing, and the room says it was not joined.
        const RoomInvitationInfo invitation = it->invitation;
        it = m_ringing.erase(it);
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: room invitation from " << invitation.callerName << " timed out";
        QueueApp("onRoomInvitationCancelledNotification",
                 [invitation](IQBTAppEvent& sink) { sink.onRoomInvitationCancelledNotification(invitation, false); });
    }
}

namespace {

// Only the caller and the meeting are compared, so a copy that differs in its remaining time still
// matches the stored one. Two rings from one caller for one meeting count as the same: accepting
// takes the first, declining removes both.
bool SameInvitation(const RoomInvitationInfo& a, const RoomInvitationInfo& b)
{
    return a.callerJID == b.callerJID && a.meetingNumber == b.meetingNumber;
}

} // namespace

// Finds the ringing invitation, leaves the present meeting, works out which meeting the number
// stands for and starts it. A call without an invitation argument takes the same path as one that
// is no longer ringing, and the present meeting is then left alone.
ServiceResult SimRoomService::OnAcceptRoomInvitation(const ServiceCall& call)
{
    ServiceResult result;
    const RoomInvitationInfo* accepted = call.Value<RoomInvitationInfo>(0);
    const auto it = accepted == nullptr ? m_ringing.end()
                                        : std::find_if(m_ringing.begin(), m_ringing.end(), [accepted](const auto& r) {
                                              return SameInvitation(r.invitation, *accepted);
                                          });
    if (it == m_ringing.end()) {
        // Withdrawn or never sent: there is no meeting to go to.
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: accepted a room invitation that is not ringing";
        result.number = kStartRefused;
        QueueApp("onMeetingErrorNotification", [](IQBTAppEvent& sink) {
            sink.onMeetingErrorNotification(kInvitationEnded, L"The invitation has ended.");
        });
        return result;
    }
    // Copied before the erase, since the caller name and meeting number are needed further down.
    const RoomInvitationInfo invitation = it->invitation;
    m_ringing.erase(it);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: room invitation from " << invitation.callerName << " accepted";

    // The room leaves what it is in for the meeting it is invited to.
    if (!EndCallOutMeeting() && m_meetingPhase == SimMeetingPhase::Running)
        QueueMeetingExit(0);
    // Just one exit is reported above: if EndCallOutMeeting ended a meeting, it has queued its
    // own, and QueueMeetingExit is skipped. The phase is cleared in either case before the new
    // meeting is announced.
    m_meetingPhase = SimMeetingPhase::None;

    const std::string number = std::to_string(invitation.meetingNumber);
    // Fallback for a number the scenario does not know: the topic is made from the caller's name.
    // A joinable meeting with this number replaces the whole record, and failing that, a meeting
    // in the scenario's list lends only its topic.
    SimJoinableMeeting meeting{number, invitation.callerName + "'s meeting", {}, false, false};
    if (const SimJoinableMeeting* known = FindJoinableMeeting(number)) {
        meeting = *known;
    } else {
        for (const SimMeeting& today : m_scenario.meetings)
            if (today.meetingNumber == number)
                meeting.topic = today.topic;
    }
    // The invitation carries the meeting's pass: an invited room is not asked for it.
    meeting.password.clear();
    m_meeting = meeting;
    QueueMeetingAnnounced();
    QueueMeetingRuns();
    return result;
}

// Removes every ringing entry that matches, so none of them is reported as timed out later. No
// event is queued, and an invitation that is not ringing is simply accepted as declined.
ServiceResult SimRoomService::OnDeclineRoomInvitation(const ServiceCall& call)
{
    if (const RoomInvitationInfo* declined = call.Value<RoomInvitationInfo>(0)) {
        std::erase_if(m_ringing, [declined](const auto& r) { return SameInvitation(r.invitation, *declined); });
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: room invitation from " << declined->callerName << " declined";
    }
    return {};
}

// ----- Room systems, host, bookings ------------------------------------------------------------

ServiceResult SimRoomService::OnClaimHost(const ServiceCall& call)
{
    // The answer comes as an event, not in the returned result. A scenario without a host key
    // turns down every claim, so an empty entry cannot match an empty key.
    const std::string key = TextArg(call, 0);
    // Compared whole; the key is never logged.
    if (m_scenario.hostKey.empty() || key != m_scenario.hostKey) {
        QueueApp("onClaimHostPromptNotification",
                 [](IQBTAppEvent& sink) { sink.onClaimHostPromptNotification(ToInt(ClaimHostPrompt::WrongHostKey)); });
        return {};
    }
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the host key is right: the room becomes the host";
    HandHostToRoom();
    return {};
}

// With the panel active the booking is handled by PanelReserve. Otherwise the arguments are not
// looked at, and the scenario's fixed result is sent as the outcome.
ServiceResult SimRoomService::OnReserveMeeting(const ServiceCall& call)
{
    if (PanelActive())
        return PanelReserve(call);
    const int32_t result = m_scenario.reserveResult;
    QueueApp("onScheduleCalendarResult", [result](IQBTAppEvent& sink) { sink.onScheduleCalendarResult(result); });
    return {};
}

ServiceResult SimRoomService::OnReleaseReservation(const ServiceCall& call)
{
    if (PanelActive())
        return PanelRelease(call);
    const int32_t result = m_scenario.releaseResult;
    QueueApp("onDeleteCalendarResult", [result](IQBTAppEvent& sink) { sink.onDeleteCalendarResult(result); });
    return {};
}

// ----- After the room connected ----------------------------------------------------------------

void SimRoomService::QueueCallsAfterConnect()
{
    // Each push is captured by value because the sink is given pointers into it. They point into
    // the queued event's own copy, so a sink must copy what it wants to keep after the call.
    for (const SimScenario::WebSettingsPush& push : m_scenario.webSettingsPushes) {
        QueueApp("onUpdatedWebSettingsNotification",
                 [push](IQBTAppEvent& sink) { sink.onUpdatedWebSettingsNotification(&push.switches, &push.settings); });
    }
    if (!m_scenario.roomCapabilities.empty()) {
        const MeetingCapabilityBlock capabilities = CapabilityBlock();
        QueueApp("onUpdateMeetingCapabilityNotification",
                 [capabilities](IQBTAppEvent& sink) { sink.onUpdateMeetingCapabilityNotification(capabilities); });
    }
    // As with the web settings, the sink gets a pointer to the event's own copy. Without a SIP
    // service in the scenario nothing is sent at all.
    if (m_scenario.hasSipService) {
        const SipServiceInfo service = m_scenario.sipService;
        QueueApp("onUpdateSipService", [service](IQBTAppEvent& sink) { sink.onUpdateSipService(&service); });
    }
}

} // namespace qbt_sdk::sim
