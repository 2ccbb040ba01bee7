#include "dos/dos_names.h"

#include "dos/dos_text.h"

namespace karvex {
namespace {

bool RefusedCharacter(unsigned char ch, bool wildcards) {
    if (ch < 0x20)
        return true;
    if (ch == '*' || ch == '?')
        return !wildcards;
    return std::string_view("\"+,:;<=>[]|\\/").find(static_cast<char>(ch)) !=
           std::string_view::npos;
}

}  // namespace

std::vector<std::string_view> SplitComponents(std::string_view text) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsPathSeparator(text[i])) {
            if (i > start)
                components.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return components;
}

std::size_t DirectoryPartLength(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/");
    if (last != std::string_view::npos)
        return last + 1;
    return HasDriveLetter(path) ? 2 : 0;
}

std::optional<std::string> ApplyComponentRule(std::string_view component, bool wildcards) {
    if (component.empty() || component.front() == '.')
        return std::nullopt;
    std::string result;
    bool inExtension = false;
    std::size_t nameLength = 0;
    std::size_t extensionLength = 0;
    for (const char ch : component) {
        if (RefusedCharacter(static_cast<unsigned char>(ch), wildcards))
            return std::nullopt;
        if (ch == '.') {
            if (inExtension)
                return std::nullopt;
            inExtension = true;
            result.push_back('.');
            continue;
        }
        if (!inExtension) {
            if (nameLength < 8) {
                result.push_back(UpperLetter(ch));
                ++nameLength;
                continue;
            }
            inExtension = true;
            result.push_back('.');
        }
        if (extensionLength < 3) {
            result.push_back(UpperLetter(ch));
            ++extensionLength;
        }
    }
    return result;
}

std::string WithoutFilling(std::string_view component) {
    const std::size_t dot = component.find('.');
    std::string result(WithoutTrailingBlanks(component.substr(0, dot)));
    if (dot != std::string_view::npos) {
        const std::string_view extension = WithoutTrailingBlanks(component.substr(dot + 1));
        if (!extension.empty()) {
            result.push_back('.');
            result.append(extension);
        }
    }
    return result;
}

std::optional<std::string> DosNameOf(std::string_view hostName) {
    const std::optional<std::string> ruled = ApplyComponentRule(hostName);
    if (!ruled)
        return std::nullopt;
    std::string dosName = WithoutFilling(*ruled);
    if (dosName.empty() || dosName.front() == '.')
        return std::nullopt;
    return dosName;
}

}  // namespace karvex
