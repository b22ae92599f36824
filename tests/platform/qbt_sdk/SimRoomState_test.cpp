// The simulated service's state file: the tokens it issued, the room keys and the rooms it made
// outlive a restart of the simulated room; a broken file is an empty state.

#include "RecordingEventSink.h"

#include "bsx/BsxString.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "support/FifoWatchdog.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

// Checks what a SimRoomService keeps in its state file and what it does when that file is damaged.
// A test acts through the helpers, calls Start to replace the service on the same file, and looks
// at what the new one still knows. The service hands out a new refresh token at each room sign-in
// and refuses the one it replaced, so a test has to carry the latest token along. The members
// nowMs, adjust and signInResults shape the next Start, so set them before calling it.
const std::string kSimRoomStateScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

class SimRoomStateTest : public ::testing::Test {
protected:
    // A restart of the simulated room: a new service on the same state file.
    void Start(bool keepState = true)
    {
        // The old service is gone before the sink is cleared and the file is read again, so
        // nothing of it can reach the new one except through the file.
        service.reset();
        sink.Clear();
        SimScenario scenario = SimScenario::LoadFromFile(kSimRoomStateScenarioPath);
        scenario.login.signInResults = signInResults;
        // Runs after the scripted results are set, so an adjustment has the last word on the
        // scenario.
        if (adjust)
            adjust(scenario);
        service = std::make_unique<SimRoomService>(std::move(scenario), [this] { return nowMs; });
        // With keepState false the file is neither read nor written, though it stays on disk. The
        // scenario is complete by now, which matters for "forgetKept", as that decides what of the
        // file is used.
        if (keepState)
            service->UseStateFile(StatePath());
        service->RegisterWebEvent(&sink);
        service->RegisterConnectQBEvent(&sink);
        service->RegisterPushNotificationEvent(&sink);
        service->RegisterAppEvent(&sink);
    }
    void SetUp() override { Start(); }

    [[nodiscard]] static std::string StatePath() { return SimRoomService::DefaultStatePath(); }

    void PumpUntilIdle()
    {
        // Bounded, so a service that never runs dry fails the test's expectations instead of
        // hanging it.
        for (int i = 0; i < 100 && service->PendingEventCount() > 0; ++i)
            service->Pump();
    }

    [[nodiscard]] int32_t LastSignInResult() const
    {
        const RecordedEvent* finish = sink.Last("myWebLoginFinish");
        // -1 stands for no answer at all, so it cannot be mistaken for 0, a sign-in that worked.
        return finish ? *finish->Value<int32_t>(0) : -1;
    }

    // The account signs in by e-mail, then for the first room; the room's refresh token.
    std::wstring SignIn()
    {
        // Two sign-ins in a row: the e-mail one brings the room list together with the account's
        // token, and that token is then traded for the room's own. If no list came, the empty
        // token goes on and the second step gives an empty result.
        EXPECT_TRUE(service->LoginWithEmail(L"room-admin@example.invalid", L"sim-test-password", L""));
        PumpUntilIdle();
        const RecordedEvent* list = sink.Last("myReceiveRoomList");
        const std::wstring token = list ? *list->Value<std::wstring>(1) : std::wstring();
        return SignInWithToken(token);
    }

    std::wstring SignInWithToken(const std::wstring& token)
    {
        sink.Clear();
        EXPECT_TRUE(service->LoginWithRefreshToken(token, L"boardroom@example.invalid"));
        PumpUntilIdle();
        const RecordedEvent* finish = sink.Last("myWebLoginFinish");
        const auto* info = finish ? finish->Value<std::optional<LoginInfo>>(1) : nullptr;
        // Two things can be missing: the event, and the LoginInfo inside it. Either way the result
        // is an empty token, so a caller that needs a sign-in to work has to check for that.
        return info && *info ? Bsx::Utf8ToWide((*info)->refreshToken) : std::wstring();
    }

    // Pairs with the code; the address and key the room gave.
    std::pair<std::wstring, std::wstring> Pair(const wchar_t* code)
    {
        sink.Clear();
        service->QueryWithPairingCode(code, L"pc", L"Windows 10+", L"1", L"1.0.46457.0903");
        PumpUntilIdle();
        const RecordedEvent* paired = sink.Last("myQueryWithParingCodeResult");
        // A refused code gives an empty address and key; the result code itself stays in the sink
        // for a test that wants it.
        if (paired == nullptr || *paired->Value<int32_t>(0) != 0)
            return {};
        return {*paired->Value<std::wstring>(1), *paired->Value<std::wstring>(2)};
    }

