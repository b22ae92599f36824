#pragma once

// An X server of our own (Xvfb) on a free display number, for the tests of what shows on a real
// X screen: Xvfb picks the number and writes it to a pipe; a server that cannot start exits.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "win/VideoSystem.h"

// SDL's headers by their full path: the test programs do not get SDL's include folder.
#include <SDL2/SDL.h>

namespace qbt_test {

class XServer {
public:
    // A screen of width x height pixels; false with the reason when there is none.
    bool Start(std::string& why, int width, int height)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            why = "fork failed";
            return false;
        }
        // The display number arrives once the server listens; a server that cannot start exits.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count());
            if (poll(&p, 1, std::max(1, left)) <= 0)
                break;
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            why = "Xvfb is missing or did not start";
            Stop();
            return false;
        }
        display = ":" + number;
        return true;
    }

    // Started, and made the display of the window layer's SDL back-end, before anything touches
    // the video system.
    bool StartForSdl(std::string& why, int width, int height)
    {
        if (!Start(why, width, height))
            return false;
        setenv("DISPLAY", display.c_str(), 1);
        (void)win::UseSdlBackendForTesting("x11");
        return true;
    }
    // SDL's X connection goes before the server does.
    void StopAfterSdl()
    {
        SDL_VideoQuit();
        Stop();
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    std::string display;

private:
    pid_t m_pid{-1};
};

} // namespace qbt_test
