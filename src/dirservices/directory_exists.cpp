#include "dirservices/directory_exists.h"

#include "dirservices/critical_error_trap.h"
#include "dirservices/entry_search.h"
#include "dosview/dos_fs.h"

namespace karvex {

std::int16_t DirectoryExistsValue(std::string_view path) {
    InstallCriticalErrorTrap();
    // The answer rests on what the host reports; a critical error is one more "no".
    const std::string text = FillPathBuffer(path);
    const std::int16_t answer = !text.empty() && Succeeded(CheckDosDirectory(text)) ? -1 : 0;
    RemoveCriticalErrorTrap();
    return answer;
}

void DirectoryExists(std::string_view path, std::int16_t& result) {
    result = DirectoryExistsValue(path);
}

}  // namespace karvex
