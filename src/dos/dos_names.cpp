#include "dos/dos_names.h"

#include <algorithm>
#include <array>

#include "dos/dos_text.h"

namespace karvex {
namespace {

// The characters that the rule refuses in every component: those below 0x20 and
// "+,:;<=>[]|\/ (the wildcards * and ? are refused or not by the caller's choice).
constexpr std::array<bool, 256> AlwaysRefused = [] {
    // Filled at compile time. The dot is not in the table because RuleInto handles it by position.
    std::array<bool, 256> refused{};
    for (int ch = 0; ch < 0x20; ++ch)
        refused[static_cast<std::size_t>(ch)] = true;
    for (const char ch : std::string_view("\"+,:;<=>[]|\\/"))
        refused[static_cast<unsigned char>(ch)] = true;
    return refused;
}();

// Upper-case letters, digits, '_', '-' and the blank: what the rule keeps as it stands.
constexpr std::array<bool, 256> KeptByTheRule = [] {
    std::array<bool, 256> kept{};
    for (int ch = 'A'; ch <= 'Z'; ++ch)
        kept[static_cast<std::size_t>(ch)] = true;
    for (int ch = '0'; ch <= '9'; ++ch)
        kept[static_cast<std::size_t>(ch)] = true;
    kept['_'] = kept['-'] = kept[' '] = true;
    return kept;
}();

bool RefusedCharacter(unsigned char ch, bool wildcards) {
    if (ch == '*' || ch == '?')
        return !wildcards;
    return AlwaysRefused[ch];
}

}  // namespace

namespace {

// The components of a text, split where isSeparator says, empty ones left out.
template <typename IsSeparator>
std::vector<std::string_view> SplitWhere(std::string_view text, IsSeparator isSeparator) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isSeparator(text[i])) {
            if (i > start)
                components.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (text.size() > start)
        components.push_back(text.substr(start));
    return components;
}

}  // namespace

std::vector<std::string_view> SplitComponentsAt(std::string_view text,
                                                std::string_view separators) {
    // A plain test of each byte against the few separators, not a search per byte.
    return SplitWhere(text, [separators](char ch) {
        for (const char separator : separators) {
            if (ch == separator)
                return true;
        }
        return false;
    });
}

std::vector<std::string_view> SplitComponents(std::string_view text) {
    return SplitWhere(text, IsPathSeparator);
}

// A drive letter counts only when there is no separator: "C:DIR1" gives 2, "DIR1" gives 0.
std::size_t DirectoryPartLength(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/");
    if (last != std::string_view::npos)
        return last + 1;
    return HasDriveLetter(path) ? 2 : 0;
}

namespace {

// The component rule into a buffer: an 8.3 form has at most 12 characters. Gives their
// number, or nothing when the rule refuses the component.
std::optional<std::size_t> RuleInto(std::string_view component, bool wildcards,
                                    std::array<char, 12>& out) {
    if (component.empty() || component.front() == '.')
        return std::nullopt;
    std::size_t length = 0;
    bool inExtension = false;
    std::size_t nameLength = 0;
    std::size_t extensionLength = 0;
    for (const char ch : component) {
        if (RefusedCharacter(static_cast<unsigned char>(ch), wildcards))
            return std::nullopt;
        if (ch == '.') {
            // The dot put in after an eighth character counts as well, so "ABCDEFGHI.TXT" is
            // refused at its own dot.
            if (inExtension)
                return std::nullopt;
            inExtension = true;
            out[length++] = '.';
            continue;
        }
        if (!inExtension) {
            if (nameLength < 8) {
                out[length++] = UpperLetter(ch);
                ++nameLength;
                continue;
            }
            // The ninth character is not lost: it falls through and becomes the first of the
            // extension, so "longfilename" gives "LONGFILE.NAM".
            inExtension = true;
            out[length++] = '.';
        }
        // Characters past the third are dropped but still checked above, so a refused one among
        // them refuses the component. Eight, a dot and three are the most that out receives.
        if (extensionLength < 3) {
            out[length++] = UpperLetter(ch);
            ++extensionLength;
        }
    }
    return length;
}

}  // namespace

std::optional<std::string> ApplyComponentRule(std::string_view component, bool wildcards) {
    // Left uninitialised: only the first length characters are ever read.
    std::array<char, 12> ruled;
    const std::optional<std::size_t> length = RuleInto(component, wildcards, ruled);
    if (!length)
        return std::nullopt;
    return std::string(ruled.data(), *length);
}

bool ApplyComponentRuleTo(std::string_view component, std::string& ruled, bool wildcards) {
    // The usual name of a DIR file or folder, upper-case letters, digits, '_', '-' and blanks
    // (the filling of a name as a search gives it) without a dot: the rule keeps its first 8
    // characters and makes an extension of the next 3.
    if (!component.empty() && std::all_of(component.begin(), component.end(), [](char ch) {
            return KeptByTheRule[static_cast<unsigned char>(ch)];
        })) {
        AssignBytes(ruled, component.substr(0, 8));
        if (component.size() > 8) {
            ruled.push_back('.');
            ruled.append(component.substr(8, 3));
        }
        return true;
    }
    std::array<char, 12> out;
    const std::optional<std::size_t> length = RuleInto(component, wildcards, out);
    if (!length)
        return false;
    AssignBytes(ruled, std::string_view(out.data(), *length));
    return true;
}

std::string WithoutFilling(std::string_view component) {
    const std::size_t dot = component.find('.');
    // Without a dot, substr takes the whole component as the name part.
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
    // A name part made of blanks alone passes the rule but vanishes with the filling: "  .TXT"
    // becomes ".TXT" and is refused here.
    if (dosName.empty() || dosName.front() == '.')
        return std::nullopt;
    return dosName;
}

}  // namespace karvex
