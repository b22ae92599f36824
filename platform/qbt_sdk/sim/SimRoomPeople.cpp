// The simulated room's meeting people: the scenario's participants with every state the
// participant list reads, the room's screens and their pin entries, the meeting-wide options and
// their events, host actions on participants (mute, video, hands, roles, waiting room, removal,
// spotlight), and the feedback the service asks for after a meeting and records.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/Logging.h"
#include "qbt_sdk/QBTParticipantFlags.h"

#include <algorithm>

namespace qbt_sdk::sim {

namespace {

namespace flags = qbt_sdk::participant;

// Passed to ServiceResult when a handler below turns a request down, for example for a person who
// is not in m_people, a screen that takes no pin or a camera speed outside 1 to 100.
constexpr int32_t kSimRoomPeopleRefused = -1;
// These three go out as the first value of a ParticipantEvent. Joined and updated events carry the
// record as it now stands, and a left event carries the copy taken before the person was erased.
constexpr int32_t kEventJoined = 0;
constexpr int32_t kEventLeft = 1;
constexpr int32_t kEventUpdated = 2;
// The web-settings switch that lets the room ask for feedback, and where its presence mark sits.
constexpr std::size_t kFeedbackSwitch = 2;
// Switch 2 is paired with slot 15 (2 + 13), and QueuePeopleInMeeting sets both of them.
constexpr std::size_t kSimRoomPeopleSwitchPresenceOffset = 13;

// An argument that Value gives no pointer for reads as false. MuteUserAudio without its second
// argument therefore unmutes, and RaiseUserHand without it lowers the hand.
bool BoolArg(const ServiceCall& call, std::size_t index)
{
    const bool* value = call.Value<bool>(index);
    return value && *value;
}

// Turns a scenario person into the record the events carry, both for the list at the start of a
// meeting and for somebody who joins later. From then on the handlers change the record in
// m_people, and the scenario's person stays as it was read.
ParticipantRecord ToRecord(const SimPerson& p)
{
    ParticipantRecord r;
    r.userId = p.userId;
    r.userName = p.name;
    r.isMyself = p.myself;
    r.isHost = p.host;
    r.isCoHost = p.coHost;
    r.isInWaitingRoom = p.waiting;
    flags::SetKind(r, p.kind);
    r.audioType = p.audioType;
    r.isAudioMuted = p.muted ? 1 : 0;
    r.hasVideo = p.video;
    r.isVideoOn = p.videoOn;
    r.isHandRaised = p.handRaised ? 1 : 0;
    // Raised and visible are kept equal here and again in OnPeopleRoles, so a change to one has to
    // set the other as well.
    r.isHandRaiseVisible = r.isHandRaised;
    r.flag81 = p.canStopVideo;
    r.flag83 = p.canAskStartVideo;
    r.canBeCameraControlled = p.canRequestCamera;
    // The single cameraGranted value fills all four grant arguments, as FarEndCameraGrant does
    // when the grant changes during the meeting.
    flags::SetCameraGrant(r, p.cameraGranted, p.cameraGranted, p.cameraGranted, p.cameraGranted);
    flags::SetRoles(r, p.canBeCoHost, p.canMoveToWaitingRoom, p.canRaiseHand);
    return r;
}

} // namespace

// Fills the people part of the scenario from the "people" object and collects complaints in
// warnings instead of failing. Without that key, or when it is not an object, out keeps what it
// held. A bad entry in a list is skipped or replaced by defaults and reading goes on, and a list
// that is not an array is passed over without a warning.
void ReadPeopleScenario(const Json::Value& root, SimPeopleScenario& out, std::vector<std::string>& warnings)
{
    if (!root.isMember("people"))
        return;
    const Json::Value& people = root["people"];
    if (!people.isObject()) {
        warnings.emplace_back("\"people\" is not an object");
        return;
    }
    // Set before any field is read, so even an empty "people" object switches on the handling that
    // depends on it, such as QueuePeopleInMeeting.
    out.present = true;
    if (people.isMember("participants") && people["participants"].isArray()) {
        for (const Json::Value& item : people["participants"]) {
            if (!item.isObject()) {
                warnings.emplace_back("a person is not an object");
                continue;
            }
            SimPerson p;
            ReadInt(item, "userId", p.userId, warnings);
            ReadString(item, "name", p.name, warnings);
            ReadBool(item, "myself", p.myself, warnings);
            ReadBool(item, "host", p.host, warnings);
            ReadBool(item, "coHost", p.coHost, warnings);
            ReadBool(item, "waiting", p.waiting, warnings);
            ReadInt(item, "kind", p.kind, warnings);
            ReadInt(item, "audioType", p.audioType, warnings);
            ReadBool(item, "muted", p.muted, warnings);
            ReadBool(item, "video", p.video, warnings);
            ReadBool(item, "videoOn", p.videoOn, warnings);
            ReadBool(item, "canRaiseHand", p.canRaiseHand, warnings);
            ReadBool(item, "handRaised", p.handRaised, warnings);
            ReadBool(item, "canBeCoHost", p.canBeCoHost, warnings);
            ReadBool(item, "canMoveToWaitingRoom", p.canMoveToWaitingRoom, warnings);
            ReadBool(item, "canRequestCamera", p.canRequestCamera, warnings);
            ReadBool(item, "cameraGranted", p.cameraGranted, warnings);
            // People are matched by their id without its low ten bits, so all ids from 0 to 1023
            // would shift to 0 and count as one person; 1024 is the first that shifts to 1. The
            // same rule makes 1024 and 1030 one person to the lookups, so ids in a scenario should
            // differ above those bits.
            if (p.userId < 1024) {
                warnings.emplace_back("a person's user id is below 1024");
                continue;
            }
            out.people.push_back(p);
        }
    }
    if (people.isMember("screens") && people["screens"].isArray()) {
        for (const Json::Value& item : people["screens"]) {
            SimScreen screen;
            if (item.isObject()) {
                ReadBool(item, "canPin", screen.canPin, warnings);
                ReadInt(item, "contentType", screen.contentType, warnings);
            }
            // Only the first three screens are kept. An entry that is not an object still takes
            // its place with default values, so the screens after it keep their index, which is
            // the number that pin requests use.
            if (out.screens.size() < 3)
                out.screens.push_back(screen);
        }
    }
    if (people.isMember("capabilities") && people["capabilities"].isArray()) {
        for (const Json::Value& item : people["capabilities"]) {
            // The value is used as a byte position, so it has to lie from 0 up to but not
            // including kMeetingCapabilityEventBytes. The isInt test comes first because asInt is
            // only meaningful for a number that fits.
            if (item.isInt() && item.asInt() >= 0 && item.asInt() < static_cast<int>(kMeetingCapabilityEventBytes))
                out.capabilities.push_back(item.asInt());
            else
                warnings.emplace_back("a meeting capability is not a byte index");
        }
    }
    ReadBool(people, "waitingRoom", out.waitingRoom, warnings);
    ReadBool(people, "muteOnEntry", out.muteOnEntry, warnings);
    ReadInt(people, "optionB", out.optionB, warnings);
    ReadBool(people, "optionC", out.optionC, warnings);
    ReadInt(people, "audioParticipants", out.audioParticipants, warnings);
    ReadBool(people, "hideSelfSupported", out.hideSelfSupported, warnings);
    ReadBool(people, "feedback", out.feedback, warnings);
    ReadBool(people, "roomSystemKeys", out.roomSystemKeys, warnings);
    ReadBool(people, "switchCamera", out.switchCamera, warnings);
    if (people.isMember("serialDevices") && people["serialDevices"].isArray()) {
        for (const Json::Value& item : people["serialDevices"]) {
            SimSerialDevice device;
            if (!item.isObject())
                continue;
            ReadInt(item, "port", device.port, warnings);
            ReadString(item, "text", device.text, warnings);
            out.serialDevices.push_back(device);
        }
    }
    if (people.isMember("cameras") && people["cameras"].isObject()) {
        const Json::Value& cameras = people["cameras"];
        SimPeopleCameras& out2 = out.cameras;
        // An empty "cameras" object counts as well. This mark, not the number of extra cameras, is
        // what makes ApplySerialPorts write the camera settings into the device record.
        out.camerasPresent = true;
        if (cameras.isMember("extra") && cameras["extra"].isArray()) {
            for (const Json::Value& item : cameras["extra"]) {
                std::string id;
                std::string name;
                if (item.isObject()) {
                    ReadString(item, "id", id, warnings);
                    ReadString(item, "name", name, warnings);
                }
                // The id is the key by which ApplySerialPorts recognises a camera, so an entry
                // without one is dropped. An entry that is not an object ends here too, because
                // its id was never filled.
                if (id.empty())
                    warnings.emplace_back("a further camera has no id");
                else
                    out2.extra.emplace_back(id, name);
            }
        }
        ReadBool(cameras, "movable", out2.movable, warnings);
        ReadInt(cameras, "moveSpeed", out2.moveSpeed, warnings);
        ReadBool(cameras, "intelligentZoom", out2.intelligentZoom, warnings);
        ReadBool(cameras, "intelligentZoomOn", out2.intelligentZoomOn, warnings);
        ReadInt(cameras, "presets", out2.presets, warnings);
        // A scenario speed of 150 becomes 100 and one of -5 becomes 0. A speed requested later
        // through OnPeopleCamera is refused outside 1 to 100 instead of being clamped.
        out2.moveSpeed = std::clamp(out2.moveSpeed, 0, 100);
    }
    if (people.isMember("cameraPorts") && people["cameraPorts"].isObject()) {
        // The member names are camera ids and the values their ports. Ids are not checked against
        // the cameras here; ApplySerialPorts compares them later, and one that fits no camera has
        // no effect.
        for (const std::string& id : people["cameraPorts"].getMemberNames()) {
            if (people["cameraPorts"][id].isInt())
                out.cameraPorts.emplace_back(id, people["cameraPorts"][id].asInt());
        }
    }
}

// ----- The meeting begins ----------------------------------------------------------------------

void SimRoomService::ApplyPeopleMeetingInfo(MeetingInfo& info) const
{
    // Without a people scenario the info keeps the values its caller put in.
    if (!m_scenario.people.present)
        return;
    info.flag1 = m_scenario.people.waitingRoom;
    // The room may send key tones to the room systems in the meeting.
    info.meetingFlags[2] = m_scenario.people.roomSystemKeys ? 1 : 0;
}

// Starts the people state afresh and queues what a meeting reports at its beginning. The order
// matters in two places: m_people and m_peopleRecord are rebuilt before the steps that read or
// write them, and the pins are cleared before each screen is reported free. Calling it again
// discards the changes made to people during the previous meeting.
void SimRoomService::QueuePeopleInMeeting()
{
    const SimPeopleScenario& scenario = m_scenario.people;
    if (!scenario.present)
        return;
    m_people.clear();
    // The room's own local-share meeting has the room in it and nobody else.
    for (const SimPerson& p : scenario.people)
        if (p.myself || !m_sharingMeeting)
            m_people.push_back(ToRecord(p));
    // The new record drops the actions, camera moves and feedback noted so far. Feedback sent
    // after a meeting therefore stays readable until the next one starts.
    m_peopleRecord = PeopleRecord{};
    m_peopleRecord.muteOnEntry = scenario.muteOnEntry;
    m_peopleRecord.optionB = scenario.optionB;
    m_peopleRecord.optionC = scenario.optionC;
    m_peopleRecord.audioParticipants = scenario.audioParticipants;

    const MeetingCapabilityBlock capabilities = CapabilityBlock();
    QueueApp("onUpdateMeetingCapabilityNotification",
             [capabilities](IQBTAppEvent& sink) { sink.onUpdateMeetingCapabilityNotification(capabilities); });
    const bool hideSelf = scenario.hideSelfSupported;
    QueueApp("onSupportHideSelfVideoNotification",
             [hideSelf](IQBTAppEvent& sink) { sink.onSupportHideSelfVideoNotification(hideSelf); });
    // At least one screen is reported: a scenario with no screens gives 1, and one with three
    // gives 3.
    const auto screenCount = static_cast<int32_t>(std::max<std::size_t>(1, scenario.screens.size()));
    QueueApp("onUpdateScreenSequenceNotification",
             [screenCount](IQBTAppEvent& sink) { sink.onUpdateScreenSequenceNotification(0, screenCount); });
    // QueuePinEntry puts one entry per scenario screen back into m_pins, each with -1 for nobody.
    // The pin and unpin handlers walk these entries, so pins from an earlier meeting must not
    // remain.
    m_pins.clear();
    for (std::size_t i = 0; i < scenario.screens.size(); ++i)
        QueuePinEntry(static_cast<int32_t>(i), -1);
    QueuePeopleOptions();
    ApplySerialPorts();
    // The event holds its own copy of the list, so a change to m_people before it is delivered
    // does not alter it. The total equals the size of the page because the whole list goes out at
    // once.
    const std::vector<ParticipantRecord> page = m_people;
    const auto total = static_cast<int32_t>(page.size());
    QueueApp("onUpdateInitMeetingParticipants",
             [page, total](IQBTAppEvent& sink) { sink.onUpdateInitMeetingParticipants(page, total, 0); });
    if (scenario.feedback) {
        // The service lets the room ask for feedback (its web setting).
        SimScenario::WebSettingsPush push;
        push.switches[kFeedbackSwitch] = 1;
        push.switches[kFeedbackSwitch + kSimRoomPeopleSwitchPresenceOffset] = 1;
        QueueApp("onUpdatedWebSettingsNotification",
                 [push](IQBTAppEvent& sink) { sink.onUpdatedWebSettingsNotification(&push.switches, &push.settings); });
    }
}

// Reports the options from m_peopleRecord, not from the scenario, so the record has to be filled
// first. The events share one copy taken here, and together they describe the same moment.
void SimRoomService::QueuePeopleOptions()
{
    const PeopleRecord options = m_peopleRecord;
    QueueApp("onMuteOnEntryNotification",
             [options](IQBTAppEvent& sink) { sink.onMuteOnEntryNotification(options.muteOnEntry); });
    QueueApp("onParticipantsOptionNotification",
             [options](IQBTAppEvent& sink) { sink.onParticipantsOptionNotification(options.optionC); });
    // With -1 no event is queued at all; 0 reports false and any other value true. The check of
    // optionB below follows the same rule.
    if (options.audioParticipants != -1)
        QueueApp("onParticipantsStateNotification", [options](IQBTAppEvent& sink) {
            sink.onParticipantsStateNotification(options.audioParticipants != 0);
        });
    if (options.optionB != -1)
        QueueApp("onParticipantsSecondStateNotification",
                 [options](IQBTAppEvent& sink) { sink.onParticipantsSecondStateNotification(options.optionB != 0); });
    QueueParticipantOptions();
}

// Notes in m_pins who is on a screen and queues the matching event, so the two stay in step as
// long as pins are changed through here. A userId of -1 frees the screen. For an index beyond the
// scenario's screens the entry is still noted and sent, with canControlCamera and value12 left at
// their defaults.
void SimRoomService::QueuePinEntry(int32_t screen, int32_t userId)
{
    const auto& screens = m_scenario.people.screens;
    PinUserItem item;
    item.screenIndex = screen;
    item.userId = userId;
    item.isPinned = userId != -1;
    if (screen >= 0 && static_cast<std::size_t>(screen) < screens.size()) {
        item.canControlCamera = screens[static_cast<std::size_t>(screen)].canPin;
        item.value12 = screens[static_cast<std::size_t>(screen)].contentType;
    }
    m_pins[screen] = userId;
    QueueApp("onPinUserNotification", [item](IQBTAppEvent& sink) { sink.onPinUserNotification(item, 0); });
}

// Decides between the two ways of pinning: with scenario screens the handlers below answer from
// m_pins, otherwise they pass the call to the plain OnPinUserToScreen and OnUnpinUser.
bool SimRoomService::PeopleScreensActive() const
{
    return m_scenario.people.present && !m_scenario.people.screens.empty();
}

// Compares ids without their low ten bits: 2048 and 2049 both shift to 2 and are the same person,
// while 3072 shifts to 3. The pointer leads into m_people and is good only until somebody is added
// or erased, so it must not be kept between calls. Nobody found gives nullptr.
ParticipantRecord* SimRoomService::FindPerson(int32_t userId)
{
    const auto it = std::find_if(m_people.begin(), m_people.end(),
                                 [userId](const ParticipantRecord& p) { return (p.userId >> 10) == (userId >> 10); });
    return it == m_people.end() ? nullptr : &*it;
}

// Queues an event with one participant. The record is copied into it, so callers finish changing
// the person before they call, and may pass somebody who has already been erased from m_people.
void SimRoomService::QueuePersonEvent(int32_t kind, const ParticipantRecord& record)
{
    QueueApp("onParticipantEventNotification", [kind, record](IQBTAppEvent& sink) {
        sink.onParticipantEventNotification({ParticipantEvent{kind, 0, "", record}});
    });
}

// ----- Host actions ----------------------------------------------------------------------------

ServiceResult SimRoomService::OnPeopleParticipantAction(const ServiceCall& call)
{
    ParticipantRecord* person = FindPerson(IntArg(call, 0));
    // Somebody who is not in m_people is left to the plain handler, which also covers a meeting
    // without a people scenario.
    if (!person)
        return OnParticipantAction(call);
    const bool on = BoolArg(call, 1);
    if (call.name == "MuteUserAudio") {
        // A participant is muted at once; asked to unmute, it unmutes (the simulated people agree).
        person->isAudioMuted = on ? 1 : 0;
    } else {
        // The flag asks for the video to stop, so true switches it off, just as true mutes in the
        // branch above.
        person->isVideoOn = !on;
    }
    // Leaves a trace such as "MuteUserAudio:2048:1". The id is the one stored for the person,
    // which can differ from the requested one in the low ten bits.
    m_peopleRecord.actions.push_back(std::string(call.name) + ":" + std::to_string(person->userId) + ":" +
                                     (on ? "1" : "0"));
    QueuePersonEvent(kEventUpdated, *person);
    return {};
}

ServiceResult SimRoomService::OnPeopleRemoveUser(const ServiceCall& call)
{
    const int32_t userId = IntArg(call, 0);
    const auto it = std::find_if(m_people.begin(), m_people.end(),
                                 [userId](const ParticipantRecord& p) { return (p.userId >> 10) == (userId >> 10); });
    if (it == m_people.end())
        return OnRemoveUser(call);
    // The copy has to be made before the erase, which invalidates the iterator, because the event
    // still needs the whole record.
    const ParticipantRecord left = *it;
    m_people.erase(it);
    m_peopleRecord.actions.push_back("RemoveUser:" + std::to_string(left.userId));
    QueuePersonEvent(kEventLeft, left);
    return {};
}

// Moves people in either direction between the meeting and the waiting room.
// AdmitAllFromWaitingRoom takes everyone who is waiting; otherwise argument 0 lists the ids and
// argument 1 says whether to admit (true) or send to the waiting room (false). Without a list
// nobody is chosen.
ServiceResult SimRoomService::OnPeopleAdmit(const ServiceCall& call)
{
    std::vector<int32_t> ids;
    const bool all = call.name == "AdmitAllFromWaitingRoom";
    const bool admit = all || BoolArg(call, 1);
    if (!all) {
        if (const auto* list = call.Value<std::vector<int32_t>>(0))
            ids = *list;
    }
    for (ParticipantRecord& person : m_people) {
        const bool chosen = all ? person.isInWaitingRoom : std::any_of(ids.begin(), ids.end(), [&person](int32_t id) {
            return (id >> 10) == (person.userId >> 10);
        });
        // The room itself is never moved, and a person already in the requested place is skipped.
        // Admitting somebody with isInWaitingRoom false compares false with !true, which is equal,
        // so neither an action nor an event arises.
        if (!chosen || person.isMyself || person.isInWaitingRoom == !admit)
            continue;
        person.isInWaitingRoom = !admit;
        m_peopleRecord.actions.push_back(std::string(admit ? "Admit:" : "ToWaitingRoom:") +
                                         std::to_string(person.userId));
        QueuePersonEvent(kEventUpdated, person);
    }
    return {};
}

// Handles raised hands and the host and co-host roles. Hands come first and return early because
// they accept -1 as a user, while the role calls need a person who is in the meeting. Hand calls
// are not added to the recorded actions.
ServiceResult SimRoomService::OnPeopleRoles(const ServiceCall& call)
{
    const int32_t userId = IntArg(call, 0);
    ParticipantRecord* person = FindPerson(userId);
    ParticipantRecord* me = nullptr;
    for (ParticipantRecord& p : m_people) {
        if (p.isMyself)
            me = &p;
    }
    if (call.name == "RaiseUserHand") {
        const bool raise = BoolArg(call, 1);
        for (ParticipantRecord& p : m_people) {
            // With -1 the call reaches everyone whose hand is up, so lowering clears them all with
            // one event for each. With any other id only the person found is touched, and if
            // FindPerson gave nullptr no address equals it and nothing changes.
            if (userId == -1 ? p.isHandRaised != 0 : &p == person) {
                p.isHandRaised = raise ? 1 : 0;
                p.isHandRaiseVisible = p.isHandRaised;
                QueuePersonEvent(kEventUpdated, p);
            }
        }
        return {};
    }
    if (!person)
        return ServiceResult{kSimRoomPeopleRefused};
    // The make-host confirmation asks through the confirmed participant action of slot 105.
    if (call.name == "MakeHost" || call.name == "ConfirmedParticipantAction") {
        // This queues the update of the former host, so that event goes out ahead of the new
        // host's, which is queued at the end of this method.
        MakeHostAmong(m_people, *person);
    } else if (call.name == "SetCoHost" || call.name == "SetParticipantOptionC") {
        // The make-co-host confirmation asks through the participant option of slot 180.
        person->isCoHost = BoolArg(call, 1);
    }
    (void)me;
    m_peopleRecord.actions.push_back(std::string(call.name) + ":" + std::to_string(person->userId));
    QueuePersonEvent(kEventUpdated, *person);
    return {};
}

// Makes the room the host without a request from the panel. It works on whichever list is in use
// and changes that list directly; when no room can be found it logs a warning and leaves the roles
// alone.
void SimRoomService::HandHostToRoom()
{
    // The meeting's people, or the plain meeting's participants (the room first among them).
    std::vector<ParticipantRecord>& people = m_people.empty() ? m_participants : m_people;
    ParticipantRecord* me = nullptr;
    for (ParticipantRecord& p : people) {
        if (p.isMyself)
            me = &p;
    }
    // Taking the first entry is right only for the plain list, where the room stands first.
    // Scenario people can come in any order, so among them the room has to be marked with
    // isMyself.
    if (!me && &people == &m_participants && !people.empty())
        me = &people.front();
    if (!me) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: no room in the meeting to hand the host role to";
        return;
    }
    MakeHostAmong(people, *me);
    QueuePersonEvent(kEventUpdated, *me);
}

