// sharing: the room's local share (laptops by key, AirPlay senders, the HDMI capture device), the
// sharing meeting, content cameras, multi-share, optimised video and the room's raised hand.
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

namespace qbt_sdk::sim {

namespace {

// The scenario's invitation texts name the meeting by the first mark, so every meeting the room
// runs mails its own
// number, and the room's web server (the one its join links name) by the second.
constexpr std::string_view kInvitationMeetingNumberMark = "{meetingNumber}";
constexpr std::string_view kInvitationWebServerMark = "{webServer}";

// The search goes on behind the inserted value, so a value that itself contains the mark cannot
// make the loop run forever. In "ID {meetingNumber}" with "123", the mark is found at 3, the text
// becomes "ID 123" and the search resumes at 6. A text without the mark comes back unchanged.
std::string SimRoomSharingFillMark(std::string text, std::string_view mark, const std::string& value)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// The key names are parameters because two objects of the scenario spell the same three fields
// differently.
void SimRoomSharingReadShareTexts(const Json::Value& object, SimSharingScenario& out,
                                  std::vector<std::string>& warnings, const char* networkKey, const char* serverKey,
                                  const char* connectedKey)
{
    ReadString(object, networkKey, out.networkName, warnings);
    ReadString(object, serverKey, out.serverName, warnings);
    ReadBool(object, connectedKey, out.airPlayClientConnected, warnings);
}

// Entries are judged one by one: a bad one is reported and left out, and the others keep their
// order.
void SimRoomSharingReadCallIn(const Json::Value& sharing, SimSharingScenario& out, std::vector<std::string>& warnings)
{
    if (!sharing.isMember("callInNumbers"))
        return;
    const Json::Value& list = sharing["callInNumbers"];
    if (!list.isArray()) {
        warnings.emplace_back("\"callInNumbers\" is not a list");
        return;
    }
    for (const Json::Value& item : list) {
        if (!item.isObject()) {
            warnings.emplace_back("a call-in number is not an object");
            continue;
        }
        MeetingCallInNumber number;
        ReadString(item, "country", number.text0, warnings);
        ReadString(item, "countryName", number.text1, warnings);
        ReadInt64(item, "callingCode", number.number, warnings);
        ReadString(item, "number", number.text3, warnings);
        ReadString(item, "display", number.text4, warnings);
        // Country and number are the two an entry cannot do without. The country's name, the
        // calling code and the display form may be missing.
        if (number.text0.empty() || number.text3.empty()) {
            warnings.emplace_back("a call-in number lacks its \"country\" or \"number\"");
            continue;
        }
        out.callInNumbers.push_back(std::move(number));
    }
}

// Keeps title and value as a pair, so the two lists built from them in ApplySharingMeetingInfo
// cannot drift apart.
void SimRoomSharingReadTelephony(const Json::Value& sharing, SimSharingScenario& out,
                                 std::vector<std::string>& warnings)
{
    if (!sharing.isMember("telephonyItems"))
        return;
    const Json::Value& list = sharing["telephonyItems"];
    if (!list.isArray()) {
        warnings.emplace_back("\"telephonyItems\" is not a list");
        return;
    }
    for (const Json::Value& item : list) {
        std::string title;
        std::string value;
        // An entry that is not an object leaves the title empty and so falls into the warning
        // below. A title without a value is kept, with an empty value.
        if (item.isObject()) {
            ReadString(item, "title", title, warnings);
            ReadString(item, "value", value, warnings);
        }
        if (title.empty()) {
            warnings.emplace_back("a telephony-provider item has no \"title\"");
            continue;
        }
        out.telephonyItems.emplace_back(std::move(title), std::move(value));
    }
}

// Reads the three kinds of presenter that SchedulePresenter later brings in. A source that is
// wrongly typed is reported and stays absent without holding up the others.
void SimRoomSharingReadSources(const Json::Value& sharing, SimSharingScenario& out, std::vector<std::string>& warnings)
{
    if (!sharing.isMember("sources"))
        return;
    const Json::Value& sources = sharing["sources"];
    if (!sources.isObject()) {
        warnings.emplace_back("\"sharing.sources\" is not an object");
        return;
    }
    // Pairs each key with the member it fills, so one loop handles all kinds. The pointers refer
    // to "out" and are used only within this call.
    const std::pair<const char*, SimShareSource*> kinds[] = {
        {"laptop", &out.laptop}, {"airPlay", &out.airPlay}, {"hdmi", &out.hdmi}};
    for (const auto& [key, source] : kinds) {
        if (!sources.isMember(key))
            continue;
        const Json::Value& item = sources[key];
        if (!item.isObject()) {
            warnings.push_back(std::string("\"sharing.sources.") + key + "\" is not an object");
            continue;
        }
        // An empty object is enough to make the source appear, with the default times.
        source->present = true;
        ReadInt(item, "afterSeconds", source->afterSeconds, warnings);
        ReadInt(item, "forSeconds", source->forSeconds, warnings);
        // Only the start is held at zero. A negative forSeconds is left alone because
        // SchedulePresenter takes it to mean that the presenter does not leave by itself.
        if (source->afterSeconds < 0)
            source->afterSeconds = 0;
    }
}

} // namespace

void ReadSharingScenario(const Json::Value& root, SimSharingScenario& out, std::vector<std::string>& warnings)
{
    // Older scenarios name the share status in the meeting object.
    if (root.isMember("meeting") && root["meeting"].isObject())
        SimRoomSharingReadShareTexts(root["meeting"], out, warnings, "sharingNetworkName", "sharingServerName",
                                     "airPlayClientConnected");
    if (!root.isMember("sharing"))
        return;
    const Json::Value& sharing = root["sharing"];
    if (!sharing.isObject()) {
        warnings.emplace_back("\"sharing\" is not an object");
        return;
    }
    // Read after the meeting object's spelling of the same fields, so where a scenario has both,
    // the values given here replace the older ones.
    SimRoomSharingReadShareTexts(sharing, out, warnings, "networkName", "serverName", "airPlayClientConnected");
    ReadString(sharing, "key", out.key, warnings);
    ReadString(sharing, "proximityCode", out.proximityCode, warnings);
    ReadString(sharing, "airPlayPassword", out.airPlayPassword, warnings);
    ReadBool(sharing, "roomSystemsWait", out.roomSystemsWait, warnings);
    SimRoomSharingReadCallIn(sharing, out, warnings);
    ReadString(sharing, "callInCountry", out.callInCountry, warnings);
    SimRoomSharingReadTelephony(sharing, out, warnings);
    ReadString(sharing, "invitationSubject", out.invitationSubject, warnings);
    ReadString(sharing, "invitationText", out.invitationText, warnings);
    ReadBool(sharing, "roomSystemInvites", out.roomSystemInvites, warnings);
    if (sharing.isMember("meetingCapabilities")) {
        const Json::Value& list = sharing["meetingCapabilities"];
        // A value that is not a list is swapped for an empty array, so the loop does not run and
        // the single warning after it covers the case. Looping over an object directly would walk
        // its members.
        for (const Json::Value& item : list.isArray() ? list : Json::Value(Json::arrayValue)) {
            if (item.isInt() && item.asInt() >= 0 && item.asInt() < static_cast<int>(kMeetingCapabilityEventBytes))
                out.meetingCapabilities.push_back(item.asInt());
            else
                warnings.emplace_back("an entry of \"meetingCapabilities\" is not a byte of the block");
        }
        if (!list.isArray())
            warnings.emplace_back("\"meetingCapabilities\" is not a list");
    }
    // The bookings have the devices family's form.
    SimDevicesScenario bookings;
    // The devices reader is run on a scratch scenario, and only its bookings are taken over.
    // Whatever else it finds in this object is dropped with the scratch.
    ReadDevicesScenario(&sharing, bookings, warnings);
    out.bookings = std::move(bookings.bookings);
    ReadBool(sharing, "joinByRoomSystem", out.joinByRoomSystem, warnings);
    ReadBool(sharing, "callsRoomSystems", out.callsRoomSystems, warnings);
    ReadBool(sharing, "webinarHands", out.webinarHands, warnings);
    ReadBool(sharing, "shareOptionsLocked", out.shareOptionsLocked, warnings);
    SimRoomSharingReadSources(sharing, out, warnings);
}

// Puts the scenario's call-in numbers, telephony items and invitation into a meeting record. The
// record's meetingNumber must be filled in before this call, since the invitation texts quote it.
void SimRoomService::ApplySharingMeetingInfo(MeetingInfo& info)
{
    const SimSharingScenario& sharing = m_scenario.sharing;
    info.meetingCallInNumbers = sharing.callInNumbers;
    info.callInCountryId = sharing.callInCountry;
    // Cleared first because the record may come with entries. The two lists run in parallel: a
    // title in list0 belongs to the value at the same position in list1.
    info.list0.clear();
    info.list1.clear();
    for (const auto& [title, value] : sharing.telephonyItems) {
        info.list0.push_back(title);
        info.list1.push_back(value);
    }
    const auto fill = [&](const std::string& text) {
        std::string filled = SimRoomSharingFillMark(text, kInvitationMeetingNumberMark, info.meetingNumber);
        // The address is asked for only when the text has the mark, so a scenario that does not
        // use it never calls WebServerAddress from here.
        if (filled.find(kInvitationWebServerMark) != std::string::npos)
            filled = SimRoomSharingFillMark(filled, kInvitationWebServerMark, WebServerAddress());
        return filled;
    };
    // An empty scenario text leaves the subject the record already has; the same holds for the
    // body below.
    if (!sharing.invitationSubject.empty())
        info.text4 = fill(sharing.invitationSubject);
    if (!sharing.invitationText.empty())
        info.text5 = fill(sharing.invitationText);
    if (sharing.roomSystemInvites)
        info.meetingFlags[2] = 1;
}

// Builds the block anew from zero on each call, as the union of the lists below. Sections can only
// switch a capability on: none can clear a byte that another has set.
MeetingCapabilityBlock SimRoomService::CapabilityBlock() const
{
    MeetingCapabilityBlock capabilities{};
    capabilities[15] = 1; // the room chooses its displays
    const std::initializer_list<const std::vector<int32_t>*> lists = {
        &m_scenario.roomCapabilities, &m_scenario.people.capabilities, &m_scenario.sharing.meetingCapabilities,
        &m_scenario.deviceSettings.capabilities, &m_scenario.deviceSettings.displaySources.capabilities};
    // The bounds are tested again where the write happens, so an index that does not fit the block
    // is ignored instead of writing outside it. Repeated indices just set the same byte once more.
    for (const std::vector<int32_t>* list : lists)
        for (const int32_t index : *list)
            if (index >= 0 && static_cast<std::size_t>(index) < capabilities.size())
                capabilities[static_cast<std::size_t>(index)] = 1;
    return capabilities;
}

// Only switches fields on. When the scenario leaves an option out, the login record keeps what the
// caller put there.
void SimRoomService::ApplySharingLogin(LoginInfo& info) const
{
    // The account's switch for calling H.323 room systems (the field the meet-now rules read).
    if (m_scenario.sharing.callsRoomSystems)
        info.value35 = 1;
    if (!m_scenario.sharing.joinByRoomSystem)
        return;
    // The calendar's switches for joining other services' meetings, and for joining them through
    // the room-system route (the fields the controller's calendar rules read them from).
    info.switch26 = true;
    info.flag31 = true;
}

void SimRoomService::AppendSharingBookings(std::vector<MeetingItem>& meetings, const DayTimeline& day,
                                           const std::string& roomName) const
{
    AppendBookingList(m_scenario.sharing.bookings, meetings, day, roomName);
}

// The options are reset before they are queued, because the option block is built from
// m_optimizeVideo at that moment. In the other order the new meeting would announce the setting of
// the last one.
void SimRoomService::QueueSharingInMeeting()
{
    // Each meeting starts with one sharer at a time and plain shared video, which may be changed.
    m_multiShare = false;
    m_optimizeVideo = false;
    QueueParticipantOptions();
    // Raising a hand is announced only for a webinar the room merely watches, and only when the
    // scenario allows hands there.
    if (m_meeting.viewOnlyWebinar && m_scenario.sharing.webinarHands)
        QueueApp("onCanRaiseHandNotification", [](IQBTAppEvent& sink) { sink.onCanRaiseHandNotification(true); });
}

// Sends a snapshot: the two names come from the scenario and are put into a copy, while m_share
// holds just the changing part. Later changes to m_share do not reach an event already queued,
// which ConnectHdmiSource counts on.
void SimRoomService::QueueSharingStatus()
{
    SharingStatus status = m_share;
    status.wifiName = m_scenario.sharing.networkName;
    status.airplayServerName = m_scenario.sharing.serverName;
    QueueApp("myUpdateAirPlayBlackMagicStatus",
             [status](IQBTAppEvent& sink) { sink.myUpdateAirPlayBlackMagicStatus(status); });
}

void SimRoomService::QueueMeetingSharing(MeetingSharingStatus status)
{
    QueueApp("onUpdateMeetingSharingStatus", [status](IQBTAppEvent& sink) {
        sink.onUpdateMeetingSharingStatus(SharingCounters{ToInt(status), 0});
    });
}

// Refused with -1 when a meeting is in any phase but None, and nothing is changed then. Otherwise
// the sharing meeting and the personal meeting differ only in topic, flag and instructions; both
// use the personal meeting number.
ServiceResult SimRoomService::OnLaunchSharingMeeting(const ServiceCall& call)
{
    ServiceResult result;
    if (m_meetingPhase != SimMeetingPhase::None) {
        result.number = -1;
        return result;
    }
    m_sharingMeeting = IntArg(call, 0) == 1;
    m_meeting = SimJoinableMeeting{
        m_scenario.personalMeetingNumber, m_sharingMeeting ? "Local share" : "Personal meeting", {}, false, false};
    // The key, code and password must be in m_share before QueueSharingStatus below copies it, or
    // the first status would go out without them.
    m_share.sharingKey = m_scenario.sharing.key;
    m_share.proximityCode = m_scenario.sharing.proximityCode;
    m_share.airplayPassword = m_scenario.sharing.airPlayPassword;
    // The value 1 is the laptop instructions, as in OnShareContentForSharing; 0 shows none.
    m_share.airplayStatus = m_sharingMeeting ? 1 : 0;
    QueueMeetingAnnounced();
    // The room reports its share status (the sharing key) before the meeting's own events, so
    // the sharing page has the key the moment it shows.
    QueueSharingStatus();
    QueueMeetingRuns();
    return result;
}

// Sets which instructions the room shows and, from the same two arguments, which simulated
// presenters come or go. Only the first two arguments are read.
ServiceResult SimRoomService::OnShareContentForSharing(const ServiceCall& call)
{
    // (1, 1, 0) laptop instructions, (1, 0, 0) AirPlay instructions, (0, 0, 0) stop, (0, 1, 1) hand
    // the share over to the meeting.
    const int32_t a = IntArg(call, 0);
    const int32_t b = IntArg(call, 1);
    // With the first argument 1, the second chooses between laptop (1) and AirPlay (0), giving
    // status 1 or 2. Any other first argument shows no instructions.
    if (a == 1)
        m_share.airplayStatus = b == 1 ? 1 : 2;
    else
        m_share.airplayStatus = 0; // no instructions on the room's display
    m_share.sharingKey = m_scenario.sharing.key;
    m_share.proximityCode = m_scenario.sharing.proximityCode;
    m_share.airplayPassword = m_scenario.sharing.airPlayPassword;
    const SimSharingScenario& sharing = m_scenario.sharing;
    // Laptop instructions bring the HDMI source as well as the key-sharing laptop. The handover
    // (0, 1, 1) matches none of these branches on purpose of its values: the running shares and
    // the pending steps simply go on.
    if (a == 1 && b == 1) {
        SchedulePresenter(sharing.laptop, ShareStep::LaptopStarts, ShareStep::LaptopStops);
        SchedulePresenter(sharing.hdmi, ShareStep::HdmiPluggedIn, ShareStep::HdmiPluggedOut);
    } else if (a == 1) {
        SchedulePresenter(sharing.airPlay, ShareStep::AirPlayJoins, ShareStep::AirPlayLeaves);
    } else if (b == 0) {
        // Stopped: the room ends every share, and the presenters go.
        m_share.isDirectPresentationConnected = false;
        m_share.isAirHostClientConnected = false;
        EndPresenters();
    }
    QueueSharingStatus();
    return {};
}

// Books the arrival and, if there is one, the departure of a presenter; QueueDuePresenters carries
// them out. A kind that still has a pending step of either sort is not booked again, so a
// presenter who has arrived but not yet left also counts.
void SimRoomService::SchedulePresenter(const SimShareSource& source, ShareStep starts, ShareStep stops)
{
    if (!source.present)
        return;
    // One presenter of each kind: instructions shown again do not bring a second one.
    for (const auto& [due, step] : m_presenterSteps)
        if (step == starts || step == stops)
            return;
    // Widened to 64 bits before the multiplication, so large second counts do not overflow an int.
    // With afterSeconds 5 and forSeconds 10 the start falls 5000 ms from now and the stop 15000 ms
    // from now.
    const int64_t startsAt = m_wallClock() + int64_t{source.afterSeconds} * 1000;
    m_presenterSteps.emplace_back(startsAt, starts);
    // Counted from the start, not from now. A negative duration books no stop, and the share lasts
    // until something else ends it.
    if (source.forSeconds >= 0)
        m_presenterSteps.emplace_back(startsAt + int64_t{source.forSeconds} * 1000, stops);
}

// Drops all pending steps, the departures included, so a plugged-in HDMI source has to be
// unplugged here or nothing would do it later. Both callers clear the laptop and AirPlay flags
// first, so the status sent for the unplugging already shows those shares gone.
void SimRoomService::EndPresenters()
{
    const bool hdmiWasIn = m_share.isBlackMagicConnected;
    m_presenterSteps.clear();
    // Only a source the scenario brought in is unplugged.
    if (hdmiWasIn && m_scenario.sharing.hdmi.present)
        ConnectHdmiSource(false);
}

// Works off every step that is due in one call, so a long gap between calls loses none: a start
// and its stop may both run, one after the other.
void SimRoomService::QueueDuePresenters()
{
    const int64_t now = m_wallClock();
    while (!m_presenterSteps.empty()) {
        // The earliest due step first; steps that fall due together keep their order.
        auto next = m_presenterSteps.begin();
        // The list is in booking order, not time order. A laptop after 5 s for 10 s and HDMI after
        // 8 s for 4 s are stored as 5, 15, 8, 12 and run as 5, 8, 12, 15. The strict comparison
        // lets the step booked first win a tie.
        for (auto it = m_presenterSteps.begin(); it != m_presenterSteps.end(); ++it)
            if (it->first < next->first)
                next = it;
        if (next->first > now)
            return;
        // Copied before the erase, which makes the iterator invalid.
        const ShareStep step = next->second;
        m_presenterSteps.erase(next);
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: presenter step " << static_cast<int>(step);
        switch (step) {
        case ShareStep::LaptopStarts:
        case ShareStep::LaptopStops:
            LaptopSharesByKey(step == ShareStep::LaptopStarts);
            break;
        case ShareStep::AirPlayJoins:
        case ShareStep::AirPlayLeaves:
            AirPlaySenderConnects(step == ShareStep::AirPlayJoins);
            break;
        case ShareStep::HdmiPluggedIn:
        case ShareStep::HdmiPluggedOut:
            ConnectHdmiSource(step == ShareStep::HdmiPluggedIn);
            break;
        }
    }
}

// The room's own share status goes out in or out of a meeting; the meeting's sharing status
// follows only while one is running.
void SimRoomService::LaptopSharesByKey(bool sharing)
{
    m_share.isDirectPresentationConnected = sharing;
    QueueSharingStatus();
    if (m_meetingPhase == SimMeetingPhase::Running)
        QueueMeetingSharing(sharing ? MeetingSharingStatus::RoomContent : MeetingSharingStatus::NotSharing);
}

void SimRoomService::AirPlaySenderConnects(bool connected)
{
    m_share.isAirHostClientConnected = connected;
    // A connecting sender moves the status on from the instructions to the mobile device. Leaving
    // does not set it back; the next instructions or stop request does.
    if (connected)
        m_share.airplayStatus = ToInt(LocalShareSource::MobileDevice);
    QueueSharingStatus();
    if (m_meetingPhase == SimMeetingPhase::Running)
        QueueMeetingSharing(connected ? MeetingSharingStatus::RoomContent : MeetingSharingStatus::NotSharing);
}

void SimRoomService::ConnectHdmiSource(bool connected)
{
    // A real capture device first reports itself, then its picture, then the share.
    if (!connected) {
        // Connection, picture and share end together, so one status is enough here, while plugging
        // in sends three.
        m_share.isBlackMagicConnected = false;
        m_share.isBlackMagicInputActive = false;
        m_share.isBlackMagicSharing = false;
        QueueSharingStatus();
        return;
    }
    // Each QueueSharingStatus call copies m_share as it stands, so the listener sees three
    // separate states. Setting the flags together and sending once would hide the moments when the
    // device is connected but has no picture or share yet.
    m_share.isBlackMagicConnected = true;
    QueueSharingStatus();
    m_share.isBlackMagicInputActive = true;
    QueueSharingStatus();
    m_share.isBlackMagicSharing = true;
    QueueSharingStatus();
}

// Ends every kind of share at once: laptop, AirPlay, pending presenters and the content camera.
// The events are sent even if nothing was being shared.
ServiceResult SimRoomService::OnStopSharing(const ServiceCall&)
{
    m_share.isDirectPresentationConnected = false;
    m_share.isAirHostClientConnected = false;
    EndPresenters();
    // Back to a default record, so the camera event below reports that no content camera is in
    // use.
    m_contentCamera = ContentCameraInfo{};
    QueueSharingStatus();
    const ContentCameraInfo camera = m_contentCamera;
    QueueApp("onContentCameraInfoNotification",
             [camera](IQBTAppEvent& sink) { sink.onContentCameraInfoNotification(camera); });
    if (m_meetingPhase == SimMeetingPhase::Running)
        QueueMeetingSharing(MeetingSharingStatus::NotSharing);
    return {};
}

// A request to share is granted only if the device is connected and has a picture. Otherwise, and
// for a missing flag, the share is off, and the events report that outcome and not the wish.
ServiceResult SimRoomService::OnSetBlackMagicSharing(const ServiceCall& call)
{
    const bool* on = call.Value<bool>(0);
    m_share.isBlackMagicSharing = on && *on && m_share.isBlackMagicConnected && m_share.isBlackMagicInputActive;
    QueueSharingStatus();
    if (m_meetingPhase == SimMeetingPhase::Running)
        QueueMeetingSharing(m_share.isBlackMagicSharing ? MeetingSharingStatus::RoomContent
                                                        : MeetingSharingStatus::NotSharing);
    return {};
}

// The chosen camera stays in m_contentCamera until OnStopSharing resets it. Choosing another only
// replaces the name, and the event is sent again.
ServiceResult SimRoomService::OnSelectContentCamera(const ServiceCall& call)
{
    m_contentCamera.flag0 = true;
    m_contentCamera.flag2 = true;
    m_contentCamera.name = TextArg(call, 0);
    m_contentCamera.moveSpeed = 50;
    const ContentCameraInfo camera = m_contentCamera;
    QueueApp("onContentCameraInfoNotification",
             [camera](IQBTAppEvent& sink) { sink.onContentCameraInfoNotification(camera); });
    if (m_meetingPhase == SimMeetingPhase::Running)
        QueueMeetingSharing(MeetingSharingStatus::ContentCamera);
    return {};
}

// Builds the block from current state on each call. Part of it belongs to the people settings
// (selfHidden), so a change of either setting resends both and a listener can take the block as a
// whole.
ParticipantOptionFlags SimRoomService::ParticipantOptionBlock() const
{
    // Byte 0 the room's own video is hidden, byte 2 optimised video may be changed, byte 3 it is on.
    ParticipantOptionFlags flags{};
    flags[0] = m_peopleRecord.selfHidden ? 1 : 0;
    flags[2] = 1;
    flags[3] = m_optimizeVideo ? 1 : 0;
    return flags;
}

// Reads the members when called, so a handler must store its change before calling this.
void SimRoomService::QueueParticipantOptions()
{
    const ParticipantOptionFlags flags = ParticipantOptionBlock();
    QueueApp("onUpdateParticipantOptionsNotification",
             [flags](IQBTAppEvent& sink) { sink.onUpdateParticipantOptionsNotification(flags); });
}

// Changes the loaded scenario itself. While locked, the multi-share and optimised-video handlers
// ignore the requested value but still answer, with the old state.
void SimRoomService::LockShareOptions(bool locked)
{
    m_scenario.sharing.shareOptionsLocked = locked;
}

ServiceResult SimRoomService::OnSetMultiShareEnabled(const ServiceCall& call)
{
    // The flag comes by pointer; the call keeps a copy of what it pointed at (none for null).
    const std::optional<bool>* enabled = call.Value<std::optional<bool>>(0);
    // A missing argument and an empty optional both count as off. When locked, the request is
    // passed over and the former state stands.
    if (!m_scenario.sharing.shareOptionsLocked)
        m_multiShare = enabled && enabled->value_or(false);
    // Counts locked requests too, since those are answered as well.
    ++m_multiShareAnswers;
    // The room answers with its new multi-share state and then its share settings.
    const uint8_t state = m_multiShare ? 1 : 0;
    // The sink gets the address of the lambda's own copy, so the pointer holds only during the
    // callback.
    QueueApp("onShareSourceStateNotification",
             [state](IQBTAppEvent& sink) { sink.onShareSourceStateNotification(&state); });
    QueueApp("onShareSettingsChangedNotification",
             [](IQBTAppEvent& sink) { sink.onShareSettingsChangedNotification(0, 0); });
    return {};
}

// A missing flag counts as off. When the options are locked the unchanged block is still sent,
// which tells the caller that the request did not take.
ServiceResult SimRoomService::OnSetOptimizeVideoSharing(const ServiceCall& call)
{
    const bool* on = call.Value<bool>(0);
    if (!m_scenario.sharing.shareOptionsLocked)
        m_optimizeVideo = on && *on;
    // The answer is the room's whole participant-option block (the room's own video hidden, too).
    QueueParticipantOptions();
    return {};
}

ServiceResult SimRoomService::OnRaiseUserHand(const ServiceCall& call)
{
    const bool* raise = call.Value<bool>(1);
    // The flag is the second argument, and the first must be 0 for the hand to go up. Any other
    // first argument leaves the hand down, even with the flag set. No event is queued.
    m_handRaised = raise && *raise && IntArg(call, 0) == 0;
    return {};
}

// Plays a whole call at once: the result, ringing, then failed or connected, and on success the
// new participant. The order of the queued events is the order in which the controller sees the
// call develop.
ServiceResult SimRoomService::OnInviteRoomSystemToJoin(const ServiceCall& call)
{
    constexpr int32_t kRoomSystemKind = 1;
    const std::string address = TextArg(call, 0);
    // The scenario decides by address: one listed in failingRoomSystems still rings, but then
    // fails and adds no participant.
    const bool answers = !Contains(m_scenario.failingRoomSystems, address);
    QueueApp("onInviteRoomSystemManuallyResult",
             [answers](IQBTAppEvent& sink) { sink.onInviteRoomSystemManuallyResult(answers); });
    QueueApp("onRoomSystemCallingStatus",
             [](IQBTAppEvent& sink) { sink.onRoomSystemCallingStatus(ToInt(RoomSystemCallingStatus::Ringing)); });
    if (!answers) {
        QueueApp("onRoomSystemCallingStatus",
                 [](IQBTAppEvent& sink) { sink.onRoomSystemCallingStatus(ToInt(RoomSystemCallingStatus::Failed)); });
        return {};
    }
    QueueApp("onRoomSystemCallingStatus",
             [](IQBTAppEvent& sink) { sink.onRoomSystemCallingStatus(ToInt(RoomSystemCallingStatus::Connected)); });
    // The room system comes in as a participant of its own kind before the room hears who it is;
    // with a waiting room it waits there first.
    ParticipantRecord system;
    system.value0 = kRoomSystemKind;
    // Derived from the list size before the system is added: with three participants it is (3 +
    // 200) << 10 = 207872. The same id goes out in the join event and in the calling-user event,
    // which is how the two can be matched.
    system.userId = (static_cast<int32_t>(m_participants.size()) + 200) << 10;
    system.userName = address;
    // Both the meeting's waiting room and the scenario's roomSystemsWait are needed; with either
    // missing the system joins directly.
    system.isInWaitingRoom = m_meeting.waitingRoom && m_scenario.sharing.roomSystemsWait;
    // Added before the count is taken below, so the reported number includes the new participant,
    // also one who is still waiting.
    m_participants.push_back(system);
    QueueApp("onParticipantEventNotification", [system](IQBTAppEvent& sink) {
        sink.onParticipantEventNotification({ParticipantEvent{ToInt(ParticipantEventKind::Joined), 0, "", system}});
    });
    const auto count = static_cast<int32_t>(m_participants.size());
    QueueApp("onParticipantCountChangedNotification",
             [count](IQBTAppEvent& sink) { sink.onParticipantCountChangedNotification(count); });
    const std::wstring name = Bsx::Utf8ToWide(address);
    const int32_t userId = system.userId;
    QueueApp("onRoomSystemCallingUserInfo",
             [userId, name](IQBTAppEvent& sink) { sink.onRoomSystemCallingUserInfo(userId, name); });
    return {};
}

} // namespace qbt_sdk::sim
