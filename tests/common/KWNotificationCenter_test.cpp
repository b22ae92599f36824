/*
 * Pins how CNotificationCenter delivers notifications: in registration order, at once for a
 * dispatch, and through a message window when posted. The fixture resets the singleton center,
 * gives it a window and owns recording handlers, which append every call to one shared list that
 * the tests compare with the expected walk. Drain runs the messages pending on the test's own
 * thread, so a posted notification reaches the list only then, except for the ids the center runs
 * on the poster's stack. A table covers handlers that change the registrations from inside a walk,
 * and the last two tests fix the ids' numbers and types.
 */
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"

#include "bsx/Logging.h"
#include "win/MessageLoop.h"
#include "win/WinTypes.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <unistd.h>

namespace {

// One delivery as a handler saw it. The defaulted comparison covers the name, the id and both
// values, so a single EXPECT_EQ on two lists checks content, order and count.
struct Call {
    std::string handler;
    QBTNotificationId id;
    int a;
    int b;
    bool operator==(const Call&) const = default;
};

// gtest prints a failed comparison through this operator and finds it by argument lookup, so it
// has to stay in the namespace of Call. A(85,5,0) reads as handler A receiving NetworkChanged with
// 5 and 0.
std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << c.handler << "(" << NotificationNumber(c.id) << "," << c.a << "," << c.b << ")";
}

// Records the call first and then runs an optional action, so the list shows a handler before
// whatever its action sets off. The list belongs to the fixture, which keeps the record when the
// action destroys the handler.
class RecordingHandler : public INotifcationHandler {
public:
    RecordingHandler(std::string name, std::vector<Call>& calls) : m_name(std::move(name)), m_calls(calls) {}

    void OnNotification(QBTNotificationId id, int a, int b) override
    {
        m_calls.push_back({m_name, id, a, b});
        m_thread = std::this_thread::get_id();
        if (m_action) {
            // Copy first: the action may destroy this handler.
            std::function<void()> action = m_action;
            // Cleared before the action runs, not after. An action may dispatch the same id again
            // and re-enter this handler, which would recurse without end, and once the action
            // returns the members may be gone.
            if (m_once)
                m_action = nullptr;
            action();
        }
    }

    // Replaces any earlier action. With once false it runs on every delivery, so such an action
    // must not dispatch an id its own handler is registered for.
    void SetAction(std::function<void()> action, bool once)
    {
        m_action = std::move(action);
        m_once = once;
    }

    // Until the first delivery this is the default id, which equals that of no running thread.
    std::thread::id LastThread() const { return m_thread; }

private:
    std::string m_name;
    std::vector<Call>& m_calls;
    std::function<void()> m_action;
    bool m_once = false;
    std::thread::id m_thread;
};

// Drops ids and values for tests that care only about who ran and in which order. A handler called
// twice is listed twice.
std::vector<std::string> Names(const std::vector<Call>& calls)
{
    std::vector<std::string> names;
    for (const Call& c : calls)
        names.push_back(c.handler);
    return names;
}

// The handlers refer to calls, so calls is declared before them: members are destroyed in reverse
// order, and the list has to outlive its writers.
class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        center = CNotificationCenter::GetInstance();
        // The center is shared by the whole process, so a window or registration left behind would
        // leak into this test. Without a new window posts would be dropped, hence the ASSERT.
        center->Destroy();
        ASSERT_NE(center->CreateNotificationWindow(), nullptr);
    }

    void TearDown() override
    {
        // Handlers go first and unregister themselves, then Destroy drops the window and the
        // queued posts. Drain clears what is still pending on this thread, so the next test starts
        // with an empty queue.
        handlers.clear();
        center->Destroy();
        Drain();
    }

    // The order of the Add calls is the order of the walk. The returned pointer stays valid after
    // the move, since the map takes over the same object, and dies when the name is erased or
    // added again.
    RecordingHandler* Add(const std::string& name, std::initializer_list<QBTNotificationId> ids)
    {
        auto handler = std::make_unique<RecordingHandler>(name, calls);
        for (QBTNotificationId id : ids)
            center->RegisterNotification(id, handler.get());
        RecordingHandler* raw = handler.get();
        handlers[name] = std::move(handler);
        return raw;
    }

    // Called on the thread that created the window, because a window's messages are handled by its
    // own thread.
    static void Drain() { win::MessageLoop::Current()->RunPending(); }

    CNotificationCenter* center = nullptr;
    std::vector<Call> calls;
    std::map<std::string, std::unique_ptr<RecordingHandler>> handlers;
};