// Keeps a single host in the list. The host must be a reference to an element of this same list,
// because it is told apart by its address; a copy would have its own entry stripped of the role.
// Events are queued only for those who lose the role, and the caller queues the one for the new
// host.
void SimRoomService::MakeHostAmong(std::vector<ParticipantRecord>& people, ParticipantRecord& host)
{
    for (ParticipantRecord& p : people) {
        if (p.isHost && &p != &host) {
            p.isHost = false;
            QueuePersonEvent(kEventUpdated, p);
        }
    }
    host.isHost = true;
    // Being host replaces being co-host, so a promoted co-host does not carry both marks.
    host.isCoHost = false;
}

// Only SpotlightUser names a person; any other call handled here reports false with -1. The user
// is not looked up and m_people does not change. The recorded action keeps argument 0 as it was
// sent, even when the event says -1.
ServiceResult SimRoomService::OnPeopleSpotlight(const ServiceCall& call)
{
    const int32_t userId = call.name == "SpotlightUser" ? IntArg(call, 0) : -1;
    m_peopleRecord.actions.push_back(std::string(call.name) + ":" + std::to_string(IntArg(call, 0)));
    QueueApp("onUpdateMyUserIdNotification",
             [userId](IQBTAppEvent& sink) { sink.onUpdateMyUserIdNotification(userId != -1, userId); });
    return {};
}

