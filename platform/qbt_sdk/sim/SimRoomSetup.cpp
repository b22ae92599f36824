// The simulated room's answers to the room set-up: the account without rooms, creating and
// renaming a room, its passcode, the calendar list and its assignment, the location tree and its
// assignment, with the refusals the scenario's "setup" section names.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "qbt_sdk/sim/SimSetupScenario.h"

#include "bsx/Logging.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>

namespace qbt_sdk::sim {

namespace {

// The general failure code, for an unknown room or a missing sign-in, for instance. Refusals named
// by the scenario carry their own codes, and 0 means success throughout the set-up answers.
constexpr int32_t kSetupFailed = 1;

// Depth-first search that includes the root itself and stops at the first match. An empty id
// matches nothing, even a node whose own id is empty, so callers handle "no location" themselves.
// The result points into the tree that was passed in.
const LocationNode* FindLocation(const LocationNode& node, const std::string& id)
{
    if (!id.empty() && node.id == id) {
        return &node;
    }
    for (const LocationNode& child : node.children) {
        if (const LocationNode* found = FindLocation(child, id)) {
            return found;
        }
    }
    return nullptr;
}

// A room address for a new room's name: lower-case letters and digits, the rest dropped.
std::string AddressForName(const std::string& name)
{
    std::string local;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // The cast to unsigned char is needed because std::isalnum is undefined for negative
        // values. The 0x80 limit drops the bytes of multi-byte UTF-8 characters whatever the
        // locale says, so "Büro 4-B" becomes "bro4b".
        if (std::isalnum(u) && u < 0x80) {
            local += static_cast<char>(std::tolower(u));
        }
    }
    // A name with no ASCII letter or digit, such as one written wholly in another script, would
    // otherwise leave nothing before the @ sign.
    if (local.empty()) {
        local = "room";
    }
    return local + "@rooms.example.invalid";
}

// For room names and e-mail addresses, where "Lobby" and "lobby" count as the same. Ids and
// passcodes go through Contains instead.
bool ContainsNoCase(const std::vector<std::string>& list, const std::string& value)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return EqualNoCase(item, value); });
}

// Appends to "out" without clearing it, so entries already there stay. A wrong entry costs a
// warning and is skipped; the rest of the list is still read.
void ReadTexts(const Json::Value& object, const char* key, std::vector<std::string>& out,
               std::vector<std::string>& warnings)
{
    if (!object.isMember(key)) {
        return;
    }
    const Json::Value& list = object[key];
    if (!list.isArray()) {
        warnings.push_back(std::string("setup: \"") + key + "\" is not a list");
        return;
    }
    for (const Json::Value& item : list) {
        if (item.isString()) {
            out.push_back(item.asString());
        } else {
            warnings.push_back(std::string("setup: an entry of \"") + key + "\" is not a text");
        }
    }
}

} // namespace

// Nearly all of the section is pairs: a list of things to refuse and the result code to refuse
// them with. The handlers below look a request up in the list and send the paired code in their
// event.
void ReadSetupScenario(const Json::Value& root, SimSetupScenario& out, std::vector<std::string>& warnings)
{
    if (!root.isMember("setup")) {
        return;
    }
    const Json::Value& setup = root["setup"];
    if (!setup.isObject()) {
        warnings.emplace_back("\"setup\" is not an object");
        return;
    }
    if (setup.isMember("account")) {
        const Json::Value& account = setup["account"];
        if (account.isObject()) {
            ReadString(account, "email", out.accountEmail, warnings);
            ReadString(account, "password", out.accountPassword, warnings);
        } else {
            warnings.emplace_back("setup: \"account\" is not an object");
        }
    }
    ReadTexts(setup, "takenRoomNames", out.takenRoomNames, warnings);
    // The handlers take 0 as success, so a refusal code of 0 in the scenario would let the refused
    // request through.
    ReadInt(setup, "takenNameResult", out.takenNameResult, warnings);
    ReadTexts(setup, "refusedPasscodes", out.refusedPasscodes, warnings);
    ReadInt(setup, "refusedPasscodeResult", out.refusedPasscodeResult, warnings);
    ReadTexts(setup, "refusedCalendarResources", out.refusedCalendarResources, warnings);
    ReadInt(setup, "refusedCalendarResult", out.refusedCalendarResult, warnings);
    ReadTexts(setup, "refusedLocations", out.refusedLocations, warnings);
    ReadInt(setup, "refusedLocationResult", out.refusedLocationResult, warnings);
    // These record that the key is there, not that it holds anything. An empty "calendars" list
    // thus gives the account no calendars, while leaving the key out falls back to the login's
    // calendars in OfferedCalendars.
    out.hasCalendars = setup.isMember("calendars");
    out.hasLocations = setup.isMember("locations");
    ReadSetupChoices(setup, out.calendars, out.locations, warnings);
}

