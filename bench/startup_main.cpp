// Starts the controller as the program does, waits for its first presented frame, then closes the
// main window as a user would, so the whole process can be timed from outside:
//   /usr/bin/time -v build/bench/bench_startup
// Runs on the headless window back-end unless QBT_WINDOW_BACKEND says otherwise.

#include "core/QBTStartup.h"
#include "ui/framework/MainWindow.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    ::setenv("QBT_WINDOW_BACKEND", "headless", 0);
    bool closing = false;
    win::MessageLoop::Current()->AddPump([&closing] {
        if (closing)
            return;
        MainWindow* window = MainWindow::GetInstance();
        win::TopLevelWindow* target = window->GetTopLevelWindow();
        if (window->GetHWND() == nullptr || target == nullptr || target->PresentCount() == 0)
            return;
        closing = true;
        std::fprintf(stderr, "first frame presented\n");
        win::PostMessage(window->GetHWND(), WM_CLOSE, 0, 0);
    });
    return QBTRunApplication(argc, argv);
}
