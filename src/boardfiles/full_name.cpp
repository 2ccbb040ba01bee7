#include "boardfiles/full_name.h"

#include <algorithm>
#include <array>

namespace karvex {
namespace {

constexpr std::array<std::string_view, 9> DeviceNames = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                         "LPT1", "LPT2", "LPT3", "PIPE"};

char Upper(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

bool IsRefusedCharacter(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20)
        return true;
    constexpr std::string_view Refused = "\"+,:;<=>[]|*?";
    return Refused.find(ch) != std::string_view::npos;
}

bool NamesDevice(std::string_view name) {
    if (name.size() < 5 || name[4] != ':')
        return false;
    std::string head;
    for (const char ch : name.substr(0, 4))
        head.push_back(Upper(ch));
    return std::find(DeviceNames.begin(), DeviceNames.end(), head) != DeviceNames.end();
}

std::string TrimTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return std::string(text.substr(0, end));
}

}  // namespace

NameComponent DosComponent(std::string_view name) {
    NameComponent component;
    std::string namePart;
    std::string extension;
    bool inExtension = false;
    for (const char raw : name) {
        const char ch = Upper(raw);
        component.given.push_back(raw);
        if (IsRefusedCharacter(ch))
            component.refused = true;
        if (ch == '.') {
            // The first dot starts the extension (a leading dot makes a name the rule refuses);
            // any further dot, the one the cut inserted included, is refused.
            if (inExtension || namePart.empty())
                component.refused = true;
            inExtension = true;
            continue;
        }
        if (!inExtension && namePart.size() == 8)
            inExtension = true;  // the ninth character starts the extension
        if (inExtension) {
            if (extension.size() < 3)
                extension.push_back(ch);
        } else {
            namePart.push_back(ch);
        }
    }
    component.dosForm = namePart;
    if (inExtension)
        component.dosForm += "." + extension;
    return component;
}

std::string WithoutFilling(std::string_view dosForm) {
    const std::size_t dot = dosForm.find('.');
    if (dot == std::string_view::npos)
        return TrimTrailingBlanks(dosForm);
    std::string name = TrimTrailingBlanks(dosForm.substr(0, dot));
    const std::string extension = TrimTrailingBlanks(dosForm.substr(dot + 1));
    if (!extension.empty())
        name += "." + extension;
    return name;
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
    if (name.size() >= 2 && name[1] == ':') {
        full.drive = Upper(name[0]);
        rest = name.substr(2);
    }
    if (rest.empty() || !IsSeparator(rest.front())) {
        if (!context.currentDirectoryKnown || context.currentDirectoryDrive != full.drive) {
            result.failure = ErrorCode::DeviceUnavailable;
            return result;
        }
        full.fromCurrentDirectory = true;
        full.currentDirectory = context.currentDirectory;
        full.currentDirectoryKept = full.currentDirectory.size();
    }

    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        const std::string_view part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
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
    }
    full.wholeCurrentDirectory =
        full.fromCurrentDirectory && full.currentDirectoryKept == full.currentDirectory.size();

    // The full name as DOS builds it; the current directory counts at most as long as DOS
    // would hold it.
    std::string directoryPart;
    for (std::size_t i = 0; i < full.currentDirectoryKept; ++i)
        directoryPart += "\\" + DosComponent(full.currentDirectory[i]).dosForm;
    std::string namePart;
    for (const NameComponent& component : full.components)
        namePart += "\\" + component.dosForm;
    if (namePart.empty())
        namePart = "\\";
    full.text = std::string{full.drive, ':'} + directoryPart + namePart;
    const std::size_t length =
        2 + std::min(directoryPart.size(), MaxCurrentDirectoryLength) + namePart.size();
    if (length > MaxFullNameLength)
        result.failure = ErrorCode::BadFileName;
    return result;
}

}  // namespace karvex
