// The simulated room's answers for the settings pages: the room-information texts, the PBX detail
// of its SIP service and the problem reports.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "qbt_sdk/sim/SimScenario.h"

#include "bsx/Logging.h"

#include <json/json.h>

namespace qbt_sdk::sim {

namespace {

// A bad entry is skipped with a warning and its neighbours are kept, in order: ["100", 5, "200"]
// gives {"100", "200"} and one warning. An absent key gives an empty list without a warning.
std::vector<std::string> Texts(const Json::Value& object, const char* key, std::vector<std::string>& warnings)
{
    std::vector<std::string> out;
    if (!object.isMember(key))
        return out;
    const Json::Value& list = object[key];
    if (!list.isArray()) {
        warnings.emplace_back(std::string("settingsInfo: \"") + key + "\" is not an array");
        return out;
    }
    for (const Json::Value& item : list) {
        if (item.isString())
            out.push_back(item.asString());
        else
            warnings.emplace_back(std::string("settingsInfo: an entry of \"") + key + "\" is not a text");
    }
    return out;
}

} // namespace

// Writes beyond its own section: into the login's domain mode, the shared room capabilities and
// the SIP service. The scenario's SIP service must therefore be read before this runs, or
// hasSipService is still false and the PBX detail is not carried over.
void ReadSettingsInfoScenario(const Json::Value& root, SimScenario& scenario, std::vector<std::string>& warnings)
{
    if (!root.isMember("settingsInfo"))
        return;
    const Json::Value& section = root["settingsInfo"];
    if (!section.isObject()) {
        warnings.emplace_back("\"settingsInfo\" is not an object");
        return;
    }
    SimSettingsInfoScenario& out = scenario.settingsInfo;
    out.present = true;
    ReadBool(section, "domainLoginMode", scenario.login.domainLoginMode, warnings);
    ReadString(section, "roomMeetingNumber", out.roomMeetingNumber, warnings);
    ReadString(section, "roomText", out.roomText, warnings);
    ReadString(section, "passcodeSubtitle", out.passcodeSubtitle, warnings);
    if (section.isMember("capabilities") && section["capabilities"].isArray()) {
        for (const Json::Value& flag : section["capabilities"]) {
            // Each number is an index into the capability block, so the valid range is 0 to
            // kMeetingCapabilityEventBytes - 1. Anything else is dropped with a warning, and the
            // rest of the list is still taken.
            if (flag.isInt() && flag.asInt() >= 0 && flag.asInt() < static_cast<int>(kMeetingCapabilityEventBytes)) {
                out.capabilities.push_back(flag.asInt());
                // The shared list is the one SimRoomService::CapabilityBlock turns into bytes. A
                // flag that another section has also added does no harm, since the byte is just
                // set to 1 again.
                scenario.roomCapabilities.push_back(flag.asInt());
            } else {
                warnings.emplace_back("settingsInfo: a capability is not a flag number");
            }
        }
    }
    ReadBool(section, "answerReports", out.answerReports, warnings);
    ReadString(section, "refusedRecipient", out.refusedRecipient, warnings);

    ReadString(section, "sipNumber", out.sipNumber, warnings);
    if (section.isMember("pbx") && section["pbx"].isObject()) {
        const Json::Value& pbx = section["pbx"];
        out.hasPbxDetail = true;
        out.directNumbers = Texts(pbx, "directNumbers", warnings);
        ReadString(pbx, "companyNumber", out.companyNumber, warnings);
        ReadString(pbx, "extension", out.extension, warnings);
        ReadString(pbx, "localDialingPrefix", out.localDialingPrefix, warnings);
        ReadString(pbx, "localDialing", out.localDialing, warnings);
        ReadString(pbx, "areaCode", out.areaCode, warnings);
        ReadString(pbx, "callerId", out.callerId, warnings);
    }
    if (!scenario.hasSipService)
        return;
    // The room's SIP service carries the PBX detail; its detail fields are read by the phone
    // settings page in this order.
    SipServiceInfo& service = scenario.sipService;
    // A text the SIP service already has wins over the section's number.
    if (!out.sipNumber.empty() && service.serviceText0.empty())
        service.serviceText0 = out.sipNumber;
    if (!out.hasPbxDetail)
        return;
    // A "pbx" object switches call-out on, whatever the service said before.
    service.callOutEnabled = true;
    SipServiceDetail& detail = service.callOutDetail;
    // These assignments replace the former texts even with empty ones: a key left out of "pbx"
    // clears its field here, unlike the SIP number above, which only fills a gap.
    detail.list0 = out.directNumbers;
    detail.text1 = out.companyNumber;
    detail.text2 = out.extension;
    detail.text3 = out.localDialingPrefix;
    detail.text4 = out.localDialing;
    detail.text5 = out.areaCode;
    // The caller ID goes to the front of the list, ahead of entries already there. With company
    // number "100" and caller ID "200" the entry is {"100", "200"}; without a company number it is
    // {"200", "200"}.
    if (!out.callerId.empty()) {
        const std::string number = out.companyNumber.empty() ? out.callerId : out.companyNumber;
        detail.callOutList.insert(detail.callOutList.begin(), CallOutInfo{number, out.callerId});
    }
}

// Once the section is present, all three texts are overwritten, with empty ones too where the
// scenario names none. Without the section the record is left as the caller filled it.
void SimRoomService::AddSettingsRoomTexts(RoomInfo& info) const
{
    const SimSettingsInfoScenario& settings = m_scenario.settingsInfo;
    if (!settings.present)
        return;
    info.roomText2 = settings.roomMeetingNumber;
    info.roomText3 = settings.roomText;
    info.text = settings.passcodeSubtitle;
}

// Each report is stored, whether or not it is answered or accepted. The result event then says
// "sent" only for a well-formed recipient that the scenario does not refuse.
ServiceResult SimRoomService::OnSendProblemReport(const ServiceCall& call)
{
    std::vector<std::string> report;
    for (std::size_t i = 0; i < 4; ++i)
        report.push_back(TextArg(call, i));
    // Both checks must come before the report is moved into m_problemReports, which leaves the
    // local list without its texts. The test for an empty recipient keeps it from equalling an
    // unset refusedRecipient and counting as a refusal.
    const bool refused = !report[0].empty() && report[0] == m_scenario.settingsInfo.refusedRecipient;
    const bool wellFormed = IsWellFormedEmail(report[0]);
    m_problemReports.push_back(std::move(report));
    // With answers switched off no result event follows, which lets a caller's handling of a
    // silent service be exercised.
    if (!m_scenario.settingsInfo.answerReports) {
        QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: the problem report goes unanswered";
        return {};
    }
    const bool sent = wellFormed && !refused;
    QueueApp("onSendVexaZeradProblemReportResult",
             [sent](IQBTAppEvent& sink) { sink.onSendVexaZeradProblemReportResult(sent); });
    return {};
}

} // namespace qbt_sdk::sim
