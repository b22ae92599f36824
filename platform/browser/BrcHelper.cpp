/*
 * Starts the web-view program as a child process and exchanges text lines with it over two pipes.
 * MakeBrcHelper picks HelperProcess, or RecordingHelper on the headless back-end. Each Start gives
 * HelperProcess a new Channel and a thread in Run; Send queues lines in the channel, Run writes
 * them, parses what comes back and posts it to the loop that was current at Start. Lines sent
 * before Start or after the ending are dropped. When the link goes, its thread moves to Finishers,
 * which joins it later.
 */
#include "browser/BrcHelper.h"

#include "browser/BrcContainer.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "bsx/BsxString.h"
#include "bsx/FileName.h"
#include "bsx/Logging.h"
#include "win/Display.h"
#include "win/MessageLoop.h"

extern char** environ;

namespace {

constexpr const char* kProgramName = "qbt_browser";
// How long a program told to close may take before it is killed.
constexpr auto kCloseGrace = std::chrono::seconds(3);
// The longest SyncForTesting waits before it gives the record as it stands.
constexpr auto kSyncWait = std::chrono::seconds(10);
// Bytes waiting for a program that reads none: past this it is taken for hung and killed.
constexpr size_t kMaxUnsentBytes = 1024 * 1024;

// Guards g_dataFolder: BrcSetDataFolder writes it while the threads of links read it in
// MakePrivateFolder.
std::mutex g_folderLock;
std::string g_dataFolder;

// Beside the controller in an installed program; the build tree's otherwise.
std::string ProgramPath()
{
    const std::string beside =
        Bsx::CFileName::ToSystemPath(Bsx::CFileName::Join(Bsx::CFileName::GetProgramDirectory(), L"qbt_browser"));
    if (access(beside.c_str(), X_OK) == 0)
        return beside;
#ifdef QBT_BROWSER_PROGRAM_PATH
    if (access(QBT_BROWSER_PROGRAM_PATH, X_OK) == 0)
        return QBT_BROWSER_PROGRAM_PATH;
#endif
    // Run reports an empty path as ENOENT and spawns nothing.
    return {};
}

// Called by nftw. With FTW_DEPTH a folder comes after its contents, so remove() finds it already
// emptied.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    (void)remove(path);
    // Zero keeps the walk going, so one entry that cannot be removed does not stop the rest.
    return 0;
}

