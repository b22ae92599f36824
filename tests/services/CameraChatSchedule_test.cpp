/*
 * Drives the remote camera, chat and schedule window singletons through their public calls and
 * checks what comes out: dialogs, recorded service calls, notifications and stored values. The
 * camera and schedule tests run on ServicesFixture, whose service records calls and whose Drain()
 * comes before most looks at the recorder. The chat tests use no fixture, so they destroy the chat
 * singleton themselves to start empty and leave nothing behind. Singletons keep their state within
 * a test, so later steps and table rows may build on earlier ones.
 */
#include "ServicesFixture.h"
#include "core/QBTNotificationIds.h"

#include "clock/ManualClock.h"
#include "core/PageDialogTypes.h"
#include "core/QBTKeyConstants.h"
#include "services/ultrasonic/QBTUltraSonicPlayer.h"
#include "support/LogCapture.h"

namespace K = QBTKeyConstants;

// Seeds two people whose cameras may be controlled and one in the waiting room. The ids lie 4096
// apart, and a request from 4097 counts as one from 4096, so keep that spacing when adding people.
class CameraRequestTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        ParticipantRecord ann = Person(4096, "Ann");
        ann.canBeCameraControlled = true;
        ParticipantRecord james = Person(8192, "James");
        james.canBeCameraControlled = true;
        ParticipantRecord wendy = Person(12288, "Wendy");
        wendy.isInWaitingRoom = true;
        QBTParticipantsUtil::GetInstance()->InitParticipants({ann, james, wendy});
    }
    // Both offer flags default to true, so a test that names just a kind and a user gets an offer
    // that opens the dialog. Kind 3 sets the requesting user and kind 5 the offering user; kind 4
    // is ignored.
    static FarEndCameraRequest Request(int kind, int32_t user, bool open = true, bool allowed = true)
    {
        FarEndCameraRequest request;
        request.requestType = kind;
        request.userId = user;
        request.isOfferOpen = open;
        request.isOfferAllowed = allowed;
        return request;
    }
    static bool Shown(DialogType type) { return DialogFactory::GetInstance()->IsDialogShown(type); }
    static std::wstring Stored(const wchar_t* key) { return QBTAppData::GetInstance()->GetStringValue(key); }
};

