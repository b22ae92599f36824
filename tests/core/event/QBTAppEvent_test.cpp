/*
 * Drives the event sink as the SDK would and checks what it posts, stores and asks of the service.
 * Most tests hand a call to Deliver, which runs it through the pump and then lets the posted
 * notifications reach a recording handler; a few call the sink directly, mainly where a timer or
 * the call state is the result. In panel mode many events are stopped before they store or post.
 * The controller, its store and the sink are shared singletons, so tests set the state they depend
 * on, and a simulated clock moves the timers.
 */
#include "core/QBTNotificationIds.h"
#include "core/controller/ControllerTestEnv.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTShownText.h"
#include "core/sink/QBTAppEvent.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "support/RepeatText.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Keeps each notification with both arguments in order of arrival. Tests compare the whole list,
// so a missing, additional or reordered notification fails as well as a wrong value.
class RecordingHandler final : public INotifcationHandler {
public:
    void OnNotification(QBTNotificationId id, int a, int b) override { seen.push_back({NotificationNumber(id), a, b}); }
    struct Seen {
        unsigned int id;
        int a;
        int b;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // Drops the arguments for tests in which only the ids and their order matter.
    std::vector<unsigned int> Ids() const
    {
        std::vector<unsigned int> ids;
        for (const Seen& s : seen)
            ids.push_back(s.id);
        return ids;
    }
};

class QBTAppEventTest : public ControllerTestEnv {
protected:
    // The notification window exists before the handler registers, and the handler is registered
    // before Init, so it also records what the start of the controller posts. Tests that compare
    // exact lists therefore clear it or rely on a quiet start.
    void SetUp() override
    {
        ControllerTestEnv::SetUp();
        CNotificationCenter* center = CNotificationCenter::GetInstance();
        center->CreateNotificationWindow();
        // Both end ids are included, so a post with an id that a test did not expect is recorded
        // too and makes the comparison fail.
        for (unsigned int id = kFirstNotificationId; id <= kLastNotificationId; ++id)
            center->RegisterNotification(static_cast<QBTNotificationId>(id), &handler);
        QBTController::GetInstance()->Init();
        sink = QBTController::GetInstance()->GetEventSink();
        // A fixed seed makes the retry and reconnect delays the same on each run.
        sink->SeedRandom(7);
    }

    void TearDown() override
    {
        // The handler is a member of this fixture and dies with it, so it is taken out of the
        // shared center first, while the center is still up.
        CNotificationCenter::GetInstance()->UnRegisterNotification(&handler);
        CNotificationCenter::GetInstance()->Destroy();
        ControllerTestEnv::TearDown();
    }

    void SetPanelOnly(bool on)
    {
        // Reads the whole login record, changes one flag and writes it back, so the other login
        // fields keep their values.
        LoginInfo info = QBTAppData::GetInstance()->GetLoginInfo();
        info.panelOnly = on;
        QBTAppData::GetInstance()->SetLoginInfo(info);
    }

    // Delivers the event through the SDK pump and lets the posted notifications arrive.
    void Deliver(std::function<void(QBTAppEvent&)> event)
    {
        // The lambda holds copies of the pointer and the function, so it does not depend on this
        // call's locals. It ignores the interface it is given and calls the concrete sink, the
        // type the test functions take.
        QBTAppEvent* target = sink;
        injector.App([target, event](qbt_sdk::IQBTAppEvent&) { event(*target); });
        // One pump period brings the queued call to the sink. What the sink posts is a second
        // stage, which RunPending finishes; a check placed between the two could find the handler
        // empty.
        clock.AdvanceMs(QBTController::kPumpPeriodMs);
        clock.RunPending();
    }

