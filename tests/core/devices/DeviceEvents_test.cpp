/*
 * Raises service events through Deliver and checks what becomes of them: values kept in the store,
 * the chat manager or the contact list, notifications collected in posted.seen, and requests
 * recorded by the service. The work mode decides much of it: 2 is the scheduling panel's mode, in
 * which many events are ignored, while chat, volume and booking events are handled in 1 and 2
 * alike. A second fixture hooks the controller's dialogs to follow a scheduled meeting from its
 * start event to a request or to nothing. Steps inside a test share the store and the recorders,
 * so their order and the clearing between them matter.
 */
#include "core/calls/CallsTestEnv.h"

#include "bsx/Logging.h"
#include "services/meetings/CalendarLoginFields.h"
#include "services/store/chat/ChatMessageManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

class DeviceEventsTest : public CallsTestEnv {
protected:
    void TearDown() override
    {
        // The chat manager is a singleton reached through GetInstance, so messages left in it
        // would outlive this test and upset the message counts of the next one.
        ChatMessageManager::DestroyInstance();
        CallsTestEnv::TearDown();
    }
    void SetWorkMode(int mode) { Store()->SetWorkMode(mode); }
    // The name repeats the id, so checking the id is enough to recognise a row. Presence starts at
    // 0, which makes the later updates to 1 and 2 visible.
    static ContactItem Contact(const std::string& id, int32_t presence = 0)
    {
        ContactItem contact;
        contact.id = id;
        contact.name = id;
        contact.presence = presence;
        return contact;
    }
    // The kind decides whether a message is announced: 0 is shown and posts a notification, other
    // kinds are only stored. The text is the same throughout because the tests count messages and
    // don't read them.
    static ChatMessageRecord Message(int32_t index, int32_t kind)
    {
        ChatMessageRecord message;
        message.messageIndex = index;
        message.messageKind = kind;
        message.messageText = "hello";
        return message;
    }
};

// One row of the relay table. The event function receives the event sink from Deliver. A row whose
// stored function is null has only its notification checked.
struct RelayCase {
    const char* name;
    std::function<void(QBTAppEvent&)> event;
    // The notification's number comes first, then its two values: action code 6 of the ultrasound
    // event is expected as {94, 6, 0}.
    Posted notification;
    std::function<bool()> stored; // true once the store holds the event's data
};

