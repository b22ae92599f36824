// qbt_sim_room_app: the simulated room application as a program. It launches the controller
// (room-hosted needs a touch monitor: a certified one, or "monitor.qbt" in the settings file),
// serves its IPC link and hands it the room's sign-in with a refresh key random per run, which the
// controller's simulated service accepts (QBT_SIM_HOSTED_KEY). It relaunches the controller after
// a confirmed Restart and ends when the controller ends otherwise.
//
//   qbt_sim_room_app [--room ADDRESS] [CONTROLLER]
// hands over the room ADDRESS (default: the demo scenario's Boardroom); CONTROLLER defaults to
// qbt_controller beside this program.
//
// Commands on standard input, one per line:
//   init | login | login-nokey | signout | network <type> | proxy <host> <port> | email <address>
//   deviceid <id> | drop | quit

#include "qbt_sdk/sim/SimRoomApp.h"

#include "bsx/InternalQBTIPCFieldMessages.h"
#include "bsx/Logging.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The room the demo scenario's account signs in first.
constexpr const char* kDemoRoom = "boardroom@example.invalid";

std::string DefaultController(const char* self)
{
    std::string path(self);
    const auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/qbt_controller";
}

pid_t Launch(const std::string& controller, const std::string& key)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("QBT_SIM_HOSTED_KEY=", 0) != 0)
            env.emplace_back(*e);
    }
    env.push_back("QBT_SIM_HOSTED_KEY=" + key);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = controller;
    std::vector<char*> argv = {program.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, controller.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

void Command(qbt_sdk::sim::SimRoomApp& room, const std::string& line, bool& quit)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    bool ok = true;
    if (word == "init") {
        ok = room.SendInitInfo();
    } else if (word == "login") {
        ok = room.SendLoginInfo(true);
    } else if (word == "login-nokey") {
        ok = room.SendLoginInfo(false);
    } else if (word == "signout") {
        ok = room.SendSignOut();
    } else if (word == "network") {
        int type = 0;
        in >> type;
        ok = room.SendNetworkChanged(type);
    } else if (word == "proxy") {
        std::string host;
        int port = 0;
        in >> host >> port;
        ok = room.SendNeedProxyAuth(host, port);
    } else if (word == "email") {
        std::string address;
        in >> address;
        ok = room.SendURLActionEmail(address);
    } else if (word == "deviceid") {
        std::string id;
        in >> id;
        ok = room.SendDeviceId(id);
    } else if (word == "drop") {
        room.DropLink();
    } else if (word == "quit") {
        quit = true;
    } else if (!word.empty()) {
        std::cerr << "unknown command: " << word << "\n";
        return;
    }
    if (!ok)
        std::cerr << word << ": not sent (no controller linked)\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::string controller = DefaultController(argv[0]);
    std::string roomEmail = kDemoRoom;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--room" && i + 1 < argc)
            roomEmail = argv[++i];
        else if (arg.rfind("--room=", 0) == 0)
            roomEmail = arg.substr(7);
        else
            controller = arg;
    }
    const std::string key = qbt_sdk::sim::NewHostedRefreshKey();
    bool quit = false;
    while (!quit) {
        const pid_t child = Launch(controller, key);
        if (child <= 0) {
            std::cerr << "cannot start " << controller << "\n";
            return 1;
        }
        qbt_sdk::sim::SimRoomApp::Options options;
        options.controllerPid = static_cast<uint32_t>(child);
        options.refreshKey = key;
        options.roomEmail = roomEmail;
        qbt_sdk::sim::SimRoomApp room(options);
        if (!room.Start()) {
            std::cerr << "cannot serve the link of process " << child << "\n";
            ::kill(child, SIGTERM);
            ::waitpid(child, nullptr, 0);
            return 1;
        }
        std::cout << "serving the controller, pid " << child << std::endl;
        int status = 0;
        bool ended = false;
        while (!ended) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            // A closed input (its last writer gone) is POLLHUP alone on a pipe: it ends the run too.
            if (::poll(&input, 1, 200) > 0 && (input.revents & (POLLIN | POLLHUP))) {
                std::string line;
                if (!std::getline(std::cin, line))
                    quit = true;
                else
                    Command(room, line, quit);
                if (quit)
                    ::kill(child, SIGTERM);
            }
            const pid_t done = ::waitpid(child, &status, WNOHANG);
            ended = done == child || (done < 0 && errno != EINTR);
        }
        const bool restart = room.CountReceived(internal_qbt_ipc::kRestartId) > 0;
        room.Stop();
        std::cout << "controller ended" << (restart && !quit ? "; restarting it" : "") << std::endl;
        if (!restart)
            break;
    }
    return 0;
}