    RecordingHandler handler;
    QBTAppEvent* sink{nullptr};
};

// One event with the ids it may post in panel mode, in order. An empty list means that the event
// must post nothing there.
struct GateCase {
    const char* slot;
    std::function<void(QBTAppEvent&)> call;
    std::vector<unsigned int> panelPosts;
};

// The id list has to be the variadic part: braces do not protect commas in a macro argument, so
// {19, 8} arrives as two pieces and __VA_ARGS__ joins them again. Commas inside the call are
// protected by its parentheses. The lambda captures nothing, so the arguments of a call must be
// literals or temporaries.
#define SLOT(name, call, ...)                                                                                          \
    GateCase                                                                                                           \
    {                                                                                                                  \
        name, [](QBTAppEvent& e) { e.call; }, std::vector<unsigned int> __VA_ARGS__                                    \
    }

// The cases run in this order on one store that is not reset between them, so a case sees what the
// earlier ones left behind. A new case that changes state can alter the posts of those after it.
std::vector<GateCase> GateCases()
{
    return {
        // Web events.
        SLOT("web 0", myWebLoginFinish(1001, nullptr), {4}),
        SLOT("web 1", myReceiveRoomList({}, L"", 0), {5}),
        SLOT("web 5", onSendEmailResult(0), {57}),
        SLOT("web 6", onSendFeedbackResult(0), {}),
        SLOT("web 7", onSetCloudRecordingNotificationEmailResult(0), {}),
        SLOT("web 8", onWebinarRoleChangedNotification(1), {}),
        SLOT("web 9", myGetReleaseNote(nullptr), {19, 8}),
        SLOT("web 10", onDownloadFileResult(L"/tmp/x", 0), {}),
        // A pairing makes the room join-only (35) before the result is posted.
        SLOT("web 13", myQueryWithParingCodeResult(0, L"", L""), {35, 43}),
        SLOT("web 14", myReceivedListCalendarResult(0, {}), {125}),
        SLOT("web 16", myCreateRoomResult(0, L"", L""), {123}),
        SLOT("web 17", myUpdateRoomNameOrLockCodeResult(5), {124}),
        SLOT("web 18", myAssignRoomCalendarResult(5, {}), {50}),
        SLOT("web 19", myAssignRoomLocationResult(5, L""), {49}),
        // Room-connection and push events: nothing posted.
        SLOT("connect 0", myConnect(0), {}),
        SLOT("push 1", onPushNotificationSendWithReason(0), {}),
        // Room and meeting events with their own panel path.
        SLOT("app 0", myUpdateRoomInfo(RoomInfo{}), {16}),
        SLOT("app 4", onMeetingErrorNotification(1, L"x"), {128}),
        SLOT("app 5", onMeetingEndedNotification(1, L"x"), {128}),
        SLOT("app 48", myUpdateMeetingInfo(MeetingInfo{}), {128}),
        SLOT("app 59", OnMeetingExitedNotification(0), {74, 128}), // the meeting reset tells the signal (74)
        // No gate.
        SLOT("app 2", onUpdateSettingsDeviceInfo(AudioDeviceInfo{}), {20}),
        SLOT("app 6", onOtherDeviceLoginNotification(1), {47}),
        // The capability event refreshes the calendar settings, which post 19.
        SLOT("app 14", onUpdateMeetingCapabilityNotification(MeetingCapabilityBlock{}), {19, 33}),
        SLOT("app 17", onUpdateMeetingListNotification({}), {19}),
        SLOT("app 68", onSendVexaZeradProblemReportResult(true), {66}),
        SLOT("app 76", onUpdateProxyNotification(L"proxy", 8080, 0), {70}),
        SLOT("app 77", onUpdatedWebSettingsNotification(nullptr, nullptr), {10}),
        SLOT("app 107", onAudioTroubleShootingSupportNotification(nullptr), {104}),
        SLOT("app 117", onScheduleCalendarResult(0), {127}),
        SLOT("app 118", onDeleteCalendarResult(0), {126}),
        SLOT("app 129", onChatSettingsNotification(true, false), {52}),
        SLOT("app 130", onChatMessageCountNotification(3), {53}),
        SLOT("app 132", onSpeakerVolumeNotification(0.5f), {37}),
        // Return at once in the panel.
        SLOT("app 7", onSpeakerTestStatusNotification(1, true), {}),
        SLOT("app 8", onMicrophoneTestStatusNotification(1), {}),
        SLOT("app 11", onUpdateScreenSequenceNotification(1, 2), {}),
        SLOT("app 13", onUpdateParticipantOptionsNotification(ParticipantOptionFlags{}), {}),
        SLOT("app 15", onSupportHideSelfVideoNotification(true), {}),
        SLOT("app 16", myUpdateAirPlayBlackMagicStatus(SharingStatus{}), {}),
        SLOT("app 18", onSipIncomingCallNotification(SipCallInfo{}), {}),
        SLOT("app 19", onIncomingCallNotification(RoomInvitationInfo{}), {}),
        SLOT("app 20", onGoingToBeInMeetingNotification(0, false), {}),
        SLOT("app 24", onUpdatePresenceNotification({}), {}),
        SLOT("app 26", onCameraControlRequestNotification(FarEndCameraRequest{}), {}),
        SLOT("app 27", onRoomSystemCallingStatus(1), {}),
        SLOT("app 28", onRoomSystemCallingUserInfo(1, L"x"), {}),
        SLOT("app 30", onContactsBasicInfoNotification(L"x", 1), {}),
        SLOT("app 31", onSortContactListsNotification(1), {}),
        SLOT("app 32", mySIPCallTerminatedNotification(SipCallInfo{}, 0), {}),
        SLOT("app 33", onSIPCallStatusNotification(SipCallInfo{}, 0), {}),
        SLOT("app 34", onSipCallAudioStatusNotification(true), {}),
        SLOT("app 35", onMessageEventNotification(1), {}),
        SLOT("app 36", onPinUserNotification(PinUserItem{}, 2), {}),
        SLOT("app 37", onUpdateMyUserIdNotification(true, 5), {}),
        SLOT("app 42", myCallStatus(2), {}),
        SLOT("app 43", onMeetingPasswordRequiredNotification(true, false), {}),
        SLOT("app 44", onWaitingForHostNotification(true, 0), {}),
        SLOT("app 45", onUpdateVideoLayoutNotification(true, true, true, true, true, true, true, true, true), {}),
        SLOT("app 46", onUpdateLayoutStatusNotification(true, true, 1, 1), {}),
        SLOT("app 47", onUpdateMeetingOptionsNotification(MeetingOptionFlags{}), {}),
        SLOT("app 49", onMeetingLockStatusNotification(true), {}),
        SLOT("app 50", onUpdateMeetingAudioStatus(MeetingAudioStatus{1, true}), {}),
        SLOT("app 51", onUpdateMeetingVideoStatus(MeetingVideoStatus{}), {}),
        SLOT("app 52", onUpdateMeetingSharingStatus(SharingCounters{2, 0}), {}),
        SLOT("app 53", onCallOutNumberNotification(CallOutNumberInfo{}), {}),
        SLOT("app 55", onParticipantFlagsNotification(1, ParticipantFlags{}), {}),
        SLOT("app 58", onShareSettingsChangedNotification(0, 0), {}),
        SLOT("app 61", PSTNCallOutNotification(1), {}),
        SLOT("app 63", myStartMeetingResult(true), {}),
        SLOT("app 64", onJoinMeetingResult(false), {}),
        SLOT("app 65", myStartLocalPresentation(true), {}),
        SLOT("app 66", onMirrorOwnVideoResult(true), {}),
        SLOT("app 74", onInviteRoomSystemManuallyResult(true), {}),
        SLOT("app 75", onUpdateScreenCountNotification(2, 0), {}),
        SLOT("app 78", onUpdateSipService(nullptr), {}),
        SLOT("app 81", onUpdateLayoutOptionsNotification(LayoutOptionsInfo{}), {}),
        SLOT("app 82", onUltrasoundNotification(UltrasonicInfo{}), {}),
        SLOT("app 83", onMicrophoneMutedNotification(true), {}),
        SLOT("app 84", onSipCallAutoAnswerNotification(1, SipCallInfo{}), {}),
        SLOT("app 85", onRoomInvitationCancelledNotification(RoomInvitationInfo{}, false), {}),
        SLOT("app 86", myVideoRequestUnmuteByhostNotification(3), {}),
        SLOT("app 87", onAudioRequestUnmuteByhostNotification(1, true), {}),
        SLOT("app 88", onClosedCaptionNotification(1, 1), {}),
        SLOT("app 90", onMuteOnEntryNotification(true), {}),
        SLOT("app 91", onCameraControlStateNotification(true), {}),
        SLOT("app 92", onCameraPresetsNotification(CameraPresetMap{}, 3), {}),
        SLOT("app 93", onCameraControlOptionNotification(true), {}),
        SLOT("app 94", onContentCameraStateNotification(true), {}),
        SLOT("app 95", onContentCameraInfoNotification(ContentCameraInfo{}), {}),
        SLOT("app 97", onDynamicContactsBasicInfoNotification(1, 1, 1), {}),
        SLOT("app 98", onDynamicContactListNotification({}, L"", 0, false, 0), {}),
        SLOT("app 100", onCloudRecordingEmailNotification(0), {}),
        SLOT("app 101", onClaimHostPromptNotification(1), {}),
        SLOT("app 102", myVexaPresenceLoginWithVexa(PresenceLoginInfo{}), {}),
        SLOT("app 104", myVexaPresenceLoginFailed(1), {}),
        SLOT("app 106", onAudioEchoTestResultNotification(AudioEchoTestResult{}), {}),
        SLOT("app 109", onScheduledMeetingStartNotification(MeetingItem{}), {}),
        SLOT("app 110", onUpdateInitMeetingParticipants({}, 0, 0), {}),
        SLOT("app 111", onParticipantEventNotification({}), {}),
        SLOT("app 112", onShareSourceListNotification({1, 2}), {}),
        SLOT("app 114", onMicrophoneTestStateNotification(1), {}),
        SLOT("app 115", onCanRaiseHandNotification(true), {}),
        SLOT("app 116", onInSilentModeNotification(true), {}),
        SLOT("app 119", onParticipantsOptionNotification(true), {}),
        SLOT("app 120", onCameraIntelligentZoomNotification(true, true), {}),
        SLOT("app 121", onParticipantsStateNotification(true), {}),
        SLOT("app 122", onParticipantCountChangedNotification(4), {}),
        SLOT("app 125", onRoomPromptNotification(true), {}),
        SLOT("app 126", onParticipantsSecondStateNotification(true), {}),
        SLOT("app 127", onDisplayTopBannerNotification(true), {}),
    };
}

TEST_F(QBTAppEventTest, PanelModeGateOfEverySlot)
{
    // Without panel mode the gated events would post and the empty lists below would fail.
    ASSERT_TRUE(QBTAppData::GetInstance()->SetWorkMode(QBTAppEvent::kWorkModePanel));
    for (const GateCase& c : GateCases()) {
        // Cleared for each case, so the list holds the posts of this one event, including those it
        // causes indirectly.
        handler.seen.clear();
        Deliver(c.call);
        EXPECT_EQ(handler.Ids(), c.panelPosts) << c.slot;
    }
}

TEST_F(QBTAppEventTest, GatedSlotsLogBeforeTheyReturnInThePanel)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder. Removing the folder first clears what a former process with the same id may
    // have left.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sink_log_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // The level is global to the process, so it is kept here and put back at the end; the verbose
    // level lets the two lines through whatever level was set before.
    const int level = logging::GetMinLogLevel();
    logging::SetMinLogLevel(logging::LOG_VERBOSE);
    ASSERT_TRUE(logging::InitLogFile(folder.wstring(), L"sink"));
    ASSERT_TRUE(QBTAppData::GetInstance()->SetWorkMode(QBTAppEvent::kWorkModePanel));
    Deliver([](QBTAppEvent& e) { e.myStartMeetingResult(true); });
    Deliver([](QBTAppEvent& e) { e.onJoinMeetingResult(false); });
    // Flushed so that both lines are in the file, and the path is fetched while the log is still
    // open. The file is read after closing.
    logging::FlushLog();
    const std::wstring logPath = logging::GetLogFilePath();
    logging::CloseLogFile();
    logging::SetMinLogLevel(level);

