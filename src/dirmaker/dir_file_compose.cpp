/*
 * Merges a folder's file list with its two description files and renders one DIR file. FILES.BBS
 * is walked first, in its own order, to attach descriptions and text lines to files; DESCRIPT.ION
 * then fills in files still undescribed; the lines are written last, in the folder's order. A
 * file's index in the folder's list ties the working vectors together. The tally is added to and
 * not reset, so it can run on over several folders.
 */
#include "dirmaker/dir_file_compose.h"

#include "dirmaker/description_files.h"
#include "dirmaker/dir_file_lines.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"

namespace karvex {
namespace {

// The largest value of the type, which no index into the files can reach.
constexpr std::size_t None = static_cast<std::size_t>(-1);

// The file of the folder that a name describes; None when the folder has no such file.
std::size_t FileNamed(const std::vector<FolderFile>& files, std::string_view name,
                      bool byLongName) {
    // Both names are tested file by file, so an earlier file's long name wins over a later file's
    // DOS name.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (EqualIgnoringCase(files[i].dosName, name) ||
            (byLongName && EqualIgnoringCase(files[i].viewName, name)))
            return i;
    }
    return None;
}

// Whether a name is one of the description files, which are not listed but exist.
bool IsDescriptionFile(std::string_view name) {
    return EqualIgnoringCase(name, FilesBbsName) || EqualIgnoringCase(name, DescriptIonName);
}

}  // namespace

std::string_view FolderPathOnCd(std::string_view cdPath) {
    const std::string_view path = WithoutDriveLetter(cdPath);
    return path.empty() ? std::string_view("\\") : path;
}

std::string ComposeDirFile(const FolderContents& folder, DirFileTally& tally) {
    const std::vector<FolderFile>& files = folder.files;
    std::vector<std::string> descriptions(files.size());
    std::vector<bool> described(files.size(), false);
    // Per file, the FILES.BBS text lines that stand before its line; then those behind the last.
    std::vector<std::vector<std::string_view>> textBefore(files.size());
    std::vector<std::string_view> textAfter;

    // Has to live until the text is written, because the waiting and placed text lines are views
    // into its entries.
    std::vector<FilesBbsLine> bbs;
    if (folder.filesBbs)
        bbs = ReadFilesBbs(*folder.filesBbs);
    std::vector<std::string_view> waiting;  // text lines not yet placed before a file
    for (const FilesBbsLine& line : bbs) {
        if (line.isText) {
            waiting.push_back(line.text);
            continue;
        }
        const std::size_t file = FileNamed(files, line.name, false);
        if (file == None) {
            if (!IsDescriptionFile(line.name))
                ++tally.namesWithoutFile;
            // The waiting lines stay in place, so a heading above a missing file moves on to the
            // next file that the folder has.
            continue;
        }
        // The first description that isn't empty wins when a name is repeated. An empty one leaves
        // the file open for DESCRIPT.ION. The text lines below are attached in either case.
        if (!described[file] && !line.text.empty()) {
            descriptions[file] = line.text;
            described[file] = true;
        }
        for (const std::string_view text : waiting)
            textBefore[file].push_back(text);
        waiting.clear();
    }
    textAfter = std::move(waiting);

    if (folder.descriptIon) {
        for (const DescribedName& entry : ReadDescriptIon(*folder.descriptIon)) {
            const std::size_t file = FileNamed(files, entry.name, true);
            if (file == None) {
                if (!IsDescriptionFile(entry.name))
                    ++tally.namesWithoutFile;
                continue;
            }
            if (!described[file] && !entry.description.empty()) {
                descriptions[file] = entry.description;
                described[file] = true;
            }
        }
    }

    std::string text;
    AppendDirHeader(text, folder.cdPath, folder.description, FolderPathOnCd(folder.cdPath));
    // Text moves with its file: if FILES.BBS reads "Games", B, "Tools", A and the folder lists A,
    // B, the result is "Tools", A, "Games", B. A file that FILES.BBS doesn't name has no text
    // before it.
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const std::string_view line : textBefore[i])
            AppendTextLine(text, line);
        // A false result only means that the size overran its columns; the line has been written
        // all the same.
        if (!AppendFileLines(text, files[i].dosName, files[i].size, files[i].date, descriptions[i]))
            ++tally.sizesTooLarge;
        ++tally.files;
        if (described[i])
            ++tally.descriptionsFound;
        else
            ++tally.descriptionsMissing;
    }
    for (const std::string_view line : textAfter)
        AppendTextLine(text, line);
    return text;
}

}  // namespace karvex