// Removes a folder and everything in it, following no links.
void RemoveFolder(const std::string& folder)
{
    // Run hands over an empty name when no folder could be made. The 16 is how many folders nftw
    // may hold open at once, not a limit on depth.
    if (!folder.empty())
        (void)nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// lstat looks at the entry itself, so a link under this name fails the folder test. The mask 077
// refuses any right for group or others: 0700 passes, 0750 leaves 050 and fails.
bool IsOwnPrivateFolder(const std::string& folder)
{
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

// A fresh private folder with the program's four places in it; empty when none could be made.
std::string MakePrivateFolder()
{
    std::string base;
    {
        // Copied under the lock, so the slow file work below runs without it.
        std::lock_guard<std::mutex> lock(g_folderLock);
        base = g_dataFolder;
    }
    std::string folder;
    if (!base.empty() && Bsx::CFileName::CreateDirectories(Bsx::Utf8ToWide(base), 0700)) {
        folder = base + "/browser";
        RemoveFolder(folder); // what a controller that did not end cleanly left
        // mkdir fails when something is still there after the removal, so an existing folder is
        // not taken over; the temporary place below is used instead.
        if (mkdir(folder.c_str(), 0700) != 0 || !IsOwnPrivateFolder(folder))
            folder.clear();
    }
    // Also the way when no data folder was set or it could not be created.
    if (folder.empty()) {
        const char* temp = std::getenv("TMPDIR");
        // mkdtemp replaces the six X in place and creates the folder with mode 0700, so pattern
        // holds the real path afterwards.
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/qbt_browser.XXXXXX";
        if (!mkdtemp(pattern.data()))
            return {};
        folder = pattern;
    }
    // The names must match those in ProgramEnvironment, which points the program at them.
    for (const char* sub : {"/cache", "/data", "/config", "/tmp"})
        (void)mkdir((folder + sub).c_str(), 0700);
    return folder;
}

// The controller's environment, with every place the toolkit and the engine write to moved into
// the private folder.
std::vector<std::string> ProgramEnvironment(const std::string& folder)
{
    const std::vector<std::pair<std::string, std::string>> moved = {{"XDG_CACHE_HOME", folder + "/cache"},
                                                                    {"XDG_DATA_HOME", folder + "/data"},
                                                                    {"XDG_CONFIG_HOME", folder + "/config"},
                                                                    {"TMPDIR", folder + "/tmp"},
                                                                    {"GSETTINGS_BACKEND", "memory"}};
    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        bool replaced = false;
        // The "=" right after the name makes the whole name count: "TMPDIR=/x" is replaced,
        // "TMPDIR2=/x" is kept.
        for (const auto& [name, value] : moved)
            replaced = replaced ||
                       (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '=');
        if (!replaced)
            env.emplace_back(text);
    }
    // The inherited entries of these names were left out above, so each name stands in the result
    // once.
    for (const auto& [name, value] : moved)
        env.push_back(name + "=" + value);
    return env;
}

// Threads of links that are gone, still ending their program; joined once they are done, and at
// the program's end.
class Finishers {
public:
    // Built at first use; as a static it is destroyed at the controller's normal exit, which is
    // when the destructor below ends what is left.
    static Finishers& Get()
    {
        static Finishers finishers;
        return finishers;
    }
    void Add(std::thread thread, std::shared_ptr<std::atomic<bool>> done, std::function<void()> kill)
    {
        // Finished threads are swept out here, at the next Add. Their join is short, since Run
        // sets done as its last step.
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
        m_threads.push_back(Finisher{std::move(thread), std::move(done), std::move(kill)});
    }
    // The controller's end never waits on a program that is still there (hung, or within its
    // grace to close): it is killed, and its thread then ends at once.
    ~Finishers()
    {
        // All are killed before the first join, so the threads wind down side by side and their
        // waits do not add up.
        for (Finisher& each : m_threads) {
            if (!each.done->load())
                each.kill();
        }
        for (Finisher& each : m_threads)
            each.thread.join();
    }

private:
    struct Finisher {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        std::function<void()> kill;
    };
    std::mutex m_lock;
    std::vector<Finisher> m_threads;
};

// What the link and its thread share.
struct Channel {
    // Guards outbox, closing, ended and pongs. The wake pipe is opened before the thread starts,
    // and pid is atomic, so Kill needs no lock.
    std::mutex lock;
    // Notified when a pong is counted and when ended is set; SyncForTesting waits on it.
    std::condition_variable changed;
    std::deque<std::string> outbox;
    // Set by the link's destructor. Run then tells the program to close, and posts nothing more.
    bool closing = false;
    bool ended = false;
    int pongs = 0;
    // Run polls the first end, Wake writes to the second. -1 marks an end that was not opened,
    // which the destructor skips.
    int wake[2] = {-1, -1};
    // 0 before the program is spawned and again from just before it is reaped.
    std::atomic<int> pid{0};

    // The program dies at once; its thread sees its output end and reports it.
    void Kill() const
    {
        // The test for more than 0 matters: kill with 0 would signal the controller's whole
        // process group.
        if (const int running = pid.load(); running > 0)
            ::kill(running, SIGKILL);
    }
    // Runs when the last holder lets go: the link, its thread and the kill function kept by
    // Finishers share the channel.
    ~Channel()
    {
        for (int fd : wake) {
            if (fd >= 0)
                close(fd);
        }
    }
    void Wake() const
    {
        // One byte makes poll in Run return. A full pipe refuses it without blocking, and nothing
        // is lost, as the pipe is then readable anyway.
        const char byte = 1;
        (void)!write(wake[1], &byte, 1);
    }
};

class HelperProcess final : public IBrcHelper {
public:
    explicit HelperProcess(IBrcHelper::Events events)
    {
        // An ending also lets the link start again.
        events.ended = [this, ended = std::move(events.ended)](bool started, int code) {
            // Cleared before the handler runs, so a Start called from inside it is not turned away
            // as already running.
            m_running = false;
            ended(started, code);
        };
        // The link holds the lasting reference; posted tasks have a weak one and do nothing once
        // the link has dropped its own.
        m_events = std::make_shared<Events>(std::move(events));
    }

    ~HelperProcess() override
    {
        m_events.reset(); // nothing more reaches the container
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_channel->lock);
            // Set before the wake byte is written, so the pass of the loop which that byte causes
            // already sees it.
            m_channel->closing = true;
        }
        m_channel->Wake();
        // The destructor does not wait for the program. The function holds the channel, so the
        // process can still be killed after the link is gone.
        Finishers::Get().Add(std::move(m_thread), m_done, [channel = m_channel] { channel->Kill(); });
    }

    void Start() override
    {
        if (m_running)
            return;
        if (m_thread.joinable())
            m_thread.join(); // the last program ended: its thread is done
        // A new channel for each start: no unsent line, wake byte or ended mark of the last
        // program carries over.
        m_channel = std::make_shared<Channel>();
        m_done = std::make_shared<std::atomic<bool>>(false);
        // Non-blocking lets Run empty the pipe by reading until nothing is left; close-on-exec
        // keeps both ends out of the spawned program.
        if (pipe2(m_channel->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            // Reported from inside Start itself, not by a later task as the failures in Run are.
            m_events->ended(false, errno);
            return;
        }
        // Set before the program exists, so lines sent right after Start are queued; Run writes
        // them on its first pass.
        m_running = true;
        {
            std::lock_guard<std::mutex> lock(m_channel->lock);
            m_record += "start\n";
        }
        std::weak_ptr<Events> events = m_events;
        // The loop is taken here because Run is on another thread: Start has to be called on the
        // thread whose loop is to run the events.
        m_thread = std::thread(Run, m_channel, m_done, events, win::MessageLoop::Current());
    }

    bool IsRunning() const override { return m_running; }

    void Send(const brc::Command& command) override
    {
        if (!m_running)
            return;
        const std::string line = brc::FormatCommand(command);
        m_record += line + "\n";
        {
            std::lock_guard<std::mutex> lock(m_channel->lock);
            m_channel->outbox.push_back(line);
        }
        m_channel->Wake();
    }

    void Kill() override
    {
        // m_running stays true for now. Run sees the output end, reaps the process and posts the
        // ending, which clears it.
        if (m_running && m_channel)
            m_channel->Kill();
    }

    std::string SyncForTesting() override
    {
        if (m_running) {
            const std::string token = std::to_string(++m_pings);
            // Of these values only the token reaches the line: the third ping is sent as "ping 3".
            Send(brc::Command{brc::Command::Ping, 0, 0, 0, 0, 0, 100, token});
            std::unique_lock<std::mutex> lock(m_channel->lock);
            m_channel->changed.wait_for(lock, kSyncWait,
                                        [&] { return m_channel->pongs >= m_pings || m_channel->ended; });
        }
        std::string record;
        for (size_t at = 0; at < m_record.size();) {
            const size_t end = m_record.find('\n', at);
            const std::string line = m_record.substr(at, end - at);
            if (line.rfind("ping ", 0) != 0)
                record += line + "\n";
            at = end + 1;
        }
        return record;
    }

    int ProcessIdForTesting() const override { return m_running && m_channel ? m_channel->pid.load() : 0; }
    void AnswerForTesting(const std::string&) override {}
    void EndForTesting(int) override {}
    void HangForTesting() override {}

private:
    // The life of one program: folder, pipes, spawn, the loop that feeds and reads it, then the
    // reaping. Each way out passes through finish once, which also covers a program that could not
    // be started.
    static void Run(std::shared_ptr<Channel> channel, std::shared_ptr<std::atomic<bool>> done,
                    std::weak_ptr<Events> events, win::MessageLoop* loop)
    {
        // A write to a program that is gone fails here instead of ending the controller.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

        // Checked twice on purpose: closing stops new tasks once the link is going, and the weak
        // pointer stops a task that was already queued when it went.
        const auto post = [&](std::function<void(Events&)> fn) {
            {
                std::lock_guard<std::mutex> lock(channel->lock);
                if (channel->closing)
                    return;
            }
            loop->PostTask([events, fn = std::move(fn)] {
                if (auto alive = events.lock())
                    fn(*alive);
            });
        };
        // The order matters. The folder goes before the ending is posted, so a Start made in
        // answer to it does not meet this removal; done comes last, because Finishers takes it as
        // leave to join.
        const auto finish = [&](bool started, int code, const std::string& folder) {
            RemoveFolder(folder);
            {
                std::lock_guard<std::mutex> lock(channel->lock);
                channel->ended = true;
            }
            channel->changed.notify_all();
            post([started, code](Events& e) { e.ended(started, code); });
            done->store(true);
        };

        const std::string program = ProgramPath();
        const std::string folder = MakePrivateFolder();
        if (program.empty() || folder.empty()) {
            finish(false, program.empty() ? ENOENT : EACCES, folder);
            return;
        }
        int toProgram[2];
        int fromProgram[2];
        if (pipe2(toProgram, O_CLOEXEC) != 0) {
            finish(false, errno, folder);
            return;
        }
        if (pipe2(fromProgram, O_CLOEXEC) != 0) {
            // Kept first, since the close calls may change errno.
            const int error = errno;
            close(toProgram[0]);
            close(toProgram[1]);
            finish(false, error, folder);
            return;
        }
        // Has to outlive posix_spawn: envp points into these strings and must end with a null
        // pointer.
        std::vector<std::string> env = ProgramEnvironment(folder);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string name = kProgramName;
        char* argv[] = {name.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copy made by dup2 lacks the close-on-exec mark, so the program keeps its standard
        // input and output but none of the original pipe ends.
        posix_spawn_file_actions_adddup2(&actions, toProgram[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromProgram[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // The program gets the signals the controller's threads keep off.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        pid_t pid = 0;
        // posix_spawn returns the error number, which is why spawned and not errno is reported
        // below.
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // The program's ends must be closed here. With its write end still open in the controller,
        // the output would not come to an end when the program does.
        close(toProgram[0]);
        close(fromProgram[1]);
        // This end only: a program that stops reading never holds this thread.
        (void)fcntl(toProgram[1], F_SETFL, fcntl(toProgram[1], F_GETFL) | O_NONBLOCK);
        if (spawned != 0) {
            close(toProgram[1]);
            close(fromProgram[0]);
            finish(false, spawned, folder);
            return;
        }
        channel->pid = pid;

        int input = toProgram[1];
        const int output = fromProgram[0];
        // Bytes read after the last newline; the rest of that line comes with a later read.
        std::string pending;
        // Bytes taken from the outbox that the pipe has not accepted yet.
        std::string unsent;
        bool closing = false;
        std::chrono::steady_clock::time_point deadline;
        for (;;) {
            std::deque<std::string> lines;
            {
                std::lock_guard<std::mutex> lock(channel->lock);
                // Taken in one swap, so Send does not wait for the lock during a write.
                lines.swap(channel->outbox);
                closing = channel->closing;
            }
            // Happens on one pass, since input becomes -1 further down. The word goes after
            // everything queued before it.
            if (closing && input >= 0)
                lines.push_back("close");
            for (const std::string& line : lines)
                unsent += line + "\n";
            // The pipe may take a part: of 20 bytes it accepts 12, those are erased and the other
            // 8 tried again. EAGAIN leaves them for the poll to announce room.
            while (input >= 0 && !unsent.empty()) {
                const ssize_t n = write(input, unsent.data(), unsent.size());
                if (n > 0) {
                    unsent.erase(0, static_cast<size_t>(n));
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 && errno != EAGAIN)
                    unsent.clear(); // the program is gone: its output ends too
                break;
            }
            // Measured after writing, so only what the pipe refused counts. Exactly 1048576 bytes
            // still pass.
            if (unsent.size() > kMaxUnsentBytes) {
                kill(pid, SIGKILL); // it reads nothing: hung
                unsent.clear();
            }
            // Closing the input serves as a second signal: a program whose pipe had no room for
            // the close line still finds its input at an end.
            if (closing && input >= 0) {
                close(input);
                input = -1;
                deadline = std::chrono::steady_clock::now() + kCloseGrace;
            }
            int timeout = -1;
            if (closing) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                // Counts down over the passes: 1200 ms into the grace, 1800 are left. A deadline
                // just passed is raised to 0, because poll waits without limit on a negative
                // timeout.
                timeout = static_cast<int>(std::max<int64_t>(0, left.count()));
            }
            // poll skips a negative descriptor. Room to write is asked for only while bytes wait;
            // an idle pipe is writable at all times and would keep the loop spinning.
            pollfd fds[3] = {
                {output, POLLIN, 0}, {channel->wake[0], POLLIN, 0}, {unsent.empty() ? -1 : input, POLLOUT, 0}};
            const int ready = poll(fds, 3, timeout);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0 && closing) {
                kill(pid, SIGKILL); // told to close and still there
                break;
            }
            // Emptied completely, since a byte left over would make the next poll return at once.
            // Several wakes may end in one pass, which takes the whole outbox.
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (read(channel->wake[0], drain, sizeof(drain)) > 0) {}
            }
            // A hang-up may come with data still in the pipe: read gives that first and 0
            // afterwards, so the last answers are handled.
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t n = read(output, buffer, sizeof(buffer));
                if (n <= 0)
                    break; // the program ended
                pending.append(buffer, static_cast<size_t>(n));
                for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                    const std::string line = pending.substr(0, end);
                    pending.erase(0, end + 1);
                    brc::Answer answer;
                    if (!brc::ParseAnswer(line, answer))
                        continue;
                    // Counted here for SyncForTesting, whose wait may block the UI thread; the
                    // answer is posted as well.
                    if (answer.kind == brc::Answer::Pong) {
                        {
                            std::lock_guard<std::mutex> lock(channel->lock);
                            ++channel->pongs;
                        }
                        channel->changed.notify_all();
                    }
                    post([answer](Events& e) { e.answer(answer); });
                }
                if (pending.size() > 65536)
                    pending.clear(); // no line is that long
            }
        }
        // Still open when the program ended by itself; already closed when it was told to.
        if (input >= 0)
            close(input);
        close(output);
        // Nobody kills it by its number once it may be reaped (and the number taken again).
        channel->pid = 0;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 128 + 9 = 137.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        finish(true, code, folder);
    }

    std::shared_ptr<Events> m_events;
    std::shared_ptr<Channel> m_channel;
    std::shared_ptr<std::atomic<bool>> m_done;
    std::thread m_thread;
    std::string m_record;
    int m_pings = 0;
    // Used on the link's own thread, not in Run. It stays true until the ending has been handled
    // there, so for a moment it can be true with the program already gone.
    bool m_running = false;
};