    // Whether the room application takes the key.
    bool RoomTakesKey(const std::wstring& address, const std::wstring& key)
    {
        // Cleared so that a close or a room report from an earlier connection does not decide this
        // one.
        sink.Clear();
        service->StartConnectToRoom(address);
        PumpUntilIdle();
        // The service gets a pointer to this block, which lives until the function returns and so
        // through the pumping after the call.
        ConnectCapabilityBlock block{};
        service->ConnectToQB(1, address, L"Boardroom", key, 1, &block, ConnectDeviceRecord{});
        PumpUntilIdle();
        // Both are needed: the room reported itself, and no close with a reason came.
        return sink.Last("myUpdateRoomInfo") != nullptr && sink.Last("onCloseWithReason") == nullptr;
    }

    // The room the token signs in for, as the room application gets it; the token becomes the
    // one the sign-in gave in its place.
    LoginInfo SignInInfo(std::wstring& token)
    {
        sink.Clear();
        EXPECT_TRUE(service->LoginWithRefreshToken(token, L"boardroom@example.invalid"));
        PumpUntilIdle();
        const RecordedEvent* finish = sink.Last("myWebLoginFinish");
        const auto* info = finish ? finish->Value<std::optional<LoginInfo>>(1) : nullptr;
        if (!info || !*info)
            return {};
        // Written back because the token just used is no longer accepted; a caller that kept it
        // would be refused after the next restart. After a refused sign-in the caller's token is
        // left as it was and the LoginInfo is empty.
        token = Bsx::Utf8ToWide((*info)->refreshToken);
        return **info;
    }

    // The controller connects to the room it signed in for (2: as a scheduling panel).
    void Connect(const LoginInfo& info, int32_t workMode = 1)
    {
        // Device and meeting reports read after this belong to the new connection. Connect checks
        // nothing itself, so a failed one shows up as "no device report" or an empty list of
        // topics.
        sink.Clear();
        const std::wstring address = Bsx::Utf8ToWide(info.roomAppAddress);
        service->StartConnectToRoom(address);
        PumpUntilIdle();
        ConnectCapabilityBlock block{};
        service->ConnectToQB(workMode, address, L"Boardroom", Bsx::Utf8ToWide(info.roomKey), 1, &block,
                             ConnectDeviceRecord{});
        PumpUntilIdle();
    }

    // The pointer to member picks the list, so microphones, speakers and cameras share this one
    // search. The texts returned when there is nothing to find match no device id and explain a
    // failed comparison.
    [[nodiscard]] std::string Selected(std::vector<DeviceItem> AudioDeviceInfo::*list) const
    {
        const RecordedEvent* devices = sink.Last("onUpdateSettingsDeviceInfo");
        if (devices == nullptr)
            return "no device report";
        for (const DeviceItem& item : devices->Value<AudioDeviceInfo>(0)->*list)
            if (item.selected)
                return item.id;
        return "none selected";
    }

    [[nodiscard]] std::vector<std::string> Topics() const
    {
        std::vector<std::string> topics;
        const RecordedEvent* list = sink.Last("onUpdateMeetingListNotification");
        // The conditional makes a list of its own, a copy or an empty one, which the loop keeps
        // alive; no report therefore means no topics.
        for (const MeetingItem& item : list ? *list->Value<std::vector<MeetingItem>>(0) : std::vector<MeetingItem>{})
            topics.push_back(item.topic + (item.checkInStatus == "1" ? " (checked in)" : ""));
        return topics;
    }

    // The files beside the state file whose names start with the state file's.
    [[nodiscard]] static std::vector<std::string> FilesAside()
    {
        std::vector<std::string> names;
        // The folder is the state path up to its last slash.
        const std::string folder = StatePath().substr(0, StatePath().rfind('/'));
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                // The dot at the end leaves out the state file itself. A temporary file left
                // behind would match as well and upset the counts made with this.
                if (name.rfind("room-state.json.", 0) == 0)
                    names.push_back(name);
            }
            ::closedir(dir);
        }
        // The folder is read in no particular order; sorting gives the same list every time.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Comes first because the state path lies under it, and so that it outlives the service, which
    // is declared last and destroyed first.
    TempHome home;
    int64_t nowMs{1709647650000}; // 2024-03-05 14:07:30 UTC
    // Stays in force for every later Start until it is replaced.
    std::function<void(SimScenario&)> adjust;
    // Given to each new scenario, so the script begins again from its first result at every Start.
    std::vector<int32_t> signInResults;
    RecordingEventSink sink;
    std::unique_ptr<SimRoomService> service;
};