TEST_F(CameraRequestTest, RequestsShowOncePerUserAndAreAnswered)
{
    RemoteCameraControlManager* manager = RemoteCameraControlManager::GetInstance();
    // The rows run against one manager without a reset, so their order matters. The last two
    // expect 8192 because the third row put that user there and an ignored request must leave both
    // dialog and user as they were.
    struct Case {
        const char* name;
        FarEndCameraRequest request;
        bool dialog;
        int32_t requesting;
    } cases[] = {
        {"first request", Request(3, 4096), true, 4096},
        {"same user again shows nothing new", Request(3, 4097), true, 4096},
        {"another user replaces it", Request(3, 8192), true, 8192},
        {"waiting room is ignored", Request(3, 12288), true, 8192},
        {"other kinds are ignored", Request(4, 4096), true, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->OnCameraControlRequest(c.request);
        EXPECT_EQ(Shown(DialogType{37}), c.dialog);
        EXPECT_EQ(manager->GetRequestingUser(), c.requesting);
    }
    manager->ApproveRequest();
    // Asserted rather than expected, because back() on an empty list of calls would be undefined.
    ASSERT_EQ(service.CountOf("SendRemoteCameraRequest"), 1u);
    const RecordedCall call = service.CallsNamed("SendRemoteCameraRequest").back();
    // The answer goes to the user who replaced the first one. Argument 3 repeats the request kind
    // and argument 4 is 1 for yes; the silent mode test sees 0 there for no.
    EXPECT_EQ(*call.Value<int32_t>(0), 8192);
    EXPECT_EQ(*call.Value<int32_t>(3), 3);
    EXPECT_EQ(*call.Value<int32_t>(4), 1);
    EXPECT_FALSE(Shown(DialogType{37}));
    EXPECT_EQ(Stored(K::Key_LastFarEndRequestId), L"0");
    // Approving has already cleared the stored request, so declining finds nobody to answer and
    // the count stays at one.
    manager->DeclineRequest();
    EXPECT_EQ(service.CountOf("SendRemoteCameraRequest"), 1u) << "no answer without a stored request";
}

TEST_F(CameraRequestTest, OffersNeedBothFlagsAndEnglishPossessive)
{
    RemoteCameraControlManager* manager = RemoteCameraControlManager::GetInstance();
    // Open but not allowed, so dialog 38 stays closed. The next offer has both flags set and opens
    // it.
    manager->OnCameraControlRequest(Request(5, 4096, true, false));
    EXPECT_FALSE(Shown(DialogType{38}));
    manager->OnCameraControlRequest(Request(5, 8192));
    EXPECT_TRUE(Shown(DialogType{38}));
    EXPECT_EQ(manager->GetOfferingUser(), 8192);

    // 1033 is the Windows language id for US English, 2052 for Simplified Chinese. In English a
    // name ending in s loses the s that follows the apostrophe, at both places in the text:
    // "James's" becomes "James'". Ann keeps hers, and under 2052 the names are simply put in.
    struct Case {
        const wchar_t* name;
        unsigned language;
        const wchar_t* expected;
    } cases[] = {
        {L"James", 1033, L"It's James' camera, James' says"},
        {L"James", 2052, L"It's James's camera, James's says"},
        {L"Ann", 1033, L"It's Ann's camera, Ann's says"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemoteCameraControlManager::BuildOfferText(L"It's %s's camera, %s's says", c.name, c.language),
                  c.expected)
            << c.name;
    }
}

TEST_F(CameraRequestTest, SilentModeAndUnpinEndEverything)
{
    NotificationRecorder recorder({QBTNotificationId::FarEndCameraChanged});
    RemoteCameraControlManager* manager = RemoteCameraControlManager::GetInstance();
    // A request and an offer from different users are pending together. Silent mode must drop
    // both, yet just one call goes out, because the request gets an answer and the offer does not.
    manager->OnCameraControlRequest(Request(3, 4096));
    manager->OnCameraControlRequest(Request(5, 8192));
    QBTParticipantsUtil::GetInstance()->silentMode = true;
    manager->CheckRequestUsers();
    Drain();
    EXPECT_EQ(manager->GetRequestingUser(), 0);
    EXPECT_EQ(manager->GetOfferingUser(), 0);
    ASSERT_EQ(service.CountOf("SendRemoteCameraRequest"), 1u);
    EXPECT_EQ(*service.CallsNamed("SendRemoteCameraRequest").back().Value<int32_t>(4), 0) << "answered no";
    EXPECT_EQ(recorder.seen.back(), (NotificationRecorder::Seen{90, 0, 0}));

    // Silent mode goes off before the next offer, so the dialog can open and is then seen to close
    // because of the pin notification.
    QBTParticipantsUtil::GetInstance()->silentMode = false;
    manager->OnCameraControlRequest(Request(5, 4096));
    EXPECT_TRUE(Shown(DialogType{38}));
    manager->OnNotification(QBTNotificationId::PinnedUsersChanged, 0, 0); // the last flagged pin went away
    EXPECT_FALSE(Shown(DialogType{38}));
    EXPECT_EQ(manager->GetOfferingUser(), 0);

    // An offerer who leaves ends the offer.
    manager->OnCameraControlRequest(Request(5, 8192));
    // The user leaves the participants first; CheckRequestUsers then finds the offerer gone and
    // forgets the offer.
    QBTParticipantsUtil::GetInstance()->OnUserLeft(Person(8192, "James"), true);
    manager->CheckRequestUsers();
    EXPECT_EQ(manager->GetOfferingUser(), 0);
}

TEST_F(CameraRequestTest, RequestNowStartsControlOnlyWithAFlaggedPin)
{
    NotificationRecorder recorder({QBTNotificationId::FarEndCameraChanged});
    RemoteCameraControlManager* manager = RemoteCameraControlManager::GetInstance();
    // The same offer and click run twice, first without a pin and then with one, so the pin is
    // what makes the difference.
    manager->OnCameraControlRequest(Request(5, 4096));
    manager->OnNotify_CameraControlRequestNowButtonClick();
    Drain();
    EXPECT_EQ(recorder.Count(90), 0) << "no flagged pin: a tip instead";
    PinUserItem pin;
    pin.screenIndex = 0;
    pin.userId = 4096;
    // The pin must be both pinned and marked as controllable to count as flagged.
    pin.isPinned = pin.canControlCamera = true;
    QBTPinUserManager::GetInstance()->SetPinnedUser(pin);
    // Offered again, so the second click has an offer to act on whatever the first click did with
    // the old one.
    manager->OnCameraControlRequest(Request(5, 4096));
    manager->OnNotify_CameraControlRequestNowButtonClick();
    Drain();
    ASSERT_EQ(recorder.Count(90), 1);
    EXPECT_EQ(recorder.seen.back(), (NotificationRecorder::Seen{90, 4096, 1}));
    EXPECT_EQ(service.CountOf("ShareContent"), 2u);
}

// ----- Chat --------------------------------------------------------------------------------------

namespace {
// Keeps the given order and repeats and sets nothing but the index, so sorting and dropping
// repeats is left to AddMessages.
std::vector<ChatMessageInfo> Batch(std::vector<int> indices)
{
    std::vector<ChatMessageInfo> batch;
    for (int index : indices) {
        ChatMessageInfo message;
        message.messageIndex = index;
        batch.push_back(message);
    }
    return batch;
}
std::vector<int> Stored()
{
    std::vector<int> out;
    for (const ChatMessageInfo& m : ChatMessageManager::GetInstance()->GetMessages())
        out.push_back(m.messageIndex);
    return out;
}
} // namespace

TEST(ChatMessageManagerTest, BatchesMergeByIndex)
{
    // Each row feeds its batches in turn to a new manager and compares the whole list. For {10,
    // 20, 30} then {25, 30, 35}, the stored 30 is dropped, 25 goes between 20 and 30, and 35 goes
    // last.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> batches;
        std::vector<int> expected;
    } cases[] = {
        {"append then prepend", {{10, 11, 12}, {13, 14}, {7, 8, 9}}, {7, 8, 9, 10, 11, 12, 13, 14}},
        {"inside", {{10, 20, 30}, {15, 16}}, {10, 15, 16, 20, 30}},
        {"overlapping the end is merged", {{10, 20, 30}, {25, 30, 35}}, {10, 20, 25, 30, 35}},
        {"stored indices dropped", {{10, 20, 30}, {30, 31, 32}}, {10, 20, 30, 31, 32}},
        {"unsorted batch sorted, repeats dropped", {{5, 3, 3, 4}}, {3, 4, 5}},
        {"empty batch", {{1}, {}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatMessageManager::DestroyInstance();
        for (const auto& batch : c.batches)
            ChatMessageManager::GetInstance()->AddMessages(Batch(batch));
        EXPECT_EQ(Stored(), c.expected);
    }
    ChatMessageManager::DestroyInstance();
    ChatMessageManager* chat = ChatMessageManager::GetInstance();
    chat->AddMessages(Batch({10, 15, 20, 30}));
    // -1 asks for the whole list. Any other index is an exclusive bound: before 20 come 10 and 15,
    // in ascending order.
    EXPECT_EQ(chat->GetMessagesBefore(-1).size(), 4u);
    const auto before = chat->GetMessagesBefore(20);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1]->messageIndex, 15);
    // Both fields are moved off their defaults, so finding the defaults again proves that a new
    // object was made.
    chat->chatSettingFirst = false;
    chat->messageCount = 4;
    ChatMessageManager::DestroyInstance();
    EXPECT_TRUE(ChatMessageManager::GetInstance()->chatSettingFirst);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 0);
    EXPECT_TRUE(ChatMessageInfo{}.showSender);
    ChatMessageManager::DestroyInstance();
}