// Returns true when the e-mail belongs to the set-up account and an answer has been queued, be it
// the room list or a failure. False means nothing was queued and the sign-in is still to be
// answered by the caller.
bool SimRoomService::AnswerSetupAccountSignIn(const std::string& email, const std::string& password)
{
    const SimSetupScenario& setup = m_scenario.setup;
    if (setup.accountEmail.empty() || !EqualNoCase(email, setup.accountEmail)) {
        // Signing in as someone else ends the set-up account's session, so the offered calendars
        // and locations go back to the login's, and rooms created from then on are not counted as
        // the account's.
        m_setupAccountSignedIn = false;
        return false;
    }
    // An account without a configured password cannot be signed in to: each attempt gets the
    // bad-password answer.
    if (setup.accountPassword.empty() || !SameSecret(password, setup.accountPassword)) {
        QueueSignInFailure(ToInt(WebSignInResult::BadPassword));
        return true;
    }
    m_setupAccountSignedIn = true;
    // The account's rooms are the ones it created; it starts with none.
    std::vector<RoomListEntry> rooms;
    for (const SimRoom& room : m_scenario.rooms) {
        // The filter goes by address, which OnCreateNewRoom notes down for rooms made while this
        // account is signed in. The scenario's other rooms stay out of the list.
        if (IsSetupRoom(room.address)) {
            rooms.push_back(RoomListEntry{room.text, room.address, room.name});
        }
    }
    const std::wstring token = Utf8ToWide(IssueRefreshToken());
    QueueWeb("myReceiveRoomList", [rooms, token](IQBTAppWebEvent& sink) {
        const int32_t accountValue = 0;
        sink.myReceiveRoomList(rooms, token, accountValue);
    });
    return true;
}

bool SimRoomService::IsSetupRoom(const std::string& address) const
{
    return Contains(m_setupRooms, address);
}

// Returns a reference into the scenario. The set-up account's list is used only when that account
// is signed in and the section names calendars; in the other cases the login's list applies.
// Listing and assigning both go through here, so an assignment is checked against what was
// offered.
const std::vector<CalendarServiceInfo>& SimRoomService::OfferedCalendars() const
{
    return m_setupAccountSignedIn && m_scenario.setup.hasCalendars ? m_scenario.setup.calendars
                                                                   : m_scenario.login.calendars;
}

// Chooses by the same rule as the calendars, and separately from them: a section that names
// calendars but no locations still offers the login's location tree.
const LocationNode& SimRoomService::OfferedLocations() const
{
    return m_setupAccountSignedIn && m_scenario.setup.hasLocations ? m_scenario.setup.locations
                                                                   : m_scenario.login.locations;
}

ServiceResult SimRoomService::OnRequestCalendarList(const ServiceCall& call)
{
    // No room chosen yet (the room selection asks ahead for a room still to be added): the
    // signed-in account's calendars.
    const std::string address = TextArg(call, 0);
    const bool signedIn = !m_refreshToken.empty() || m_setupAccountSignedIn;
    // An empty address passes on the sign-in alone, while a given address must name an existing
    // room, signed in or not.
    const bool known = address.empty() ? signedIn : FindRoomByAddress(address) != nullptr;
    const int32_t result = known ? 0 : kSetupFailed;
    // A copy, because the event runs later and must not depend on which list is on offer by then.
    // A failure sends an empty list along with its code.
    const std::vector<CalendarServiceInfo> calendars = known ? OfferedCalendars() : std::vector<CalendarServiceInfo>{};
    QueueWeb("myReceivedListCalendarResult",
             [result, calendars](IQBTAppWebEvent& sink) { sink.myReceivedListCalendarResult(result, calendars); });
    return {};
}

// Answers with result 0 whatever the room or the sign-in state. The tree is copied for the queued
// event.
ServiceResult SimRoomService::OnRequestLocationList(const ServiceCall&)
{
    const LocationNode root = OfferedLocations();
    QueueWeb("myReceivedListLocationResult",
             [root](IQBTAppWebEvent& sink) { sink.myReceivedListLocationResult(0, root); });
    return {};
}

