// The helper mode of this test program: the two-process tests start it again with
// QBT_STARTUP_CHILD set. Run plainly, it has nothing to do.

#include "StartupTestSupport.h"

#include "bsx/CommandLine.h"
#include "core/QBTAppUtils.h"
#include "core/startup/QBTStartup.h"
#include "duilib/render/ImageCache.h"
#include "support/HostilePictures.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/KWAccNotifyCenter.h"
#include "ui/framework/PictureWorker.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

int FdFromEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : -1;
}

void WriteAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

// Sends the launch URL of QBT_STARTUP_CHILD_URL the way a second start would; the exit code is
// the hand-off's result (255 for -1).
[[noreturn]] void RunHandOff()
{
    const char* url = std::getenv(startup_test::kChildUrlVar);
    Bsx::CommandLine::Reset();
    const std::string urlArg = std::string("--url=") + (url ? url : "");
    const char* argv[] = {"qbt_controller", urlArg.c_str()};
    Bsx::CommandLine::Init(2, argv);
    const int result = QBTAppUtils::HandOffUrlToRunningInstance();
    std::_Exit(static_cast<uint8_t>(result));
}

// A running instance's main window: says when it listens, serves until its starter closes the
// done pipe, then writes out the first copy-data it got as kind, count and the bytes.
[[noreturn]] void RunReceiver()
{
    const int readyFd = FdFromEnv(startup_test::kChildReadyFdVar);
    const int outFd = FdFromEnv(startup_test::kChildOutFdVar);
    const int doneFd = FdFromEnv(startup_test::kChildDoneFdVar);
    startup_test::ReceivingWindow window;
    window.quitOnDestroy = false;
    if (!window.Create(QBTAppUtils::kMainWindowClassName, L"receiver", 0, true))
        std::_Exit(3);
    const char ready = 'R';
    WriteAll(readyFd, &ready, 1);
    win::MessageLoop* loop = win::MessageLoop::Current();
    std::thread waiter([doneFd, loop] {
        char byte = 0;
        while (::read(doneFd, &byte, 1) > 0) {}
        loop->PostTask([] { win::MessageLoop::PostQuit(0); });
    });
    (void)loop->Run();
    waiter.join();
    if (window.received.empty())
        std::_Exit(4);
    const startup_test::CopyDataRecord& record = window.received.front();
    const uint64_t kind = record.kind;
    const uint32_t count = record.count;
    WriteAll(outFd, &kind, sizeof kind);
    WriteAll(outFd, &count, sizeof count);
    WriteAll(outFd, record.bytes.data(), record.bytes.size());
    std::_Exit(0);
}

// The whole program with a screen reader counted as running: once its window shows, an
// announcement creates the announcer's window, and the starter is told; the program then runs
// until something ends it, and exits with its own exit code.
[[noreturn]] void RunAnnouncingProgram()
{
    const int readyFd = FdFromEnv(startup_test::kChildReadyFdVar);
    QBTStartup::MainWindowHooks hooks = QBTStartup::DefaultMainWindowHooks();
    hooks.show = [show = hooks.show, readyFd] {
        show();
        FrameworkServices::GetHooks().isScreenReaderRunning = [] { return true; };
        CKWAccNotifyCenter::GetInstance()->Notify(L"Microphone muted");
        const CAccNotifyWnd* announcer = CKWAccNotifyCenter::GetInstance()->GetWindow();
        const char ready = announcer != nullptr && win::IsWindow(announcer->GetHWND()) ? 'R' : 'N';
        WriteAll(readyFd, &ready, 1);
    };
    QBTStartup::SetMainWindowHooks(std::move(hooks));
    // Until the window shows, no reader, whatever runs on the machine.
    QBTStartup::SetScreenReaderCheck([] { return false; });
    char program[] = "qbt_controller";
    char* argv[] = {program, nullptr};
    std::exit(QBTRunApplication(1, argv));
}

int g_readyFd = -1;
int g_holdFd = -1;

// A decoder that never returns: at its first step it says so, then waits on a pipe no one writes.
void HoldTheDecode()
{
    const char ready = 'R';
    WriteAll(g_readyFd, &ready, 1);
    char byte = 0;
    while (::read(g_holdFd, &byte, 1) > 0) {}
    for (;;)
        (void)::pause();
}

// The whole program with a picture from outside in its decoder on the picture worker once the
// window shows (the starter is told then); the program runs until something ends it.
[[noreturn]] void RunDecodingProgram()
{
    g_readyFd = FdFromEnv(startup_test::kChildReadyFdVar);
    g_holdFd = FdFromEnv(startup_test::kChildDoneFdVar);
    QBTStartup::MainWindowHooks hooks = QBTStartup::DefaultMainWindowHooks();
    hooks.show = [show = hooks.show] {
        show();
        DuiLib::TImageData::SetDecodeStepHook(HoldTheDecode);
        PictureWorker::Instance().Post([] {
            (void)DuiLib::TImageData::Decode(qbt_test::PngBytes(4, 4, 0x2E8CFFFF), 1.0,
                                             DuiLib::PictureSource::Downloaded);
        });
    };
    QBTStartup::SetMainWindowHooks(std::move(hooks));
    QBTStartup::SetScreenReaderCheck([] { return false; });
    char program[] = "qbt_controller";
    char* argv[] = {program, nullptr};
    std::exit(QBTRunApplication(1, argv));
}

} // namespace

TEST(StartupChild, Run)
{
    const char* mode = std::getenv(startup_test::kChildModeVar);
    if (!mode)
        GTEST_SKIP() << "helper process of the hand-off tests";
    const std::string which(mode);
    if (which == "handoff")
        RunHandOff();
    if (which == "receiver")
        RunReceiver();
    if (which == "announcing")
        RunAnnouncingProgram();
    if (which == "decoding")
        RunDecodingProgram();
    std::_Exit(2);
}
