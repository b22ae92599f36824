// The meeting services end to end on the simulated room. The room's events reach the services
// through a small bridge that does what the event sink's handlers do with them.

#include "ServicesFixture.h"
#include "core/QBTNotificationIds.h"
#include "platform/qbt_sdk/RecordingEventSink.h"

#include "ui/framework/DialogFactory.h"

#include "audio/AudioDevices.h"
#include "qbt_sdk/QBTEvents.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/ultrasonic/QBTUltraSonicPlayer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

// The three listed people and the crowd of 60 make 63 participants, which needs more than one page
// of 50. The order of the script matters, because the test plays it by index: entries 0 to 5 are
// the meeting's events and entries 6 and 7 turn silent mode on and off. Inserting an entry shifts
// both ranges.
const char* const kScenario = R"({
  "services": {
    "participants": [
      {"userId": 2048, "name": "Boardroom", "myself": true, "host": true},
      {"userId": 4096, "name": "Ann", "video": true, "videoOn": true, "cameraControl": true,
       "avatarUrl": "https://pictures.example.invalid/ann"},
      {"userId": 6144, "name": "Ben"}
    ],
    "crowd": 60,
    "pictures": [{"url": "https://pictures.example.invalid/ann", "color": "#33AA55", "size": 32}],
    "chatHistory": [{"index": 1, "senderName": "Ann", "text": "hello"}, {"index": 2, "senderName": "Ben", "text": "hi"}],
    "proximityCode": "246810",
    "speakerWhitelist": [{"name": "Tap", "speaker_vid": "vid_046d", "speaker_pid": "pid_0874",
                          "max_volume": "0", "qbt_version": "1.0"}],
    "script": [
      {"event": "join", "participant": {"userId": 8192, "name": "Cleo"}},
      {"event": "update", "participant": {"userId": 6144, "name": "Ben", "handRaised": true}},
      {"event": "leave", "participant": {"userId": 1025024}},
      {"event": "pin", "userId": 4096, "screen": 0, "flag": true},
      {"event": "request", "kind": 3, "userId": 4096},
      {"event": "chat", "messages": [{"index": 3, "senderName": "Cleo", "text": "late"}]},
      {"event": "silentMode", "flag": true},
      {"event": "silentMode", "flag": false}
    ]
  }
})";

// What the event sink's handlers do with these events.
class Bridge : public qbt_sdk::IQBTAppEvent, public qbt_sdk::IQBTAppWebEvent {
public:
    // Keeps a reference to the service for asking for further pages, so the service has to outlive
    // the bridge.
    explicit Bridge(IQBTAppService& service) : m_service(service) {}

