// The full-name rule: a full name put through the rule again gives itself; its components
// obey the component rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "boardfiles/full_name.h"

namespace {

karvex::NameContext Context() {
    karvex::NameContext context;
    context.currentDrive = 'C';
    context.currentDirectoryDrive = 'C';
    context.currentDirectoryKnown = true;
    context.currentDirectory = {"PCB", "BOARDS"};
    return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const karvex::NameContext context = Context();
    const karvex::QualifyResult once = karvex::QualifyFileName(name, context);
    if (once.failure != karvex::ErrorCode::None)
        return 0;
    const karvex::FullName& full = once.fullName;
    if (full.text.size() < 3 || full.text[1] != ':' || full.text[2] != '\\' ||
        full.text.size() > karvex::MaxFullNameLength)
        std::abort();
    bool anyRefused = false;
    for (const karvex::NameComponent& component : full.components) {
        anyRefused = anyRefused || component.refused;
        if (component.refused)
            continue;
        for (const char ch : component.dosForm) {
            if ((ch >= 'a' && ch <= 'z') || ch == '\\' || ch == '/')
                std::abort();
        }
        // The component rule is stable on its own result.
        const karvex::NameComponent again = karvex::DosComponent(component.dosForm);
        if (again.refused || again.dosForm != component.dosForm)
            std::abort();
    }
    // A name without components of its own names a directory ("C:\\PCB\\"), which the
    // full form writes with its trailing backslash; it is never the name of a file.
    if (anyRefused || full.components.empty())
        return 0;
    const karvex::QualifyResult twice = karvex::QualifyFileName(full.text, context);
    if (twice.failure != karvex::ErrorCode::None || twice.fullName.text != full.text)
        std::abort();
    return 0;
}
