// SPDX-License-Identifier: MIT
// The real swirl-render as a user runs it: into pipes and onto terminals, stopped by signals,
// and onto devices, a full disk and a read-only folder, each in a mount namespace of its own
// (a private /dev or tmpfs), never this machine's real /dev.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/picture_files.h"
#include "tests/skip.h"
#include "tests/temporary_folder.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kRender = SWIRL_RENDER_PATH;

struct Outcome {
    int status = -1;  // the exit status; -1 when a signal ended it
    int signal = 0;   // the signal that ended it, 0 when it exited
    std::string out, err;
};

Outcome outcomeOf(int waitStatus) {
    Outcome outcome;
    if (WIFSIGNALED(waitStatus)) {
        outcome.signal = WTERMSIG(waitStatus);
    } else {
        outcome.status = WEXITSTATUS(waitStatus);
    }
    return outcome;
}

[[noreturn]] void execute(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void readAvailable(int descriptor, std::string& into, bool& open) {
    char buffer[65536];
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count > 0) {
        into.append(buffer, static_cast<size_t>(count));
    } else if (count == 0 || errno != EINTR) {
        open = false;
    }
}

// Runs a command to its end with no input, its output and errors each into a pipe of their own.
Outcome run(const std::vector<std::string>& args) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        execute(args);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    std::string out, err;
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents != 0) readAvailable(outPipe[0], out, outOpen);
        if (fds[1].revents != 0) readAvailable(errPipe[0], err, errOpen);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    Outcome outcome = outcomeOf(waitStatus);
    outcome.out = std::move(out);
    outcome.err = std::move(err);
    return outcome;
}

// Runs a command on a pseudo-terminal of its own (its input, output and errors), to its end.
Outcome runOnTerminal(const std::vector<std::string>& args) {
    int terminal = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child < 0) return {};
    if (child == 0) execute(args);
    std::string text;
    for (bool open = true; open;) readAvailable(terminal, text, open);  // EIO once the child is gone
    close(terminal);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    Outcome outcome = outcomeOf(waitStatus);
    outcome.err = std::move(text);
    return outcome;
}

// A command left running in the background, ended by its process id if the test stops early.
struct Running {
    pid_t pid = -1;
    ~Running() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Starts a command with no input, its output and errors into `log`.
pid_t start(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        const int logged = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(nothing, STDIN_FILENO);
        dup2(logged, STDOUT_FILENO);
        dup2(logged, STDERR_FILENO);
        execute(args);
    }
    return child;
}

bool canMakeMountNamespaces() { return run({"unshare", "--mount", "true"}).status == 0; }

// A shell script with the program as $1 and the test's folder as $2, run in that folder.
Outcome inShell(const std::string& script, const fs::path& folder) {
    return run({"sh", "-uc", "cd \"$2\" || exit 90\n" + script, "sh", kRender, folder.string()});
}

// Whether a signal sent to the process still waits to be handled, as /proc tells (a process
// that has ended handles none).
bool signalPending(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const uint64_t bit = uint64_t{1} << (signal - 1);
    for (std::string line; std::getline(status, line);)
        if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) {
            return false;
        } else if ((line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) && (std::stoull(line.substr(7), nullptr, 16) & bit) != 0)
            return true;
    return false;
}

// Waits for the program to end and tells how.
Outcome waitFor(Running& running) {
    int waitStatus = 0;
    waitpid(running.pid, &waitStatus, 0);
    running.pid = -1;
    return outcomeOf(waitStatus);
}

// A shell script in a mount namespace of its own, with the program as $1 and the test's
// folder as $2: what it mounts is gone when it ends.
Outcome inMountNamespace(const std::string& script, const fs::path& folder) {
    return run({"unshare", "--mount", "--propagation", "private", "sh", "-uc", script, "sh", kRender, folder.string()});
}

class RenderCommandTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        folder = uniqueTemporaryFolder(std::string("swirl-render-command-test-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        fs::remove_all(folder);
        fs::remove(log());
    }

    fs::path log() const { return folder.string() + ".log"; }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    std::vector<std::string> namesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Waits until the program has its temporary file open (it opens it before any steps).
    bool temporaryFileAppears() const {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!hasTemporaryFile() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
        return hasTemporaryFile();
    }
    bool hasTemporaryFile() const {
        for (const std::string& name : namesLeft())
            if (name[0] == '.') return true;
        return false;
    }
};