    // Collects the initial list page by page. With 63 people the page at offset 0 brings 50, the
    // bridge asks for offset 50, and the second page brings the remaining 13. The list and the
    // user map are rebuilt once, after the last page, and the notification then carries offset 50
    // and total 63.
    void onUpdateInitMeetingParticipants(const std::vector<ParticipantRecord>& page, int32_t total,
                                         int32_t offset) override
    {
        QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
        // A repeated page or one out of order is dropped, because adding it would count its people
        // twice or leave a gap. The counter is not set back, so one bridge takes one initial list.
        if (offset != received)
            return;
        if (offset == 0)
            store->OnInitParticipantsDone();
        store->InitParticipants(page);
        received += static_cast<int32_t>(page.size());
        ++pages;
        if (received < total) {
            m_service.RequestParticipants(received, 50);
            return;
        }
        store->RefreshParticipantList();
        store->RebuildUserMap();
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::InitialParticipants, offset, total);
    }
    // Applies a batch in the order it came. The flag passed as last is true for the batch's final
    // event alone, and one notification is posted for the whole batch, even for an empty one.
    void onParticipantEventNotification(const std::vector<ParticipantEvent>& events) override
    {
        QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
        for (std::size_t i = 0; i < events.size(); ++i) {
            const bool last = i + 1 == events.size();
            switch (events[i].kind) {
            case 0:
                store->OnUserJoin(events[i].participant, last);
                break;
            case 1:
                store->OnUserLeft(events[i].participant, last);
                break;
            case 2:
                store->OnUserUpdate(events[i].participant, last);
                break;
            // Any kind other than 0, 1 and 2 is handled as a status change.
            default:
                store->OnUserStatusChanged(events[i].participant, last);
                break;
            }
        }
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ParticipantsChanged, 0, 0);
    }
    void onPinUserNotification(PinUserItem item, int32_t) override
    {
        // Both stores learn of the pin before the notification is posted, so a handler that reads
        // either of them finds the new state.
        QBTPinUserManager::GetInstance()->SetPinnedUser(item);
        QBTParticipantsUtil::GetInstance()->OnPinUserChanged(item);
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::PinnedUsersChanged, item.screenIndex,
                                                             0);
    }
    void onCameraControlRequestNotification(const FarEndCameraRequest& request) override
    {
        RemoteCameraControlManager::GetInstance()->OnCameraControlRequest(request);
    }
    void onInSilentModeNotification(bool on) override
    {
        // The store is reset before the mode change is applied to it. The current page is noted
        // straight afterwards, in the same call, so the record shows where each change led even
        // when two changes arrive in one run of the pump.
        QBTParticipantsUtil::GetInstance()->Reset();
        QBTParticipantsUtil::GetInstance()->DoInSilentModeNotification(on);
        silentChanges.push_back(PageController::GetInstance()->GetCurrentPageType());
    }
    void onReceiveChatMessageNotification(const std::vector<ChatMessageRecord>& records) override
    {
        // The records are converted first and handed over in one call, so the manager sees the
        // batch as a whole.
        std::vector<ChatMessageInfo> batch;
        for (const ChatMessageRecord& record : records)
            batch.emplace_back(record);
        ChatMessageManager::GetInstance()->AddMessages(batch);
    }
    void myUpdateAirPlayBlackMagicStatus(const SharingStatus& status) override
    {
        // The status is stored before the notification goes out, so a handler that looks it up
        // does not read the previous one.
        QBTAppData::GetInstance()->SetSharingStatus(status);
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::LocalSharingStatus, 0, 0);
    }
    void onUltrasoundNotification(const UltrasonicInfo& info) override
    {
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::UltrasoundState, info.actionCode, 0);
    }
    void onDownloadFileResult(const std::wstring& path, int32_t result) override
    {
        // The result is tested first, so a failed download does not reach the store. The list is
        // told to refresh only when the store answers that the file concerned it.
        if (result == 0 && QBTParticipantsUtil::GetInstance()->OnAvatarDownloaded(path))
            CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ParticipantListData, 0, 0);
    }
    void onUpdateUltrasoundInfo(const UltrasoundConfig* config) override
    {
        // The event may come without a config; the player then keeps what it has.
        if (config)
            IQBTUltraSonicPlayer::GetInstance()->ApplyWhitelistConfig(*config);
    }

    // Participants taken so far, which is also the offset the next page must have to be accepted.
    int32_t received{0};
    // Counts accepted pages only; a dropped page returns before this goes up.
    int pages{0};
    std::vector<PageType> silentChanges;

private:
    IQBTAppService& m_service;
};

} // namespace