// Notes the new setting in m_peopleRecord and queues the event that reports it at once, without
// waiting for a confirmation. Setting an option to the value it already has queues the event
// again. Muting all is different: it changes the people and queues one event for each person
// changed.
ServiceResult SimRoomService::OnPeopleOptions(const ServiceCall& call)
{
    const bool on = BoolArg(call, 0);
    PeopleRecord& options = m_peopleRecord;
    if (call.name == "SetMuteOnEntry") {
        options.muteOnEntry = on;
        QueueApp("onMuteOnEntryNotification", [on](IQBTAppEvent& sink) { sink.onMuteOnEntryNotification(on); });
    } else if (call.name == "SetMeetingOptionB" || call.name == "SetMeetingWideOption") {
        // The meeting-wide option (the mute-on-entry question's answer) is the unmute permission.
        options.optionB = on ? 1 : 0;
        QueueApp("onParticipantsSecondStateNotification",
                 [on](IQBTAppEvent& sink) { sink.onParticipantsSecondStateNotification(on); });
    } else if (call.name == "SetMeetingOptionC") {
        options.optionC = on;
        QueueApp("onParticipantsOptionNotification",
                 [on](IQBTAppEvent& sink) { sink.onParticipantsOptionNotification(on); });
    } else if (call.name == "SetShowAudioParticipants") {
        options.audioParticipants = on ? 1 : 0;
        QueueApp("onParticipantsStateNotification",
                 [on](IQBTAppEvent& sink) { sink.onParticipantsStateNotification(on); });
    } else if (call.name == "SetHideSelfVideo") {
        options.selfHidden = on;
        QueueParticipantOptions();
    } else if (call.name == "MuteAllParticipants") {
        const bool mute = IntArg(call, 0) != 0;
        for (ParticipantRecord& p : m_people) {
            // Skips the room itself, people whose audioType is 0 and those already in the
            // requested state. If one of three others is muted, one has audioType 0 and one is
            // unmuted, muting all queues a single event.
            if (!p.isMyself && p.audioType != 0 && (p.isAudioMuted != 0) != mute) {
                p.isAudioMuted = mute ? 1 : 0;
                QueuePersonEvent(kEventUpdated, p);
            }
        }
    }
    options.actions.push_back(std::string(call.name) + ":" + (on ? "1" : "0"));
    return {};
}

