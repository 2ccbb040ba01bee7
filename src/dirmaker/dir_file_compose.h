// One folder's DIR file put together from what the DOS view lists of the folder and from its
// description files. Pure: the folder's entries and the files' bytes in, the DIR file's text
// and its figures out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// A file of the folder as the DOS view lists it, in the order of the search.
struct FolderFile {
    std::string dosName;   // the name the board sees
    std::string viewName;  // its host name as the DOS view sees it (a long name), for
                           // DESCRIPT.ION's names
    std::uint32_t size = 0;
    std::uint16_t date = 0;  // packed as DOS packs it
};

// A folder in the folder, by its names as the DOS view lists them.
struct FolderName {
    std::string dosName;
    std::string viewName;
};

// What a folder offers to its DIR file.
struct FolderContents {
    std::string cdPath;                   // drive and path, as the board names the folder: E:\UTILS
    std::string description;              // the area's description: line 2
    std::vector<FolderFile> files;        // its files, description files left out
    std::vector<FolderName> folders;      // the folders in it
    std::optional<std::string> filesBbs;  // the bytes of its FILES.BBS, when it has one
    std::optional<std::string> descriptIon;  // the bytes of its DESCRIPT.ION, when it has one
};

// The figures of the DIR files made.
struct DirFileTally {
    std::uint32_t files = 0;                // file lines written
    std::uint32_t descriptionsFound = 0;    // files with a description
    std::uint32_t descriptionsMissing = 0;  // files listed with an empty one
    std::uint32_t namesWithoutFile = 0;     // names of a description file that the folder lacks
    std::uint32_t sizesTooLarge = 0;        // sizes written wider than their columns
};

// The folder's path without its drive: "\UTILS", "\" for the root.
std::string_view FolderPathOnCd(std::string_view cdPath);

// The DIR file of one folder: its header; then, with a FILES.BBS, its file lines and text
// lines in the order FILES.BBS gives them; then the files it does not describe, in the order
// given. A file's description comes from FILES.BBS, else from DESCRIPT.ION (by its DOS name, or
// by its long name), else there is none; what such lists put before a description (the size,
// the date) is left out. Adds to the tally. The descriptions that the description files give
// the folders in it go to folderDescriptions, one per folder of folder.folders (empty where
// none), each cut to the length of a DIR file's line. The description files' bytes are made
// ready for reading in place (PrepareText).
std::string ComposeDirFile(FolderContents& folder, DirFileTally& tally,
                           std::vector<std::string>& folderDescriptions);

}  // namespace karvex