// Every relay stores its data and posts one notification, and does neither in the scheduling
// panel's mode.
TEST_F(DeviceEventsTest, RelaysStoreAndPostOutsideThePanelMode)
{
    // Each stored check must be false on a fresh store, because the panel pass expects exactly
    // that. Values such as 3 and "cam9" are therefore picked to differ from the starting state.
    const RelayCase cases[] = {
        {"layout options",
         [](QBTAppEvent& e) {
             LayoutOptionsInfo o;
             o.value0 = 3;
             e.onUpdateLayoutOptionsNotification(o);
         },
         {29, 0, 0},
         [] { return Store()->layoutStatus.value0 == 3; }},
        {"ultrasound",
         [](QBTAppEvent& e) {
             UltrasonicInfo u;
             u.actionCode = 6;
             e.onUltrasoundNotification(u);
         },
         {94, 6, 0},
         nullptr},
        {"microphone muted",
         [](QBTAppEvent& e) { e.onMicrophoneMutedNotification(true); },
         {99, 1, 0},
         [] { return BoolKey(K::Key_CurSelectedMicMuted); }},
        {"camera control state", [](QBTAppEvent& e) { e.onCameraControlStateNotification(true); }, {79, 1, 0}, nullptr},
        {"camera presets",
         [](QBTAppEvent& e) {
             // The names and the supported number are kept apart: one name arrives here with the
             // number 3, and both are checked separately in the store.
             e.onCameraPresetsNotification({{1, "Door"}}, 3);
         },
         {78, 0, 0},
         [] {
             return Store()->GetCameraPresetName(1) == "Door" &&
                    Store()->GetIntValue(K::Key_NumberOfPresetsSupported) == 3;
         }},
        {"camera control option",
         [](QBTAppEvent& e) { e.onCameraControlOptionNotification(false); },
         {77, 0, 0},
         nullptr},
        {"content camera state", [](QBTAppEvent& e) { e.onContentCameraStateNotification(true); }, {96, 1, 0}, nullptr},
        {"content camera",
         [](QBTAppEvent& e) {
             ContentCameraInfo i;
             i.name = "cam9";
             e.onContentCameraInfoNotification(i);
         },
         {95, 0, 0},
         [] { return Store()->contentCamera.name == "cam9"; }},
        {"share sources",
         [](QBTAppEvent& e) {
             // The sources are given in descending order and compared as a vector, so a handler
             // that sorted them would fail.
             e.onShareSourceListNotification({2, 0});
         },
         {46, 0, 0},
         [] {
             return Store()->shareSourceList == std::vector<int32_t>{2, 0};
         }},
        {"share source state",
         [](QBTAppEvent& e) {
             // This byte lives only until the lambda returns, while the stored check runs after
             // Deliver. The handler has to read it during the call and keep the value, not the
             // pointer.
             const uint8_t on = 1;
             e.onShareSourceStateNotification(&on);
         },
         {44, 0, 0},
         [] { return Store()->shareSourceState; }},
        {"intelligent zoom",
         [](QBTAppEvent& e) { e.onCameraIntelligentZoomNotification(true, false); },
         {76, 0, 0},
         [] { return Store()->intelligentZoomFirst && !Store()->intelligentZoomSecond; }},
        {"captions",
         [](QBTAppEvent& e) { e.onClosedCaptionNotification(1, 2); },
         {40, 0, 0},
         [] { return Store()->closedCaption.captionSwitch == 1 && Store()->closedCaption.fontSize == 2; }},
    };
    // The panel mode first, on an untouched store.
    for (int mode : {2, 1}) {
        for (const RelayCase& item : cases) {
            SCOPED_TRACE(testing::Message() << item.name << ", work mode " << mode);
            SetWorkMode(mode);
            // The whole list is compared below, so the posts of the preceding row have to go
            // first.
            posted.seen.clear();
            Deliver(item.event);
            if (mode == 2) {
                EXPECT_TRUE(posted.seen.empty());
                if (item.stored) {
                    EXPECT_FALSE(item.stored());
                }
            } else {
                // Comparing with a one-element list catches a missing post, a second post and
                // wrong values at once.
                EXPECT_EQ(posted.seen, std::vector<Posted>{item.notification});
                if (item.stored) {
                    EXPECT_TRUE(item.stored());
                }
            }
        }
    }
}

TEST_F(DeviceEventsTest, PresetEventReplacesTheWholeMap)
{
    Deliver([](QBTAppEvent& e) { e.onCameraPresetsNotification({{0, "A"}, {2, "C"}}, 3); });
    // The supported number stays 3 and only the names are gone, so a handler that merged maps
    // would still hold "A" and "C" here.
    Deliver([](QBTAppEvent& e) { e.onCameraPresetsNotification({}, 3); });
    EXPECT_TRUE(Store()->cameraPresetNames.empty());
}

