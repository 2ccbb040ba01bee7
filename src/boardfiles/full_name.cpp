/*
 * Turns a file name into a full DOS-style name by working through its text: device test, drive,
 * current directory, then component by component. QualifyFileName puts each component through
 * DosComponent, settles "." and ".." on the way, and finally builds the text and its counted
 * length. The name's own components and the kept part of the current directory stay apart, because
 * the length limit counts them differently.
 */
#include "boardfiles/full_name.h"

#include <algorithm>
#include <array>
#include <optional>

#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/dos_fs.h"

namespace karvex {
namespace {

constexpr std::array<std::string_view, 9> DeviceNames = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                         "LPT1", "LPT2", "LPT3", "PIPE"};

// The colon is what makes a device: "com1:" and "COM1:X" match in any letter case, while "COM1"
// alone is treated as a file name.
bool NamesDevice(std::string_view name) {
    if (name.size() < 5 || name[4] != ':')
        return false;
    std::string head;
    for (const char ch : name.substr(0, 4))
        head.push_back(UpperLetter(ch));
    return std::find(DeviceNames.begin(), DeviceNames.end(), head) != DeviceNames.end();
}

}  // namespace

NameComponent DosComponent(std::string_view name) {
    NameComponent component;
    component.given = std::string(name);
    const std::optional<std::string> dosForm = ApplyComponentRule(name);
    component.refused = !dosForm;
    if (dosForm) {
        component.dosForm = *dosForm;
    } else {
        for (const char ch : name)
            component.dosForm.push_back(UpperLetter(ch));
    }
    return component;
}

QualifyResult QualifyFileName(std::string_view name, const NameContext& context) {
    QualifyResult result;
    FullName& full = result.fullName;
    // This program opens files only, never a device.
    if (NamesDevice(name)) {
        result.failure = ErrorCode::BadFileName;
        return result;
    }
    std::string_view rest = name;
    full.drive = context.currentDrive;
    if (HasDriveLetter(name)) {
        full.drive = UpperLetter(name[0]);
        rest = name.substr(2);
    }
    // A name without a leading separator, such as "FILE", "D:FILE" or a bare "D:", needs the
    // current directory of its drive. The context knows one drive's directory, so "D:FILE" fails
    // when that drive is C.
    if (rest.empty() || !IsPathSeparator(rest.front())) {
        if (!context.currentDirectoryKnown || context.currentDirectoryDrive != full.drive) {
            result.failure = ErrorCode::DeviceUnavailable;
            return result;
        }
        full.fromCurrentDirectory = true;
        full.currentDirectoryKept = context.currentDirectory.size();
    }

    std::size_t start = 0;
    // The test is <= so that an empty rest still gets one pass; its empty part is skipped like
    // those between doubled separators.
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsPathSeparator(rest[end]))
            ++end;
        const std::string_view part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // A ".." takes back the name's own last component first, then one of the current
        // directory. From \A\B, "..\..\X" leaves \X, and one more ".." would fail.
        if (part == "..") {
            if (!full.components.empty()) {
                full.components.pop_back();
            } else if (full.currentDirectoryKept > 0) {
                --full.currentDirectoryKept;
            } else {
                result.failure = ErrorCode::BadFileName;  // above the root
                return result;
            }
            continue;
        }
        full.components.push_back(DosComponent(part));
        // rest is a view into name, so the pointer difference is the length of a drive prefix: in
        // "C:\AB" the component ends at 3 in rest and at 5 in name.
        full.components.back().end = end + (rest.data() - name.data());
    }
    // The full name as DOS builds it; the current directory counts at most as long as DOS
    // would hold it.
    std::string directoryPart;
    for (std::size_t i = 0; i < full.currentDirectoryKept; ++i) {
        directoryPart.push_back('\\');
        directoryPart.append(context.currentDirectory[i]);
    }
    std::string namePart;
    for (const NameComponent& component : full.components) {
        namePart.push_back('\\');
        namePart.append(component.dosForm);
    }
    if (namePart.empty())
        namePart.push_back('\\');
    full.text.assign({full.drive, ':'});
    full.text.append(directoryPart).append(namePart);
    // A current directory of 80 characters counts as 64, so with a namePart of 13 the length is 2
    // + 64 + 13 = 79, although text holds 95 characters.
    const std::size_t length =
        2 + std::min(directoryPart.size(), MaxCurrentDirectoryLength) + namePart.size();
    full.countedLength = length;
    // The full name stays filled in even when it is refused for its length.
    if (length > MaxFullNameLength)
        result.failure = ErrorCode::BadFileName;
    return result;
}

}  // namespace karvex