TEST_F(SimRoomStateTest, TheFileLivesInTheUsersDataFolderForTheOwnerOnly)
{
    // Shows that the state goes under the temporary home; the other tests rely on that when they
    // overwrite the file.
    EXPECT_EQ(StatePath(), home.DataHome() + "/qbt-sim/room-state.json");
    (void)SignIn();
    struct stat info {};
    ASSERT_EQ(::stat(StatePath().c_str(), &info), 0);
    // The mask leaves just the permission bits: read and write for the owner, nothing for anyone
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Nothing half-written is left beside it.
    EXPECT_NE(::stat((StatePath() + ".tmp." + std::to_string(::getpid())).c_str(), &info), 0);
}

TEST_F(SimRoomStateTest, ARestartAcceptsTheLastIssuedTokenOnly)
{
    const std::wstring token = SignIn();
    ASSERT_FALSE(token.empty());
    Start();
    // The sign-in uses up the old token and returns its successor, which the second restart is
    // tried with.
    const std::wstring next = SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), 0);
    ASSERT_FALSE(next.empty());

    // The token it replaced stays refused after another restart.
    Start();
    (void)SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), ToInt(WebSignInResult::TokenRejected));
    (void)SignInWithToken(next);
    // The refused attempt with the old token did not cost the new one its validity.
    EXPECT_EQ(LastSignInResult(), 0);
}

TEST_F(SimRoomStateTest, WithoutTheFileARestartForgetsEverything)
{
    const std::wstring token = SignIn();
    // The file is still on disk but is not used, so the refusal shows that tokens pass from one
    // service to the next through the file alone.
    Start(false);
    (void)SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), ToInt(WebSignInResult::TokenRejected));
}

TEST_F(SimRoomStateTest, ASignOutIsKeptToo)
{
    const std::wstring token = SignIn();
    // Nothing is pumped between the sign-out and the restart, so the sign-out has to be kept
    // without waiting for an event to be delivered.
    service->SignOutQB(1);
    Start();
    (void)SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), ToInt(WebSignInResult::TokenRejected));
}

TEST_F(SimRoomStateTest, PairingsOutliveARestart)
{
    const auto [address, key] = Pair(L"KQZPRM");
    ASSERT_FALSE(key.empty());
    Start();
    // The key was given by the service before the restart, so the new one can only know it from
    // the file.
    EXPECT_TRUE(RoomTakesKey(address, key));
    // The code paired once, and stays used.
    EXPECT_TRUE(Pair(L"KQZPRM").second.empty());
    // Result 9 is the refusal of a code already used. Pair returned nothing, but it left the
    // answer in the sink.
    EXPECT_EQ(*sink.Last("myQueryWithParingCodeResult")->Value<int32_t>(0), 9);
}

TEST_F(SimRoomStateTest, CreatedRoomsOutliveARestart)
{
    (void)SignIn();
    sink.Clear();
    service->CreateNewRoom(L"Huddle 4", L"");
    PumpUntilIdle();
    const RecordedEvent* created = sink.Last("myCreateRoomResult");
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(*created->Value<int32_t>(0), 0);
    // Copied out, as the next Start clears the sink that holds the event.
    const std::wstring address = *created->Value<std::wstring>(1);
    Start();
    sink.Clear();
    // Renaming by address succeeds only if the restarted service knows the created room; the
    // second restart then shows that the rename was kept as well.
    service->UpdateRoomNamerOrLockCode(address, L"Huddle Four", L"");
    PumpUntilIdle();
    ASSERT_NE(sink.Last("myUpdateRoomNameOrLockCodeResult"), nullptr);
    EXPECT_EQ(*sink.Last("myUpdateRoomNameOrLockCodeResult")->Value<int32_t>(0), 0);
    Start();
    const auto& rooms = service->Scenario().rooms;
    ASSERT_FALSE(rooms.empty());
    // A created room comes after the scenario's own rooms, so it is the last in the list.
    EXPECT_EQ(rooms.back().name, "Huddle Four");
    EXPECT_EQ(Bsx::Utf8ToWide(rooms.back().address), address);
}