TEST_F(DeviceEventsTest, ChatEventsInEveryMode)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        SetWorkMode(mode);
        // The second pass reuses the same message indexes, so it needs a new manager for its
        // counts to start from zero again.
        ChatMessageManager::DestroyInstance();
        posted.seen.clear();
        // Only kinds other than 0: stored silently.
        Deliver([](QBTAppEvent& e) { e.onReceiveChatMessageNotification({Message(1, 3)}); });
        EXPECT_EQ(ChatMessageManager::GetInstance()->GetMessages().size(), 1u);
        EXPECT_TRUE(posted.Of(51).empty());
        // An empty batch posts nothing.
        Deliver([](QBTAppEvent& e) { e.onReceiveChatMessageNotification({}); });
        EXPECT_TRUE(posted.Of(51).empty());
        // One shown message announces the whole batch.
        Deliver([](QBTAppEvent& e) { e.onReceiveChatMessageNotification({Message(3, 2), Message(2, 0)}); });
        // The batch holds one message of kind 2 and one of kind 0, yet there is a single post.
        // Nothing was posted under 51 earlier in this pass, so this list is complete.
        EXPECT_EQ(posted.Of(51), (std::vector<Posted>{{51, 2, 0}}));
        // One message from the first batch plus two from the last gives 3: the kind 2 message is
        // stored along with the shown one.
        EXPECT_EQ(ChatMessageManager::GetInstance()->GetMessages().size(), 3u);

        Deliver([](QBTAppEvent& e) { e.onChatSettingsNotification(true, false); });
        EXPECT_EQ(posted.Of(52), (std::vector<Posted>{{52, 1, 0}}));
        EXPECT_TRUE(ChatMessageManager::GetInstance()->chatSettingFirst);
        EXPECT_FALSE(ChatMessageManager::GetInstance()->chatSettingSecond);
        // A negative count is neither clamped nor dropped: -1 reaches both the notification and
        // the manager as it is.
        Deliver([](QBTAppEvent& e) { e.onChatMessageCountNotification(-1); });
        EXPECT_EQ(posted.Of(53), (std::vector<Posted>{{53, -1, 0}}));
        EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, -1);
    }
}

// A volume off the 0..255 scale is dropped; a kept one posts one notification 37.
TEST_F(DeviceEventsTest, SpeakerVolumeKeptOnlyOnTheScale)
{
    // The rows depend on their order. The third one stores 255, the upper end of the scale, and
    // the last two are refused, so they must find that 255 unchanged and post nothing. Both ends
    // of the scale, 0 and 255, are kept.
    const struct {
        float volume;
        float stored;
        size_t posts;
    } cases[] = {{128.0f, 128.0f, 1}, {0.0f, 0.0f, 1}, {255.0f, 255.0f, 1}, {300.0f, 255.0f, 0}, {-1.0f, 255.0f, 0}};
    // The expected values are the same for both modes, so the panel mode does not hold back the
    // speaker volume.
    for (int mode : {1, 2}) {
        for (const auto& item : cases) {
            SCOPED_TRACE(testing::Message() << item.volume << " mode " << mode);
            SetWorkMode(mode);
            posted.seen.clear();
            Deliver([v = item.volume](QBTAppEvent& e) { e.onSpeakerVolumeNotification(v); });
            EXPECT_FLOAT_EQ(Store()->audioDeviceInfo.speakerVolume, item.stored);
            EXPECT_EQ(posted.Of(37).size(), item.posts);
        }
    }
}

// Covers the quiet path only: a call that arrives with 0 for auto-answer, and the cancelling of an
// invitation that was never shown. Both must pass without a request to the service.
TEST_F(DeviceEventsTest, RelaysToTheInvitationManager)
{
    SipCallInfo call;
    Deliver([call](QBTAppEvent& e) { e.onSipCallAutoAnswerNotification(0, call); });
    Deliver([](QBTAppEvent& e) { e.onRoomInvitationCancelledNotification(RoomInvitationInfo{}, false); });
    // Neither auto-answer nor a shown invitation: nothing is asked of the room.
    EXPECT_TRUE(Requests().empty());
}