// Has to be an id that is queued when posted: several tests expect an empty list until Drain.
constexpr QBTNotificationId kId = QBTNotificationId::WebSettingsUpdated;
constexpr QBTNotificationId kInnerId = QBTNotificationId::ReleaseNote;

// What a handler does inside its OnNotification while the walk over kId runs; A, B and C are
// registered for kId in that order, X for kInnerId.
struct ChangeCase {
    const char* name;
    // Must be one of A, B, C or X, since Get throws for a name that was not added.
    const char* actor;
    bool once;
    // Takes the base fixture because DispatchWhileChanging is declared later and itself needs this
    // type; the actions cast down to it.
    std::function<void(NotificationCenterTest&)> action;
    std::vector<std::string> firstWalk;
    // Expected for the dispatch after the change and also for the post that follows. An action
    // that is not once runs again in both.
    std::vector<std::string> secondWalk;
};

// Opens the fixture to the actions, which are free lambdas and cannot reach its protected members.
// Erase destroys the handler itself, while UnRegisterNotification only takes it off the lists.
class DispatchWhileChanging : public NotificationCenterTest, public ::testing::WithParamInterface<ChangeCase> {
public:
    CNotificationCenter* Center() { return center; }
    RecordingHandler* Get(const std::string& name) { return handlers.at(name).get(); }
    void Erase(const std::string& name) { handlers.erase(name); }
    RecordingHandler* AddHandler(const std::string& name, std::initializer_list<QBTNotificationId> ids)
    {
        return Add(name, ids);
    }
};

// Walks kId three times: a dispatch during which the actor makes its change, then a dispatch and a
// post on what the change left. A once action is spent after the first walk, so the later two show
// its lasting effect.
TEST_P(DispatchWhileChanging, WalkStaysSound)
{
    const ChangeCase& c = GetParam();
    Add("A", {kId});
    Add("B", {kId});
    Add("C", {kId});
    Add("X", {kInnerId});
    Get(c.actor)->SetAction([this, &c] { c.action(*this); }, c.once);

    center->DispatchNotification(kId, 1, 2);
    EXPECT_EQ(Names(calls), c.firstWalk) << c.name;

    calls.clear();
    center->DispatchNotification(kId, 3, 4);
    EXPECT_EQ(Names(calls), c.secondWalk) << c.name;

    // The same changes hold for a posted notification.
    calls.clear();
    center->PostNotification(kId, 5, 6);
    EXPECT_TRUE(calls.empty());
    Drain();
    EXPECT_EQ(Names(calls), c.secondWalk) << c.name;
}