TEST_F(SimRoomStateTest, AScriptedRefusalStillComesAfterARestart)
{
    const std::wstring token = SignIn();
    // Set after the sign-in above, so only the restarted service follows the script.
    signInResults = {ToInt(WebSignInResult::TokenRejected)};
    Start();
    (void)SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), ToInt(WebSignInResult::TokenRejected));
    (void)SignInWithToken(token);
    // A scripted refusal does not use up the token: the very same one works on the second try.
    EXPECT_EQ(LastSignInResult(), 0) << "the script's one refusal, then the kept token";
}

TEST_F(SimRoomStateTest, ABrokenFileIsAnEmptyState)
{
    const std::wstring token = SignIn();
    // Uses up the code, so that pairing with it again in the loop proves the record of used codes
    // was lost too.
    const auto [address, key] = Pair(L"KQZPRM");
    for (const char* contents : {"{ not json", "[]", R"({"version": 99, "refreshToken": "x"})", ""}) {
        SCOPED_TRACE(contents);
        ASSERT_TRUE(TempHome::WriteFile(StatePath(), contents));
        // The service is started after the broken text is written, so it has nothing else to go
        // by.
        Start();
        (void)SignInWithToken(token);
        EXPECT_EQ(LastSignInResult(), ToInt(WebSignInResult::TokenRejected));
        EXPECT_FALSE(RoomTakesKey(address, key));
        // The service goes on, and keeps its new state in a whole file again.
        EXPECT_FALSE(Pair(L"KQZPRM").second.empty());
        // A position of 0 means the text starts with a brace: the broken contents were replaced by
        // a JSON object.
        EXPECT_EQ(TempHome::ReadFile(StatePath()).rfind("{", 0), 0u);
    }
}

// A room with devices to choose, a lock passcode and a panel calendar, as the shipped scenario has.
void SimRoomStateRoomWithDevicesAndPanel(SimScenario& scenario)
{
    // In each entry the first text is the id and the flag marks the device selected at the start.
    // The tests choose the other device of each pair, so a kept choice differs from the
    // scenario's.
    scenario.deviceOps.microphones = {{"mic-ceiling", "Ceiling", "", true}, {"mic-table", "Table", "", false}};
    scenario.deviceOps.speakers = {{"spk-soundbar", "Soundbar", "", true}, {"spk-display", "Display", "", false}};
    scenario.deviceOps.cameras = {{"cam-front", "Front", "", true}, {"cam-document", "Document", "", false}};
    // The passcode stands in two places of the scenario. Keep them equal: the tests expect the
    // sign-in to report it and a passcode change to accept it.
    scenario.deviceSettings.lockPasscode = "482913";
    scenario.lockPasscode = "482913";
    scenario.panel.present = true;
    qbt_sdk::sim::SimPanelBooking booking;
    booking.topic = "Design review";
    // Counted in minutes and not given as a time of day, so the booking follows whatever clock the
    // service was started with.
    booking.startOffsetMinutes = 60;
    scenario.panel.bookings = {booking};
}