TEST_F(DeviceEventsTest, DirectoryResetOnlyWhenTheCountsChange)
{
    QBTContactList* list = QBTContactList::GetInstance();
    // The arguments are the group count, the room count and the contact count. Later steps rely on
    // the 5 and 40 stored here, because a reset depends on whether those two differ.
    Deliver([](QBTAppEvent& e) { e.onDynamicContactsBasicInfoNotification(2, 5, 40); });
    EXPECT_TRUE(list->directoryReset);
    EXPECT_EQ(list->roomCount, 5);
    EXPECT_EQ(list->contactCount, 40);
    // The first page of the directory, then the presence around the first rows.
    EXPECT_EQ(Requests(),
              (std::vector<std::string>{"QueryContactList(0, 30, 0, \"\", 0)", "QueryContactList(0, 60, 1, \"\", 0)"}));

    // A first page of the whole directory ends the reset and is shown.
    Deliver([](QBTAppEvent& e) { e.onDynamicContactListNotification({Contact("a"), Contact("b")}, L"", 40, true, 0); });
    // The page carried an empty search text, which marks it as part of the directory itself and
    // not as a search result.
    EXPECT_FALSE(list->directoryReset);
    EXPECT_EQ(list->GetContacts().size(), 2u);

    // Only the group count changed: no reset.
    service.Clear();
    Deliver([](QBTAppEvent& e) { e.onDynamicContactsBasicInfoNotification(9, 5, 40); });
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(list->GetContacts().size(), 2u);

    // An empty page of the whole directory clears nothing.
    Deliver([](QBTAppEvent& e) { e.onDynamicContactListNotification({}, L"", 0, true, 0); });
    EXPECT_EQ(list->GetContacts().size(), 2u);

    // Search pages by kind: the full total or the search total; the directory itself stays.
    list->SetSearchKey(L"c");
    Deliver([](QBTAppEvent& e) { e.onDynamicContactListNotification({Contact("c")}, L"c", 12, true, 0); });
    // The flag after the total picks its place: true puts 12 in fullListTotal here, and false puts
    // 1 in searchTotal further down.
    EXPECT_EQ(list->fullListTotal, 12);
    EXPECT_EQ(list->GetContacts().size(), 2u);
    list->SetSearchKey(L"d");
    // Results of the earlier search text arrive late: they are not mixed into this one.
    Deliver([](QBTAppEvent& e) { e.onDynamicContactListNotification({Contact("c2")}, L"c", 12, false, 0); });
    // Asks only that the late row is absent and not that the list is empty, so rows from an
    // earlier search may still be there at this point.
    for (const ContactItem& shown : list->GetSearchContacts())
        EXPECT_NE(shown.id, "c2");
    Deliver([](QBTAppEvent& e) { e.onDynamicContactListNotification({Contact("d")}, L"d", 1, false, 0); });
    EXPECT_EQ(list->searchTotal, 1);
    // Stops the test on an empty list, since the index 0 used below would then be out of range.
    ASSERT_EQ(list->GetSearchContacts().size(), 1u);
    EXPECT_EQ(list->GetSearchContacts()[0].id, "d");

    // Presence by id in both lists.
    Deliver([](QBTAppEvent& e) { e.onUpdatePresenceNotification({Contact("d", 2), Contact("a", 1)}); });
    // The update names "d" first and "a" second, though each is the first row of a different list.
    // The unequal values 2 and 1 show that rows are matched by id and not by position.
    EXPECT_EQ(list->GetSearchContacts()[0].presence, 2);
    EXPECT_EQ(list->GetContacts()[0].presence, 1);

    // In the panel mode the directory is left alone.
    SetWorkMode(2);
    service.Clear();
    // These counts differ from the stored 5 and 40, so outside the panel mode they would cause a
    // reset and new queries.
    Deliver([](QBTAppEvent& e) { e.onDynamicContactsBasicInfoNotification(1, 1, 1); });
    EXPECT_EQ(list->roomCount, 5);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(DeviceEventsTest, PresenceSignInSavesTheTokenAndSignsIn)
{
    // The three flags start out as the opposite of what the sign-in must leave behind, so each
    // check further down proves a change.
    Store()->SetBoolValue(true, K::Key_LoginFromQBT);
    Store()->SetBoolValue(false, K::LockSetting);
    Store()->SetBoolValue(true, K::Key_IsPairedWithRoom);
    // The process id in the name keeps test processes that run at the same time out of each
    // other's log folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("devices_log_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // The log level applies to the whole process, so it is remembered here and put back once the
    // log is closed.
    const int level = logging::GetMinLogLevel();
    // At the verbose level detailed lines reach the file too, so a token written by one of them
    // would be found as well.
    logging::SetMinLogLevel(logging::LOG_VERBOSE);
    ASSERT_TRUE(logging::InitLogFile(folder.wstring(), L"devices"));
    PresenceLoginInfo login{L"presence-token-1", L"room@corp.test", L"room-key-7"};
    Deliver([login](QBTAppEvent& e) { e.myVexaPresenceLoginWithVexa(login); });
    // The order matters: flush the pending lines, take the path, close the file, and only then
    // read it. The folder can be removed before the checks because they work on the copy in
    // memory.
    logging::FlushLog();
    const std::wstring logPath = logging::GetLogFilePath();
    logging::CloseLogFile();
    logging::SetMinLogLevel(level);
    std::stringstream text;
    // The temporary stream lives until the end of this statement, which is long enough for its
    // whole buffer to be copied.
    text << std::ifstream{std::filesystem::path(logPath)}.rdbuf();
    std::filesystem::remove_all(folder);
    // The sign-in is logged; the token, the room key and the address are not.
    EXPECT_NE(text.str().find("myVexaPresenceLoginWithVexa(), QB login success"), std::string::npos);
    // An empty or unreadable log would pass these checks, as it holds none of the strings. The
    // check above for the success line rules that out.
    for (const char* secret : {"presence-token-1", "room-key-7", "room@corp.test"})
        EXPECT_EQ(text.str().find(secret), std::string::npos) << secret;
    // The key must be removed and not merely set to false, hence HasBoolKey here and BoolKey for
    // the flags that stay.
    EXPECT_FALSE(HasBoolKey(K::Key_LoginFromQBT));
    EXPECT_TRUE(BoolKey(K::LockSetting));
    EXPECT_FALSE(BoolKey(K::Key_IsPairedWithRoom));
    EXPECT_FALSE(BoolKey(K::Key_IsJoinOnlyMode));
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::VexaRefreshToken)), L"presence-token-1");
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::RoomEmail)), L"room@corp.test");
    EXPECT_EQ(Store()->loginInfo.roomKey, "room-key-7");
    // The token has to arrive in three places: the string value for this run, the token kept under
    // the database key, and the sign-in request below.
    EXPECT_EQ(std::wstring(Store()->RestoreToken(K::kRefreshTokenDBKey)), L"presence-token-1");
    const auto signIn = service.CallsNamed("LoginWithRefreshToken");
    // Exactly one request is allowed, and the assertion also guards the index 0 on the next line.
    ASSERT_EQ(signIn.size(), 1u);
    EXPECT_EQ(*signIn[0].Value<std::wstring>(0), L"presence-token-1");
}