    std::ifstream file{std::filesystem::path(logPath)};
    std::stringstream text;
    text << file.rdbuf();
    // The booleans are logged as 1 and 0, and each line ends in a space that belongs to the
    // expected text.
    const char* lines[] = {"Class: QBTAppEvent, myStartMeetingResult(), result = 1 ",
                           "Class: QBTAppEvent, onJoinMeetingResult(), result = 0 "};
    for (const char* line : lines)
        EXPECT_NE(text.str().find(line), std::string::npos) << line << "\n" << text.str();
    // The gate still stops both: nothing posted, the call state untouched.
    EXPECT_TRUE(handler.seen.empty());
    EXPECT_NE(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kNoMeeting);
    std::filesystem::remove_all(folder);
}

// These cases run without switching to panel mode, so events that are silent in the gate table
// post here. Event "app 59" shows the difference: 38 with the reason here, 74 and 128 in the
// panel.
TEST_F(QBTAppEventTest, NotificationsCarryTheEventsValues)
{
    using Seen = RecordingHandler::Seen;
    struct Case {
        const char* slot;
        std::function<void(QBTAppEvent&)> call;
        Seen posted;
    };
    // The order of a notification's values is not always that of the event's arguments. For "app
    // 110" the event takes total 10 and offset 0, but the notification carries offset 0 first and
    // total 10 second.
    const Case cases[] = {
        {"web 5", [](QBTAppEvent& e) { e.onSendEmailResult(7); }, {57, 7, 0}},
        {"web 14", [](QBTAppEvent& e) { e.myReceivedListCalendarResult(5, {}); }, {125, 5, 0}},
        {"web 16", [](QBTAppEvent& e) { e.myCreateRoomResult(3, L"", L""); }, {123, 3, 0}},
        {"web 17", [](QBTAppEvent& e) { e.myUpdateRoomNameOrLockCodeResult(4); }, {124, 4, 0}},
        {"web 18", [](QBTAppEvent& e) { e.myAssignRoomCalendarResult(6, {}); }, {50, 6, 0}},
        {"web 19", [](QBTAppEvent& e) { e.myAssignRoomLocationResult(8, L""); }, {49, 8, 0}},
        {"app 7", [](QBTAppEvent& e) { e.onSpeakerTestStatusNotification(3, true); }, {67, 3, 1}},
        {"app 8", [](QBTAppEvent& e) { e.onMicrophoneTestStatusNotification(9); }, {68, 9, 0}},
        {"app 27", [](QBTAppEvent& e) { e.onRoomSystemCallingStatus(2); }, {114, 2, 0}},
        {"app 28", [](QBTAppEvent& e) { e.onRoomSystemCallingUserInfo(11, L"x"); }, {116, 11, 0}},
        {"app 36",
         [](QBTAppEvent& e) {
             // Three different numbers show which one is posted: the screen index 2 arrives, while
             // the user id 40 and the second argument 5 do not.
             PinUserItem item;
             item.screenIndex = 2;
             item.userId = 40;
             e.onPinUserNotification(item, 5);
         },
         {61, 2, 0}},
        {"app 59", [](QBTAppEvent& e) { e.OnMeetingExitedNotification(4); }, {38, 4, 0}},
        {"app 61", [](QBTAppEvent& e) { e.PSTNCallOutNotification(6); }, {105, 6, 0}},
        {"app 63 ok", [](QBTAppEvent& e) { e.myStartMeetingResult(true); }, {25, 1, 0}},
        {"app 63 failed", [](QBTAppEvent& e) { e.myStartMeetingResult(false); }, {25, 0, 0}},
        {"app 65", [](QBTAppEvent& e) { e.myStartLocalPresentation(true); }, {24, 1, 0}},
        {"app 68", [](QBTAppEvent& e) { e.onSendVexaZeradProblemReportResult(false); }, {66, 0, 0}},
        {"app 74", [](QBTAppEvent& e) { e.onInviteRoomSystemManuallyResult(true); }, {115, 1, 0}},
        {"app 82",
         [](QBTAppEvent& e) {
             // The action code alone is posted; the values in rest do not appear in the
             // notification.
             UltrasonicInfo info;
             info.actionCode = 5;
             info.rest = {1, 2, 3};
             e.onUltrasoundNotification(info);
         },
         {94, 5, 0}},
        {"app 83", [](QBTAppEvent& e) { e.onMicrophoneMutedNotification(true); }, {99, 1, 0}},
        {"app 86", [](QBTAppEvent& e) { e.myVideoRequestUnmuteByhostNotification(3); }, {87, 3, 0}},
        {"app 87", [](QBTAppEvent& e) { e.onAudioRequestUnmuteByhostNotification(2, true); }, {88, 2, 1}},
        {"app 91", [](QBTAppEvent& e) { e.onCameraControlStateNotification(true); }, {79, 1, 0}},
        {"app 93", [](QBTAppEvent& e) { e.onCameraControlOptionNotification(true); }, {77, 1, 0}},
        {"app 94", [](QBTAppEvent& e) { e.onContentCameraStateNotification(true); }, {96, 1, 0}},
        {"app 110", [](QBTAppEvent& e) { e.onUpdateInitMeetingParticipants({}, 10, 0); }, {59, 0, 10}},
        {"app 129", [](QBTAppEvent& e) { e.onChatSettingsNotification(false, true); }, {52, 0, 1}},
        {"app 130", [](QBTAppEvent& e) { e.onChatMessageCountNotification(4); }, {53, 4, 0}},
    };
    for (const Case& c : cases) {
        handler.seen.clear();
        Deliver(c.call);
        // A list with exactly one entry is expected, so an event that posts the right notification
        // twice, or another one beside it, fails.
        EXPECT_EQ(handler.seen, (std::vector<Seen>{c.posted})) << c.slot;
    }
}