// exceptAddress leaves one room out of the comparison, so a room called "Lobby" may be renamed to
// "lobby" or sent its own name again. The scenario's takenRoomNames make no such exception and
// refuse the name to that room as well.
bool SimRoomService::IsRoomNameTaken(const std::string& name, const std::string& exceptAddress) const
{
    if (ContainsNoCase(m_scenario.setup.takenRoomNames, name)) {
        return true;
    }
    return std::any_of(m_scenario.rooms.begin(), m_scenario.rooms.end(), [&](const SimRoom& room) {
        return room.address != exceptAddress && EqualNoCase(room.name, name);
    });
}

// Works in two stages: a refusal is settled first and returns before anything changes; after that
// the room, its key and the address lists are extended together and saved.
ServiceResult SimRoomService::OnCreateNewRoom(const ServiceCall& call)
{
    const std::string name = TextArg(call, 0);
    int32_t refusal = 0;
    if (name.empty() || m_refreshToken.empty()) {
        refusal = kSetupFailed;
    } else if (IsRoomNameTaken(name, std::string())) {
        refusal = m_scenario.setup.takenNameResult;
    }
    if (refusal != 0) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: new room refused, result = " << refusal;
        QueueWeb("myCreateRoomResult", [refusal](IQBTAppWebEvent& sink) {
            sink.myCreateRoomResult(refusal, std::wstring(), std::wstring());
        });
        return {};
    }
    SimRoom room;
    room.name = name;
    room.address = AddressForName(name);
    // The number is taken before the room is added: with two rooms in the list the new one ends in
    // 3.
    room.appAddress = "127.0.1." + std::to_string(m_scenario.rooms.size() + 1);
    // Room keys live beside the rooms, one per room; the pointer to a connected room stays valid
    // only while no room is added, so the link is dropped first.
    const int connectedIndex = m_connectedRoom ? static_cast<int>(m_connectedRoom - m_scenario.rooms.data()) : -1;
    // Adding can move the whole vector to new memory, which is why the connected room is
    // remembered by index above and its pointer taken anew below.
    m_scenario.rooms.push_back(room);
    // The keys are kept in step with the rooms, so this must follow each added room, or later
    // rooms would be paired with the wrong key.
    m_roomKeys.push_back(IssueRoomKey());
    m_createdRooms.push_back(room.address);
    // m_createdRooms takes each new room, m_setupRooms only those made under the set-up account;
    // IsSetupRoom asks the second.
    if (m_setupAccountSignedIn) {
        m_setupRooms.push_back(room.address);
    }
    if (connectedIndex >= 0) {
        m_connectedRoom = &m_scenario.rooms[static_cast<std::size_t>(connectedIndex)];
    }
    SaveState();
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: new room " << room.address;
    const std::wstring address = Utf8ToWide(room.address);
    // The passcode reported for the new room is the login's common one, not one made for this
    // room.
    const std::wstring passcode = Utf8ToWide(m_scenario.login.roomLockPasscode);
    QueueWeb("myCreateRoomResult",
             [address, passcode](IQBTAppWebEvent& sink) { sink.myCreateRoomResult(0, address, passcode); });
    return {};
}

// Name and passcode come in one call, and an empty one means "leave as it is". Both are checked
// before either is written, so a refused passcode also holds back a name that was acceptable.
ServiceResult SimRoomService::OnUpdateRoomNamerOrLockCode(const ServiceCall& call)
{
    const std::string address = TextArg(call, 0);
    const std::string name = TextArg(call, 1);
    const std::string passcode = TextArg(call, 2);
    const int index = FindRoomIndexByAddress(address);
    int32_t result = index >= 0 ? 0 : kSetupFailed;
    // The name is checked first, so when both are refused the caller hears the name's code. The
    // room's own address is passed so that it does not collide with itself.
    if (result == 0 && !name.empty() && IsRoomNameTaken(name, address)) {
        result = m_scenario.setup.takenNameResult;
    } else if (result == 0 && !passcode.empty() && Contains(m_scenario.setup.refusedPasscodes, passcode)) {
        result = m_scenario.setup.refusedPasscodeResult;
    }
    if (result == 0 && !name.empty()) {
        SimRoom& room = m_scenario.rooms[static_cast<std::size_t>(index)];
        room.name = name;
        // The name is written twice: to the live room, which lookups use, and to the kept record,
        // which is filed by address and created here if the room had none.
        m_keptRooms[room.address].name = name;
        SaveState();
    }
    if (result == 0 && !passcode.empty())
        KeepRoomLockPasscode(address, passcode);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: room name or passcode change, result = " << result;
    QueueWeb("myUpdateRoomNameOrLockCodeResult",
             [result](IQBTAppWebEvent& sink) { sink.myUpdateRoomNameOrLockCodeResult(result); });
    return {};
}