ServiceResult SimRoomService::OnPeoplePinVideo(const ServiceCall& call)
{
    // Only noted in the record; no event is queued and the pins stay as they are.
    m_peopleRecord.pinScreensShown = IntArg(call, 0) != 0;
    return {};
}

ServiceResult SimRoomService::OnPeoplePinUserToScreen(const ServiceCall& call)
{
    if (!PeopleScreensActive())
        return OnPinUserToScreen(call);
    const int32_t userId = IntArg(call, 0);
    const int32_t screen = IntArg(call, 1);
    const auto& screens = m_scenario.people.screens;
    // The bounds are tested before canPin because that test indexes the list. With two screens
    // only 0 and 1 get through, and then only if the scenario lets that screen be pinned.
    if (screen < 0 || static_cast<std::size_t>(screen) >= screens.size() ||
        !screens[static_cast<std::size_t>(screen)].canPin)
        return ServiceResult{kSimRoomPeopleRefused};
    // One screen per person: a person pinned elsewhere moves.
    for (auto& [other, pinned] : m_pins) {
        // If user 2048 is on screen 0 and is asked for on screen 1, screen 0 is first reported
        // free and then screen 1 reported with 2048. QueuePinEntry writes to m_pins during this
        // loop, but to a key that is already there, so nothing is inserted while walking.
        if (other != screen && pinned != -1 && (pinned >> 10) == (userId >> 10))
            QueuePinEntry(other, -1);
    }
    // Whoever was on this screen before is simply replaced: the one event with the new user stands
    // for both changes.
    QueuePinEntry(screen, userId);
    m_peopleRecord.actions.push_back("Pin:" + std::to_string(userId) + ":" + std::to_string(screen));
    ServiceResult result;
    result.number = 0;
    return result;
}

