/*
 * Counts, over successive DIR.LST records, how many hold a path longer than its field, and words
 * the counts as warning text. TallyRecord takes one record at a time and asks the two length
 * checks; CutPathWarnings later gives one line for each tally with a cut and skips the others.
 * Paths are only measured here, not shortened.
 */
#include "driver/cut_paths.h"

#include "boardfiles/dir_list_record.h"
#include "dos/cp437.h"
#include "dos/dos_text.h"

namespace karvex {
namespace {

std::string CutPart(std::string_view field, std::uint32_t cut, std::uint32_t records,
                    std::size_t width) {
    return std::string(field) + " path cut to " + std::to_string(width) + " characters in " +
           std::to_string(cut) + " of " + std::to_string(records) + " DIR.LST records";
}

}  // namespace

bool DirFilePathIsCut(std::string_view dirFilesPath, std::string_view entryName) {
    // The two lengths are added with nothing between them, so a separator counts only if
    // dirFilesPath already ends in one. A sum of exactly DirFileWidth still fits.
    return dirFilesPath.size() + WithoutTrailingBlanks(entryName).size() > DirFileWidth;
}

bool DownloadPathIsCut(std::string_view downloadPath) {
    return downloadPath.size() > DownloadPathWidth;
}

void TallyRecord(std::vector<CutPathTally>& tallies, std::int16_t cdNumber,
                 std::string_view dirFilesPath, std::string_view entryName,
                 std::string_view downloadPath) {
    // Only the last tally is compared, so a CD's records must arrive together: CD numbers 1, 1, 2,
    // 1 make three tallies, two of them for CD 1. The path kept is that of the group's first
    // record.
    if (tallies.empty() || tallies.back().cdNumber != cdNumber) {
        CutPathTally tally;
        tally.cdNumber = cdNumber;
        tally.dirFilesPath = std::string(dirFilesPath);
        tallies.push_back(std::move(tally));
    }
    // Taken after the push_back, which may move the vector's elements.
    CutPathTally& tally = tallies.back();
    ++tally.records;
    if (DirFilePathIsCut(dirFilesPath, entryName))
        ++tally.cutDirFiles;
    if (DownloadPathIsCut(downloadPath))
        ++tally.cutDownloads;
}

std::string CutPathWarnings(std::span<const CutPathTally> tallies, bool utf8) {
    std::string lines;
    for (const CutPathTally& tally : tallies) {
        if (tally.cutDirFiles == 0 && tally.cutDownloads == 0)
            continue;
        lines += "karvex: warning: CD " + std::to_string(tally.cdNumber) + ", path ";
        for (const char ch : tally.dirFilesPath)
            AppendGlyph(lines, static_cast<unsigned char>(ch), utf8);
        lines += ": ";
        if (tally.cutDirFiles > 0)
            lines += CutPart("DIR-file", tally.cutDirFiles, tally.records, DirFileWidth);
        if (tally.cutDirFiles > 0 && tally.cutDownloads > 0)
            lines += "; ";
        if (tally.cutDownloads > 0)
            lines += CutPart("download", tally.cutDownloads, tally.records, DownloadPathWidth);
        lines += '\n';
    }
    return lines;
}

}  // namespace karvex