TEST_F(QBTAppEventTest, GatedSlotsStoreNothingInThePanel)
{
    // Each event below carries a value different from the one expected afterwards, so a write that
    // slipped past the gate would show.
    ASSERT_TRUE(QBTAppData::GetInstance()->SetWorkMode(QBTAppEvent::kWorkModePanel));
    Deliver([](QBTAppEvent& e) { e.onUpdateMeetingAudioStatus(MeetingAudioStatus{1, true}); });
    Deliver([](QBTAppEvent& e) { e.onShareSourceListNotification({1, 2, 3}); });
    Deliver([](QBTAppEvent& e) { e.myCallStatus(2); });
    EXPECT_EQ(QBTAppData::GetInstance()->meetingAudioStatus.audioState, 0);
    EXPECT_TRUE(QBTAppData::GetInstance()->shareSourceList.empty());
    EXPECT_EQ(QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_QBTMeetingStatus), -1);
}

TEST_F(QBTAppEventTest, ControllerModeStoresAndNotifies)
{
    // The notification carries the old count first and the new one second: going from 0 to 2 gives
    // {26, 0, 2}, and going back gives {26, 2, 0}. The second event is needed to tell the old
    // value from a constant 0.
    Deliver([](QBTAppEvent& e) { e.onUpdateMeetingSharingStatus(SharingCounters{2, 0}); });
    Deliver([](QBTAppEvent& e) { e.onUpdateMeetingSharingStatus(SharingCounters{0, 0}); });
    Deliver([](QBTAppEvent& e) { e.onUpdateLayoutStatusNotification(true, false, 0, 4); });
    Deliver([](QBTAppEvent& e) { e.onUpdateLayoutStatusNotification(true, true, 3, 4); });
    using Seen = RecordingHandler::Seen;
    // The two layout updates together post 30 and then 29, both without values.
    EXPECT_EQ(handler.seen, (std::vector<Seen>{{26, 0, 2}, {26, 2, 0}, {30, 0, 0}, {29, 0, 0}}));
    const QBTAppData* store = QBTAppData::GetInstance();
    EXPECT_TRUE(store->layoutStatus.flag2);
    EXPECT_TRUE(store->layoutStatus.flag3);
    EXPECT_EQ(store->layoutStatus.value2, 3);

    handler.seen.clear();
    // The fifth argument is the single true one and lands at index 8 of the stored options, not at
    // index 4. The position of an argument is therefore not its index in the store.
    Deliver([](QBTAppEvent& e) {
        e.onUpdateVideoLayoutNotification(false, false, false, false, true, false, false, false, false);
    });
    EXPECT_EQ(store->videoLayoutOptions[8], 1);
    EXPECT_EQ(store->videoLayoutOptions[4], 0);
    EXPECT_EQ(handler.Ids(), (std::vector<unsigned int>{28}));
}

