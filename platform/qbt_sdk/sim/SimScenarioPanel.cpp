/*
 * Copies the scenario's "panel" object into a SimPanelScenario, one typed member at a time.
 * ReadPanelScenario wraps the object, and then each booking, in a PanelReader that overwrites a
 * field only when the JSON value has the expected kind. Absent members leave the field as it was;
 * a wrong kind does too but adds a warning, so reading goes on past a bad field. Scalars are read
 * first and bookings last.
 */
#include "qbt_sdk/sim/SimPanelScenario.h"

#include <json/json.h>

namespace qbt_sdk::sim {

namespace {

// Reads one member when it has the expected kind; otherwise names it in the warnings.
class PanelReader {
public:
    // Keeps references only, so the JSON object and the warnings list must outlive the reader.
    PanelReader(const Json::Value& object, std::vector<std::string>& warnings) : m_object(object), m_warnings(warnings)
    {}
    void Text(const char* key, std::string& out) { Take(key, out, &Json::Value::isString, &Json::Value::asString); }
    void Int(const char* key, int& out) { Take(key, out, &Json::Value::isInt, &Json::Value::asInt); }
    void Flag(const char* key, bool& out) { Take(key, out, &Json::Value::isBool, &Json::Value::asBool); }

private:
    // The check has to come before the get, and both must name the same kind, because jsoncpp's
    // as...() calls convert or throw on other kinds.
    template <class T, class Get>
    void Take(const char* key, T& out, bool (Json::Value::*is)() const, Get get)
    {
        if (!m_object.isMember(key))
            return;
        const Json::Value& value = m_object[key];
        if ((value.*is)())
            out = (value.*get)();
        else
            m_warnings.push_back(std::string("panel: \"") + key + "\" has the wrong type");
    }
    const Json::Value& m_object;
    std::vector<std::string>& m_warnings;
};

} // namespace

void ReadPanelScenario(const Json::Value& root, SimPanelScenario& out, std::vector<std::string>& warnings)
{
    if (!root.isMember("panel"))
        return;
    const Json::Value& panel = root["panel"];
    if (!panel.isObject()) {
        warnings.emplace_back("\"panel\" is not an object");
        return;
    }
    // Set before any field is read, so an empty "panel" object already counts as present.
    out.present = true;
    PanelReader read(panel, warnings);
    read.Int("calendarType", out.calendarType);
    read.Flag("checkIn", out.checkIn);
    read.Int("checkInBeforeSeconds", out.checkInBeforeSeconds);
    read.Int("checkInAfterSeconds", out.checkInAfterSeconds);
    read.Flag("reserveDisabled", out.reserveDisabled);
    read.Int("missedCheckInLimit", out.missedCheckInLimit);
    read.Text("backgroundUrl", out.backgroundUrl);
    // Goes through an int because the reader has no unsigned form. A missing member writes the old
    // colour back; a number above 2147483647 fails isInt, so it is warned about and changes
    // nothing.
    int color = static_cast<int>(out.backgroundColor);
    read.Int("backgroundColor", color);
    out.backgroundColor = static_cast<uint32_t>(color);
    read.Int("backgroundSize", out.backgroundSize);
    read.Int("reserveResult", out.reserveResult);
    read.Int("releaseResult", out.releaseResult);
    read.Int("checkInResult", out.checkInResult);
    // A field read placed below this return would be skipped for panels without bookings.
    if (!panel.isMember("bookings"))
        return;
    if (!panel["bookings"].isArray()) {
        warnings.emplace_back("panel: \"bookings\" is not an array");
        return;
    }
    for (const Json::Value& item : panel["bookings"]) {
        if (!item.isObject()) {
            warnings.emplace_back("panel: a booking is not an object");
            continue;
        }
        SimPanelBooking b;
        PanelReader field(item, warnings);
        field.Text("topic", b.topic);
        field.Text("meetingNumber", b.meetingNumber);
        field.Text("creatorName", b.creatorName);
        field.Text("creatorEmail", b.creatorEmail);
        field.Int("startOffsetMinutes", b.startOffsetMinutes);
        field.Int("durationMinutes", b.durationMinutes);
        field.Flag("checkedIn", b.checkedIn);
        field.Flag("private", b.isPrivate);
        field.Flag("wholeDay", b.wholeDay);
        field.Flag("roomAttends", b.roomAttends);
        field.Flag("recurring", b.recurring);
        field.Int("missedCheckIns", b.missedCheckIns);
        field.Int("reservationType", b.reservationType);
        // A booking with missing or mistyped fields is still added, with its defaults in their
        // place.
        out.bookings.push_back(b);
    }
}

} // namespace qbt_sdk::sim
