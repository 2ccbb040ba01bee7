// Whole CD images through the DOS view: whatever the bytes from block 16 on (the volume
// descriptor set, directories, file data; blocks 0 to 15 are zeros), opening the image as a
// drive, listing its directories path by path, searching them for DIR files and reading every
// file listed ends without a fault, and what it gives holds together: a file reads no more
// bytes than its length, its length is its listed size (when that is not clamped), a directory
// lists each DOS name once, and a search yields what the listing lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dirservices/entry_search.h"
#include "dosview/dos_file.h"
#include "dosview/dos_fs.h"
#include "dosview/drive_table.h"
#include "dosview/entry_status.h"
#include "dosview/listing.h"

namespace {

constexpr std::size_t Block = 2048;
constexpr std::size_t MostDirectories = 32;
constexpr std::size_t MostFiles = 256;

std::string ImagePath() {
    static const std::string path = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("karvex-cd-image-fuzz-" + std::to_string(std::rand()) +
             std::to_string(std::time(nullptr)));
        std::filesystem::create_directories(folder);
        return (folder / "cd.iso").string();
    }();
    return path;
}

void Check(bool holds) {
    if (!holds)
        std::abort();
}

// Reads a file of the image whole, in pieces, as the board's files are read.
void ReadWhole(const std::string& dosName, std::uint32_t size) {
    karvex::DosFile file;
    std::vector<char> first(512);
    std::size_t count = 0;
    karvex::DosError readError;
    if (!karvex::Succeeded(karvex::OpenDosFileReading(dosName, file, first, count, readError)))
        return;
    std::uint64_t length = 0;
    Check(karvex::Succeeded(karvex::DosFileLength(file, length)));
    if (size != 0xFFFFFFFFu)
        Check(length == size);
    std::uint64_t total = count;
    std::vector<char> piece(3000);
    while (karvex::Succeeded(readError) && count > 0 && total < 3 * Block) {
        readError = karvex::ReadDosFile(file, piece, count);
        total += count;
    }
    Check(total <= length);
    Check(karvex::Succeeded(karvex::CloseDosFile(file)));
}

// The DIR files of a directory as the search yields them: each a name the listing holds.
void Search(const std::string& directory, const std::set<std::string>& listed) {
    std::string pattern = directory + "DIR*        ";
    std::int16_t result = 0;
    karvex::FindFirstEntry(pattern, 30, result);
    std::size_t found = 0;
    while (result == 0 && found < MostFiles) {
        std::string name(12, ' ');
        std::int16_t length = 0;
        karvex::GetEntryName(name, length);
        Check(length >= 0 && length <= 12);
        Check(listed.contains(name.substr(0, static_cast<std::size_t>(length))));
        ++found;
        karvex::FindNextEntry(result);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * Block)
        return 0;
    {
        std::ofstream out(ImagePath(), std::ios::binary | std::ios::trunc);
        const std::string zeros(16 * Block, '\0');
        out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    karvex::ForgetDirectoryListings();
    karvex::DriveMapping mapping;
    mapping.letter = 'E';
    mapping.path = ImagePath();
    mapping.origin = "fuzz";
    if (!karvex::SetUpDriveTable(std::vector<karvex::DriveMapping>{mapping}).empty())
        return 0;

    std::vector<std::string> directories = {"E:\\"};
    std::size_t files = 0;
    for (std::size_t next = 0; next < directories.size(); ++next) {
        const std::string directory = directories[next];
        std::shared_ptr<const karvex::DirectoryListing> listing;
        if (!karvex::Succeeded(karvex::ListDosDirectory(directory, listing)))
            continue;
        std::set<std::string> dosNames;
        const std::size_t count = karvex::SearchedEntryCount(*listing);
        for (std::size_t position = 0; position < count; ++position) {
            const std::string dosName(
                karvex::ListedDosName(*listing, karvex::SearchedEntryAt(*listing, position)));
            Check(dosNames.insert(dosName).second);
        }
        std::set<std::string> listed;
        for (std::size_t position = 0; position < count; ++position) {
            const std::uint32_t index = karvex::SearchedEntryAt(*listing, position);
            const std::string dosName(karvex::ListedDosName(*listing, index));
            if (dosName.empty())
                continue;
            listed.insert(dosName);
            karvex::DosEntryStatus status;
            if (!karvex::Succeeded(karvex::GetDosEntryStatus(*listing, index, status)))
                continue;
            if (status.attribute & 16) {
                Check(status.size == 0);
                if (directories.size() < MostDirectories)
                    directories.push_back(directory + dosName + "\\");
            } else if (files < MostFiles) {
                ++files;
                ReadWhole(directory + dosName, status.size);
            }
        }
        Search(directory, listed);
    }
    karvex::ForgetDirectoryListings();
    karvex::ResetDriveTable();
    return 0;
}
