#include "dirservices/directory_exists.h"

#include "dirservices/critical_error_trap.h"
#include "dirservices/entry_search.h"
#include "dosview/dos_fs.h"

namespace karvex {

namespace {

// The answer for a path, resolved already when known is not nullptr.
std::int16_t AnswerFor(std::string_view path, const ResolvedPath* known) {
    InstallCriticalErrorTrap();
    // The answer rests on what the host reports; a critical error is one more "no".
    const std::string text = FillPathBuffer(path);
    std::int16_t answer = 0;
    if (!text.empty()) {
        const DosError error =
            known != nullptr && text == path ? CheckDosDirectory(*known) : CheckDosDirectory(text);
        answer = Succeeded(error) ? -1 : 0;
    }
    RemoveCriticalErrorTrap();
    return answer;
}

}  // namespace

std::int16_t DirectoryExistsValue(std::string_view path) {
    return AnswerFor(path, nullptr);
}

std::int16_t DirectoryExistsValue(std::string_view path, const ResolvedPath& resolved) {
    return AnswerFor(path, &resolved);
}

void DirectoryExists(std::string_view path, std::int16_t& result) {
    result = DirectoryExistsValue(path);
}

}  // namespace karvex