// The cases that mount: they need mount namespaces of their own (root, as in CI).
class RenderInMountNamespaceTest : public RenderCommandTest {
protected:
    void SetUp() override {
        RenderCommandTest::SetUp();
        SWIRL_SKIP_UNLESS(canMakeMountNamespaces(), "cannot make a mount namespace here (it needs root, as in CI)");
    }
};

// --- Pipes and terminals -----------------------------------------------------------------------

TEST_F(RenderCommandTest, DashWritesThePictureIntoAPipe) {
    const Outcome png = run({kRender, "--steps", "900", "-o", "-"});
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.err, "");
    const Picture picture = decodePng(std::vector<uint8_t>(png.out.begin(), png.out.end()));
    EXPECT_EQ(picture.pixels, pixelsOf(pageAfter(900)));
    EXPECT_EQ(picture.palette, paletteOf(pageAfter(900)));

    const Outcome gif = run({kRender, "--every", "300", "--count", "3", "--gif", "-"});
    ASSERT_EQ(gif.status, 0) << gif.err;
    { std::ofstream(at("piped.gif"), std::ios::binary) << gif.out; }
    const Animation animation = readGif(at("piped.gif"));
    ASSERT_EQ(animation.frames.size(), 3u);
    EXPECT_EQ(animation.frames[2].picture.pixels, pixelsOf(pageAfter(900)));
}

TEST_F(RenderCommandTest, NoPictureOntoATerminal) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{kRender, "--steps", "9", "-o", "-"},
                                                 std::vector<std::string>{kRender, "--steps", "9", "--gif", "-"}}) {
        const Outcome outcome = runOnTerminal(args);
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        EXPECT_NE(outcome.err.find("swirl-render: will not write a picture to the terminal on standard output"), std::string::npos)
            << outcome.err;
        EXPECT_EQ(outcome.err.find("PNG"), std::string::npos);
        EXPECT_EQ(outcome.err.find("GIF"), std::string::npos);
    }
}

// The steps of about 1.5 s of work in this build (sanitizers make it many times slower).
std::string stepsForASecondAndAHalf(const fs::path& picture) {
    const int64_t trial = 2'000'000;
    const auto started = std::chrono::steady_clock::now();
    run({kRender, "--steps", std::to_string(trial), "-o", picture.string()});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return std::to_string(std::max(trial, static_cast<int64_t>(static_cast<double>(trial) * 1.5 / seconds)));
}