TEST_F(SimRoomStateTest, WhatTheControllerSetThroughTheRoomOutlivesARestart)
{
    adjust = SimRoomStateRoomWithDevicesAndPanel;
    // SetUp already started a service on the plain scenario; this second start is the one the
    // adjustment applies to.
    Start();
    std::wstring token = SignIn();
    LoginInfo info = SignInInfo(token);
    EXPECT_EQ(info.roomLockPasscode, "482913");
    Connect(info);
    // The devices chosen in the settings, and a new lock passcode.
    service->SelectMicrophone(L"mic-table", L"", L"");
    service->SelectSpeaker(L"spk-display", L"", L"");
    service->SelectCamera(L"cam-document", L"", L"");
    service->ChangeLockPasscode(L"482913", L"246810");
    PumpUntilIdle();
    // The change has to be accepted here, or the comparison after the restart would say nothing
    // about keeping it.
    ASSERT_EQ(*sink.Last("onPasscodeVerifyResultNotification")->Value<int32_t>(0), 0);
    // The set-up pages rename the room and give it a calendar and a location.
    EXPECT_EQ(service->UpdateRoomNamerOrLockCode(L"boardroom@example.invalid", L"Boardroom West", L""), 0);
    EXPECT_EQ(service->AssignRoomCalendar(L"boardroom@example.invalid", L"cal-exchange", L"res-boardroom", L""), 0);
    EXPECT_EQ(service->AssignRoomLocation(L"boardroom@example.invalid", L"hq-3", 0), 0);
    PumpUntilIdle();

    Start();
    // Signs in with the token the first SignInInfo wrote back; the one from SignIn has been used
    // up by then.
    info = SignInInfo(token);
    EXPECT_EQ(info.roomLockPasscode, "246810");
    EXPECT_EQ(info.roomName, "Boardroom West");
    // The device lists are reported over the room connection and not by the sign-in, so they can
    // only be compared once connected.
    Connect(info);
    EXPECT_EQ(Selected(&AudioDeviceInfo::microphones), "mic-table");
    EXPECT_EQ(Selected(&AudioDeviceInfo::speakers), "spk-display");
    EXPECT_EQ(Selected(&AudioDeviceInfo::cameras), "cam-document");
    // The calendar and the location are looked up by their ids in the file's text, as the sign-in
    // checks above do not cover them.
    const std::string kept = TempHome::ReadFile(StatePath());
    EXPECT_NE(kept.find("res-boardroom"), std::string::npos) << kept;
    EXPECT_NE(kept.find("hq-3"), std::string::npos) << kept;
    // The old passcode no longer opens a change; the kept one does.
    service->ChangeLockPasscode(L"482913", L"135790");
    PumpUntilIdle();
    // 86 is the answer to a wrong current passcode, against 0 for the accepted change earlier.
    EXPECT_EQ(*sink.Last("onPasscodeVerifyResultNotification")->Value<int32_t>(0), 86);

    // The set-up pages' passcode is kept too.
    EXPECT_EQ(service->UpdateRoomNamerOrLockCode(L"boardroom@example.invalid", L"", L"112233"), 0);
    PumpUntilIdle();
    Start();
    EXPECT_EQ(SignInInfo(token).roomLockPasscode, "112233");

    // A scenario may start any of them afresh.
    adjust = [](SimScenario& scenario) {
        // Replaces the earlier adjustment and does not add to it, so the devices and the passcode
        // have to be set up again here.
        SimRoomStateRoomWithDevicesAndPanel(scenario);
        scenario.forgetKept = {"devices", "lockPasscodes", "rooms"};
    };
    Start();
    // The token still signs in: only the three named parts are forgotten, not the whole file.
    info = SignInInfo(token);
    EXPECT_EQ(info.roomLockPasscode, "482913");
    EXPECT_EQ(info.roomName, "Boardroom");
    Connect(info);
    EXPECT_EQ(Selected(&AudioDeviceInfo::microphones), "mic-ceiling");
}

TEST_F(SimRoomStateTest, ThePanelsDayOutlivesARestartAndEndsWithTheDay)
{
    adjust = SimRoomStateRoomWithDevicesAndPanel;
    Start();
    std::wstring token = SignIn();
    // Work mode 2 connects as a panel, which gets the meeting list. The sign-in also renews the
    // token for the next restart.
    Connect(SignInInfo(token), 2);
    ASSERT_EQ(Topics(), (std::vector<std::string>{"Design review"}));
    MeetingItem booked;
    booked.topic = "Reserved at the door";
    // The clock stands at 14:07:30, so this booking starts two and a half minutes ahead and lies
    // on the same day.
    booked.startTime = "2024-03-05T14:10:00Z";
    booked.endTime = "2024-03-05T14:40:00Z";
    EXPECT_EQ(service->ReserveMeeting(booked), 0);
    PumpUntilIdle();
    ASSERT_EQ(Topics().size(), 2u);
    // A list of its own, because checking in and releasing change the service's calendar while the
    // loop runs.
    const std::vector<MeetingItem> calendar = service->PanelCalendar();
    for (const MeetingItem& item : calendar)
        if (item.topic == "Reserved at the door")
            (void)service->JoinScheduledMeeting(item);
        else
            (void)service->ReleaseReservation(item);
    PumpUntilIdle();
    // Releasing takes "Design review" off the list, while checking in leaves the new booking there
    // with its mark.
    ASSERT_EQ(Topics(), (std::vector<std::string>{"Reserved at the door (checked in)"}));

    // An hour later, after a restart: the same day, booked, checked in and released as it was.
    nowMs += 3600 * 1000;
    Start();
    Connect(SignInInfo(token), 2);
    EXPECT_EQ(Topics(), (std::vector<std::string>{"Reserved at the door (checked in)"}));

    // The next day starts from the scenario's calendar.
    nowMs += 24 * 3600 * 1000;
    Start();
    Connect(SignInInfo(token), 2);
    EXPECT_EQ(Topics(), (std::vector<std::string>{"Design review"}));
}