TEST_F(QBTAppEventTest, CallStatusSetsTheCallState)
{
    struct Case {
        int meetingType;
        int32_t status;
        int before;
        int after;
    };
    // Status 0 leads to state 5, 1 to 6 and 3 to 1. Status 2 leads to 7 for meeting types 1 and 2,
    // but leaves state 6 alone for type 0. The unknown status 9 leaves state 4 as it was.
    const Case cases[] = {{0, 0, 7, 5}, {0, 1, 5, 6}, {1, 2, 6, 7}, {2, 2, 6, 7},
                          {0, 2, 6, 6}, {0, 3, 7, 1}, {0, 9, 4, 4}};
    for (const Case& c : cases) {
        // Type and starting state are set before the event because the outcome depends on both.
        // Where a change is expected, the start differs from the result, so an event that did
        // nothing would fail.
        QBTAppData::GetInstance()->SetIntValue(c.meetingType, QBTKeyConstants::Key_QBTMeetingType);
        QBTStateMachine::GetInstance()->SetState(c.before);
        Deliver([&c](QBTAppEvent& e) { e.myCallStatus(c.status); });
        EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), c.after) << c.status << "/" << c.meetingType;
        // The raw status is stored in each case, even for 9, which does not move the call state.
        EXPECT_EQ(QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_QBTMeetingStatus), c.status);
    }
}

TEST_F(QBTAppEventTest, PushChannelClosedSetsTheCallState)
{
    struct Case {
        int before;
        int kickedOutBy; // -1: absent
        int loginType;   // -1: absent
        bool token;
        int after;
    };
    // From state 9 with none of the values present the result is 8. With a take-over recorded, it
    // is 2 if the login type is 1 and a token is stored; if the token is missing or the type is 0,
    // it is 1. The second row reaches 2 from state 4 without a take-over.
    const Case cases[] = {
        {9, -1, -1, false, 8}, {4, -1, 1, true, 2}, {9, 2, 1, true, 2}, {9, 2, 1, false, 1}, {9, 2, 0, true, 1}};
    for (const Case& c : cases) {
        QBTAppData* store = QBTAppData::GetInstance();
        // An absent value is a case of its own, so the key is removed instead of being set to -1.
        // Removal also clears what the previous row stored.
        if (c.kickedOutBy >= 0)
            store->SetIntValue(c.kickedOutBy, QBTKeyConstants::Key_KickedOutBy);
        else
            store->RemoveIntValue(QBTKeyConstants::Key_KickedOutBy);
        if (c.loginType >= 0)
            store->SetIntValue(c.loginType, QBTKeyConstants::Key_LoginType);
        else
            store->RemoveIntValue(QBTKeyConstants::Key_LoginType);
        if (c.token)
            store->SetStringValue(QBTKeyConstants::VexaRefreshToken, L"token");
        else
            store->RemoveStringValue(QBTKeyConstants::VexaRefreshToken);
        QBTStateMachine::GetInstance()->SetState(c.before);
        // Called directly, without the pump: the state is expected to have changed by the time the
        // call returns.
        sink->onPushNotificationClosed(3508);
        EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), c.after) << c.before << "/" << c.kickedOutBy;
    }
    // Reason 0 changes nothing.
    QBTStateMachine::GetInstance()->SetState(9);
    sink->onPushNotificationClosed(0);
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), 9);
}