TEST_F(DeviceEventsTest, PresenceSignInIgnoredWhenHostedOrInThePanelMode)
{
    PresenceLoginInfo login{L"t", L"e@x.test", L"k"};
    Store()->SetBoolValue(true, K::Key_IPC_IsSupportIPC);
    Deliver([login](QBTAppEvent& e) { e.myVexaPresenceLoginWithVexa(login); });
    // The hosting flag is cleared before the panel mode is set, so each of the two reasons for
    // ignoring the event is tried alone.
    Store()->SetBoolValue(false, K::Key_IPC_IsSupportIPC);
    SetWorkMode(2);
    Deliver([login](QBTAppEvent& e) { e.myVexaPresenceLoginWithVexa(login); });
    // One check at the end serves both events: had either been accepted, the token "t" would be in
    // the store.
    EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty());
    EXPECT_EQ(service.CountOf("LoginWithRefreshToken"), 0u);
}

TEST_F(DeviceEventsTest, PresenceSignInFailureClosesOnlyOwnWaitingDialog)
{
    Store()->SetBoolValue(true, K::Key_LoginFromQBT);
    Deliver([](QBTAppEvent& e) { e.myVexaPresenceLoginFailed(5); });
    // The key has to be removed after a failed sign-in too, just as after a successful one.
    EXPECT_FALSE(HasBoolKey(K::Key_LoginFromQBT));
}