TEST_F(SimRoomStateTest, ADamagedFileIsMovedAsideAndTheServiceStartsAfresh)
{
    const std::wstring token = SignIn();
    // The whole file as the service wrote it, with the token from the sign-in above still the one
    // it accepts.
    const std::string good = TempHome::ReadFile(StatePath());
    struct Case {
        const char* what;
        std::string contents;
        bool movedAside; // unreadable or of another version: kept aside, not overwritten
        bool tokenKept;  // the kept token still signs in
    };
    const std::string tokenText = Bsx::WideToUtf8(token);
    // The start of a valid state without its braces; each case that should keep the token adds one
    // damaged field to it.
    const std::string keep = R"("version": 1, "refreshToken": ")" + tokenText + R"(")";
    // Two kinds of damage. Where the text as a whole cannot be used, because it does not parse, is
    // not an object or lacks the right version, the file is moved aside and the token is lost.
    // Where the version is right and one field has a wrong type, the file stays, that field is
    // passed over and the others still count, so the token works unless it is the damaged field
    // itself.
    const Case cases[] = {
        {"not JSON", "{ not json", true, false},
        {"empty", "", true, false},
        {"a list", "[]", true, false},
        {"no version", R"({"refreshToken": ")" + tokenText + R"("})", true, false},
        {"a version that is text", R"({"version": "1"})", true, false},
        {"another version", R"({"version": 2, "refreshToken": "x"})", true, false},
        {"nested past the JSON reader's limit",
         R"({"version": 1, "rooms": )" + std::string(1200, '[') + std::string(1200, ']') + "}", true, false},
        {"a token that is a number", R"({"version": 1, "refreshToken": 7})", false, false},
        {"created rooms that are not a list", "{" + keep + R"(, "createdRooms": {"a": 1}})", false, true},
        {"a created room with a list for a name",
         "{" + keep + R"(, "createdRooms": [{"address": "x@example.invalid", "appAddress": "127.0.9.9", "name": []}]})",
         false, true},
        {"room keys of the wrong types", "{" + keep + R"(, "roomKeys": {"127.0.0.1": {"k": 1}, "127.0.0.2": 5}})",
         false, true},
        {"pairing codes that are numbers", "{" + keep + R"(, "usedPairingCodes": [1, [2], {"c": 3}]})", false, true},
        {"kept settings of the wrong types",
         "{" + keep +
             R"(, "devices": {"microphone": 3}, "lockPasscodes": {"boardroom@example.invalid": false}, "rooms": {"boardroom@example.invalid": {"name": 4, "calendar": "x", "location": []}}})",
         false, true},
        {"a panel day of the wrong types",
         "{" + keep + R"(, "day": 20240305, "panelCalendar": {"topic": "x"}, "checkedIn": "all"})", false, true},
        {"panel bookings of the wrong types",
         "{" + keep +
             R"(, "day": "2024-03-05", "panelCalendar": [7, {"topic": 1, "private": "yes", "auxList": "a", "reservationType": "0"}], "checkedIn": [1]})",
         false, true},
    };
    // Files moved aside stay for the whole test, so each case is compared with the number before
    // it and not with zero.
    int asideBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writing the text anew also puts the first token back, though a case before may already
        // have traded it for another.
        ASSERT_TRUE(TempHome::WriteFile(StatePath(), c.contents));
        nowMs += 1000; // each start its own time, so each copy its own name
        Start();
        const std::vector<std::string> aside = FilesAside();
        EXPECT_EQ(static_cast<int>(aside.size()), asideBefore + (c.movedAside ? 1 : 0));
        if (c.movedAside) {
            ++asideBefore;
            EXPECT_FALSE(service->StateMovedAsidePath().empty());
            // The copy must equal the damaged text byte for byte, so nothing is lost when the
            // service writes its own file.
            EXPECT_EQ(TempHome::ReadFile(service->StateMovedAsidePath()), c.contents) << "kept as it was";
        }
        (void)SignInWithToken(token);
        EXPECT_EQ(LastSignInResult(), c.tokenKept ? 0 : ToInt(WebSignInResult::TokenRejected));
        // The service goes on with a whole file of its own.
        EXPECT_EQ(TempHome::ReadFile(StatePath()).rfind("{", 0), 0u);
        ASSERT_TRUE(TempHome::WriteFile(StatePath(), good));
    }
    // Named for why and when: "room-state.json.unreadable-2024-03-05T14-07-31Z".
    const std::vector<std::string> aside = FilesAside();
    // The clock moves one second per case from 14:07:30, so the first unreadable file is named
    // 14-07-31 and matches the prefix. A file of another version gets a name of its own kind.
    for (const char* prefix : {"room-state.json.unreadable-2024-03-05T14-07-", "room-state.json.other-version-2024-"})
        EXPECT_NE(std::find_if(aside.begin(), aside.end(),
                               [prefix](const std::string& n) { return n.rfind(prefix, 0) == 0; }),
                  aside.end())
            << prefix;
}