// The line shows after half a second, then at most ten times a second.
TEST_F(RenderCommandTest, ProgressShowsOnATerminalOnly) {
    std::string steps = stepsForASecondAndAHalf(at("p.png"));
    std::vector<std::string> longRun;
    Outcome shown;
    double seconds = 0;
    // The trial misjudges the work when the machine's load changes meanwhile: a run over in
    // less than a second may rightly show no line, so it is made again, four times as long.
    for (int attempt = 0; attempt < 4 && seconds < 1.0; ++attempt) {
        if (attempt > 0) steps = std::to_string(std::stoll(steps) * 4);
        longRun = {kRender, "--steps", steps, "-o", at("p.png")};
        const auto started = std::chrono::steady_clock::now();
        shown = runOnTerminal(longRun);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    ASSERT_EQ(shown.status, 0) << shown.err;
    const std::string erase = "\r\x1b[K";
    ASSERT_GE(shown.err.size(), erase.size()) << shown.err;
    EXPECT_EQ(shown.err.substr(shown.err.size() - erase.size()), erase) << "the line is erased at the end";
    const size_t lastLine = shown.err.rfind(erase, shown.err.size() - erase.size() - 1);
    ASSERT_NE(lastLine, std::string::npos) << shown.err;
    const std::string line = shown.err.substr(lastLine + erase.size(), shown.err.size() - erase.size() - lastLine - erase.size());
    // Steps in the unit that fits this build's speed: k or M.
    for (const char* part : {"] ", "% ", " of ", " steps  ", "/s  ", " left"}) EXPECT_NE(line.find(part), std::string::npos) << line;
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(shown.err.find('\n'), std::string::npos) << shown.err;
    size_t redraws = 0;
    for (size_t at = shown.err.find(erase); at != std::string::npos; at = shown.err.find(erase, at + 1)) ++redraws;
    EXPECT_LE(static_cast<double>(redraws), 2 + 10 * seconds) << "at most ten lines a second, and the erasing";

    // With --every, the frames are counted.
    const std::string every = std::to_string(std::stoll(steps) / 10);
    const Outcome frames = runOnTerminal({kRender, "--every", every, "--count", "10", "-o", at("f.gif")});
    ASSERT_EQ(frames.status, 0) << frames.err;
    const size_t frameLine = frames.err.rfind(erase, frames.err.size() - erase.size() - 1);
    ASSERT_NE(frameLine, std::string::npos) << frames.err;
    const std::string counted = frames.err.substr(frameLine + erase.size(), frames.err.size() - erase.size() - frameLine - erase.size());
    for (const char* part : {"] ", "% ", "frame ", " of 10  ", " steps/s  ", " left"}) EXPECT_NE(counted.find(part), std::string::npos) << counted;
    EXPECT_LE(counted.size(), 80u) << counted;

    const Outcome quiet = runOnTerminal({kRender, "--quiet", "--steps", steps, "-o", at("p.png")});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");

    const Outcome piped = run(longRun);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
}

// --- Stop signals -----------------------------------------------------------------------------

TEST_F(RenderCommandTest, StopSignalsRemoveThePictureBeingWrittenAndKeepTheFinishedOnes) {
    const std::pair<int, int> cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& [signal, status] : cases) {
        // The second picture is minutes of work away; its temporary file is open meanwhile.
        Running running{start({kRender, "--steps", "100", "--every", "4000000000", "--count", "2", "-o", at("f-%d.png")}, log())};
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!(fs::exists(at("f-1.png")) && hasTemporaryFile()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(fs::exists(at("f-1.png")) && hasTemporaryFile()) << "signal " << signal;
        kill(running.pid, signal);
        int waitStatus = 0;
        waitpid(running.pid, &waitStatus, 0);
        running.pid = -1;
        const Outcome outcome = outcomeOf(waitStatus);
        EXPECT_EQ(outcome.signal, 0) << "signal " << signal;
        EXPECT_EQ(outcome.status, status) << "signal " << signal;
        EXPECT_EQ(namesLeft(), std::vector<std::string>{"f-1.png"}) << "signal " << signal;
        EXPECT_EQ(readPng(at("f-1.png")).pixels, pixelsOf(pageAfter(100)));
        fs::remove(at("f-1.png"));
    }
}

TEST_F(RenderCommandTest, StoppedAnimationLeavesNoFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        Running running{start({kRender, "--every", "100", "--count", "50000000", "--gif", at("a.gif")}, log())};
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!hasTemporaryFile() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(200ms);  // a few frames in
        kill(running.pid, signal);
        int waitStatus = 0;
        waitpid(running.pid, &waitStatus, 0);
        running.pid = -1;
        // The stop is noted and the run ends by itself, with the shell's status for that signal.
        const Outcome outcome = outcomeOf(waitStatus);
        EXPECT_EQ(outcome.signal, 0) << "signal " << signal;
        EXPECT_EQ(outcome.status, 128 + signal) << "signal " << signal;
        EXPECT_TRUE(namesLeft().empty()) << "signal " << signal;
    }
}

// timeout(1) sends its signal to the program and then to its group; a closed terminal's shell
// sends SIGHUP again: the second signal ends the run at once, and still takes the file with it.
// (On a loaded machine the first may have ended the run, by its own exit, before the second came:
// that is the status 128 + N of a noted stop, never a death by another signal or another status.)
TEST_F(RenderCommandTest, SecondStopSignalStillRemovesTheFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const char* name : {"a.png", "a.gif"}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
            Running running{start({kRender, "--cycles", "9382499223687", "-o", at(name)}, log())};
            ASSERT_TRUE(temporaryFileAppears()) << name;
            kill(running.pid, signal);
            // Two signals sent at once are one; the second comes once the first was handled.
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (signalPending(running.pid, signal) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            kill(running.pid, signal);
            const Outcome outcome = waitFor(running);
            const bool endedBySecond = outcome.signal == signal;
            const bool endedByFirst = outcome.signal == 0 && outcome.status == 128 + signal;
            EXPECT_TRUE(endedBySecond || endedByFirst)
                << "signal " << signal << ", " << name << ": ended by signal " << outcome.signal << ", status " << outcome.status;
            EXPECT_EQ(namesLeft(), std::vector<std::string>{}) << "signal " << signal << ", " << name;
        }
    }
}