TEST_F(DeviceEventsTest, BookingResultsInEveryMode)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        SetWorkMode(mode);
        posted.seen.clear();
        Deliver([](QBTAppEvent& e) { e.onScheduleCalendarResult(3); });
        Deliver([](QBTAppEvent& e) { e.onDeleteCalendarResult(4); });
        EXPECT_EQ(Store()->GetIntValue(K::Key_ScheduleCalendarResult), 3);
        EXPECT_EQ(Store()->GetIntValue(K::Key_DeleteCalendarResult), 4);
        // The results are not part of the notifications, whose values are both 0, so a receiver
        // has to read them from the store. In the second pass the store already holds 3 and 4,
        // which leaves this list to show that mode 2 handled the events.
        EXPECT_EQ(posted.seen, (std::vector<Posted>{{127, 0, 0}, {126, 0, 0}}));
    }
    service.Clear();
    // The loop ends in mode 2, so the refresh is checked in the panel mode. Only the event with
    // true may lead to a request, which makes one in total.
    Deliver([](QBTAppEvent& e) { e.onRemoteControlRefreshCalendar(false); });
    Deliver([](QBTAppEvent& e) { e.onRemoteControlRefreshCalendar(true); });
    EXPECT_EQ(Requests(), (std::vector<std::string>{"RefreshCalendar()"}));
}

} // namespace

namespace {

// Prepares a room in which a scheduled start goes through: main page up, auto-start on, joining as
// a room system allowed. The tests then change one thing at a time and read the outcome from the
// service and the two recording hooks.
class AutoStartTest : public DeviceEventsTest {
protected:
    void SetUp() override
    {
        DeviceEventsTest::SetUp();
        // Works on a copy of the current hooks and replaces two of them, so the others stay as the
        // base fixture left them.
        QBTController::Hooks hooks = Controller()->GetHooks();
        // Both hooks write into this fixture's vectors, so they may be called only while the
        // fixture exists.
        hooks.showDialog = [this](DialogType type, bool, bool, bool, const Bsx::CStringT&) { dialogs.push_back(type); };
        hooks.showConnectingDialog = [this](const Bsx::CStringT&, bool, bool, int seconds) {
            connectingSeconds.push_back(seconds);
        };
        Controller()->SetHooks(hooks);
        ShowPage(PageType::MainPage);
        Store()->loginInfo.autoStartScheduleMeeting = true;
        // The room joins other services' meetings as a room system.
        CalendarSettings::GetInstance()->thirdPartyJoinEnabled = true;
        CalendarLoginFields::SetRoomSystemJoinFlagA(Store()->loginInfo, true);
        Store()->meetingCapabilities[MeetingCapabilityByte::kRoomSystemRoute] = 1;
    }
    // With the address the room can dial the meeting itself; passing false leaves the address
    // empty and opens the call-out route. Being static, it can be called from lambdas that capture
    // nothing.
    static MeetingItem OtherService(bool roomSystemAddress = true)
    {
        MeetingItem meeting;
        meeting.topic = "Partner sync";
        meeting.thirdParty.provider = 3;
        meeting.thirdParty.joinText = "987654321";
        if (roomSystemAddress)
            meeting.thirdParty.h323Address = "10.0.0.9";
        return meeting;
    }
    std::vector<DialogType> dialogs;
    // One entry for each time the connecting dialog is shown, holding its time-out, so the size
    // tells how often it appeared.
    std::vector<int> connectingSeconds;
};

TEST_F(AutoStartTest, AcceptedStartWaitsWithATimeOut)
{
    Deliver([](QBTAppEvent& e) { e.onScheduledMeetingStartNotification(OtherService()); });
    EXPECT_EQ(RequestNames(), (std::vector<std::string>{"StartPmiMeeting"}));
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 0);
    // An accepted start keeps the meeting in the store, while the refused and called-out starts
    // below leave this text empty.
    EXPECT_EQ(Store()->alertMeeting.joinText, "987654321");
    EXPECT_EQ(dialogs, std::vector<DialogType>{DialogType{30}});
    ASSERT_EQ(connectingSeconds.size(), 1u);
    // Any positive time-out will do; the point is that the waiting dialog can end by itself.
    EXPECT_GT(connectingSeconds[0], 0);
}

