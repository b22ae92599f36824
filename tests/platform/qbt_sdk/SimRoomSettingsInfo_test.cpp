// The simulated room's part for the settings pages: the scenario's "settingsInfo" applied to the
// sign-in mode, the capabilities and the SIP service's PBX detail, and problem reports answered,
// refused or left unanswered.

#include "qbt_sdk/sim/SimRoomService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

// Feeds one JSON scenario to two tests. The first parses it and checks where each "settingsInfo"
// value ends up in SimScenario; the second builds a SimRoomService from it and reads back its
// answers to problem reports. Those answers arrive through Pump, so the test registers its event
// object, asks, pumps and only then compares. Both tests share this text, so a value changed here
// may need new expectations in each.
constexpr const char* kSimRoomSettingsInfoScenario = R"json({
  "calls": {"sipService": {"serviceType": 6, "server": "sip.example.invalid"}},
  "settingsInfo": {
    "domainLoginMode": true,
    "roomMeetingNumber": "8123456789",
    "capabilities": [6, 18, 99],
    "sipNumber": "+1 555 0100 1001",
    "pbx": {"directNumbers": ["200", "201"], "companyNumber": "+1 555 0100", "extension": "123",
            "localDialingPrefix": "US", "localDialing": "+1", "areaCode": "555", "callerId": "Boardroom"},
    "refusedRecipient": "refused@example.invalid"
  }
})json";

class Results final : public qbt_sdk::IQBTAppEvent {
public:
    // Answers are kept in the order they arrive; a report that gets no answer leaves no entry.
    void onSendVexaZeradProblemReportResult(bool result) override { results.push_back(result); }
    std::vector<bool> results;
};

TEST(SimRoomSettingsInfo, TheScenarioFeedsSignInCapabilitiesAndPbxDetail)
{
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(kSimRoomSettingsInfoScenario, scenario, error, warnings)) << error;
    // Of the capabilities 6, 18 and 99 only 99 is dropped, with this one warning, and the rest are
    // kept in order.
    ASSERT_EQ(warnings.size(), 1u) << "the flag out of range is named";
    EXPECT_TRUE(scenario.login.domainLoginMode);
    EXPECT_EQ(scenario.roomCapabilities, (std::vector<int32_t>{6, 18}));
    const SipServiceInfo& sip = scenario.sipService;
    EXPECT_EQ(sip.serviceText0, "+1 555 0100 1001");
    // The JSON has no switch for this; it is expected on when the "pbx" detail is given.
    EXPECT_TRUE(sip.callOutEnabled);
    EXPECT_EQ(sip.callOutDetail.list0, (std::vector<std::string>{"200", "201"}));
    EXPECT_EQ(sip.callOutDetail.text1, "+1 555 0100");
    EXPECT_EQ(sip.callOutDetail.text2, "123");
    EXPECT_EQ(sip.callOutDetail.text3, "US");
    EXPECT_EQ(sip.callOutDetail.text4, "+1");
    EXPECT_EQ(sip.callOutDetail.text5, "555");
    ASSERT_FALSE(sip.callOutDetail.callOutList.empty());
    EXPECT_EQ(sip.callOutDetail.callOutList.front().name, "Boardroom");
}

TEST(SimRoomSettingsInfo, ProblemReportsAreAnsweredOneRecipientRefused)
{
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(kSimRoomSettingsInfoScenario, scenario, error, warnings)) << error;
    SimRoomService service(std::move(scenario));
    Results events;
    service.RegisterAppEvent(&events);
    service.SendProblemReport(L"support@example.invalid", L"s", L"<html></html>", L"me");
    service.SendProblemReport(L"refused@example.invalid", L"s", L"b", L"me");
    service.SendProblemReport(L"not an address", L"s", L"b", L"me");
    // From here a report is still recorded but gets no answer, so the fourth one below adds to
    // ProblemReports and not to the results.
    service.SetProblemReportsAnsweredForTesting(false);
    service.SendProblemReport(L"support@example.invalid", L"s", L"b", L"me");
    // A fixed number of pumps, well above the four reports, gives a wrongly sent fourth answer the
    // chance to show up.
    for (int i = 0; i < 20; ++i)
        service.Pump();
    EXPECT_EQ(events.results, (std::vector<bool>{true, false, false}));
    ASSERT_EQ(service.ProblemReports().size(), 4u);
    // Index 2 is the third argument of SendProblemReport, the body, kept as narrow text.
    EXPECT_EQ(service.ProblemReports()[0][2], "<html></html>");
}

} // namespace