// A message of any length is kept to its first 4,096 characters and an ellipsis (a character is
// never split), one letter to 16 with its marks; shorter ones are kept whole. The cut is logged.
TEST(ChatMessageManagerTest, OverlongMessagesAreCutWithAnEllipsis)
{
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string a = "\xC3\xA4"; // two bytes
    struct Case {
        const char* name;
        std::string text;
        std::string kept;
    };
    // One letter with 50,000 marks of two bytes each. The first 15 marks stay, giving 16 code
    // points in 31 bytes, and no ellipsis is added.
    std::string marks = "e";
    for (int i = 0; i < 50000; ++i)
        marks += "\xCC\x81"; // combining acute accent
    const Case cases[] = {
        {"at the limit", std::string(4096, 'x'), std::string(4096, 'x')},
        {"one over", std::string(4097, 'x'), std::string(4096, 'x') + ellipsis},
        {"200,000 letters", std::string(200000, 'w'), std::string(4096, 'w') + ellipsis},
        {"two-byte letters",
         [&] {
             // 5,000 letters make 10,000 bytes. The limit counts characters, so 4,096 letters
             // (8,192 bytes) stay and the three-byte ellipsis follows.
             std::string t;
             for (int i = 0; i < 5000; ++i)
                 t += a;
             return t;
         }(),
         [&] {
             std::string t;
             for (int i = 0; i < 4096; ++i)
                 t += a;
             return t + ellipsis;
         }()},
        // One letter's cluster keeps its first marks, the rest draw nothing.
        {"combining marks", marks, marks.substr(0, 1 + 2 * 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatMessageManager::DestroyInstance();
        // Capturing starts before AddMessages, because the cut is logged during that call.
        LogCapture log("chat_cap");
        ChatMessageInfo message;
        message.messageIndex = 7;
        message.messageText = c.text;
        ChatMessageManager::GetInstance()->AddMessages({message});
        ASSERT_EQ(ChatMessageManager::GetInstance()->GetMessages().size(), 1u);
        EXPECT_EQ(ChatMessageManager::GetInstance()->GetMessages().front().messageText, c.kept);
        // Derived from the row, so the log line is also required to be absent when the text is
        // kept whole. Trimmed marks count as a cut although they get no ellipsis. The logged size
        // is in bytes, the limit in characters.
        const bool cut = c.kept != c.text;
        EXPECT_EQ(log.Text().find("message 7 of " + std::to_string(c.text.size()) + " bytes cut to 4096 characters") !=
                      std::string::npos,
                  cut);
    }
    ChatMessageManager::DestroyInstance();
}

// ----- Schedule window ------------------------------------------------------------------------------

class ScheduleWindowTest : public ServicesFixture {};

TEST_F(ScheduleWindowTest, IsNowOutsideOnTheClock)
{
    // With UTC the midnight below is also local midnight; another zone would shift both the hour
    // and the weekday.
    m_clock->SetTimeZone("UTC");
    // 2026-12-16 is a Wednesday (weekday 3).
    const int64_t wednesdayMidnight = 1797379200000LL;
    const int32_t nine = 9 * 3600000;
    const int32_t five = 17 * 3600000;
    // Bit 0 stands for Sunday, so bits 1 to 5 allow Monday to Friday. The mask 0b1000001 used
    // below leaves only the weekend and shuts out this Wednesday.
    const int32_t weekdays = 0b0111110;
    // Start, end and "at" are milliseconds after midnight. 17:00 is 61,200,000, which is still
    // inside, and 61,200,001 is outside. Flags of 0 switch the window off, so 03:00 is then not
    // outside.
    struct Case {
        const char* name;
        int32_t start, end, mask, flags;
        int64_t at;
        bool outside;
    } cases[] = {
        {"window off", nine, five, weekdays, 0, 3 * 3600000, false},
        {"before the start", nine, five, weekdays, 5, 8 * 3600000, true},
        {"inside", nine, five, weekdays, 5, 12 * 3600000, false},
        {"the end itself is inside", nine, five, weekdays, 5, five, false},
        {"just after the end", nine, five, weekdays, 5, five + 1, true},
        {"a day not allowed", nine, five, 0b1000001, 5, 12 * 3600000, true},
        {"overnight span never outside", 22 * 3600000, 6 * 3600000, weekdays, 5, 3 * 3600000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_clock->SetWallTimeMs(wednesdayMidnight + c.at);
        ScheduleWindow::GetInstance()->SetWindowValues(c.start, c.end, c.mask, c.flags);
        EXPECT_EQ(ScheduleWindow::GetInstance()->IsNowOutside(), c.outside);
    }
}

TEST_F(ScheduleWindowTest, ActivateOnlyOnTheMainPageAndLeaveByPress)
{
    NotificationRecorder recorder({QBTNotificationId::ScheduleWindow});
    ScheduleWindow* window = ScheduleWindow::GetInstance();
    PageController* pages = PageController::GetInstance();
    pages->ShowPage(PageType::InMeeting, true, L"");
    window->Activate();
    EXPECT_FALSE(window->IsActive()) << "a meeting page keeps the room awake";
    pages->ShowPage(PageType::MainPage, true, L"");
    window->Activate();
    Drain();
    EXPECT_TRUE(window->IsActive());
    // Activation replaces the main page with page 23, and leaving brings page 3 back.
    EXPECT_EQ(pages->GetCurrentPageType(), PageType{23});
    EXPECT_EQ(recorder.seen.back(), (NotificationRecorder::Seen{41, 1, 0}));
    window->Activate();
    Drain();
    EXPECT_EQ(recorder.Count(41), 1) << "the cover is current: a second activation does nothing";
    window->Deactivate(ScheduleWindow::kReasonUser);
    Drain();
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(pages->GetCurrentPageType(), PageType{3});
    // The blank page must be gone, not just covered by another page.
    EXPECT_EQ(pages->GetPage(PageType::DimScreenBlank), nullptr);
    EXPECT_EQ(recorder.seen.back(), (NotificationRecorder::Seen{41, 0, 0}));
    window->Deactivate(ScheduleWindow::kReasonUser);
    EXPECT_EQ(recorder.Count(41), 2);
}
