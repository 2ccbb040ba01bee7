// Checks that need an unprivileged user: what the program does when the host refuses it access.
// As root they run in a child process that has become "nobody"; as any other user in the test
// process itself. A check reports by text: empty when every expectation held, else what did
// not, so that a failure names the expectation.
//
// Run as root, the child must reach what it works on, wherever the clone and TMPDIR lie (both
// may sit in folders only root may enter): an UnprivilegedArea is a scratch folder in a place
// that nobody can reach, with a copy of the program in it. When no such place exists, or there
// is no user nobody, the checks cannot run and say why, for the test to skip.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "program_runner.h"

namespace karvex::testing {

// Starts check in a child process that has become nobody and gives back the text it returns;
// nullopt when the child could not become nobody or did not end normally.
inline std::optional<std::string> RunAsNobody(const std::function<std::string()>& check) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr)
        return std::nullopt;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int report[2];
    if (pipe(report) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(125);
        // The child is a copy of the test process: it must end here whatever the check does.
        std::string text;
        try {
            text = check();
        } catch (const std::exception& e) {
            text = std::string("the check failed with an exception: ") + e.what();
        } catch (...) {
            text = "the check failed with an exception";
        }
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(report[1], text.data() + done, text.size() - done);
            if (n <= 0)
                _exit(124);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; pid > 0 && (n = read(report[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(report[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// Runs check as the unprivileged user: in a child as nobody when the tests run as root, else
// here. Gives its text, or a text saying that it could not run.
inline std::string RunUnprivileged(const std::function<std::string()>& check) {
    if (geteuid() != 0)
        return check();
    const std::optional<std::string> text = RunAsNobody(check);
    return text ? *text : "the check could not run as the user nobody";
}

// Why unprivileged checks cannot run on this host at all; empty when they can.
inline std::string UnprivilegedSkipReason() {
    if (geteuid() == 0 && getpwnam("nobody") == nullptr)
        return "running as root and there is no user nobody to run the check as";
    return "";
}

// A scratch folder that the unprivileged user can reach, holding a copy of the program; it is
// removed with all it holds.
struct UnprivilegedArea {
    std::string path;        // the folder; empty when none could be made
    std::string binary;      // the program to run: the copy in the folder, or the built one
    std::string skipReason;  // why the checks cannot run; empty when they can

    UnprivilegedArea() {
        skipReason = UnprivilegedSkipReason();
        if (!skipReason.empty())
            return;
        if (geteuid() != 0) {
            // The user the tests run as is the unprivileged one: its own scratch folder will do.
            Make(std::filesystem::temp_directory_path().string());
            binary = KARVEX_BINARY;
            if (path.empty())
                skipReason = "no scratch folder could be made";
            return;
        }
        std::vector<std::string> tried;
        for (const std::string& base :
             {std::filesystem::temp_directory_path().string(), std::string("/tmp"),
              std::string("/var/tmp"), std::string("/dev/shm")}) {
            tried.push_back(base);
            if (Make(base) && CopyProgram() && NobodyCanUse())
                return;
            Remove();
        }
        skipReason = "no folder that the user nobody can reach and run the program from among";
        for (const std::string& base : tried)
            skipReason += " " + base;
    }
    UnprivilegedArea(const UnprivilegedArea&) = delete;
    UnprivilegedArea& operator=(const UnprivilegedArea&) = delete;
    ~UnprivilegedArea() { Remove(); }

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    // A folder below the area that the unprivileged user may change: the fixture of a check.
    std::string Folder(const std::string& name) const {
        const std::string folder = *this / name;
        std::filesystem::create_directories(folder);
        chmod(folder.c_str(), 0777);
        return folder;
    }

private:
    bool Make(const std::string& base) {
        std::string pattern = base + "/karvex-nobody-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        path = pattern;
        return chmod(path.c_str(), 0755) == 0;
    }

    bool CopyProgram() {
        binary = *this / "karvex";
        std::error_code error;
        std::filesystem::copy_file(KARVEX_BINARY, binary, error);
        return !error && chmod(binary.c_str(), 0755) == 0;
    }

    // Whether nobody can enter the folder and start the program's copy from it.
    bool NobodyCanUse() const {
        const std::string folder = path;
        const std::string program = binary;
        const std::optional<std::string> text = RunAsNobody([&folder, &program] {
            if (chdir(folder.c_str()) != 0)
                return std::string("enter");
            return std::string(access(program.c_str(), X_OK) == 0 ? "" : "run");
        });
        return text && text->empty();
    }

    void Remove() {
        if (path.empty())
            return;
        std::error_code ignored;
        // Permissions a check took away must not keep its files from going.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                chmod(it->path().c_str(), 0755);
        }
        std::filesystem::remove_all(path, ignored);
        path.clear();
    }
};

// Adds "what: got X, expected Y" to report when got differs from expected.
template <typename T>
void ExpectInReport(std::string& report, const std::string& what, const T& got, const T& expected) {
    if (got == expected)
        return;
    report += what + ": got ";
    if constexpr (std::is_convertible_v<T, std::string>) {
        // Appended piece by piece: g++ 12 takes a string literal plus a temporary string for
        // an overlapping copy (-Wrestrict) once it is inlined at -O3.
        report += '"';
        report += std::string(got);
        report += "\", expected \"";
        report += std::string(expected);
        report += "\"\n";
    } else {
        report += std::to_string(got) + ", expected " + std::to_string(expected) + "\n";
    }
}

// Adds what to report when a condition that should hold does not.
inline void ExpectTrueInReport(std::string& report, const std::string& what, bool holds) {
    if (!holds)
        report += "not so: " + what + "\n";
}

// Runs the program as the unprivileged user in workDir (a folder of an UnprivilegedArea).
inline ProgramResult RunKarvexUnprivileged(const UnprivilegedArea& area, const std::string& input,
                                           const std::string& workDir,
                                           const std::vector<std::string>& args = {}) {
    ProgramResult result;
    if (geteuid() != 0)
        return RunKarvex(input, workDir, args, {}, RunTimeLimit, area.binary);
    // The child sends back the exit code, then the lengths and bytes of both streams.
    const std::string binary = area.binary;
    const std::optional<std::string> text = RunAsNobody([&] {
        const ProgramResult child = RunKarvex(input, workDir, args, {}, RunTimeLimit, binary);
        return std::to_string(child.exitCode) + " " + std::to_string(child.out.size()) + " " +
               std::to_string(child.err.size()) + "\n" + child.out + child.err;
    });
    if (!text)
        return result;
    const std::size_t lineEnd = text->find('\n');
    int exitCode = -1;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    if (lineEnd == std::string::npos ||
        std::sscanf(text->c_str(), "%d %zu %zu", &exitCode, &outSize, &errSize) != 3 ||
        text->size() != lineEnd + 1 + outSize + errSize)
        return result;
    result.exitCode = exitCode;
    result.out = text->substr(lineEnd + 1, outSize);
    result.err = text->substr(lineEnd + 1 + outSize);
    return result;
}

}  // namespace karvex::testing
