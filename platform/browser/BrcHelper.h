#pragma once

// The browser container's end of its web-view program (qbt_browser, BrcHelperProtocol.h), or,
// without a display (the headless window back-end: tests, CI), a stand-in that records what it
// is told and answers only what a test makes it answer.
//
// The program is started, fed and listened to on a thread of its own, so the UI thread never
// waits for it: Send queues a line, and answers come back as tasks on the UI thread's loop. The
// thread never waits on the program either (its input is written without blocking; one that
// stops reading is killed once a megabyte waits for it). It ends when the link goes (told to
// close; killed when it does not within a few seconds), when it is killed, when the controller
// ends (a program still running then is killed), or by itself, which is reported. Its cache, cookies and whatever its toolkit writes stay in a private folder (mode
// 0700) that is removed when it has ended.

#include <functional>
#include <memory>
#include <string>

#include "browser/BrcHelperProtocol.h"

class IBrcHelper {
public:
    struct Events {
        // A line the program answered (UI thread).
        std::function<void(const brc::Answer&)> answer;
        // The program ended without being told to, or could not be started (UI thread):
        // started false with the errno, or true with the exit status (128 + signal when killed).
        std::function<void(bool started, int code)> ended;
    };

    virtual ~IBrcHelper() = default;

    // Starts the program (again, after it ended); nothing when it runs. Returns at once.
    virtual void Start() = 0;
    // Whether it was started and has not been reported ended.
    [[nodiscard]] virtual bool IsRunning() const = 0;
    virtual void Send(const brc::Command& command) = 0;
    // Ends the program at once (it stopped answering); its ending is reported as any other.
    virtual void Kill() = 0;

    // Tests: waits until the program has answered everything sent so far (the real one: a ping,
    // up to ten seconds) and gives every line it was told, "start" for each start.
    virtual std::string SyncForTesting() = 0;
    // Tests: the real program's process id (0 when none runs); the stand-in gives 0.
    [[nodiscard]] virtual int ProcessIdForTesting() const = 0;
    // Tests on the stand-in: as if the program had answered line, or ended with status.
    virtual void AnswerForTesting(const std::string& line) = 0;
    virtual void EndForTesting(int status) = 0;
    // Tests on the stand-in: it answers pings (as a live program does) until it hangs.
    virtual void HangForTesting() = 0;
};

// The program when there is a display, the stand-in on the headless back-end.
std::unique_ptr<IBrcHelper> MakeBrcHelper(IBrcHelper::Events events);
