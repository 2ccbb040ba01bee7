/*
 * Turns the operator's folder descriptions into a list of entries and finds the one for a given
 * folder. Reader and lookup pass their paths through the same normalising helper, so entries can
 * be compared with plain string equality. The reader gives up at the first overlong description
 * and leaves its message in the list's error, beside the entries read so far, so the error has to
 * be checked before the list is used.
 */
#include "dirmaker/area_list.h"

#include "dirmaker/description_files.h"
#include "dirmaker/dir_file_lines.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"

namespace karvex {
namespace {

// A path in the form the comparison uses: upper-cased, backslashes, a leading one, no trailing
// one but the root's.
std::string ComparedForm(std::string_view path) {
    std::string form;
    if (HasDriveLetter(path)) {
        form += UpperLetter(path[0]);
        form += ':';
        path.remove_prefix(2);
    }
    form += '\\';
    for (const std::string_view component : SplitComponents(path)) {
        form += UpperCased(component);
        form += '\\';
    }
    // The root keeps its backslash, as "\" or "E:\", while "E:\UTILS\" loses the last one. The
    // size test also keeps the index size - 2 from wrapping.
    if (form.size() > 1 && form.back() == '\\' && form[form.size() - 2] != ':')
        form.pop_back();
    return form;
}

}  // namespace

AreaList ReadAreaList(std::string_view bytes) {
    AreaList list;
    std::size_t number = 0;
    for (const std::string& whole : TextFileLines(bytes)) {
        // Counted before blank lines are skipped, so that the number is the line's place in the
        // file.
        ++number;
        std::string_view line = WithoutTrailingBlanks(whole);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        if (line.empty())
            continue;
        // The first blank ends the path, so a path in this file cannot contain one.
        const std::size_t blank = line.find(' ');
        std::string_view description;
        if (blank != std::string_view::npos) {
            description = line.substr(blank + 1);
            while (!description.empty() && description.front() == ' ')
                description.remove_prefix(1);
        }
        if (description.size() > DirLineWidth) {
            list.error = "line " + std::to_string(number) + ": the description has " +
                         std::to_string(description.size()) + " characters, at most " +
                         std::to_string(DirLineWidth) + " fit";
            return list;
        }
        list.areas.push_back(
            {ComparedForm(line.substr(0, blank)), std::string(description), number});
    }
    return list;
}

const AreaLine* AreaOf(const AreaList& list, std::string_view cdPath) {
    const std::string full = ComparedForm(cdPath);
    const std::string withoutDrive = ComparedForm(WithoutDriveLetter(cdPath));
    // The first match in file order wins: "\UTILS" above "E:\UTILS" is taken for E:\UTILS too. The
    // pointer returned leads into the list's vector and is good only while that stays unchanged.
    for (const AreaLine& area : list.areas) {
        if (area.path == full || area.path == withoutDrive)
            return &area;
    }
    return nullptr;
}

}  // namespace karvex