// Runs the real services against a simulated room built from the small scenario above, with the
// bridge carrying the room's events into them. The audio player writes to a WAV file in a private
// folder, so a test can see that a signal was played by watching the file grow.
class SimRoomServicesTest : public FrameworkFixture {
protected:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        // mkdtemp writes the unique name over the six X characters, so it needs a writable array
        // and not a string literal.
        char pattern[] = "/tmp/qbt_simroom_XXXXXX";
        m_folder = mkdtemp(pattern);
        m_wav = m_folder + "/signal.wav";
        qbt_sdk::sim::SimScenario scenario;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(qbt_sdk::sim::SimScenario::Parse(kScenario, scenario, error, warnings)) << error;
        EXPECT_TRUE(warnings.empty());
        m_sim = std::make_unique<qbt_sdk::sim::SimRoomService>(scenario);
        const std::string wav = m_wav;
        // Installed before the controller and the window come up, so a player first asked for by
        // either is built with this environment. The factory holds the fixture's address, which is
        // why it must be removed again before the fixture goes.
        IQBTUltraSonicPlayer::SetFactory([this, wav] {
            QBTUltraSonicPlayer::Environment env;
            env.listDevices = [wav] {
                // The one device offered carries the vendor and product ids of the scenario's
                // whitelist entry, 046d and 0874, so the player can match it. Changing the ids
                // here or in the scenario alone would leave the signal without a speaker.
                return std::vector<audio::RenderDevice>{
                    {"file:FILE=" + wav + ",FORMAT=wav", "Logitech Tap Audio", "USB\\VID_046D&PID_0874\\card1"}};
            };
            env.watchPeriodMs = 0;
            // Counts the call and then passes it to the real generator, so the samples are genuine
            // and a test can also tell whether a new signal was made.
            env.generate = [this](const Bsx::CStringT& code, int action, std::vector<int16_t>& samples,
                                  UltrasoundFormat& format) {
                ++generations;
                return QBTUltraSonicPlayer::GenerateWithController(code, action, samples, format);
            };
            return QBTUltraSonicPlayer::Create(std::move(env));
        });
        qbt_set_service_for_testing(m_sim.get());
        QBTController::GetInstance()->Init();
        CreateMainWindow();
        // The bridge is registered last, when the controller and the window its handlers work with
        // exist.
        m_bridge = std::make_unique<Bridge>(*m_sim);
        m_sim->RegisterAppEvent(m_bridge.get());
        m_sim->RegisterWebEvent(m_bridge.get());
    }
    void TearDown() override
    {
        // The service singletons are destroyed while the room is still installed, then the
        // controller lets go, and only then is the service pointer cleared. The bridge goes before
        // the room it refers to, and the folder is removed last, after the player that writes into
        // it.
        QBTParticipantsUtil::DestroyInstance();
        QBTPinUserManager::DestroyInstance();
        RemoteCameraControlManager::DestroyInstance();
        ChatMessageManager::DestroyInstance();
        ScheduleWindow::DestroyInstance();
        QBTController::GetInstance()->Uninit();
        qbt_set_service_for_testing(nullptr);
        // The state change below asks for a player: it must not be one of this test's.
        IQBTUltraSonicPlayer::SetFactory({});
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kCreated);
        // Removes whichever player exists by now, including one that the state change has just
        // created.
        IQBTUltraSonicPlayer::DestroyInstance();
        m_bridge.reset();
        m_sim.reset();
        FrameworkFixture::TearDown();
        std::filesystem::remove_all(m_folder);
    }
    // Pumps the room until nothing is queued, letting posted notifications run.
    void PumpAll()
    {
        // Runs at least two rounds even with an empty queue, so notifications posted by the test
        // itself get their turn. Handlers may ask the room for more, as the paging does, so the
        // queue is looked at again after each step of the clock. The limit of 200 rounds, or 2000
        // ms of manual time, ends the loop if events never run out.
        for (int i = 0; i < 200 && (m_sim->PendingEventCount() > 0 || i < 2); ++i) {
            m_sim->Pump();
            m_clock->AdvanceMs(10);
        }
    }
    // A file that does not exist yet counts as size 0, so waiting can begin before the player has
    // opened it.
    std::uintmax_t WavSize() const
    {
        std::error_code error;
        return std::filesystem::exists(m_wav, error) ? std::filesystem::file_size(m_wav, error) : 0;
    }
    // Waits for the file to become at least 28800 bytes (3 * 9600) larger than the given size. It
    // sleeps in real time and leaves the manual clock alone, since the file is written
    // independently of that clock. The size is read once more at the end, so growth that arrives
    // right at the 20 second deadline still counts.
    bool WaitForWavGrowth(std::uintmax_t from)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (WavSize() < from + 3 * 9600 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return WavSize() >= from + 3 * 9600;
    }

    // Declared before the bridge, so that default destruction also removes the bridge first.
    std::unique_ptr<qbt_sdk::sim::SimRoomService> m_sim;
    std::unique_ptr<Bridge> m_bridge;
    std::string m_folder;
    std::string m_wav;
    int generations{0};
};