TEST_F(QBTAppEventTest, PushRetryTimerRearmsUntilTheSdkAccepts)
{
    // With the service refusing each reconnect, the sink has to keep its retry timer going. The
    // close itself asks for a new push token once and arms the timer.
    service.SetReturn("PrepareReconnect", false);
    SetPanelOnly(true);
    sink->onPushNotificationClosed(3509);
    EXPECT_EQ(service.CountOf("RenewPushToken"), 1u);
    EXPECT_TRUE(sink->IsPushTokenRefreshPending());
    ASSERT_NE(sink->GetPushRetryTimerId(), 0u);

    service.Clear();
    // 60000 ms is the longest delay a retry can have, so the first one must have run by now. As it
    // was refused, a timer has to be armed again.
    clock.AdvanceMs(60000);
    EXPECT_EQ(service.CountOf("PrepareReconnect"), 1u);
    EXPECT_NE(sink->GetPushRetryTimerId(), 0u);

    // Refused again and again: each retry comes 1 to 60 seconds after the last.
    std::size_t count = service.CountOf("PrepareReconnect");
    // The clock moves one second at a time so that the gap between two retries can be counted. The
    // current timer may already be partly spent, which can only shorten the first gap.
    int sinceLast = 0;
    int retries = 0;
    for (int second = 0; second < 600; ++second) {
        clock.AdvanceMs(1000);
        ++sinceLast;
        const std::size_t now = service.CountOf("PrepareReconnect");
        if (now == count)
            continue;
        // At most one new attempt may appear in a step; two would mean that a second timer was
        // running beside the first.
        EXPECT_EQ(now, count + 1);
        EXPECT_GE(sinceLast, 1);
        EXPECT_LE(sinceLast, 60);
        count = now;
        sinceLast = 0;
        ++retries;
    }
    // With waits of at most 60 seconds, 600 seconds hold at least 10 retries.
    EXPECT_GE(retries, 10);
    EXPECT_NE(sink->GetPushRetryTimerId(), 0u);

    // The timer already armed still has to fire once to find that the service now accepts. After
    // that no timer remains, and ten further minutes must bring no more attempts.
    service.SetReturn("PrepareReconnect", true);
    clock.AdvanceMs(60000);
    EXPECT_EQ(sink->GetPushRetryTimerId(), 0u);
    const std::size_t settled = service.CountOf("PrepareReconnect");
    clock.AdvanceMs(600000);
    EXPECT_EQ(service.CountOf("PrepareReconnect"), settled);
}

TEST_F(QBTAppEventTest, RandomDelaysStayInRangeAndFollowTheSeed)
{
    std::vector<UINT> first;
    // Seeded just before the first draw, so that the second pass can start from the same point and
    // repeat the sequence.
    sink->SeedRandom(42);
    for (int i = 0; i < 200; ++i) {
        const UINT retry = sink->NextPushRetryDelayMs();
        EXPECT_GE(retry, 1000u);
        EXPECT_LE(retry, 60000u);
        // Retry delays are whole seconds from 1 to 60. Reconnect delays lie between 1000 and 2000
        // ms and need not be whole seconds.
        EXPECT_EQ(retry % 1000, 0u);
        const UINT reconnect = sink->NextReconnectDelayMs();
        EXPECT_GE(reconnect, 1000u);
        EXPECT_LE(reconnect, 2000u);
        first.push_back(retry);
    }
    sink->SeedRandom(42);
    // The reconnect delay is drawn here too, although it is not compared. The passes must make the
    // same calls in the same order, because a draw left out could shift the retry values that
    // follow.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(sink->NextPushRetryDelayMs(), first[std::size_t(i)]);
        (void)sink->NextReconnectDelayMs();
    }
}

TEST_F(QBTAppEventTest, RemoteRestartTimer)
{
    struct Case {
        bool restart;
        int32_t delay;
        bool armed;
    };
    // A timer is armed only if a restart is asked for and the delay lies in 0 to 600 seconds, both
    // ends included. The rows -1 and 601 sit just outside, and 0 still arms a timer instead of
    // restarting within the call.
    const Case cases[] = {
        {false, 10, false}, {true, -1, false}, {true, 601, false}, {true, 0, true}, {true, 600, true}};
    for (const Case& c : cases) {
        sink->onRemoteControlRestart(c.restart, c.delay);
        EXPECT_EQ(sink->GetRestartTimerId() != 0, c.armed) << c.delay;
        // 601 seconds is longer than the longest accepted delay, so a timer armed by one row has
        // fired before the next row looks at the timer id.
        clock.AdvanceMs(601000);
    }

    SetPanelOnly(true);
    sink->onRemoteControlRestart(true, 5);
    // The restarts of the rows above have already called the service, so the record is emptied
    // before the calls of this one are counted.
    service.Clear();
    // The delay of 5 is in seconds. One millisecond before 5000 nothing may have happened; the
    // next one triggers the restart, so an early timer and a late one both fail.
    clock.AdvanceMs(4999);
    EXPECT_EQ(service.CountOf("CloseQBConnection"), 0u);
    clock.AdvanceMs(1);
    EXPECT_EQ(service.CountOf("CloseQBConnection"), 1u);
    const std::vector<RecordedCall> stops = service.CallsNamed("StopPushNotification");
    // Stops the test here if push was never stopped, as the next line reads the first entry.
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(*stops[0].Value<int32_t>(0), 3003);
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kReconnecting);
    // The panel-only room reconnects through the SDK.
    EXPECT_EQ(service.CountOf("PrepareReconnect"), 1u);
    EXPECT_EQ(sink->GetRestartTimerId(), 0u);
}