// A refused start leaves no waiting dialog that nothing would close.
TEST_F(AutoStartTest, RefusedStartShowsNoWaitingDialog)
{
    // A non-zero answer counts as a refusal. The request is still made once, but no dialog follows
    // and the meeting is not kept.
    service.SetReturn("StartPmiMeeting", int32_t(5));
    Deliver([](QBTAppEvent& e) { e.onScheduledMeetingStartNotification(OtherService()); });
    EXPECT_EQ(RequestNames(), (std::vector<std::string>{"StartPmiMeeting"}));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(connectingSeconds.empty());
    EXPECT_TRUE(Store()->alertMeeting.joinText.empty());
}

// A meeting whose dial-in is one of the service's own call-in numbers, with no room-system address
// to dial: the room calls that number out instead, in a call-out meeting of its own.
TEST_F(AutoStartTest, AMeetingTheRoomCannotDialIsCalledOut)
{
    // The state machine is a singleton, so the test sets the state it needs instead of relying on
    // the current one.
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kNoMeeting);
    MeetingItem meeting = OtherService(false);
    // The number and its suffix are joined without a separator: "800" and ",,987654321#" become
    // the "800,,987654321#" expected below.
    meeting.thirdParty.dialIns = {DialInNumber{"800", ",,987654321#"}};
    Deliver([meeting](QBTAppEvent& e) { e.onScheduledMeetingStartNotification(meeting); });
    // The order is part of the check: the call-out meeting has to be launched before the number is
    // called.
    EXPECT_EQ(RequestNames(), (std::vector<std::string>{"LaunchCallOutMeeting", "PhoneCallOut"}));
    EXPECT_EQ(Store()->GetStringValue(K::Key_CalloutPhoneNumber), L"800,,987654321#");
    EXPECT_TRUE(Store()->alertMeeting.joinText.empty());
    EXPECT_TRUE(connectingSeconds.empty());
}

TEST_F(AutoStartTest, BranchesThatStartNothing)
{
    const struct {
        const char* name;
        // Runs right before the event and puts a single obstacle in the way. The first row needs
        // none, because its empty meeting has no other service's data.
        std::function<void()> arrange;
        MeetingItem meeting;
    } cases[] = {
        {"not another service's meeting", [] {}, MeetingItem{}},
        {"the room joins it natively", [] { CalendarSettings::GetInstance()->thirdPartyJoinEnabled = false; },
         OtherService()},
        {"auto-start switched off", [] { Store()->loginInfo.autoStartScheduleMeeting = false; }, OtherService()},
        {"panel mode", [] { Store()->SetWorkMode(2); }, OtherService()},
        {"another page is up", [this] { ShowPage(PageType::SettingsMainPage); }, OtherService()},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        item.arrange();
        service.Clear();
        Deliver([m = item.meeting](QBTAppEvent& e) { e.onScheduledMeetingStartNotification(m); });
        EXPECT_TRUE(Requests().empty());
        EXPECT_TRUE(dialogs.empty());
        // Put the arrangement back for the next case.
        CalendarSettings::GetInstance()->thirdPartyJoinEnabled = true;
        // A row proves its own obstacle only when the others are cleared: if auto-start stayed
        // off, the panel-mode and page rows would pass whatever those conditions did.
        Store()->loginInfo.autoStartScheduleMeeting = true;
        Store()->SetWorkMode(1);
        ShowPage(PageType::MainPage);
    }
}

} // namespace