// The rules behind the rows: a handler removed or destroyed before its turn is skipped, removing
// one that already ran makes nobody else miss a turn, and one added during the walk is still
// reached by it. When C unregisters A, the first walk is A, B, C and the next one B, C.
const ChangeCase kChangeCases[] = {
    {"unregister self",
     "B",
     true,
     [](NotificationCenterTest& t) {
         auto& f = static_cast<DispatchWhileChanging&>(t);
         f.Center()->UnRegisterNotification(f.Get("B"));
     },
     {"A", "B", "C"},
     {"A", "C"}},
    {"unregister a later handler",
     "A",
     true,
     [](NotificationCenterTest& t) {
         auto& f = static_cast<DispatchWhileChanging&>(t);
         f.Center()->UnRegisterNotification(f.Get("C"));
     },
     {"A", "B"},
     {"A", "B"}},
    {"unregister an earlier handler",
     "C",
     true,
     [](NotificationCenterTest& t) {
         auto& f = static_cast<DispatchWhileChanging&>(t);
         f.Center()->UnRegisterNotification(f.Get("A"));
     },
     {"A", "B", "C"},
     {"B", "C"}},
    {"register during dispatch",
     "A",
     true,
     [](NotificationCenterTest& t) { static_cast<DispatchWhileChanging&>(t).AddHandler("D", {kId}); },
     {"A", "B", "C", "D"},
     {"A", "B", "C", "D"}},
    {"nested dispatch completes first",
     "B",
     false,
     [](NotificationCenterTest& t) {
         // X is registered for kInnerId only, so its place between B and C shows that the inner
         // walk ends before the outer one goes on.
         static_cast<DispatchWhileChanging&>(t).Center()->DispatchNotification(kInnerId, 0, 0);
     },
     {"A", "B", "X", "C"},
     {"A", "B", "X", "C"}},
    {"nested dispatch of the same id unregisters a later handler",
     "B",
     true,
     [](NotificationCenterTest& t) {
         auto& f = static_cast<DispatchWhileChanging&>(t);
         // The outer walk calls A, then B, which arms A and dispatches kId again. The inner walk
         // calls A, which removes C, then B, whose action is already spent. Back in the outer walk
         // C is gone, which gives A, B, A, B.
         f.Get("A")->SetAction([&f] { f.Center()->UnRegisterNotification(f.Get("C")); }, true);
         f.Center()->DispatchNotification(kId, 0, 0);
     },
     {"A", "B", "A", "B"},
     {"A", "B"}},
    {"destroy a later handler",
     "A",
     true,
     [](NotificationCenterTest& t) { static_cast<DispatchWhileChanging&>(t).Erase("C"); },
     {"A", "B"},
     {"A", "B"}},
    {"handler destroys itself",
     "B",
     true,
     [](NotificationCenterTest& t) { static_cast<DispatchWhileChanging&>(t).Erase("B"); },
     {"A", "B", "C"},
     {"A", "C"}},
    {"destroy an earlier handler",
     "C",
     true,
     [](NotificationCenterTest& t) { static_cast<DispatchWhileChanging&>(t).Erase("A"); },
     {"A", "B", "C"},
     {"B", "C"}},
    {"unregister and register again moves to the end",
     "A",
     true,
     [](NotificationCenterTest& t) {
         auto& f = static_cast<DispatchWhileChanging&>(t);
         f.Center()->UnRegisterNotification(f.Get("B"));
         // Registering again appends, so B now stands behind C, and the walk still under way
         // reaches it there, once.
         f.Center()->RegisterNotification(kId, f.Get("B"));
     },
     {"A", "C", "B"},
     {"A", "C", "B"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DispatchWhileChanging, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                             // gtest accepts only letters, digits and underscores here, so
                             // "unregister self" becomes unregister_self. The names must also stay
                             // distinct after this. The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A destroys the center while B is still waiting for its turn. B must not run, and the list of
// kInnerId has to be emptied too, although no walk over it was in progress.
TEST_F(NotificationCenterTest, DestroyInsideDispatchStopsTheWalkAndForgetsEveryone)
{
    RecordingHandler* a = Add("A", {kId, kInnerId});
    Add("B", {kId});
    a->SetAction([this] { center->Destroy(); }, true);

    center->DispatchNotification(kId, 0, 0);
    EXPECT_EQ(Names(calls), std::vector<std::string>{"A"});
    EXPECT_TRUE(center->GetHandlers(kId).empty());
    EXPECT_TRUE(center->GetHandlers(kInnerId).empty());
    EXPECT_EQ(center->GetNotificationWindow(), nullptr);
}

TEST_F(NotificationCenterTest, HandlersRunInRegistrationOrderWithTheValues)
{
    Add("first", {kId});
    Add("second", {kId});
    Add("other", {kInnerId});

    center->DispatchNotification(kId, -7, 42);
    EXPECT_EQ(calls, (std::vector<Call>{{"first", kId, -7, 42}, {"second", kId, -7, 42}}));
}

// Posts keep their order across different ids, and each one goes to all its handlers before the
// next begins. The pending count is per post, not per call: 3 posts become 5 calls, because B
// takes only RoomListReceived.
TEST_F(NotificationCenterTest, PostedNotificationsArriveInPostOrder)
{
    Add("A", {QBTNotificationId::WebLoginFinished, QBTNotificationId::RoomListReceived});
    Add("B", {QBTNotificationId::RoomListReceived});

    center->PostNotification(QBTNotificationId::RoomListReceived, 1, 0);
    center->PostNotification(QBTNotificationId::WebLoginFinished, 2, 0);
    center->PostNotification(QBTNotificationId::RoomListReceived, 3, 9);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(center->GetPendingCount(), 3u);

    Drain();
    const std::vector<Call> expected{
        {"A", QBTNotificationId::RoomListReceived, 1, 0}, {"B", QBTNotificationId::RoomListReceived, 1, 0},
        {"A", QBTNotificationId::WebLoginFinished, 2, 0}, {"A", QBTNotificationId::RoomListReceived, 3, 9},
        {"B", QBTNotificationId::RoomListReceived, 3, 9},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(center->GetPendingCount(), 0u);
}

struct DeliveryCase {
    QBTNotificationId id;
    bool synchronous;
};

class PostDelivery : public NotificationCenterTest, public ::testing::WithParamInterface<DeliveryCase> {};

// A synchronous id has made its call by the time PostNotification returns and leaves nothing
// pending; the others wait with a count of 1. The check after Drain shows one call in both cases,
// so a synchronous id is not queued as well.
TEST_P(PostDelivery, SynchronousIdsRunOnTheCallersStack)
{
    const DeliveryCase& c = GetParam();
    EXPECT_EQ(IsSynchronousNotification(c.id), c.synchronous);
    Add("A", {c.id});

    center->PostNotification(c.id, 11, 22);
    EXPECT_EQ(calls.size(), c.synchronous ? 1u : 0u);
    EXPECT_EQ(center->GetPendingCount(), c.synchronous ? 0u : 1u);

    Drain();
    EXPECT_EQ(calls, (std::vector<Call>{{"A", c.id, 11, 22}}));
}

INSTANTIATE_TEST_SUITE_P(Ids, PostDelivery,
                         ::testing::Values(DeliveryCase{QBTNotificationId::MeetingAlertShowing, true},
                                           DeliveryCase{QBTNotificationId::NetworkChanged, true},
                                           DeliveryCase{QBTNotificationId::CallPageAction, true},
                                           DeliveryCase{QBTNotificationId::SignOut, false},
                                           DeliveryCase{QBTNotificationId::WebLoginFinished, false},
                                           DeliveryCase{QBTNotificationId::RoomAppSignedOut, false},
                                           DeliveryCase{QBTNotificationId::SipCallPageAction, false},
                                           DeliveryCase{QBTNotificationId::KeyboardShowing, false}));

TEST_F(NotificationCenterTest, SynchronousIdsWorkWithoutTheWindow)
{
    // Destroy also forgets registrations, so the handler has to be added after it.
    center->Destroy();
    Add("A", {QBTNotificationId::NetworkChanged});
    center->PostNotification(QBTNotificationId::NetworkChanged, 1, 0);
    EXPECT_EQ(calls.size(), 1u);
}

// The synchronous path holds only for a poster on the UI thread. From another thread the same id
// is queued, so the handler still runs on the thread that drains.
TEST_F(NotificationCenterTest, SynchronousIdFromAnotherThreadIsQueuedForTheUiThread)
{
    RecordingHandler* a = Add("A", {QBTNotificationId::NetworkChanged});
    std::thread poster([this] { center->PostNotification(QBTNotificationId::NetworkChanged, 5, 0); });
    // Joining before the list is read makes sure the post has happened, and that an empty list
    // means queued rather than not yet posted.
    poster.join();
    EXPECT_TRUE(calls.empty());

    Drain();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(a->LastThread(), std::this_thread::get_id());
}

// Only the order within one poster is promised, not how the four interleave. Each post carries its
// thread in a and its position in b, so 4 times 200 gives 800 calls, with b counting from 0 to 199
// for every a.
TEST_F(NotificationCenterTest, PostsFromManyThreadsKeepEachPostersOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    Add("A", {QBTNotificationId::ContactsChanged});
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i)
                center->PostNotification(QBTNotificationId::ContactsChanged, t, i);
        });
    }
    for (std::thread& p : posters)
        p.join();
    Drain();

    ASSERT_EQ(calls.size(), static_cast<size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);
    for (const Call& c : calls) {
        // These bounds are asserted because c.a is the index into next.
        ASSERT_GE(c.a, 0);
        ASSERT_LT(c.a, kThreads);
        EXPECT_EQ(c.b, next[c.a]++);
    }
    EXPECT_EQ(center->GetPendingCount(), 0u);
}