// Every signal whose default action ends a program: the file goes, and the caller still sees the
// signal that ended it.
TEST_F(RenderCommandTest, EverySignalThatEndsTheProgramRemovesTheFile) {
    for (const int signal : {SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGABRT, SIGRTMIN, SIGRTMAX}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        Running running{start({kRender, "--every", "1000", "--count", "1000000000", "--gif", at("a.gif")}, log())};
        ASSERT_TRUE(temporaryFileAppears()) << "signal " << signal;
        kill(running.pid, signal);
        const Outcome outcome = waitFor(running);
        EXPECT_EQ(outcome.signal, signal) << "signal " << signal;
        EXPECT_EQ(namesLeft(), std::vector<std::string>{}) << "signal " << signal;
    }
}

// What SIGKILL leaves says whose it is.
TEST_F(RenderCommandTest, KilledRunLeavesAFileThatSaysItIsSwirlRenders) {
    Running running{start({kRender, "--cycles", "9382499223687", "-o", at("a.png")}, log())};
    ASSERT_TRUE(temporaryFileAppears());
    kill(running.pid, SIGKILL);
    waitFor(running);
    const std::vector<std::string> names = namesLeft();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind(".swirl-render-", 0), 0u) << names[0];
    EXPECT_EQ(names[0].size(), std::string(".swirl-render-XXXXXX").size()) << names[0];
}

// --- Command lines as scripts and shells give them ---------------------------------------------

TEST_F(RenderCommandTest, CommandLinesAsScriptsGiveThem) {
    struct Case {
        const char* what;
        std::string script;  // $1 the program, run in an empty folder
        std::string out, err;
    };
    const std::string usage = std::string("Usage: swirl-render [--steps N | --cycles K] [--every M --count C] [--scale S] ") +
                              "[--delay MS] [--quiet] (-o FILE.png | -o FILE.gif | --gif FILE); --help says more\n";
    const std::string name248 = std::string(244, 'n') + ".png", name255 = std::string(251, 'n') + ".png";
    const Case cases[] = {
        {"an empty value after = is bad usage, not a cue to take the next argument",
         R"("$1" --steps 5 --output= --quiet; echo $?; "$1" --steps 5 --gif= a.gif; echo $?; ls -A)", "2\n2\n",
         "swirl-render: the output name is empty (--output=)\n" + usage + "swirl-render: the output name is empty (--gif=)\n" + usage},
        {"a name ending in .gif gives a GIF; another picture format's is bad usage",
         R"("$1" --steps 50 -o a.gif; echo $?; "$1" --every 50 --count 2 -o B.GIF; echo $?; "$1" --steps 50 -o c.jpg; echo $?
            head -c 6 a.gif; echo; head -c 6 B.GIF; echo; ls -A)",
         "0\n0\n2\nGIF89a\nGIF89a\nB.GIF\na.gif\n",
         "swirl-render: c.jpg: swirl-render does not write .jpg pictures; it writes PNG (.png) and GIF (.gif)\n" + usage},
        {"names of 248 to 255 bytes are written; a longer one is refused by name",
         "\"$1\" --steps 50 -o " + name248 + "; echo $?; \"$1\" --steps 50 -o " + name255 + "; echo $?; \"$1\" --steps 50 -o n" +
             name255 + "; echo $?; ls -A | awk '{ print length($0) }'",
         "0\n0\n1\n248\n255\n", "swirl-render: cannot write n" + name255 + ": File name too long\n"},
        {"a write past ulimit -f is a failure that removes the file",
         R"((ulimit -f 8; "$1" --steps 100000 --scale 8 -o a.png; echo $?; "$1" --every 100 --count 100 --scale 4 -o a.gif; echo $?)
            ls -A)",
         "1\n1\n", "swirl-render: cannot write a.png: File too large\nswirl-render: cannot write a.gif: File too large\n"},
        {"/proc/self/fd/N is the descriptor: appended to, never replaced",
         R"("$1" --steps 50 -o - > one.png; echo earlier > log.txt
            "$1" --steps 50 -o /proc/self/fd/1 >> log.txt; echo $?
            exec 3>> log.txt; "$1" --steps 50 -o /proc/self/fd/3; echo $?; "$1" --steps 50 -o /proc/thread-self/fd/3; echo $?
            head -n 1 log.txt; tail -c +9 log.txt > rest; cat one.png one.png one.png | cmp - rest && echo same
            exec 7>&-; "$1" --steps 50 -o /proc/self/fd/7; echo $?; ls -A)",
         "0\n0\n0\nearlier\nsame\n1\nlog.txt\none.png\nrest\n", "swirl-render: cannot write /proc/self/fd/7: Bad file descriptor\n"},
        {"every frame's name is checked before the first frame is written: a folder",
         R"(mkdir f-3.png; "$1" --every 100 --count 4 -o f-%d.png; echo $?; ls -A)", "2\nf-3.png\n",
         "swirl-render: f-3.png is a directory: name a file to write, such as f-3.png/picture.png\n" + usage},
        {"every frame's name is checked before the first frame is written: a missing folder",
         R"(mkdir d1; "$1" --every 100 --count 2 -o d%d/f.png; echo $?; ls -A . d1)", "1\n.:\nd1\n\nd1:\n",
         "swirl-render: cannot write d2/f.png: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const Outcome outcome = inShell(c.script, folder);
        EXPECT_EQ(outcome.status, 0) << c.what;
        EXPECT_EQ(outcome.out, c.out) << c.what;
        EXPECT_EQ(outcome.err, c.err) << c.what;
    }
}

