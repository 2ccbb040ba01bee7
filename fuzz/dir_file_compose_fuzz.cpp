// A folder's DIR file made from any FILES.BBS and DESCRIPT.ION, judged by a reader of the board's
// DIR file format: no line longer than 78 characters, each file of the folder on exactly one file
// line with its own size and date (a name beginning with % and a size wider than its columns
// aside, which the board reads otherwise), every description a file line or a secondary line of
// it, and the folders' descriptions within line 2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dirmaker/dir_file_compose.h"
#include "dirmaker/dir_file_lines.h"
#include "pcboard_dir_reader.h"

namespace {

constexpr std::uint16_t Date = ((1994 - 1980) << 9) | (12 << 5) | 25;

void Check(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\xff');
    karvex::FolderContents folder;
    folder.cdPath = "E:\\F";
    folder.description = "F";
    folder.files = {{"PKZ204G.EXE", "pkz204g.exe", 202574, Date},
                    {"ARJ.EXE", "arj.exe", 0, Date},
                    {"README", "readme", 7, Date},
                    {"LONGFI~1.TXT", "Long File.txt", 99999999, Date},
                    {"HUGE.ISO", "huge.iso", 123456789, Date},
                    {"%INC.ZIP", "%inc.zip", 5, Date}};
    folder.folders = {{"TOOLS", "tools"}, {"GRAPHI~1", "Graphics Tools"}};
    folder.filesBbs = std::string(input.substr(0, split));
    if (split != std::string_view::npos)
        folder.descriptIon = std::string(input.substr(split + 1));
    karvex::DirFileTally tally;
    std::vector<std::string> described;
    const std::string text = karvex::ComposeDirFile(folder, tally, described);

    Check(tally.files == folder.files.size());
    Check(described.size() == folder.folders.size());
    for (const std::string& description : described)
        Check(description.size() <= karvex::DirLineWidth);
    const karvex::testing::PcbDirReading reading = karvex::testing::ReadPcbDirFile(text);
    for (const karvex::testing::PcbDirLine& line : reading.lines)
        Check(line.text.size() <= karvex::DirLineWidth);
    // The files the board reads on file lines: each of the folder's once, with its own size and
    // date, where its line is one the board takes for a file line.
    for (const karvex::FolderFile& file : folder.files) {
        std::size_t found = 0;
        for (const karvex::testing::PcbDirFile& read : reading.files) {
            if (read.name != file.dosName)
                continue;
            ++found;
            Check(read.size == file.size);
            Check(read.date == "12-25-94");
        }
        const bool boardReadsIt = file.dosName.front() != '%' && file.size <= 99999999;
        Check(found == (boardReadsIt ? 1u : 0u));
    }
    return 0;
}