TEST_F(QBTAppEventTest, PanelReconnectsAfterARandomPause)
{
    ASSERT_TRUE(QBTAppData::GetInstance()->SetWorkMode(QBTAppEvent::kWorkModePanel));
    SetPanelOnly(true);
    // The sink lives as long as the controller: a sign-out or a take-over that earlier tests
    // reported is consumed by one close each, before the link counts as verified.
    sink->onCloseWithReason(1);
    sink->onCloseWithReason(1);
    QBTAppData::GetInstance()->SetBoolValue(true, QBTKeyConstants::Key_ConnectionVerified);
    sink->onCloseWithReason(1);
    ASSERT_NE(sink->GetReconnectTimerId(), 0u);
    service.Clear();
    // The pause is at least 1000 ms, so nothing may happen in the first 999. A further 1001 ms
    // reaches 2000, the longest pause, by which time the one attempt must have been made. The
    // check therefore holds for whatever delay was drawn.
    clock.AdvanceMs(999);
    EXPECT_EQ(service.CountOf("PrepareReconnect"), 0u);
    clock.AdvanceMs(1001);
    EXPECT_EQ(service.CountOf("PrepareReconnect"), 1u);
    EXPECT_EQ(sink->GetReconnectTimerId(), 0u);
}

TEST_F(QBTAppEventTest, DestroyedSinkGetsNoTimerCall)
{
    // A separate sink, so that it can be destroyed while the controller keeps its own. All three
    // timers are running at that moment; one that survived would call into a freed object.
    auto own = std::make_unique<QBTAppEvent>();
    own->ArmReconnectTimer(1000);
    own->ArmPushRetryTimer(1000);
    own->ArmRestartTimer(1000);
    own.reset();
    // Emptied after the destruction, so that only calls made by a leftover timer would count. 5000
    // ms is well past the three delays of 1000.
    service.Clear();
    clock.AdvanceMs(5000);
    EXPECT_EQ(service.CountOf("PrepareReconnect"), 0u);
    EXPECT_EQ(service.CountOf("CloseQBConnection"), 0u);
}

// The initial participant list arrives in pages that must follow on from the records received;
// whatever the room sends in between, the list completes once and asks for no page twice.
TEST_F(QBTAppEventTest, ParticipantPagesFollowOnFromTheRecordsReceived)
{
    using Step = std::function<void(QBTAppEvent&)>;
    // count records from the given user-id index, all named with the tag.
    auto page = [](int first, int count, const std::string& tag) {
        std::vector<ParticipantRecord> records;
        for (int i = 0; i < count; ++i) {
            ParticipantRecord record;
            record.userId = (100 + first + i) << 10;
            record.userName = tag + std::to_string(first + i);
            records.push_back(record);
        }
        return records;
    };
    // Builds a step that owns its records, so steps can be kept in the table below and run later.
    // The total is the length of the whole list, not of this page.
    auto deliver = [](std::vector<ParticipantRecord> records, int32_t total, int32_t offset) -> Step {
        return [records, total, offset](QBTAppEvent& e) { e.onUpdateInitMeetingParticipants(records, total, offset); };
    };
    auto countChanged = [](int32_t count) -> Step {
        return [count](QBTAppEvent& e) { e.onParticipantCountChangedNotification(count); };
    };
    // 5120 is 5 << 10 and 5121 differs only in the low ten bits, so both records have the user key
    // 5. 6144 is 6 << 10 and belongs to another user.
    ParticipantRecord first;
    first.userId = 5120;
    first.userName = "first";
    ParticipantRecord again = first;
    again.userId = 5121;
    again.userName = "again";
    ParticipantRecord other;
    other.userId = 6144;
    other.userName = "other";

    using Seen = RecordingHandler::Seen;
    // Steps are delivered in order, and then the page requests sent, the page notifications and
    // the stored participants are compared. An empty nameOfFirst skips the name check.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> requests;
        std::vector<Seen> pagesPosted;
        std::size_t kept;        // distinct participants in the store at the end
        std::string nameOfFirst; // the name filed under the first page's first user key
    };
    // In the second case the change to 121 asks for offset 0 again, but the repeated first page is
    // neither stored nor posted: the name stays "a0". The page at offset 50 follows on, so offset
    // 100 is requested, and 50 + 50 + 21 makes 121. A repeated first page is also ignored once the
    // list is whole, whereas an empty one with total 0 clears the store.
    const Case cases[] = {
        {"two records of one user key on two pages",
         {deliver({first, other}, 3, 0), deliver({again}, 3, 2)},
         {"RequestParticipants(2, 50)"},
         {{59, 0, 3}, {59, 2, 3}},
         2,
         ""},
        {"a count change while the pages come",
         {deliver(page(0, 50, "a"), 120, 0), countChanged(121), deliver(page(0, 50, "b"), 121, 0),
          deliver(page(50, 50, "a"), 121, 50), deliver(page(100, 21, "a"), 121, 100)},
         {"RequestParticipants(50, 50)", "RequestParticipants(0, 50)", "RequestParticipants(100, 50)"},
         {{59, 0, 120}, {59, 50, 121}, {59, 100, 121}},
         121,
         "a0"},
        {"a first page with the list whole",
         {deliver(page(0, 3, "a"), 3, 0), countChanged(4), deliver(page(0, 4, "b"), 4, 0)},
         {"RequestParticipants(0, 4)"},
         {{59, 0, 3}},
         3,
         "a0"},
        {"an empty first page with the list whole",
         {deliver(page(0, 3, "a"), 3, 0), deliver({}, 0, 0)},
         {},
         {{59, 0, 3}, {59, 0, 0}},
         0,
         ""},
    };
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Store, recorded calls and notifications all outlast a case, so each one starts by
        // emptying them.
        store->Reset();
        service.Clear();
        handler.seen.clear();
        for (const Step& step : c.steps)
            Deliver(step);
        std::vector<std::string> requests;
        for (const RecordedCall& call : service.CallsNamed("RequestParticipants"))
            requests.push_back(call.ToString());
        EXPECT_EQ(requests, c.requests);
        std::vector<Seen> pages;
        // Other events, such as a count change, may post ids of their own; only the page
        // notifications are compared here.
        for (const Seen& seen : handler.seen) {
            if (seen.id == 59)
                pages.push_back(seen);
        }
        EXPECT_EQ(pages, c.pagesPosted);
        // Counts participants, not records: the first case delivers three records and keeps two,
        // because two share a key.
        EXPECT_EQ(store->participantMap.size(), c.kept);
        if (!c.nameOfFirst.empty()) {
            EXPECT_EQ(store->GetParticipantByUserId(100 << 10).userName, c.nameOfFirst);
        }
    }
    // The later of two records of one key is the participant.
    store->Reset();
    Deliver(deliver({first, other}, 3, 0));
    Deliver(deliver({again}, 3, 2));
    EXPECT_EQ(store->GetParticipantByUserId(5120).userName, "again");
    // The store is a singleton, so it is left empty for the tests that follow.
    store->Reset();
}

} // namespace