// A post without a window is lost, not kept for later: the window created afterwards delivers
// nothing from before. A registration does not depend on the window and survives its creation.
TEST_F(NotificationCenterTest, PostBeforeTheWindowExistsIsDropped)
{
    center->Destroy();
    ASSERT_EQ(center->GetNotificationWindow(), nullptr);
    Add("A", {kId});

    center->PostNotification(kId, 1, 1);
    EXPECT_EQ(center->GetPendingCount(), 0u);

    ASSERT_NE(center->CreateNotificationWindow(), nullptr);
    Drain();
    EXPECT_TRUE(calls.empty());

    // Registration made before the window still counts once the window exists.
    center->PostNotification(kId, 2, 2);
    Drain();
    EXPECT_EQ(calls, (std::vector<Call>{{"A", kId, 2, 2}}));
}

TEST_F(NotificationCenterTest, PostsQueuedAtDestroyAreFreedAndNeverDelivered)
{
    Add("A", {kId});
    for (int i = 0; i < 5; ++i)
        center->PostNotification(kId, i, 0);
    ASSERT_EQ(center->GetPendingCount(), 5u);

    center->Destroy();
    EXPECT_EQ(center->GetPendingCount(), 0u);
    EXPECT_TRUE(center->GetHandlers(kId).empty());

    // A new window and a new registration: the old window's messages still reach nobody.
    ASSERT_NE(center->CreateNotificationWindow(), nullptr);
    // Destroy dropped only the registration; the handler object still lives in the map and can be
    // registered again.
    center->RegisterNotification(kId, handlers.at("A").get());
    Drain();
    EXPECT_TRUE(calls.empty());

    // Covers both sides of Destroy: the first post is queued and then discarded, the second finds
    // no window and is dropped.
    center->PostNotification(kId, 9, 9);
    center->Destroy();
    center->PostNotification(kId, 10, 10);
    EXPECT_EQ(center->GetPendingCount(), 0u);
    Drain();
    EXPECT_TRUE(calls.empty());
}

