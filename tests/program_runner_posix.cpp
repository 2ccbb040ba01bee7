// The program runner on POSIX: fork and exec, the standard streams pipes served by poll.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "program_runner.h"
#include "temp_dir.h"

namespace karvex::testing {
namespace {

// What the host counted of a finished but not yet reaped child's reads.
long long BytesReadBy(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    // The file holds pairs such as "rchar: 5120", read as a key and a number. Where it does not
    // exist the loop is never entered and the result is -1.
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

}  // namespace

ProgramResult RunKarvex(const std::string& input, const std::string& workDir,
                        const std::vector<std::string>& args,
                        const std::vector<std::string>& environment,
                        std::chrono::milliseconds timeLimit, const std::string& binary) {
    // Held until the function returns, so that the directory outlasts the program running in it.
    std::unique_ptr<TempDir> scratch;
    if (workDir.empty())
        scratch = std::make_unique<TempDir>();
    const std::string runDir = workDir.empty() ? scratch->path : workDir;
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // The copies at 0, 1 and 2 stay open. If the child kept its own write end of the input
        // pipe, it would never see the end of its input.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            close(fd);
        }
        // 126 tells a working directory that cannot be entered from 127, a program that cannot be
        // started. _exit leaves out the exit handlers and buffered output inherited from the test
        // process.
        if (chdir(runDir.c_str()) != 0)
            _exit(126);
        // putenv keeps the pointer it is given, so these strings must live until execv.
        std::vector<std::string> settings = environment;
        for (std::string& setting : settings)
            putenv(setting.data());
        // execv wants writable strings and a null pointer at the end. The vectors own the text
        // that argv points to.
        std::vector<char*> argv;
        std::string program = binary;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end of the output pipes, reading them would never reach the
    // end.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // Feed input and drain output together so that neither side blocks the other.
    ProgramResult result;
    std::size_t written = 0;
    // With a blocking write, a large input could stall here while the program waits for its full
    // output pipe to be drained.
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    // A program that ends without reading its input would otherwise kill the test process. Now
    // write fails and the input is closed below.
    signal(SIGPIPE, SIG_IGN);
    bool inOpen = true, outOpen = true, errOpen = true;
    if (input.empty()) {
        close(inPipe[1]);
        inOpen = false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    // Ends when both outputs are closed, even if some input was never taken.
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd fds[3];
        int count = 0;
        int outIndex = -1, errIndex = -1, inIndex = -1;
        if (outOpen) {
            fds[count] = {outPipe[0], POLLIN, 0};
            outIndex = count++;
        }
        if (errOpen) {
            fds[count] = {errPipe[0], POLLIN, 0};
            errIndex = count++;
        }
        if (inOpen) {
            fds[count] = {inPipe[1], POLLOUT, 0};
            inIndex = count++;
        }
        // The wait is the time left to the fixed deadline, so steady output cannot prolong a run.
        // A timeout or an interrupting signal goes back to the check above.
        const int ready = poll(fds, static_cast<nfds_t>(count), static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buffer[4096];
        // A hangup counts too: read then returns what is left in the pipe and, after that, 0.
        if (outIndex >= 0 && fds[outIndex].revents) {
            const ssize_t n = read(outPipe[0], buffer, sizeof buffer);
            if (n <= 0) {
                outOpen = false;
            } else {
                result.out.append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (errIndex >= 0 && fds[errIndex].revents) {
            const ssize_t n = read(errPipe[0], buffer, sizeof buffer);
            if (n <= 0) {
                errOpen = false;
            } else {
                result.err.append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (inIndex >= 0 && fds[inIndex].revents) {
            const ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) {
                close(inPipe[1]);
                inOpen = false;
            }
        }
    }
    if (inOpen)
        close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    // After a failed poll the program may still be running, and the waits below would block on it.
    if (result.timedOut || outOpen || errOpen)
        kill(pid, SIGKILL);
    // The child is waited for without being reaped first, so that its counts can be read.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0)
        result.bytesRead = BytesReadBy(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit with 2 gives 2, and a kill by SIGKILL, number 9, gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace karvex::testing