// The stand-in of the headless back-end.
class RecordingHelper final : public IBrcHelper {
public:
    explicit RecordingHelper(Events events) : m_events(std::move(events)) {}

    void Start() override
    {
        if (m_running)
            return;
        m_running = true;
        m_record += "start\n";
    }
    bool IsRunning() const override { return m_running; }
    void Send(const brc::Command& command) override
    {
        if (!m_running)
            return;
        // Pings stay out of the record, so it does not depend on how often the container checks
        // for life.
        if (command.kind != brc::Command::Ping) {
            m_record += brc::FormatCommand(command) + "\n";
            return;
        }
        if (m_hung)
            return;
        // A live program answers once all before is done: after this turn of the loop.
        std::weak_ptr<bool> alive = m_alive;
        // The task holds this as a plain pointer, so it first asks m_alive whether the object
        // still exists. The token comes back unchanged in the pong.
        win::MessageLoop::Current()->PostTask([this, alive, token = command.url] {
            if (alive.lock())
                AnswerForTesting(std::string(brc::kAnswerPong) + " " + token);
        });
    }
    void Kill() override
    {
        if (!m_running)
            return;
        m_record += "kill\n";
        // Gives the same 137 as a killed real program, but calls the handler before Kill returns.
        EndForTesting(128 + SIGKILL);
    }
    std::string SyncForTesting() override { return m_record; }
    int ProcessIdForTesting() const override { return 0; }
    void AnswerForTesting(const std::string& line) override
    {
        brc::Answer answer;
        if (m_running && brc::ParseAnswer(line, answer))
            m_events.answer(answer);
    }
    void EndForTesting(int status) override
    {
        if (!m_running)
            return;
        m_running = false;
        m_hung = false;
        m_events.ended(true, status);
    }
    void HangForTesting() override { m_hung = m_running; }

private:
    Events m_events;
    std::string m_record;
    bool m_running = false;
    bool m_hung = false;
    // Held by this object alone, so the weak pointers in queued pongs expire with it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

// Starts nothing yet: the caller has to call Start before it sends.
std::unique_ptr<IBrcHelper> MakeBrcHelper(IBrcHelper::Events events)
{
    if (win::IsHeadless())
        return std::make_unique<RecordingHelper>(std::move(events));
    return std::make_unique<HelperProcess>(std::move(events));
}

// Takes effect at the next start of a program, when MakePrivateFolder reads it; one that runs
// keeps its folder.
void BrcSetDataFolder(const std::string& utf8Folder)
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_dataFolder = utf8Folder;
}
