#include "runs/cut_paths.h"

#include "boardfiles/dir_list_record.h"
#include "dos/board_names.h"
#include "dos/cp437.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"

namespace karvex {
namespace {

std::string CutPart(std::string_view field, std::uint32_t cut, std::uint32_t records,
                    std::size_t width) {
    return std::string(field) + " path cut to " + std::to_string(width) + " characters in " +
           std::to_string(cut) + " of " + std::to_string(records) + " DIR.LST records";
}

std::string UnopenablePart(std::string_view field, std::uint32_t count, std::uint32_t records,
                           const std::string& reason) {
    return std::string(field) + " path opens in no form under DOSBox in " + std::to_string(count) +
           " of " + std::to_string(records) + " DIR.LST records (" + reason + ")";
}

}  // namespace

bool DirFilePathIsCut(std::string_view dirFilesPath, std::string_view entryName) {
    return dirFilesPath.size() + WithoutTrailingBlanks(entryName).size() > DirFileWidth;
}

bool DownloadPathIsCut(std::string_view downloadPath) {
    return downloadPath.size() > DownloadPathWidth;
}

bool BoardCanOpenPath(std::string_view path, bool& beyondAscii, bool& notShort) {
    bool opens = true;
    for (const std::string_view component : SplitComponents(WithoutDriveLetter(path))) {
        const std::string_view name = WithoutTrailingBlanks(component);
        if (name == "." || name == "..")
            continue;
        for (const char ch : name) {
            if (static_cast<unsigned char>(ch) >= 0x80) {
                beyondAscii = true;
                opens = false;
                break;
            }
        }
        if (opens && !BoardCanOpenName(name)) {
            notShort = true;
            opens = false;
        }
    }
    return opens;
}

void TallyRecord(std::vector<CutPathTally>& tallies, std::int16_t cdNumber,
                 std::string_view dirFilesPath, std::string_view entryName,
                 std::string_view downloadPath, bool dirFileBeyond) {
    if (tallies.empty() || tallies.back().cdNumber != cdNumber) {
        CutPathTally tally;
        tally.cdNumber = cdNumber;
        tally.dirFilesPath = std::string(dirFilesPath);
        const std::string_view path = WithoutDriveLetter(dirFilesPath);
        tally.relative =
            !HasDriveLetter(dirFilesPath) || path.empty() || !IsPathSeparator(path.front());
        tallies.push_back(std::move(tally));
    }
    CutPathTally& tally = tallies.back();
    ++tally.records;
    if (DirFilePathIsCut(dirFilesPath, entryName))
        ++tally.cutDirFiles;
    if (DownloadPathIsCut(downloadPath))
        ++tally.cutDownloads;
    std::string dirFile(dirFilesPath);
    dirFile.append(WithoutTrailingBlanks(entryName));
    // The text tells its reasons; what only the DOS view saw is a cut long name of an image.
    if (!BoardCanOpenPath(dirFile, tally.beyondAscii, tally.notShort)) {
        ++tally.unopenableDirFiles;
    } else if (dirFileBeyond) {
        ++tally.unopenableDirFiles;
        tally.notShort = true;
    }
    if (!BoardCanOpenPath(downloadPath, tally.beyondAscii, tally.notShort))
        ++tally.unopenableDownloads;
}

std::string CutPathWarnings(std::span<const CutPathTally> tallies, bool utf8) {
    std::string lines;
    for (const CutPathTally& tally : tallies) {
        std::vector<std::string> parts;
        if (tally.cutDirFiles > 0)
            parts.push_back(CutPart("DIR-file", tally.cutDirFiles, tally.records, DirFileWidth));
        if (tally.cutDownloads > 0)
            parts.push_back(
                CutPart("download", tally.cutDownloads, tally.records, DownloadPathWidth));
        const std::string reason =
            std::string(tally.notShort ? "names that are no 8.3 names" : "") +
            (tally.notShort && tally.beyondAscii ? ", " : "") +
            (tally.beyondAscii ? "bytes beyond ASCII" : "");
        if (tally.unopenableDirFiles > 0)
            parts.push_back(
                UnopenablePart("DIR-file", tally.unopenableDirFiles, tally.records, reason));
        if (tally.unopenableDownloads > 0)
            parts.push_back(
                UnopenablePart("download", tally.unopenableDownloads, tally.records, reason));
        if (tally.relative)
            parts.push_back(
                "the DIR-file path is not from a drive's root: its records open only "
                "where the board's current directory is the one this run had");
        if (parts.empty())
            continue;
        lines += "karvex: warning: CD " + std::to_string(tally.cdNumber) + ", path ";
        for (const char ch : tally.dirFilesPath)
            AppendGlyph(lines, static_cast<unsigned char>(ch), utf8);
        lines += ": ";
        for (std::size_t i = 0; i < parts.size(); ++i)
            lines += (i > 0 ? "; " : "") + parts[i];
        lines += '\n';
    }
    return lines;
}

}  // namespace karvex
