// The least a Windows program must do to make a board's lists of one CD folder, for the
// Windows benchmark (tools/bench-win32): list the folder's DIR* names, and for each DIR file
// open it, read its first 512 bytes, close it, write one line to DLPATH.LST and one 96-byte
// record to DIR.LST, and echo its name on standard output in blocks of 8 KiB; at the end DIR.
// No rules of the lists are applied: it is the yardstick of the system calls, not a program.
//
//   bench-win32-loop.exe FOLDER   (run in the board's folder)
#include <windows.h>

#include <cstring>
#include <string>

namespace {

void WriteAll(HANDLE handle, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

HANDLE Create(const wchar_t* name) {
    return CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2)
        return 2;
    const std::wstring folder = argv[1];
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE dlpath = Create(L"DLPATH.LST");
    const HANDLE dirList = Create(L"DIR.LST");
    std::string lines;
    std::string echo;
    long records = 0;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW((folder + L"\\DIR*").c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const HANDLE file =
                CreateFileW((folder + L"\\" + found.cFileName).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE)
                continue;
            char first[512];
            DWORD got = 0;
            ReadFile(file, first, sizeof first, &got, nullptr);
            CloseHandle(file);
            char record[96];
            std::memset(record, ' ', sizeof record);
            std::memcpy(record, first, got < 95 ? got : 95);
            record[95] = 0;
            WriteAll(dirList, std::string(record, sizeof record));
            lines.append("E:\\FILES\\AREA\\SUB\r\n");
            if (lines.size() >= 512) {
                WriteAll(dlpath, lines.substr(0, 512));
                lines.erase(0, 512);
            }
            echo.append(record, 80);
            echo.append("\r\n");
            if (echo.size() >= 8192) {
                WriteAll(out, echo);
                echo.clear();
            }
            ++records;
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    WriteAll(dlpath, lines);
    WriteAll(out, echo);
    CloseHandle(dlpath);
    CloseHandle(dirList);
    const HANDLE summary = Create(L"DIR");
    std::string text;
    for (long i = 1; i <= records; ++i)
        text += "      " + std::to_string(i) + "           description\r\n";
    WriteAll(summary, text);
    CloseHandle(summary);
    return 0;
}