// Runs in three steps: find the resource among the offered calendars, apply the scenario's
// refusals, then store what is left. The event carries both the code and the resource, which is
// blank on failure and when the calendar is taken away.
ServiceResult SimRoomService::OnAssignRoomCalendar(const ServiceCall& call)
{
    const bool knownRoom = FindRoomByAddress(TextArg(call, 0)) != nullptr;
    const std::string serviceId = TextArg(call, 1);
    const std::string resourceId = TextArg(call, 2);
    const std::string resourceEmail = TextArg(call, 3);
    int32_t result = knownRoom ? 0 : kSetupFailed;
    CalendarResourceInfo assigned;
    // A known room with an empty service id skips the whole block: the result stays 0 and the
    // resource blank, which clears the room's calendar further down.
    if (knownRoom && !serviceId.empty()) {
        // From here on the request counts as failed until a matching resource turns up, so an
        // unknown service or resource needs no case of its own.
        result = kSetupFailed;
        for (const CalendarServiceInfo& service : OfferedCalendars()) {
            if (service.serviceId != serviceId) {
                continue;
            }
            for (const CalendarResourceInfo& resource : service.resources) {
                // Either the id or the e-mail is enough. The tests for empty arguments keep a
                // missing one from matching a resource whose own field is empty.
                if ((!resourceId.empty() && resource.id == resourceId) ||
                    (!resourceEmail.empty() && resource.email == resourceEmail)) {
                    assigned = resource;
                    result = 0;
                }
            }
            // Types "4" and "5" take a resource typed on the room's own page.
            if (result != 0 && (service.serviceType == "4" || service.serviceType == "5") && !resourceEmail.empty()) {
                assigned = CalendarResourceInfo{resourceEmail, resourceEmail, resourceId};
                result = 0;
            }
        }
        const std::vector<std::string>& refused = m_scenario.setup.refusedCalendarResources;
        // Runs after the search so that it also covers a typed resource. Ids go through Contains,
        // e-mail addresses are compared without regard to case.
        if (result == 0 && ((!assigned.id.empty() && Contains(refused, assigned.id)) ||
                            (!assigned.email.empty() && ContainsNoCase(refused, assigned.email)))) {
            result = m_scenario.setup.refusedCalendarResult;
            // Blanked so that the event does not name a resource the room did not get.
            assigned = CalendarResourceInfo{};
        }
    }
    // The block dereferences the result of FindRoomByAddress, which is null for an unknown room,
    // so knownRoom has to hold here.
    if (result == 0 && knownRoom) {
        // The room keeps its calendar (none for an empty service id) across restarts.
        KeptRoom& kept = m_keptRooms[FindRoomByAddress(TextArg(call, 0))->address];
        kept.calendarServiceId = serviceId;
        kept.calendar = assigned;
        SaveState();
    }
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: calendar assignment, result = " << result;
    QueueWeb("myAssignRoomCalendarResult",
             [result, assigned](IQBTAppWebEvent& sink) { sink.myAssignRoomCalendarResult(result, assigned); });
    return {};
}

// Accepts only a node that is in the tree on offer and marked selectable; a node that merely
// groups others is refused with the general code.
ServiceResult SimRoomService::OnAssignRoomLocation(const ServiceCall& call)
{
    const bool knownRoom = FindRoomByAddress(TextArg(call, 0)) != nullptr;
    const std::string locationId = TextArg(call, 1);
    const LocationNode* node = FindLocation(OfferedLocations(), locationId);
    // An empty id takes the location away again.
    const bool ok = knownRoom && (locationId.empty() || (node != nullptr && node->selectable));
    int32_t result = ok ? 0 : kSetupFailed;
    // Asked only for a location that passed the checks above, so an unknown one keeps the general
    // failure code even if it is also on the refused list.
    if (ok && !locationId.empty() && Contains(m_scenario.setup.refusedLocations, locationId)) {
        result = m_scenario.setup.refusedLocationResult;
    }
    // A result of 0 is reached only with a known room, so the lookup inside is not null. An empty
    // id is stored like any other and so takes the location away.
    if (result == 0) {
        m_keptRooms[FindRoomByAddress(TextArg(call, 0))->address].locationId = locationId;
        SaveState();
    }
    // The passcode goes out with a success only; a failed assignment sends an empty one.
    const std::wstring passcode = result == 0 ? Utf8ToWide(m_scenario.login.roomLockPasscode) : std::wstring();
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: location assignment, result = " << result;
    QueueWeb("myAssignRoomLocationResult",
             [result, passcode](IQBTAppWebEvent& sink) { sink.myAssignRoomLocationResult(result, passcode); });
    return {};
}

} // namespace qbt_sdk::sim
