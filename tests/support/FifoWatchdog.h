#pragma once

// Puts a FIFO with nobody at its other end where a file is expected, and tells whether a call
// that opens or reads that file returns within a few seconds. A call that waits on the FIFO is
// released by opening its other end (again and again until it returns), so that the test fails
// instead of hanging.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

// False also when no FIFO could be made at path (whatever was there is removed first).
[[nodiscard]] inline bool ReturnsWithFifoAt(const std::string& path, const std::function<void()>& call)
{
    (void)::unlink(path.c_str());
    if (::mkfifo(path.c_str(), 0600) != 0)
        return false;
    std::promise<void> returned;
    std::future<void> done = returned.get_future();
    std::thread caller([&] {
        call();
        returned.set_value();
    });
    const bool inTime = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!inTime) {
        // A writer released this way writes to a FIFO without a reader.
        struct sigaction ignore {};
        struct sigaction old {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &old);
        while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        ::sigaction(SIGPIPE, &old, nullptr);
    }
    caller.join();
    return inTime;
}
