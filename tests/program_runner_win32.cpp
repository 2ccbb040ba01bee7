// The program runner on Windows: the program started with CreateProcessW, its standard
// streams pipes, fed and drained by threads of their own.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"
#include "temp_dir.h"

namespace karvex::testing {
namespace {

// Starts the program with its three standard streams redirected to pipes and returns what it
// wrote, its exit code and its read count. UTF-8 strings become UTF-16, the arguments are joined
// into one quoted command line, and the settings are merged into a copy of the environment. One
// thread feeds the input and two drain the outputs while the caller waits for the process. This
// side must close its copies of the program's pipe ends before the draining starts, and join the
// threads before the result is returned.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    // The first call only measures. The length is passed explicitly, so no terminator is counted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

// One argument quoted so that the C runtime of the program takes it apart again as it stands.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
    // An empty argument has to be written as "" or it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t ch : argument) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote. There each is doubled and one more escapes
        // the quote, so a\"b becomes a\\\"b. Before other characters they stay as they are.
        line.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += ch;
    }
    // Backslashes at the end come before the closing quote and are doubled, or the last one would
    // escape it.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The process's environment with the settings added (a setting replaces one of its name).
std::wstring EnvironmentWith(const std::vector<std::string>& settings) {
    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        // The block is a row of zero-ended strings, closed by an empty one.
        for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1)
            entries.emplace_back(entry);
        FreeEnvironmentStringsW(block);
    }
    for (const std::string& setting : settings) {
        const std::wstring wide = Wide(setting);
        // The name keeps its "=", so a setting for PATH does not remove PATHEXT. Case is ignored
        // in the comparison, as Windows does for variable names.
        const std::wstring name = wide.substr(0, wide.find(L'=') + 1);
        std::erase_if(entries, [&name](const std::wstring& entry) {
            return CompareStringOrdinal(
                       entry.c_str(), static_cast<int>(std::min(entry.size(), name.size())),
                       name.c_str(), static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
        });
        entries.push_back(wide);
    }
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    // The extra zero marks the end of the block.
    block += L'\0';
    return block;
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// A pipe whose end for the program is inherited, the other not.
bool MakePipe(Pipe& pipe, bool programReads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0))
        return false;
    // If the program inherited this side's write end of its input, it would never see that input
    // end.
    SetHandleInformation(programReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

void Drain(HANDLE from, std::string& into) {
    char buffer[4096];
    DWORD got = 0;
    // The read fails once the last write end is closed, which ends the loop.
    while (::ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into.append(buffer, got);
}

}  // namespace

ProgramResult RunKarvex(const std::string& input, const std::string& workDir,
                        const std::vector<std::string>& args,
                        const std::vector<std::string>& environment,
                        std::chrono::milliseconds timeLimit, const std::string& binary) {
    std::unique_ptr<TempDir> scratch;
    if (workDir.empty())
        scratch = std::make_unique<TempDir>();
    const std::string runDir = workDir.empty() ? scratch->path : workDir;
    Pipe in, out, err;
    if (!MakePipe(in, true) || !MakePipe(out, false) || !MakePipe(err, false))
        return {};
    std::wstring line;
    AppendQuoted(line, Wide(binary));
    for (const std::string& arg : args) {
        line += L' ';
        AppendQuoted(line, Wide(arg));
    }
    std::wstring settings = EnvironmentWith(environment);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process{};
    const std::wstring directory = Wide(runDir);
    // The program is taken from the first part of the line, which is why its path is quoted too.
    // CreateProcessW may write into that buffer, so it cannot be const.
    const BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       settings.data(), directory.c_str(), &startup, &process);
    // An open write end here would keep the draining threads waiting after the program has ended.
    CloseHandle(in.read);
    CloseHandle(out.write);
    CloseHandle(err.write);
    ProgramResult result;
    if (!started) {
        CloseHandle(in.write);
        CloseHandle(out.read);
        CloseHandle(err.read);
        return result;
    }
    CloseHandle(process.hThread);
    // A thread of its own, so that a program that fills its output before reading its input cannot
    // block the run. Closing the pipe afterwards is what ends the input, at once when it is empty.
    std::thread feeder([&in, &input] {
        std::size_t written = 0;
        while (written < input.size()) {
            DWORD put = 0;
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(input.size() - written, 65536));
            if (!::WriteFile(in.write, input.data() + written, chunk, &put, nullptr))
                break;
            written += put;
        }
        CloseHandle(in.write);
    });
    // Each thread appends to a string of its own, which is not touched here until the join.
    std::thread output([&out, &result] { Drain(out.read, result.out); });
    std::thread errors([&err, &result] { Drain(err.read, result.err); });
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeLimit.count())) !=
        WAIT_OBJECT_0) {
        result.timedOut = true;
        // 137 is 128 + 9, the code of a run killed by SIGKILL on POSIX. Termination is not
        // immediate, hence the second wait.
        TerminateProcess(process.hProcess, 137);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    // The program has ended: its ends of the pipes are closed, the threads come back.
    output.join();
    errors.join();
    feeder.join();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    // Exit code and counters can still be asked for after the end because the process handle is
    // open. If the counters cannot be had, bytesRead stays -1.
    IO_COUNTERS counters{};
    if (GetProcessIoCounters(process.hProcess, &counters))
        result.bytesRead = static_cast<long long>(counters.ReadTransferCount);
    CloseHandle(out.read);
    CloseHandle(err.read);
    CloseHandle(process.hProcess);
    return result;
}

}  // namespace karvex::testing