ServiceResult SimRoomService::OnPeopleUnpinUser(const ServiceCall& call)
{
    if (!PeopleScreensActive())
        return OnUnpinUser(call);
    const int32_t userId = IntArg(call, 0);
    bool found = false;
    for (auto& [screen, pinned] : m_pins) {
        // The test for -1 keeps free screens out of the comparison. Without it a request for user
        // -1 would match each of them, since -1 shifted right is still -1.
        if (pinned != -1 && (pinned >> 10) == (userId >> 10)) {
            QueuePinEntry(screen, -1);
            found = true;
        }
    }
    // Only the log tells this case apart; the caller gets the same answer as for a successful
    // unpin.
    if (!found)
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: unpin of user " << userId << ", who is pinned to no screen";
    return {};
}

// Keeps the three texts in the record and then hands the same call to OnSendFeedback, whose result
// is the answer.
ServiceResult SimRoomService::OnPeopleSendFeedback(const ServiceCall& call)
{
    PeopleRecord::Feedback feedback;
    feedback.rating = TextArg(call, 0);
    feedback.report = TextArg(call, 1);
    feedback.account = TextArg(call, 2);
    m_peopleRecord.feedback.push_back(feedback);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: feedback received, rating " << feedback.rating;
    return OnSendFeedback(call);
}