// Receivers are looked up at delivery, not at posting. A post that kept handler pointers would
// call the destroyed A here.
TEST_F(NotificationCenterTest, HandlerDestroyedWhileItsNotificationIsQueuedIsNotCalled)
{
    Add("A", {kId});
    Add("B", {kId});
    center->PostNotification(kId, 0, 0);
    handlers.erase("A");
    Drain();
    EXPECT_EQ(Names(calls), std::vector<std::string>{"B"});
}

TEST_F(NotificationCenterTest, DestroyedHandlerIsUnregisteredFromEveryId)
{
    Add("A", {kId, kInnerId, QBTNotificationId::SignOut});
    Add("B", {kInnerId});
    handlers.erase("A");
    EXPECT_TRUE(center->GetHandlers(kId).empty());
    EXPECT_EQ(center->GetHandlers(kInnerId).size(), 1u);
    EXPECT_TRUE(center->GetHandlers(QBTNotificationId::SignOut).empty());
}

// Null is neither listed nor taken as a match for anything, and dispatching an id nobody
// registered for simply calls no one.
TEST_F(NotificationCenterTest, NullHandlersAreIgnored)
{
    center->RegisterNotification(kId, nullptr);
    center->UnRegisterNotification(nullptr);
    EXPECT_TRUE(center->GetHandlers(kId).empty());
    center->DispatchNotification(kId, 0, 0);
    center->DispatchNotification(QBTNotificationId::CameraControlUnused, 0, 0); // id without a list
}