TEST_F(SimRoomServicesTest, AMeetingOnTheSimulatedRoom)
{
    // The list exists before the meeting services begin, so it follows the store from the first
    // page on.
    ParticipantList list(15);
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kInMeeting);
    m_sim->BeginMeetingServices();
    PumpAll();
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    EXPECT_EQ(m_bridge->pages, 2) << "63 participants come in pages of 50";
    EXPECT_EQ(store->GetTotalCount(), 63);
    EXPECT_EQ(list.Texts().front(), L"Boardroom");
    // Stops the test if the row is missing, because the next lines dereference it.
    ASSERT_NE(list.rows.Find(4096), nullptr);
    EXPECT_FALSE(list.rows.Find(4096)->GetAvatarPath().empty()) << "Ann's picture was downloaded";
    EXPECT_TRUE(QBTParticipantsUtil::IsUsableImageFile(list.rows.Find(4096)->GetAvatarPath()));

    // The code arrived with the sharing status: the signal plays on the whitelisted speaker.
    ASSERT_TRUE(WaitForWavGrowth(0));
    EXPECT_GE(generations, 2) << "the neutral signal and the code";

    // The history request brings messages 1 and 2 and the script adds message 3, which gives the
    // three messages expected below.
    m_sim->RequestChatHistory(-1, 50);
    // Plays six entries from index 0, from Cleo's joining to the late chat message, and leaves the
    // two silent mode entries for later.
    m_sim->PlayServicesScript(0, 6);
    PumpAll();
    // Cleo's arrival makes 64. The user who leaves is none of the three listed people, so the
    // crowd shrinks by one and the total is 63 again.
    EXPECT_EQ(store->GetTotalCount(), 63) << "one joined, one left";
    EXPECT_EQ(store->GetRaisedHandCount(), 1);
    // Ben is the third person in the scenario. His raised hand moves him ahead of Ann, while the
    // room itself keeps index 0.
    EXPECT_EQ(list.Texts()[1], L"Ben") << "a raised hand comes first after the room";
    EXPECT_TRUE(QBTPinUserManager::GetInstance()->IsFlaggedPinUser(4096));
    EXPECT_EQ(store->GetScreenPins(), std::vector<int32_t>{4096});
    EXPECT_EQ(ChatMessageManager::GetInstance()->GetMessages().size(), 3u);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType{37})) << "Ann asks for the camera";

    // Plays the remaining two entries, on and then off, so the bridge records exactly two pages.
    m_sim->PlayServicesScript(6, 2);
    PumpAll();
    EXPECT_EQ(m_bridge->silentChanges, (std::vector<PageType>{PageType{27}, PageType{7}}))
        << "silent mode and back to the meeting";
    EXPECT_FALSE(store->silentMode);

    // The far-end request was shown until silent mode answered it no; a new one is answered yes.
    EXPECT_EQ(m_sim->CameraAnswerCount(), 0);
    // This request is built by hand and given straight to the manager, without the room's script.
    // It comes from Cleo, who joined earlier, and approving it takes the room's answer count from
    // 0 to 1.
    FarEndCameraRequest request;
    request.requestType = 3;
    request.userId = 8192;
    RemoteCameraControlManager::GetInstance()->OnCameraControlRequest(request);
    RemoteCameraControlManager::GetInstance()->ApproveRequest();
    EXPECT_EQ(m_sim->CameraAnswerCount(), 1);

    // Quiet: the schedule window stops the signal and a user-change event does not restart it.
    PageController::GetInstance()->ShowPage(PageType::MainPage, true, L"");
    ScheduleWindow::GetInstance()->Activate();
    ASSERT_TRUE(ScheduleWindow::GetInstance()->IsActive());
    // The count is taken after the page change and the activation, so a signal made by either does
    // not disturb the comparison. Both the posted event and the direct check below must leave it
    // unchanged.
    const int before = generations;
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::UltrasoundState, 0, 0);
    PumpAll();
    EXPECT_EQ(generations, before);
    IQBTUltraSonicPlayer::GetInstance()->CheckPlayUltrasound();
    EXPECT_EQ(generations, before);
}