// ----- Cameras on serial ports -----------------------------------------------------------------

void SimRoomService::ApplySerialPorts()
{
    const SimPeopleScenario& scenario = m_scenario.people;
    // Without serial devices, the switch flag or a "cameras" object, the device record is neither
    // changed nor sent from here.
    if (scenario.serialDevices.empty() && !scenario.switchCamera && !scenario.camerasPresent)
        return;
    LoadDeviceOps();
    // The device record's switch-camera flag.
    if (scenario.switchCamera)
        m_deviceInfo.flags[3] = 1;
    if (scenario.camerasPresent) {
        const SimPeopleCameras& cameras = scenario.cameras;
        for (const std::pair<std::string, std::string>& extra : cameras.extra) {
            const std::string& id = extra.first;
            // The device record outlives a meeting, so the check keeps a second start from listing
            // the same camera twice. Two extra entries with one id also give one camera, with the
            // name of the first.
            const bool known = std::any_of(m_deviceInfo.cameras.begin(), m_deviceInfo.cameras.end(),
                                           [&id](const DeviceItem& camera) { return camera.id == id; });
            if (known)
                continue;
            DeviceItem item;
            item.id = id;
            item.name = extra.second;
            m_deviceInfo.cameras.push_back(item);
        }
        // The record's first flag after its eight bytes: the room's camera can pan, tilt and zoom.
        m_deviceInfo.flag8 = cameras.movable;
        m_deviceInfo.cameraMoveSpeed = cameras.moveSpeed;
        // This has to follow the reset of m_peopleRecord in QueuePeopleInMeeting, which would
        // otherwise wipe the value out.
        m_peopleRecord.intelligentZoomOn = cameras.intelligentZoomOn;
        const bool supported = cameras.intelligentZoom;
        const bool on = cameras.intelligentZoomOn;
        QueueApp("onCameraIntelligentZoomNotification",
                 [supported, on](IQBTAppEvent& sink) { sink.onCameraIntelligentZoomNotification(supported, on); });
        // A negative count queues no event, while 0 is reported like any other count.
        if (cameras.presets >= 0) {
            QueueApp("onCameraPresetsNotification", [presets = m_presets, n = cameras.presets](IQBTAppEvent& sink) {
                sink.onCameraPresetsNotification(presets, n);
            });
        }
    }
    FillSerialDevices();
    // Ports are assigned after the extra cameras are added, so these can receive one too.
    for (const auto& [id, port] : scenario.cameraPorts) {
        for (DeviceItem& camera : m_deviceInfo.cameras) {
            if (camera.id == id)
                camera.value1 = port;
        }
    }
    // The meeting's cameras are a copy, so this comes after all changes to the list; an earlier
    // copy would miss the extra cameras or their ports. Sending the record is the last step for
    // the same reason.
    m_deviceInfo.meetingCameras = m_deviceInfo.cameras;
    QueueDeviceInfo();
}