namespace {

using qbt_test::RepeatText;

// Counts wide characters, which equals code points where wchar_t has 32 bits. With 16 bits, a
// character outside the basic plane, such as a tag character, would count as two.
size_t CodePoints(const std::string& text)
{
    return Bsx::Utf8ToWide(text).size();
}

// Names, topics and chat from the room are bounded as they arrive, before any store or page
// holds them: a sender name of 200,000 alternating Hebrew and Latin letters froze the chat for
// over a minute, and a cluster without marks (vowel jamo, tag characters) passed the marks' own
// limit of the layout.
TEST_F(QBTAppEventTest, ShownTextsFromOutsideAreCappedWhereTheyEnter)
{
    // The first text has 200,000 characters in many short clusters, so the limit on the whole text
    // applies. The other two are a single base followed by 50,000 characters that join it, so the
    // limit on one cluster applies first.
    const std::string alternating = RepeatText("a\xD7\x90", 100000);
    const std::string jamo = "\xE1\x84\x80" + RepeatText("\xE1\x85\xA1", 50000);
    const std::string tags = "e" + RepeatText("\xF3\xA0\x81\xA1", 50000);

    ChatMessageRecord message;
    message.messageIndex = 3;
    message.senderName = alternating;
    message.messageText = tags;
    Deliver([message](QBTAppEvent& e) { e.onReceiveChatMessageNotification({message}); });
    ASSERT_EQ(ChatMessageManager::GetInstance()->GetMessages().size(), 1u);
    const ChatMessageInfo& stored = ChatMessageManager::GetInstance()->GetMessages().front();
    // The cut name may be one character longer than the limit. Counting code points matters, as
    // the text is UTF-8 and the Hebrew letter takes two bytes.
    EXPECT_LE(CodePoints(stored.senderName), QBTShownText::kNameChars + 1);
    // The first six bytes are two pairs of a one-byte and a two-byte letter, so the start of the
    // name has to survive unchanged. The literal is split because an "a" right after \x90 would be
    // read as another hex digit.
    EXPECT_EQ(stored.senderName.substr(0, 6), "a\xD7\x90"
                                              "a\xD7\x90");
    // The whole message is one cluster, so it is cut to exactly the cluster limit.
    EXPECT_EQ(CodePoints(stored.messageText), QBTShownText::kClusterChars);

    MeetingItem meeting;
    // One record tests both limits: the topic is held to the title length, the organizer's name to
    // the cluster length.
    meeting.topic = alternating;
    meeting.organizerName = jamo;
    Deliver([meeting](QBTAppEvent& e) { e.onUpdateMeetingListNotification({meeting}); });
    ASSERT_EQ(QBTAppData::GetInstance()->GetMeetingList().size(), 1u);
    EXPECT_LE(CodePoints(QBTAppData::GetInstance()->GetMeetingList()[0].topic), QBTShownText::kTitleChars + 1);
    EXPECT_EQ(CodePoints(QBTAppData::GetInstance()->GetMeetingList()[0].organizerName), QBTShownText::kClusterChars);

    ParticipantRecord person;
    person.userId = 7168;
    person.userName = alternating;
    // A total of 1 at offset 0 makes this page the complete list, so the participant is in the
    // store without a further page.
    Deliver([person](QBTAppEvent& e) { e.onUpdateInitMeetingParticipants({person}, 1, 0); });
    ParticipantRecord kept;
    ASSERT_TRUE(QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(7168, kept));
    EXPECT_LE(CodePoints(kept.userName), QBTShownText::kNameChars + 1);

    RoomInvitationInfo call;
    call.callerJID = "caller@example.com";
    call.callerName = tags;
    call.remainingTime = 30;
    Deliver([call](QBTAppEvent& e) { e.onIncomingCallNotification(call); });
    const std::vector<RoomInvitationInfo> calls = ReceiveRoomAndSIPMgr::GetInstance()->GetRoomInvitations();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(CodePoints(calls[0].callerName), QBTShownText::kClusterChars);
    EXPECT_EQ(calls[0].callerJID, "caller@example.com") << "what is no shown text is left as it came";

    WebSettingsInfo settings;
    settings.roomName = alternating;
    settings.roomKey = "key";
    // The event takes a pointer, and the lambda passes the address of its own copy, which lives
    // for the whole call. The key is checked below because, unlike the room name, it must come
    // through unshortened.
    Deliver([settings](QBTAppEvent& e) { e.onUpdatedWebSettingsNotification(nullptr, &settings); });
    EXPECT_LE(CodePoints(QBTAppData::GetInstance()->GetWebSettings().roomName), QBTShownText::kNameChars + 1);
    EXPECT_EQ(QBTAppData::GetInstance()->GetWebSettings().roomKey, "key");
}

} // namespace
