// KARVEX: builds a PCBoard board's list files for a CD-ROM set.
#include <cstdio>
#include <cstring>

#include "driver/termination.h"

namespace {

constexpr const char* Usage =
    "usage: karvex [--help | --version]\n"
    "Asks for each CD's DIR-file path and CD-ROM drive, then writes DLPATH.LST, DIR.LST and\n"
    "DIR into the current directory.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return std::fflush(stdout) == 0 ? 0 : karvex::ExitFailure;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("KARVEX " KARVEX_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : karvex::ExitFailure;
    }
    if (argc != 1) {
        std::fputs(Usage, stderr);
        return karvex::ExitFailure;
    }
    return karvex::RunProgram();
}