// Rebuilds the list of serial devices from the people scenario or, if that names none, from the
// port names in the device settings. With neither source the list stays as it was. Clearing it
// first lets the method run repeatedly without doubling entries.
void SimRoomService::FillSerialDevices()
{
    const SimPeopleScenario& people = m_scenario.people;
    if (people.serialDevices.empty() && !m_scenario.deviceSettings.present)
        return;
    m_deviceInfo.controlCameras.clear();
    for (const SimSerialDevice& device : people.serialDevices) {
        DeviceItem item;
        item.value0 = device.port;
        item.name = device.text;
        m_deviceInfo.controlCameras.push_back(item);
    }
    if (!people.serialDevices.empty())
        return;
    // Bare port names ("COM3"): each a device on its own port, its number the name's last digits.
    for (const std::string& port : m_scenario.deviceSettings.serialPorts) {
        DeviceItem item;
        item.id = port;
        item.name = "Serial port (" + port + ")";
        // For "COM12" the last character that is no digit is at 2, so digits is 3 and the rest,
        // "12", gives port 12. A name made only of digits gives npos + 1, which is 0, and is used
        // whole. A name without digits at its end leaves value0 at its default.
        const size_t digits = port.find_last_not_of("0123456789") + 1;
        // At most five digits are converted, so the largest number is 99999 and stoi cannot run
        // out of range.
        if (digits < port.size() && port.size() - digits < 6)
            item.value0 = std::stoi(port.substr(digits));
        m_deviceInfo.controlCameras.push_back(std::move(item));
    }
}

// Assigns a port to a camera: argument 0 is the camera id and argument 3 the port. The action is
// recorded before the camera is looked up, so a refused request shows in the record too, but it
// queues no device event.
ServiceResult SimRoomService::OnPeopleSetCameraSerialPort(const ServiceCall& call)
{
    const std::string id = TextArg(call, 0);
    const int32_t port = IntArg(call, 3);
    m_peopleRecord.actions.push_back("SetCameraSerialPort:" + id + ":" + std::to_string(port));
    LoadDeviceOps();
    bool known = false;
    for (DeviceItem& camera : m_deviceInfo.cameras) {
        if (camera.id == id) {
            camera.value1 = port;
            known = true;
        }
    }
    if (!known)
        return ServiceResult{kSimRoomPeopleRefused};
    // Both camera lists have to show the new port, so the meeting's copy is renewed before the
    // record is sent.
    m_deviceInfo.meetingCameras = m_deviceInfo.cameras;
    QueueDeviceInfo();
    return {};
}

// ----- The room's cameras and far-end cameras --------------------------------------------------

ServiceResult SimRoomService::OnPeopleCamera(const ServiceCall& call)
{
    // One handler serves several camera calls and tells them apart by name. A name that none of
    // the branches below takes reaches the end and is recorded as "CameraControlShown".
    const std::string name(call.name);
    if (name == "MirrorVideo") {
        const bool on = BoolArg(call, 0);
        const std::string camera = TextArg(call, 1);
        m_peopleRecord.cameraActions.push_back("MirrorVideo:" + std::string(on ? "1" : "0") + ":" + camera);
        // The room mirrors its own video at once and says so; a named camera mirrors without an answer.
        if (camera.empty())
            QueueApp("onMirrorOwnVideoResult", [](IQBTAppEvent& sink) { sink.onMirrorOwnVideoResult(true); });
        return {};
    }
    if (name == "SetCameraIntelligentZoom") {
        const bool on = BoolArg(call, 0);
        const bool supported = m_scenario.people.cameras.intelligentZoom;
        m_peopleRecord.cameraActions.push_back(std::string("IntelligentZoom:") + (on ? "1" : "0"));
        // The request has already been recorded, but a camera without the feature keeps its state
        // and no event is queued.
        if (!supported)
            return {};
        m_peopleRecord.intelligentZoomOn = on;
        QueueApp("onCameraIntelligentZoomNotification",
                 [supported, on](IQBTAppEvent& sink) { sink.onCameraIntelligentZoomNotification(supported, on); });
        return {};
    }
    if (name == "SetCameraMoveSpeed" || name == "SetNamedCameraMoveSpeed") {
        const int32_t speed = IntArg(call, 0);
        // Refused before anything is recorded, so the record holds only speeds from 1 to 100.
        if (speed < 1 || speed > 100)
            return ServiceResult{kSimRoomPeopleRefused};
        m_peopleRecord.cameraActions.push_back("MoveSpeed:" + std::to_string(speed) +
                                               (name == "SetNamedCameraMoveSpeed" ? ":" + TextArg(call, 1) : ""));
        LoadDeviceOps();
        // The device record has one speed, for the room's own camera. A call for a named camera is
        // only recorded, for example as "MoveSpeed:40:" followed by the camera id.
        if (name == "SetCameraMoveSpeed")
            m_deviceInfo.cameraMoveSpeed = speed;
        ServiceResult result;
        result.number = 0;
        return result;
    }
    if (name == "SwitchCamera") {
        const ServiceResult result = OnSwitchCamera(call);
        const DeviceItem* chosen = call.Value<DeviceItem>(0);
        // The plain handler's answer stands by itself if the switch failed, no camera was passed
        // or the scenario has no "cameras" object. Otherwise the selection moves to the chosen id,
        // all other cameras lose it, and the device record is sent.
        if (result.number != 0 || !chosen || !m_scenario.people.camerasPresent)
            return result;
        // The camera the meeting uses is the room's selected camera too (its settings show it).
        for (DeviceItem& camera : m_deviceInfo.cameras)
            camera.selected = camera.id == chosen->id;
        QueueDeviceInfo();
        return result;
    }
    if (name == "SwitchRemoteCamera") {
        m_peopleRecord.cameraActions.push_back("SwitchRemoteCamera:" + std::to_string(IntArg(call, 0)));
        return {};
    }
    m_peopleRecord.cameraActions.push_back("CameraControlShown");
    return {};
}

