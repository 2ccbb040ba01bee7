#include "dirmaker/dir_file_compose.h"

#include <algorithm>
#include <limits>

#include "dirmaker/description_files.h"
#include "dirmaker/dir_file_lines.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"

namespace karvex {
namespace {

// No size is this one: a folder's description has no size to leave out.
constexpr std::uint64_t NoSize = std::numeric_limits<std::uint64_t>::max();

// The folder's names, upper-cased, in byte order, to look a described name up in.
struct NameIndex {
    struct Name {
        std::string upper;
        NamedKind kind = NamedKind::Nothing;
        std::uint32_t index = 0;
        bool operator<(const Name& other) const { return upper < other.upper; }
    };
    std::vector<Name> names;
};

NameIndex IndexOfNames(const FolderContents& folder) {
    NameIndex index;
    index.names.reserve(2 * (folder.files.size() + folder.folders.size()) + 2);
    const auto add = [&index](std::string_view name, NamedKind kind, std::size_t i) {
        if (!name.empty())
            index.names.push_back({UpperCased(name), kind, static_cast<std::uint32_t>(i)});
    };
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        add(folder.files[i].dosName, NamedKind::File, i);
        if (folder.files[i].viewName != folder.files[i].dosName)
            add(folder.files[i].viewName, NamedKind::File, i);
    }
    for (std::size_t i = 0; i < folder.folders.size(); ++i) {
        add(folder.folders[i].dosName, NamedKind::Folder, i);
        if (folder.folders[i].viewName != folder.folders[i].dosName)
            add(folder.folders[i].viewName, NamedKind::Folder, i);
    }
    add(FilesBbsName, NamedKind::DescriptionFile, 0);
    add(DescriptIonName, NamedKind::DescriptionFile, 0);
    // A DOS name before a host name of the same letters: the board's name wins.
    std::stable_sort(index.names.begin(), index.names.end());
    return index;
}

NamedKind LookUpName(const NameIndex& index, std::string_view name, std::uint32_t& found) {
    NameIndex::Name key{UpperCased(name)};
    const auto at = std::lower_bound(index.names.begin(), index.names.end(), key);
    if (at == index.names.end() || at->upper != key.upper)
        return NamedKind::Nothing;
    found = at->index;
    return at->kind;
}

// A description's lines without what the list put before its text; empty when nothing is left.
std::vector<std::string_view> DescriptionLines(const DescribedEntry& entry, std::uint64_t size) {
    std::vector<std::string_view> lines = entry.lines;
    if (!lines.empty())
        lines.front() = WithoutListedSizeAndDate(lines.front(), size);
    while (!lines.empty() && lines.front().empty())
        lines.erase(lines.begin());
    return lines;
}

// A folder's description: its lines joined by blanks, cut at a blank to fit line 2.
std::string FolderDescription(const std::vector<std::string_view>& lines) {
    std::string joined;
    for (const std::string_view line : lines) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos)
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += line.substr(start);
    }
    const std::vector<std::string_view> parts = WrapAtBlanks(joined, DirLineWidth, DirLineWidth);
    return parts.empty() ? std::string() : std::string(parts.front());
}

}  // namespace

std::string_view FolderPathOnCd(std::string_view cdPath) {
    const std::string_view path = WithoutDriveLetter(cdPath);
    return path.empty() ? std::string_view("\\") : path;
}

std::string ComposeDirFile(FolderContents& folder, DirFileTally& tally,
                           std::vector<std::string>& folderDescriptions) {
    const std::vector<FolderFile>& files = folder.files;
    folderDescriptions.assign(folder.folders.size(), std::string());
    const NameIndex index = IndexOfNames(folder);
    const NameLookup lookUp = [&index](std::string_view name, std::uint32_t& found) {
        return LookUpName(index, name, found);
    };

    std::vector<DescribedEntry> bbs;
    if (folder.filesBbs)
        bbs = ReadFilesBbs(PrepareText(*folder.filesBbs), lookUp);
    std::vector<DescribedEntry> ion;
    if (folder.descriptIon)
        ion = ReadDescriptIon(PrepareText(*folder.descriptIon), lookUp);

    // Per file, its description from DESCRIPT.ION, the first that names it.
    std::vector<const DescribedEntry*> fromIon(files.size(), nullptr);
    for (const DescribedEntry& entry : ion) {
        switch (entry.kind) {
            case NamedKind::File:
                if (fromIon[entry.index] == nullptr)
                    fromIon[entry.index] = &entry;
                break;
            case NamedKind::Folder:
                if (folderDescriptions[entry.index].empty())
                    folderDescriptions[entry.index] =
                        FolderDescription(DescriptionLines(entry, NoSize));
                break;
            case NamedKind::DescriptionFile:
                break;
            case NamedKind::Nothing:
                ++tally.namesWithoutFile;
                break;
        }
    }
    // The folders described in FILES.BBS take that description before DESCRIPT.ION's.
    std::vector<bool> folderFromBbs(folder.folders.size(), false);

    // More than the DIR file takes, so that it is not grown by copying: twice the description
    // files' text (its lines move to column 34) and a line per file. What is set aside and not
    // written costs no memory.
    std::string text;
    text.reserve(256 + 2 * (folder.filesBbs ? folder.filesBbs->size() : 0) +
                 2 * (folder.descriptIon ? folder.descriptIon->size() : 0) + 80 * files.size());
    AppendDirHeader(text, folder.cdPath, folder.description, FolderPathOnCd(folder.cdPath));
    std::vector<bool> listed(files.size(), false);
    const auto appendFile = [&](std::size_t i, std::vector<std::string_view> lines) {
        listed[i] = true;
        if (lines.empty() && fromIon[i] != nullptr)
            lines = DescriptionLines(*fromIon[i], files[i].size);
        if (!AppendFileLines(text, files[i].dosName, files[i].size, files[i].date, lines))
            ++tally.sizesTooLarge;
        ++tally.files;
        if (lines.empty())
            ++tally.descriptionsMissing;
        else
            ++tally.descriptionsFound;
    };
    for (const DescribedEntry& entry : bbs) {
        if (entry.isText) {
            AppendTextLine(text, entry.lines.front());
            continue;
        }
        switch (entry.kind) {
            case NamedKind::File:
                // A file named twice is listed once, where its first line stands.
                if (!listed[entry.index])
                    appendFile(entry.index, DescriptionLines(entry, files[entry.index].size));
                break;
            case NamedKind::Folder:
                if (!folderFromBbs[entry.index]) {
                    std::string description = FolderDescription(DescriptionLines(entry, NoSize));
                    if (!description.empty()) {
                        folderDescriptions[entry.index] = std::move(description);
                        folderFromBbs[entry.index] = true;
                    }
                }
                break;
            case NamedKind::DescriptionFile:
                break;
            case NamedKind::Nothing:
                ++tally.namesWithoutFile;
                break;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!listed[i])
            appendFile(i, {});
    }
    return text;
}

}  // namespace karvex