TEST_F(NotificationCenterTest, DuplicateRegistrationIsDeliveredOnceAndLogged)
{
    // The process id keeps test processes running at the same time out of each other's folder, and
    // removing it first means the text found below was written by this run.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("notify_log_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(logging::InitLogFile(folder.wstring(), L"notify"));

    RecordingHandler* a = Add("A", {kId});
    center->RegisterNotification(kId, a);
    // The text must be on disk before the file is read back, and the path is fetched while the log
    // is still open.
    logging::FlushLog();
    const std::wstring logPath = logging::GetLogFilePath();
    logging::CloseLogFile();

    center->DispatchNotification(kId, 0, 0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(center->GetHandlers(kId).size(), 1u);

    std::ifstream file{std::filesystem::path(logPath)};
    std::stringstream text;
    text << file.rdbuf();
    std::ostringstream expected;
    // The pointer is cast to the interface first, because the log shows the address of the
    // interface part, which need not equal that of the whole handler.
    expected << "CNotificationCenter::RegisterNotification fail, uiNotifyType" << NotificationNumber(kId)
             << " pNotiHandler:" << static_cast<const void*>(static_cast<INotifcationHandler*>(a)) << " ";
    EXPECT_NE(text.str().find(expected.str()), std::string::npos) << text.str();
    std::filesystem::remove_all(folder);
}

// WM_CLOSE must not end the window, or later posts would be lost. Messages that carry the center's
// number but not its record are ignored, and a real post still arrives after them.
TEST_F(NotificationCenterTest, WindowSurvivesCloseAndIgnoresForeignMessages)
{
    HWND window = center->GetNotificationWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(win::SendMessage(window, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(win::IsWindow(window));

    Add("A", {kId});
    // A block without a record, and a record the center never handed out: neither is read.
    CNotificationCenter::NotificationBlock foreign{1, 2};
    EXPECT_TRUE(win::PostMessage(window, CNotificationCenter::kNotificationMessage, NotificationNumber(kId), 0));
    EXPECT_TRUE(win::PostMessage(window, CNotificationCenter::kNotificationMessage, NotificationNumber(kId),
                                 reinterpret_cast<LPARAM>(&foreign)));
    Drain();
    EXPECT_TRUE(calls.empty());

    center->PostNotification(kId, 3, 4);
    Drain();
    EXPECT_EQ(calls, (std::vector<Call>{{"A", kId, 3, 4}}));
}

// Creating again returns the same handle, so posts already queued to the live window keep their
// receiver.
TEST_F(NotificationCenterTest, CreatingTwiceKeepsTheLiveWindow)
{
    HWND first = center->GetNotificationWindow();
    EXPECT_EQ(center->CreateNotificationWindow(), first);
    EXPECT_TRUE(win::IsWindow(first));
}

TEST_F(NotificationCenterTest, DestroyedWindowIsGoneAndTheFieldCleared)
{
    // The handle is saved before Destroy, since the getter returns null afterwards.
    HWND window = center->GetNotificationWindow();
    center->Destroy();
    EXPECT_FALSE(win::IsWindow(window));
    EXPECT_EQ(center->GetNotificationWindow(), nullptr);
    EXPECT_FALSE(win::PostMessage(window, CNotificationCenter::kNotificationMessage, NotificationNumber(kId), 0));
}

// The rows spell out sample numbers so that inserting or reordering an id shows up here.
TEST(NotificationIds, NumbersAreTheContract)
{
    struct Row {
        QBTNotificationId value;
        unsigned int expected;
    };
    const Row rows[] = {
        {QBTNotificationId::SignOut, 1},
        {QBTNotificationId::WebLoginFinished, 4},
        {QBTNotificationId::WaitingForHost, 13},
        {QBTNotificationId::RoomInfoUpdated, 16},
        {QBTNotificationId::MeetingAlertShowing, 69},
        {QBTNotificationId::NetworkChanged, 85},
        {QBTNotificationId::AudioEchoTestResult, 101},
        {QBTNotificationId::SipCallPageHidden, 103},
        {QBTNotificationId::CallPageAction, 110},
        {QBTNotificationId::RegionalFormatsChanged, 129},
        {QBTNotificationId::KeyboardShowing, 131},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NotificationNumber(row.value), row.expected);
    // Runs over the whole range, so an id that becomes synchronous by mistake is caught even
    // without a row: only 69, 85 and 110 may be.
    for (unsigned int id = kFirstNotificationId; id <= kLastNotificationId; ++id)
        EXPECT_EQ(IsSynchronousNotification(static_cast<QBTNotificationId>(id)), id == 69 || id == 85 || id == 110)
            << id;
}

// Posters, registrations and receivers name the id: a bare number must not compile, or a search
// for a notification's name would again miss the places that use its number.
TEST(NotificationIds, ABareNumberIsNoId)
{
    static_assert(!std::is_convertible_v<int, QBTNotificationId>);
    static_assert(!std::is_convertible_v<unsigned int, QBTNotificationId>);
    using Send = void (CNotificationCenter::*)(QBTNotificationId, int, int);
    using Register = void (CNotificationCenter::*)(QBTNotificationId, INotifcationHandler*);
    // Taking the address also fails to compile once the method is overloaded, so an added variant
    // with a plain int id cannot slip in.
    static_assert(std::is_same_v<decltype(&CNotificationCenter::PostNotification), Send>);
    static_assert(std::is_same_v<decltype(&CNotificationCenter::DispatchNotification), Send>);
    static_assert(std::is_same_v<decltype(&CNotificationCenter::RegisterNotification), Register>);
    static_assert(!std::is_invocable_v<Send, CNotificationCenter*, int, int, int>);
    static_assert(!std::is_invocable_v<Register, CNotificationCenter*, unsigned int, INotifcationHandler*>);
    static_assert(std::is_same_v<decltype(&INotifcationHandler::OnNotification),
                                 void (INotifcationHandler::*)(QBTNotificationId, int, int)>);
    // The numbers stay what the window message carries.
    EXPECT_EQ(NotificationNumber(QBTNotificationId::ParticipantsChanged), 60u);
}

} // namespace