// Serves far-end camera requests by kind: 0 to 2 are movements, 5 asks for control, 6 gives it up
// and 7 starts it. Any other kind, such as 3 or 4, goes to the plain handler. Movements are only
// recorded; asking and giving up can change the grant in the person's record.
ServiceResult SimRoomService::OnPeopleCameraRequest(const ServiceCall& call)
{
    // (user, camera id, value: the direction, kind: the action, flag)
    const int32_t userId = IntArg(call, 0);
    const int32_t direction = IntArg(call, 2);
    const int32_t kind = IntArg(call, 3);
    constexpr int32_t kStop = 2;
    constexpr int32_t kAskForControl = 5;
    constexpr int32_t kGiveUp = 6;
    constexpr int32_t kStartControl = 7;
    if (kind >= 0 && kind <= kStop) {
        // Directions run from 0 to 5, and this is checked for a stop as well, so a stop also has
        // to carry a valid direction.
        if (direction < 0 || direction > 5)
            return ServiceResult{kSimRoomPeopleRefused};
        m_peopleRecord.cameraMoves.push_back(PeopleRecord::CameraMove{userId, TextArg(call, 1), direction, kind});
        ServiceResult result;
        result.number = 0;
        return result;
    }
    if (kind != kAskForControl && kind != kGiveUp && kind != kStartControl)
        return OnSendRemoteCameraRequest(call);
    // Recorded before the person is looked up, so a request for somebody who is not there is
    // refused but still shows in the record.
    m_peopleRecord.cameraActions.push_back("FarEndCamera:" + std::to_string(userId) + ":" + std::to_string(kind));
    ParticipantRecord* person = FindPerson(userId);
    if (!person)
        return ServiceResult{kSimRoomPeopleRefused};
    // The simulated people grant every request of a camera they let the room ask for.
    if (kind == kAskForControl && person->canBeCameraControlled)
        FarEndCameraGrant(userId, true);
    else if (kind == kGiveUp)
        FarEndCameraGrant(userId, false);
    ServiceResult result;
    result.number = 0;
    return result;
}

// Sets or clears the four grant values together and reports the person as updated. It does not ask
// whether the person allows control; OnPeopleCameraRequest checks that before calling. An unknown
// user is ignored.
void SimRoomService::FarEndCameraGrant(int32_t userId, bool granted)
{
    ParticipantRecord* person = FindPerson(userId);
    if (!person)
        return;
    flags::SetCameraGrant(*person, granted, granted, granted, granted);
    QueuePersonEvent(kEventUpdated, *person);
}

// ----- Participants joining and leaving (tests and the demonstration) --------------------------

void SimRoomService::PersonJoins(const SimPerson& person)
{
    // Adding can move the whole list in memory, so a pointer obtained from FindPerson earlier is
    // no longer good. The list is not searched for the id first, so the caller passes somebody who
    // is not in it yet.
    m_people.push_back(ToRecord(person));
    QueuePersonEvent(kEventJoined, m_people.back());
}

void SimRoomService::PersonLeaves(int32_t userId)
{
    const auto it = std::find_if(m_people.begin(), m_people.end(),
                                 [userId](const ParticipantRecord& p) { return (p.userId >> 10) == (userId >> 10); });
    if (it == m_people.end())
        return;
    // As in OnPeopleRemoveUser, the copy outlives the erase and is what the event carries. Here
    // nothing is added to the recorded actions, because no request caused the departure.
    const ParticipantRecord left = *it;
    m_people.erase(it);
    QueuePersonEvent(kEventLeft, left);
}

// Replaces the person's whole record and not just some fields, so the caller should start from the
// current one and change what differs. The id finds the person without its low ten bits, and those
// bits are taken over from the new record. If nobody matches, nothing is added and no event is
// queued.
void SimRoomService::PersonChanges(const ParticipantRecord& record)
{
    if (ParticipantRecord* person = FindPerson(record.userId)) {
        *person = record;
        QueuePersonEvent(kEventUpdated, record);
    }
}

} // namespace qbt_sdk::sim