// --- Devices, a full disk, a read-only folder (each in a mount namespace of its own) -------------

// A /dev of the test's own, on a tmpfs, with the names of the program's own descriptors in it.
constexpr std::string_view kPrivateDev = R"(
        mount -t tmpfs -o size=1m,mode=755 swirl-test-dev /dev || exit 90
        ln -s /proc/self/fd /dev/fd && ln -s /proc/self/fd/1 /dev/stdout)";

TEST_F(RenderInMountNamespaceTest, DevicesAreWrittenThroughAndNeverReplaced) {
    const Outcome outcome = inMountNamespace(std::string(kPrivateDev) + R"(
        for node in null:3 zero:5 random:8 urandom:9 full:7; do mknod -m 666 /dev/${node%:*} c 1 ${node#*:}; done
        "$1" --steps 500 -o /dev/null; echo "null: $?"
        "$1" --every 100 --count 5 --gif /dev/null; echo "null gif: $?"
        "$1" --steps 500 -o /dev/full; echo "full: $?"
        "$1" --steps 500 -o /dev/stdout | cat > "$2/piped.png"; echo "stdout: $?"
        stat -c '%n %F' /dev/null /dev/full /dev/stdout
        ls -A /dev | tr '\n' ' '; echo
    )", folder);
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out,
              "null: 0\nnull gif: 0\nfull: 1\nstdout: 0\n"
              "/dev/null character special file\n/dev/full character special file\n/dev/stdout symbolic link\n"
              "fd full null random stdout urandom zero \n");
    EXPECT_EQ(outcome.err, "swirl-render: cannot write /dev/full: No space left on device\n");
    EXPECT_EQ(readPng(at("piped.png")).pixels, pixelsOf(pageAfter(500)));
}

// /dev/stdout and /dev/fd/N name the descriptors the program was started with.
TEST_F(RenderInMountNamespaceTest, OpenDescriptorsByNameAreAppendedToNeverReplaced) {
    const Outcome outcome = inMountNamespace(std::string(kPrivateDev) + R"(
        cd "$2" && "$1" --steps 50 -o - > one.png && echo earlier > log.txt
        "$1" --steps 50 -o /dev/stdout >> log.txt; echo "stdout: $?"
        exec 3>> log.txt; "$1" --steps 50 -o /dev/fd/3; echo "fd 3: $?"
        head -n 1 log.txt; tail -c +9 log.txt > rest; cat one.png one.png | cmp - rest && echo same
        ls -A | tr '\n' ' '; echo
    )", folder);
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out, "stdout: 0\nfd 3: 0\nearlier\nsame\nlog.txt one.png rest \n");
    EXPECT_EQ(outcome.err, "");
}