TEST_F(SimRoomStateTest, AFifoInPlaceOfTheFileIsMovedAsideWithoutWaiting)
{
    (void)SignIn();
    nowMs += 1000;
    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here, so a start that simply opened the path would hang.
    EXPECT_TRUE(ReturnsWithFifoAt(StatePath(), [this] { Start(); })) << "the start waited on a FIFO";
    ASSERT_FALSE(service->StateMovedAsidePath().empty());
    struct stat info {};
    // Looks at the entry without opening it, so this check cannot block on the FIFO either.
    ASSERT_EQ(::lstat(service->StateMovedAsidePath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "kept aside as it was";
    // The service goes on with a whole file of its own.
    (void)SignIn();
    EXPECT_EQ(TempHome::ReadFile(StatePath()).rfind("{", 0), 0u);
}

// A state file far larger than a state grows (a sparse one of 1 GiB) is moved aside unread.
TEST_F(SimRoomStateTest, AFileFarLargerThanAStateIsMovedAsideUnread)
{
    (void)SignIn();
    nowMs += 1000;
    // Lengthening the file adds no data: it only reports the size, so the test needs neither the
    // disk space nor the time to write 1 GiB.
    ASSERT_EQ(::truncate(StatePath().c_str(), off_t{1} << 30), 0);
    // Made before the start, because the message looked for below is written while the service
    // reads its state.
    LogCapture log("state_huge");
    Start();
    ASSERT_FALSE(service->StateMovedAsidePath().empty());
    struct stat info {};
    ASSERT_EQ(::stat(service->StateMovedAsidePath().c_str(), &info), 0);
    // The full size shows that the file was moved as it is and not cut down.
    EXPECT_EQ(info.st_size, off_t{1} << 30) << "kept aside as it was";
    const std::string text = log.Text();
    // 1 shifted left by 30 is 1073741824, the size the message has to give next to the path of the
    // state file.
    EXPECT_NE(text.find(StatePath() + " holds 1073741824 bytes, far more than such a file may"), std::string::npos)
        << text;
    (void)SignIn();
    EXPECT_EQ(TempHome::ReadFile(StatePath()).rfind("{", 0), 0u);
}

TEST_F(SimRoomStateTest, AnyTextAsStateLeavesAWorkingService)
{
    // What the fuzz target checks, for the seeds kept with it.
    for (const char* text : {"", "{", "null", "[1]", R"({"version": 1, "createdRooms": [null, 1, "x", {}]})",
                             R"({"version": 1, "rooms": {"": {}}, "lockPasscodes": [], "devices": null})"}) {
        SCOPED_TRACE(text);
        // Each text meets a new service without a file, so neither the disk nor the text before it
        // plays a part.
        Start(false);
        (void)service->ApplyStateText(text);
        // Whatever became of the text, both sign-in steps must still work and end in a new token.
        EXPECT_FALSE(SignIn().empty());
    }
}

} // namespace
