// The hand-off of a launch URL between two real processes: this process holds the running
// instance's main window, a helper process starts as a second instance with the URL.

#include "StartupTestSupport.h"

#include "core/QBTAppUtils.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using startup_test::CopyDataRecord;
using startup_test::ReceivingWindow;

struct HandOffCase {
    const char* url;
    bool handedOver;
};

// Runs the second instance with url against this process's window (when given) and returns its
// exit code; what the window got is left in window->received.
int RunSecondInstance(const std::string& url, ReceivingWindow* window)
{
    const pid_t pid =
        startup_test::SpawnHelper({{startup_test::kChildModeVar, "handoff"}, {startup_test::kChildUrlVar, url}});
    if (pid < 0)
        return -1000;
    int exitCode = -1000;
    win::MessageLoop* loop = win::MessageLoop::Current();
    // The loop serves the window until the helper has ended.
    std::thread waiter([&exitCode, pid, loop] {
        exitCode = startup_test::WaitForHelper(pid);
        loop->PostTask([] { win::MessageLoop::PostQuit(0); });
    });
    (void)loop->Run();
    waiter.join();
    (void)window;
    return exitCode;
}

class HandOffTest : public ::testing::Test {
protected:
    startup_test::StartupEnvironment env;
};

TEST_F(HandOffTest, RunningInstanceReceivesTheWholeUrlOnlyForItsScheme)
{
    const HandOffCase cases[] = {
        {"vexarooms://signin?email=someone@example.com", true},
        {"vexarooms://signin?lang=de&email=j\xC3\xBCrgen@example.com&name=Zo\xC3\xAB", true},
        {"vexaroomsX?x=1&email=", true},
        {" vexarooms://signin?email=someone@example.com", false},
        {"VEXAROOMS://signin?email=someone@example.com", false},
        {"https://example.com/?email=someone@example.com", false},
        {"vexarooms://signin?user=someone", false},
        {"", false},
    };
    for (const HandOffCase& c : cases) {
        SCOPED_TRACE(c.url);
        ReceivingWindow window;
        window.quitOnDestroy = false;
        ASSERT_TRUE(window.Create(QBTAppUtils::kMainWindowClassName, L"running", 0, true));

        const int exitCode = RunSecondInstance(c.url, &window);

        if (c.handedOver) {
            EXPECT_EQ(exitCode, 255) << "the second instance's hand-off answers -1";
            ASSERT_EQ(window.received.size(), 1u);
            const CopyDataRecord& got = window.received.front();
            EXPECT_EQ(got.kind, 1u);
            const std::string url(c.url);
            EXPECT_EQ(got.count, url.size() + 1) << "the count includes the terminating zero";
            EXPECT_EQ(got.bytes, url + std::string(1, '\0'));
        } else {
            EXPECT_EQ(exitCode, 0);
            EXPECT_TRUE(window.received.empty());
        }
        window.Destroy();
    }
}

TEST_F(HandOffTest, WithoutRunningInstanceTheUrlIsNotHandedOver)
{
    EXPECT_EQ(RunSecondInstance("vexarooms://signin?email=someone@example.com", nullptr), 0);
}

} // namespace