// Another user's file in a sticky folder such as /tmp cannot be renamed over, and a folder of
// root's takes no new file: a file the user may write is then written in place, as a shell
// redirection would. A file the user could not write is refused before any
// work; root replacing a user's file leaves it theirs.
TEST_F(RenderInMountNamespaceTest, OtherUsersFilesAndReadOnlyFiles) {
    SWIRL_SKIP_UNLESS(geteuid() == 0, "needs root, to give files to other users and run as one");
    fs::create_directories(folder / "tmp");
    const Outcome outcome = inMountNamespace(R"(
        mount -t tmpfs -o size=256m,mode=1777 swirl-test-sticky "$2/tmp" || exit 90
        cd "$2/tmp" && mkdir -m 755 bin && cp "$1" bin/swirl-render && "$1" --steps 50 -o - > bin/one.png || exit 91
        # The other user may not reach the source tree: a sanitized build's suppressions go along.
        case "${LSAN_OPTIONS:-}" in suppressions=*)
            supp=${LSAN_OPTIONS#suppressions=}; cp "${supp%%:*}" bin/lsan.supp || exit 92
            LSAN_OPTIONS="suppressions=$PWD/bin/lsan.supp:${LSAN_OPTIONS#*:}"; export LSAN_OPTIONS;;
        esac
        echo old > theirs.png && chown 65534:65534 theirs.png && chmod 666 theirs.png
        echo old > readonly.png && chown 1000:1000 readonly.png && chmod 444 readonly.png
        echo old > kept.png && chown 65534:65534 kept.png && chmod 640 kept.png
        mkdir -m 755 locked && echo old > locked/open.png && chmod 666 locked/open.png
        as_user="setpriv --reuid=1000 --regid=1000 --clear-groups"
        $as_user bin/swirl-render --steps 50 -o theirs.png; echo "theirs: $?"
        $as_user bin/swirl-render --steps 50 -o locked/open.png; echo "in a folder of root's: $?"
        timeout 20 $as_user bin/swirl-render --cycles 9382499223687 -o readonly.png; echo "read-only: $?"
        "$1" --steps 50 -o kept.png; echo "root: $?"
        cmp theirs.png bin/one.png && cmp kept.png bin/one.png && cmp locked/open.png bin/one.png && echo same; cat readonly.png
        stat -c '%n %u:%g %a' theirs.png readonly.png kept.png locked/open.png
        ls -A . locked | tr '\n' ' '; echo
    )", folder);
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out,
              "theirs: 0\nin a folder of root's: 0\nread-only: 1\nroot: 0\nsame\nold\n"
              "theirs.png 65534:65534 666\nreadonly.png 1000:1000 444\nkept.png 65534:65534 640\nlocked/open.png 0:0 666\n"
              ".: bin kept.png locked readonly.png theirs.png  locked: open.png \n");
    EXPECT_EQ(outcome.err, "swirl-render: cannot write readonly.png: Permission denied\n");
}

TEST_F(RenderInMountNamespaceTest, FullDiskIsAFailureThatLeavesNoFile) {
    fs::create_directories(folder / "disk");
    const Outcome outcome = inMountNamespace(R"(
        mount -t tmpfs -o size=32k swirl-test-full "$2/disk" || exit 90
        "$1" --steps 200000 --scale 8 -o "$2/disk/p.png"; echo "png: $?"
        "$1" --every 20000 --count 10 --scale 4 --gif "$2/disk/a.gif"; echo "gif: $?"
        ls -A "$2/disk"; echo "end"
    )", folder);
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out, "png: 1\ngif: 1\nend\n");
    EXPECT_EQ(outcome.err, "swirl-render: cannot write " + at("disk/p.png") + ": No space left on device\n" +
                               "swirl-render: cannot write " + at("disk/a.gif") + ": No space left on device\n");
}

TEST_F(RenderInMountNamespaceTest, ReadOnlyFolderIsAFailureEvenForRoot) {
    fs::create_directories(folder / "ro");
    { std::ofstream(folder / "ro" / "old.png") << "old"; }
    const Outcome outcome = inMountNamespace(R"(
        mount --bind -o ro "$2/ro" "$2/ro" || exit 90
        "$1" --steps 5 -o "$2/ro/new.png"; echo "new: $?"
        "$1" --steps 5 -o "$2/ro/old.png"; echo "old: $?"
    )", folder);
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out, "new: 1\nold: 1\n");
    EXPECT_EQ(outcome.err, "swirl-render: cannot write " + at("ro/new.png") + ": Read-only file system\n" +
                               "swirl-render: cannot write " + at("ro/old.png") + ": Read-only file system\n");
    EXPECT_EQ(fileBytes(folder / "ro" / "old.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace swirl