// ----- The shipped scenario: what scripts/run.sh shows a newcomer -----------------------------

namespace {

const std::string kShippedScenario = std::string(QBT_TEST_SOURCE_DIR) + "/../resources/sim/default.json";

// Accepts exactly six capital letters from A to Z: BOARDS passes, while BOARD1, boards and an
// empty text do not.
bool IsLetterCode(const std::string& code)
{
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A file that cannot be opened gives an empty text and no error, so callers have to notice that
// themselves, through a failed parse or a check for emptiness.
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// Every road of the program has its data in the shipped scenario: call-out countries and a SIP
// service for the phone tab, a directory for meet now, an account that may choose panel mode,
// pairing codes the pairing page can take (letters only) for each of its answers, a ringing room.
TEST(ShippedScenarioTest, EveryRoadHasItsData)
{
    // Parses the text directly so that the error and the warnings can be examined; a warning fails
    // the test too.
    qbt_sdk::sim::SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(qbt_sdk::sim::SimScenario::Parse(ReadWhole(kShippedScenario), scenario, error, warnings)) << error;
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? std::string() : warnings.front());

    ASSERT_GE(scenario.rooms.size(), 2u);
    EXPECT_FALSE(scenario.accountPassword.empty());

    // One single push must both mark entry 8 as present and carry two or more countries. Two
    // pushes with one country each would not satisfy it.
    const bool countries = std::any_of(scenario.webSettingsPushes.begin(), scenario.webSettingsPushes.end(),
                                       [](const qbt_sdk::sim::SimScenario::WebSettingsPush& push) {
                                           return push.settings.present[8] && push.settings.phoneEntryList.size() >= 2;
                                       });
    EXPECT_TRUE(countries) << "the phone tab has countries to call out to";

    const auto& directory = scenario.deviceOps.directory;
    // Counts the two kinds of contact separately, so many entries of one kind cannot hide a lack
    // of the other.
    EXPECT_GE(std::count_if(directory.begin(), directory.end(), [](const auto& c) { return c.kind == 0; }), 5);
    EXPECT_GE(std::count_if(directory.begin(), directory.end(), [](const auto& c) { return c.kind == 1; }), 1);
    EXPECT_FALSE(scenario.deviceOps.microphones.empty());
    EXPECT_FALSE(scenario.deviceOps.cameras.empty());

    EXPECT_FALSE(scenario.controllerOnly) << "the first sign-in offers the controller and the panel";
    EXPECT_FALSE(scenario.panelOnly);
    EXPECT_TRUE(scenario.panel.present) << "the panel has a room calendar to book in";
    EXPECT_FALSE(scenario.panel.bookings.empty());

    const auto& login = scenario.login;
    // The lists must not be empty, because the loops below would pass without checking a single
    // code.
    ASSERT_FALSE(login.pairingCodes.empty());
    ASSERT_FALSE(login.expiredPairingCodes.empty());
    ASSERT_FALSE(login.usedPairingCodes.empty());
    for (const auto& code : login.pairingCodes)
        EXPECT_TRUE(IsLetterCode(code.code)) << code.code;
    for (const auto& code : login.expiredPairingCodes)
        EXPECT_TRUE(IsLetterCode(code)) << code;
    for (const auto& code : login.usedPairingCodes)
        EXPECT_TRUE(IsLetterCode(code)) << code;
    // The pairing page has its own message for an expired (4011) and a used (300) code.
    EXPECT_EQ(login.expiredPairingResult, 4011);
    EXPECT_EQ(login.usedPairingResult, 300);
    // 0 is the answer for an accepted code, so a wrong code must be given something else.
    EXPECT_NE(login.wrongPairingResult, 0);

    // The settings pages: the room's texts, the language row (domain-login mode) and the PBX detail.
    EXPECT_TRUE(scenario.settingsInfo.present);
    EXPECT_FALSE(scenario.settingsInfo.roomMeetingNumber.empty());
    EXPECT_TRUE(scenario.login.domainLoginMode);
    EXPECT_TRUE(scenario.settingsInfo.hasPbxDetail);

    // Both kinds are looked for independently, so the order and number of callers do not matter.
    const auto& callers = scenario.devices.callers;
    EXPECT_TRUE(std::any_of(callers.begin(), callers.end(), [](const auto& c) { return c.kind == "room"; }));
    EXPECT_TRUE(std::any_of(callers.begin(), callers.end(), [](const auto& c) { return c.kind == "sip"; }));
}

// The room connected on the shipped scenario sends its day in start order.
TEST(ShippedScenarioTest, TheDayArrivesInStartOrder)
{
    // Declared before the room, which keeps its address as listener, so the sink is destroyed
    // after it.
    RecordingEventSink sink;
    // The second argument returns the same number on every call, so the list built from it does
    // not depend on when the test runs.
    qbt_sdk::sim::SimRoomService room(qbt_sdk::sim::SimScenario::LoadFromFile(kShippedScenario),
                                      [] { return int64_t{1709647650000}; });
    room.RegisterWebEvent(&sink);
    room.RegisterConnectQBEvent(&sink);
    room.RegisterPushNotificationEvent(&sink);
    room.RegisterAppEvent(&sink);
    // Stops after 100 rounds, so a room that kept queueing events would fail an expectation
    // instead of hanging the test.
    const auto pumpAll = [&room] {
        for (int i = 0; i < 100 && room.PendingEventCount() > 0; ++i)
            room.Pump();
    };
    const auto& scenario = room.Scenario();
    // Each step of the sign-in feeds on the events of the one before: the e-mail login yields the
    // token, the token and the first room's address yield the login info, and its address and key
    // open the connection. Hence the pumping between the calls.
    ASSERT_TRUE(room.LoginWithEmail(qbt_sdk::Utf8ToWide(scenario.accountEmail),
                                    qbt_sdk::Utf8ToWide(scenario.accountPassword), L""));
    pumpAll();
    ASSERT_NE(sink.Last("myReceiveRoomList"), nullptr);
    const std::wstring token = *sink.Last("myReceiveRoomList")->Value<std::wstring>(1);
    ASSERT_TRUE(room.LoginWithRefreshToken(token, qbt_sdk::Utf8ToWide(scenario.rooms[0].address)));
    pumpAll();
    // The result is a pointer to an optional, so both the pointer and the optional are tested
    // before the info is read.
    const auto* info = sink.Last("myWebLoginFinish")->Value<std::optional<LoginInfo>>(1);
    ASSERT_TRUE(info && *info);
    room.StartConnectToRoom(qbt_sdk::Utf8ToWide((*info)->roomAppAddress));
    pumpAll();
    ConnectCapabilityBlock caps{};
    room.ConnectToQB(1, qbt_sdk::Utf8ToWide((*info)->roomAppAddress), qbt_sdk::Utf8ToWide(scenario.rooms[0].name),
                     qbt_sdk::Utf8ToWide((*info)->roomKey), 1, &caps, ConnectDeviceRecord{});
    pumpAll();

    const RecordedEvent* list = sink.Last("onUpdateMeetingListNotification");
    ASSERT_NE(list, nullptr);
    const auto& meetings = *list->Value<std::vector<MeetingItem>>(0);
    // The sent list joins three sources of the scenario, and comparing the counts shows that no
    // entry was lost or doubled before the order is looked at.
    ASSERT_EQ(meetings.size(),
              scenario.meetings.size() + scenario.devices.bookings.size() + scenario.sharing.bookings.size());
    // Compares each meeting with its predecessor, so it starts at 1. Equal start times are
    // allowed.
    for (std::size_t i = 1; i < meetings.size(); ++i)
        EXPECT_LE(meetings[i - 1].startTime, meetings[i].startTime) << meetings[i].topic;
    // Written out of order in the file: the list is sorted, not merely copied.
    const auto& bookings = scenario.devices.bookings;
    // Guards the test's own worth: if someone tidied these bookings into start order, the check
    // above could pass without any sorting, so this expectation fails and says so.
    EXPECT_FALSE(std::is_sorted(bookings.begin(), bookings.end(), [](const auto& a, const auto& b) {
        return a.startOffsetMinutes < b.startOffsetMinutes;
    }));
}

// The README tells a newcomer how to sign in to the shipped scenario.
TEST(ShippedScenarioTest, TheReadmeNamesItsSignIn)
{
    const qbt_sdk::sim::SimScenario scenario = qbt_sdk::sim::SimScenario::LoadFromFile(kShippedScenario);
    const std::string readme = ReadWhole(std::string(QBT_TEST_SOURCE_DIR) + "/../README.md");
    // A missing README ends the test here, with one clear failure and not one for each text
    // searched below.
    ASSERT_FALSE(readme.empty());
    EXPECT_NE(readme.find(scenario.accountEmail), std::string::npos);
    EXPECT_NE(readme.find(scenario.accountPassword), std::string::npos);
    ASSERT_FALSE(scenario.login.pairingCodes.empty());
    // Only the first pairing code has to be in the README, whereas every room's name does.
    EXPECT_NE(readme.find(scenario.login.pairingCodes.front().code), std::string::npos);
    for (const auto& room : scenario.rooms)
        EXPECT_NE(readme.find(room.name), std::string::npos) << room.name;
    EXPECT_NE(readme.find("QBT_SIM_SCENARIO"), std::string::npos);
}

// Each of the pairing page's answers has a code of the shipped scenario that a person can type.
TEST(ShippedScenarioTest, EachPairingAnswerHasALetterCode)
{
    RecordingEventSink sink;
    qbt_sdk::sim::SimRoomService room(qbt_sdk::sim::SimScenario::LoadFromFile(kShippedScenario));
    room.RegisterWebEvent(&sink);
    // The order counts, since one room serves all the cases: BOARDS is accepted with 0 the first
    // time and then answered with 300 as used. Swapping those two rows, or making a new room for
    // each case, would break the expectation.
    const struct {
        const wchar_t* code;
        int32_t result;
    } cases[] = {{L"ZZZZZZ", 7}, {L"EXPIRE", 4011}, {L"USEDUP", 300}, {L"BOARDS", 0}, {L"BOARDS", 300}, {L"HUDDLE", 0}};
    for (const auto& c : cases) {
        // Without clearing, a code that got no answer would be judged by the answer to the
        // previous one.
        sink.Clear();
        room.QueryWithPairingCode(c.code, L"pc", L"Windows 10+", L"1", L"1.0.46457.0903");
        for (int i = 0; i < 20 && room.PendingEventCount() > 0; ++i)
            room.Pump();
        // Each failure names the code it belongs to, as the cases share these lines.
        const RecordedEvent* answer = sink.Last("myQueryWithParingCodeResult");
        ASSERT_NE(answer, nullptr) << qbt_sdk::WideToUtf8(c.code);
        EXPECT_EQ(*answer->Value<int32_t>(0), c.result) << qbt_sdk::WideToUtf8(c.code);
    }
}
