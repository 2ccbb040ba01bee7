// Each emulator judges its own names. A table of CDs of awkward names (long stems past ~9 and
// ~99, blanks, several dots, leading and trailing dots, case duplicates of folders and of DIR
// files, characters DOS refuses, bytes beyond ASCII and beyond code page 437, long extensions) is
// run through karvex once per --emulator; then the emulator itself, headless and bounded in time,
// opens every record's DIR file with INT 21h function 3Dh from a small DOS program assembled here
// with nasm, and the first bytes it reads tell which DIR file opened. Each record must open the DIR
// file the run read for it, or the run must have warned of its CD; a CD whose records all open gets
// no warning. A board reading host names is judged by a reader of host names that ignores case.
//
// The judges: DOSBox 0.74 (the Debian package dosbox), and DOSBox-X (the npm package
// emulators, WebAssembly run under node, installed by tools/test into build/npm), with its
// default settings and with [dos] ver=7.1 (long names on). DOSBox-X judges the records made for
// DOSBox: each opens there as recorded, or the run noted or warned of its CD, so that a sysop
// who moves the board knows which records to check. They report themselves skipped, with the
// reason, where the emulator, node or nasm cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cd_images.h"
#include "dir_list_records.h"
#include "expected_output.h"
#include "program_runner.h"
#include "setup/dosbox_config.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::Answers;
using testing::Lines;
using testing::OnPath;
using testing::ProgramResult;
using testing::Quoted;
using testing::ReadFile;
using testing::RecordsOf;
using testing::RunKarvex;
using testing::TempDir;
using testing::Trimmed;
using testing::WriteFile;
using Record = testing::ListedRecord;

// The DOS program: opens every path of the list named on its command line, one a line, with
// INT 21h function 3Dh, and writes a line per path to standard output: "+" and the first bytes
// read (line ends as "|"), or "-" and the open's error code in two digits.
constexpr const char* OpenerSource = R"(        org 100h
        mov si, 81h
skip:   lodsb
        cmp al, ' '
        je skip
        dec si
        mov di, name
tail:   lodsb
        cmp al, 13
        je tailend
        cmp al, ' '
        je tailend
        stosb
        jmp tail
tailend:
        mov byte [di], 0
        mov dx, name
        mov ax, 3D00h
        int 21h
        jc quit
        mov bx, ax
        mov ah, 3Fh
        mov cx, 8000h
        mov dx, list
        int 21h
        jc quit
        add ax, list
        mov [listend], ax
        mov ah, 3Eh
        int 21h
        mov si, list
nextline:
        cmp si, [listend]
        jae quit
        mov di, path
copy:   cmp si, [listend]
        jae endline
        lodsb
        cmp al, 13
        je endline
        cmp al, 10
        je endline
        stosb
        jmp copy
endline:
        cmp di, path
        je nextline
        mov byte [di], 0
        mov dx, path
        mov ax, 3D00h
        int 21h
        jc openfail
        mov bx, ax
        mov ah, 3Fh
        mov cx, 200
        mov dx, filebuf
        int 21h
        jc readfail
        mov cx, ax
        mov ah, 3Eh
        int 21h
        mov di, outbuf
        mov byte [di], '+'
        inc di
        mov bx, filebuf
form:   jcxz formed
        mov al, [bx]
        inc bx
        dec cx
        cmp al, 13
        je form
        cmp al, 10
        jne keep
        mov al, '|'
keep:   mov [di], al
        inc di
        jmp form
formed: call putline
        jmp nextline
readfail:
        mov ah, 3Eh
        int 21h
        mov ax, 99
openfail:
        mov di, outbuf
        mov byte [di], '-'
        inc di
        mov bl, 10
        div bl
        add ax, 3030h
        mov [di], al
        mov [di+1], ah
        add di, 2
        call putline
        jmp nextline
quit:   mov ax, 4C00h
        int 21h
putline:
        mov byte [di], 13
        mov byte [di+1], 10
        add di, 2
        mov cx, di
        sub cx, outbuf
        mov dx, outbuf
        mov bx, 1
        mov ah, 40h
        int 21h
        ret
listend dw 0
name    equ 1000h
path    equ 1100h
filebuf equ 1200h
outbuf  equ 1400h
list    equ 2000h
)";

// Assembles the DOS program into folder/OPEN.COM; gives whether nasm made it.
bool AssembleOpener(const std::string& folder) {
    WriteFile(folder + "/open.asm", OpenerSource);
    const std::string command = "nasm -f bin -o " + Quoted(folder + "/OPEN.COM") + " " +
                                Quoted(folder + "/open.asm") + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

struct JudgeCase {
    std::string name;                   // its line in the table
    std::vector<std::string> dirFiles;  // the DIR files, host paths below the CD's root
    std::vector<std::string> typed;     // the DIR-file paths typed, one per CD, on drive E
};

std::vector<JudgeCase> Cases() {
    std::vector<JudgeCase> cases = {
        {"blanks", {"my cd/DIR1", "my cd/DIR 2"}, {"E:\\my cd"}},
        {"several dots",
         {"cd.v1.0/DIR1", "cd.v1.0/DIR2.txt.bak", "cd.v1.0/DIR3.a.b"},
         {"E:\\cd.v1.0"}},
        {"leading dots",
         {".abc/DIR1", ".ABC/DIR1", ".hidden/DIR1", "x.y.z.w/DIR1"},
         {"E:\\.abc", "E:\\.ABC", "E:\\.hidden", "E:\\x.y.z.w"}},
        {"trailing dots", {"trail./DIR1.", "trail./DIR7.", "trail./DIR+8"}, {"E:\\trail."}},
        {"case duplicate folders",
         {"data/DIR1", "Data/DIR1", "DATA/DIR1"},
         {"E:\\data", "E:\\Data", "E:\\DATA"}},
        {"case duplicate DIR files", {"pcb/DIR1", "pcb/dir1", "pcb/Dir1"}, {"E:\\pcb"}},
        {"refused characters",
         {"a=b/DIR1", "pcb/DIR;1", "pcb/DIR,2", "pcb/DIR3"},
         {"E:\\a=b", "E:\\pcb"}},
        // Within code page 437 and beyond it (a name DOSBox-X does not list).
        {"beyond ASCII",
         {"caf\xc3\xa9/DIR1", "pcb/DIR\xc3\xa9", "pcb/DIR\xe2\x82\xac", "\xe6\x97\xa5/DIR1"},
         {"E:\\caf\xc3\xa9", "E:\\pcb", "E:\\\xe6\x97\xa5"}},
        {"long extensions",
         {"files.longext/DIR1.text", "files.longext/DIR2"},
         {"E:\\files.longext"}},
    };
    JudgeCase past9{"long stems past ~9", {}, {"E:\\PCBoardFiles"}};
    for (int i = 1; i <= 12; ++i)
        past9.dirFiles.push_back("PCBoardFiles/DIRECTORY" + std::to_string(i));
    cases.push_back(past9);
    JudgeCase past99{"long stems past ~99", {}, {"E:\\many"}};
    for (int i = 1; i <= 104; ++i)
        past99.dirFiles.push_back("many/DIR_FILE_" + std::to_string(i));
    cases.push_back(past99);
    return cases;
}

// The board's path as text fit for the table: bytes beyond ASCII as \xNN.
std::string Shown(const std::string& text);

// A DIR file's bytes: its first line names it (in ASCII, which every emulator's console
// passes as it is), so that what an emulator reads tells which one opened; its second is the
// description the record takes.
std::string DirFileText(const std::string& hostPath, std::size_t index) {
    return "Header " + Shown(hostPath) + "\r\nD" + std::to_string(index) + "\r\nPATH \\GAMES\r\n";
}

// One case made and run through karvex under one emulator.
struct CaseRun {
    std::string cd;  // the CD's host folder
    std::vector<Record> records;
    std::vector<bool> warnedCd;  // per record: the run warned of its CD
    std::vector<bool> notedCd;   // ... the run noted its CD
    std::string err;
};

// The board's path as text fit for the table: bytes beyond ASCII as \xNN.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F) {
            shown.push_back(ch);
        } else {
            const char* digits = "0123456789ABCDEF";
            shown += std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
        }
    }
    return shown;
}

// dosSection: the [dos] keys of the configuration karvex is given (DOSBox-X's long names).
CaseRun RunCase(const JudgeCase& c, const std::string& dir, const std::string& emulator,
                const std::string& dosSection = "") {
    CaseRun run;
    run.cd = dir + "/cd";
    for (std::size_t i = 0; i < c.dirFiles.size(); ++i)
        WriteFile(run.cd + "/" + c.dirFiles[i], DirFileText(c.dirFiles[i], i));
    std::filesystem::create_directories(run.cd + "/GAMES");
    WriteFile(dir + "/dosbox.conf", (dosSection.empty() ? "" : "[dos]\n" + dosSection + "\n") +
                                        "[autoexec]\nmount e \"" + run.cd + "\"\n");
    // One run per CD, so that each record's warnings and notes are its own CD's.
    for (std::size_t t = 0; t < c.typed.size(); ++t) {
        const std::string board = dir + "/board-" + emulator + std::to_string(t);
        std::filesystem::create_directories(board);
        const ProgramResult result =
            RunKarvex(Answers({{c.typed[t], "E"}}), board,
                      {"--dosbox", dir + "/dosbox.conf", "--emulator", emulator});
        EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.out << result.err;
        run.err += result.err;
        for (const Record& record : RecordsOf(ReadFile(board + "/DIR.LST"))) {
            run.records.push_back(record);
            run.warnedCd.push_back(result.err.find("karvex: warning: CD 1,") != std::string::npos);
            run.notedCd.push_back(result.err.find("karvex: note: CD 1,") != std::string::npos);
        }
    }
    return run;
}

// Every case run through karvex under one emulator, each in a folder of its own below scratch.
std::vector<CaseRun> RunCases(const std::vector<JudgeCase>& cases, const std::string& scratch,
                              const std::string& emulator, const std::string& dosSection = "") {
    std::vector<CaseRun> runs;
    for (std::size_t i = 0; i < cases.size(); ++i)
        runs.push_back(RunCase(cases[i], scratch + "/c" + std::to_string(i), emulator, dosSection));
    return runs;
}

// What one emulator made of a record: the header it read, or the open's failure.
struct Opened {
    bool opens = false;
    std::string header;  // the first line read
    std::string error;   // the open's error code
};

Opened OpenedOf(const std::string& line) {
    Opened opened;
    if (line.starts_with("+")) {
        opened.opens = true;
        opened.header = line.substr(1, line.find('|') - 1);
    } else {
        opened.error = line.substr(1);
    }
    return opened;
}

// The opener's lines of each case, each record's read.
std::vector<std::vector<Opened>> OpenedOfLines(const std::vector<std::vector<std::string>>& lines) {
    std::vector<std::vector<Opened>> opened(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const std::string& line : lines[i])
            opened[i].push_back(OpenedOf(line));
    }
    return opened;
}

// Runs DOSBox 0.74 headless on the cases: drive O holds the opener and the lists of paths,
// drive E each case's CD in turn. Gives each case's lines, or nothing when DOSBox failed.
std::optional<std::vector<std::vector<std::string>>> OpenInDosbox(
    const std::string& scratch, const std::vector<CaseRun>& runs) {
    const std::string out = scratch + "/out";
    std::string batch;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::string paths;
        for (const Record& record : runs[i].records)
            paths += record.dirFile + "\r\n";
        WriteFile(out + "/P" + std::to_string(i) + ".TXT", paths);
        batch += "mount e \"" + runs[i].cd + "\"\r\no:\\open.com o:\\p" + std::to_string(i) +
                 ".txt > o:\\r" + std::to_string(i) + ".txt\r\nmount -u e\r\n";
    }
    WriteFile(out + "/RUN.BAT", batch);
    WriteFile(scratch + "/run.conf", "[sdl]\noutput=surface\n[autoexec]\nmount o \"" + out +
                                         "\"\ncall o:\\run.bat\nexit\n");
    const std::string command =
        "cd " + Quoted(scratch) +
        " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + Quoted(scratch) +
        " timeout -k 5 120 dosbox -conf " + Quoted(scratch + "/run.conf") + " -exit >" +
        Quoted(scratch + "/dosbox.log") + " 2>&1";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::vector<std::vector<std::string>> lines;
    for (std::size_t i = 0; i < runs.size(); ++i)
        lines.push_back(Lines(ReadFile(out + "/R" + std::to_string(i) + ".TXT")));
    return lines;
}

// A board that reads host names and ignores case: each component of the record's path (drive
// E is the CD's folder) finds the one host entry equal to it ignoring case; none or several
// is a failure.
Opened OpenAsHostReader(const std::string& cd, const std::string& dirFile) {
    Opened opened;
    std::filesystem::path at = cd;
    const auto upper = [](std::string text) {
        for (char& ch : text)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
        return text;
    };
    std::string rest = dirFile.substr(3);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('\\');
        const std::string component = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(at)) {
            if (upper(entry.path().filename().string()) == upper(component))
                found.push_back(entry.path());
        }
        if (found.size() != 1) {
            opened.error = found.empty() ? "not found" : "several entries";
            return opened;
        }
        at = found.front();
    }
    const std::vector<std::string> lines = Lines(ReadFile(at.string()));
    opened.opens = !lines.empty();
    opened.header = opened.opens ? lines.front() : "";
    return opened;
}

// Judges the records of every case by what the emulator opened; prints the table's lines.
void Judge(const std::string& emulator, const std::vector<JudgeCase>& cases,
           const std::vector<CaseRun>& runs, const std::vector<std::vector<Opened>>& openedOfCase) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const JudgeCase& c = cases[i];
        SCOPED_TRACE(emulator + ": " + c.name);
        const CaseRun& run = runs[i];
        ASSERT_EQ(openedOfCase[i].size(), run.records.size());
        bool allOpen = true;
        for (std::size_t r = 0; r < run.records.size(); ++r) {
            const Record& record = run.records[r];
            const std::size_t index = std::stoul(record.description.substr(1));
            ASSERT_LT(index, c.dirFiles.size());
            const std::string& hostPath = c.dirFiles[index];
            const Opened& opened = openedOfCase[i][r];
            const bool right = opened.opens && opened.header == "Header " + Shown(hostPath);
            allOpen = allOpen && right;
            const std::string verdict = right          ? "opens it"
                                        : opened.opens ? "opens another: " + opened.header.substr(7)
                                                       : "does not open (" + opened.error + ")";
            std::cout << "| " << c.name << " | " << Shown(hostPath) << " | " << emulator << " | "
                      << Shown(record.dirFile) << " | " << verdict
                      << (run.warnedCd[r] ? ", warned" : "") << " |\n";
            EXPECT_TRUE(right || run.warnedCd[r])
                << Shown(record.dirFile) << " for " << Shown(hostPath) << ": " << verdict
                << " and no warning\n"
                << run.err;
        }
        // Every record opens: no warning, but for entries DOSBox-X shows by another's name,
        // whose DIR files no record can name.
        if (allOpen) {
            for (const std::string& line : Lines(run.err)) {
                if (line.find("warning") != std::string::npos) {
                    EXPECT_NE(line.find("opens one only"), std::string::npos) << line;
                }
            }
        }
    }
}

TEST(EmulatorJudges, DosboxOpensEveryRecordAsRecordedOrTheRunWarns) {
    if (!OnPath("dosbox"))
        GTEST_SKIP() << "DOSBox is not installed (Debian package dosbox): its names cannot be "
                        "judged here";
    if (!OnPath("nasm"))
        GTEST_SKIP() << "nasm is not installed (Debian package nasm): the DOS program that "
                        "opens the records cannot be made";
    if (!OnPath("timeout"))
        GTEST_SKIP() << "timeout (coreutils) is not installed: DOSBox cannot be run bounded";
    TempDir scratch;
    ASSERT_TRUE(AssembleOpener(scratch.path + "/out"));
    const std::vector<JudgeCase> cases = Cases();
    const std::vector<CaseRun> runs = RunCases(cases, scratch.path, "dosbox");
    const auto lines = OpenInDosbox(scratch.path, runs);
    ASSERT_TRUE(lines) << ReadFile(scratch.path + "/dosbox.log");
    const std::vector<std::vector<Opened>> opened = OpenedOfLines(*lines);
    Judge("dosbox", cases, runs, opened);
}

TEST(EmulatorJudges, AHostReaderOpensEveryRecordAsRecordedOrTheRunWarns) {
    TempDir scratch;
    const std::vector<JudgeCase> cases = Cases();
    const std::vector<CaseRun> runs = RunCases(cases, scratch.path, "host");
    std::vector<std::vector<Opened>> opened;
    for (const CaseRun& run : runs) {
        opened.emplace_back();
        for (const Record& record : run.records)
            opened.back().push_back(OpenAsHostReader(run.cd, record.dirFile));
    }
    Judge("host", cases, runs, opened);
}

// The drives DOSBox mounts from configurations whose [autoexec] lines stand among other
// section headers, against the mounts the configuration reader takes from the same text.
TEST(EmulatorJudges, DosboxMountsTheDrivesTheConfigurationReaderTakes) {
    if (!OnPath("dosbox") || !OnPath("timeout"))
        GTEST_SKIP() << "DOSBox (Debian package dosbox) or timeout is not installed: its reading "
                        "of configurations cannot be judged here";
    const std::vector<std::string> texts = {
        "[autoexec]\nmount e @/a\n[extras]\nmount f @/b\n",
        "[autoexec]\nmount e @/a\n[ dos ]\nmount f @/b\n",
        "[autoexec]\nmount e @/a\n[dos]\nmount f @/b\n",
        "[autoexec]\nmount e @/a\n[DOS]\nmount f @/b\n[AutoExec]junk\nmount g @/c\n",
        "[autoexec]\nmount e @/a\n[cpu\nmount f @/b\n",
        "[autoexec]\n# mount e @/a\n% mount f @/b\nmount g @/c\n",
        "[extras]\nmount e @/a\n[autoexec]\nmount f @/b\n",
        "[sdl]\n[extras]\nmount e @/a\n[ autoexec ]\nmount f @/b\n",
        "[autoexec]\n[4dos]\nmount e @/a\n[config]\nmount f @/b\n[ipx]\nmount g @/c\n",
    };
    TempDir scratch;
    for (const char* folder : {"a", "b", "c", "out"})
        std::filesystem::create_directories(scratch.path + "/" + folder);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string text = texts[i];
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, scratch.path);
        SCOPED_TRACE(text);
        std::string ours;
        for (const MountCommand& command : ParseDosboxConfig(text).commands)
            ours.push_back(command.letter);
        // DOSBox runs the text, then tells its mounts from an [autoexec] of its own behind it.
        const std::string conf = scratch.path + "/t" + std::to_string(i) + ".conf";
        WriteFile(conf, "[sdl]\noutput=surface\n" + text + "[autoexec]\nmount o \"" + scratch.path +
                            "/out\"\nmount > o:\\m" + std::to_string(i) + ".txt\nexit\n");
        const std::string command =
            "cd " + Quoted(scratch.path) +
            " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + Quoted(scratch.path) +
            " timeout -k 5 60 dosbox -conf " + Quoted(conf) + " -exit >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string dosbox;
        for (const std::string& line :
             Lines(ReadFile(scratch.path + "/out/M" + std::to_string(i) + ".TXT"))) {
            // "E      local directory ...", after the table's rule of dashes.
            const std::size_t at = line.find("local directory");
            if (at != std::string::npos && at >= 7 && line[at - 7] != 'O')
                dosbox.push_back(line[at - 7]);
        }
        EXPECT_EQ(ours, dosbox);
    }
}

// The folder of the npm package emulators that tools/test installs.
std::string EmulatorsPackage() {
    return std::string(KARVEX_SOURCE_DIR) + "/build/npm/node_modules";
}

// The script that runs DOSBox-X headless under node: the files that a run's folder lists in its
// file "files" (one a line: a path in the emulator's file system and the file's bytes in hex,
// tab between) into its file system, the configuration in the folder's file "conf", until "@@DONE"
// is echoed or 100 seconds pass. What DOSBox-X writes on its console comes out on standard output,
// in hex, a chunk a line (the opener's lines among it: redirection into its file system is not to
// be trusted).
constexpr const char* DosboxXRunner = R"(const fs = require("fs");
const path = require("path");
require("emulators");
const emulators = global.emulators;
emulators.pathPrefix = path.dirname(require.resolve("emulators")) + "/";
const runFolder = process.argv[2];
const files = fs.readFileSync(runFolder + "/files", "utf8").split("\n").filter((l) => l.length)
    .map((l) => { const [p, hex] = l.split("\t");
                  return { path: p, contents: new Uint8Array(Buffer.from(hex, "hex")) }; });
const conf = fs.readFileSync(runFolder + "/conf", "utf8");
(async () => {
  const ci = await emulators.dosboxXNode([...files, { dosboxConf: conf, jsdosConf: { version: "8" } }]);
  let done = false;
  ci.events().onStdout((m) => {
    process.stdout.write(Buffer.from(m, "latin1").toString("hex") + "\n");
    if (m.includes("@@DONE")) done = true;
  });
  const started = Date.now();
  while (!done && Date.now() - started < 100000) await new Promise((r) => setTimeout(r, 50));
  if (!done) { console.error("DOSBox-X did not finish"); process.exit(3); }
  process.exit(0);
})();
)";

// Runs the DOSBox-X runner's command. The emulator under node fails now and then whatever it
// runs (a crash inside its WebAssembly, seen in about one run of fifty): a failed run is tried
// again, twice at most. Gives whether a run succeeded.
bool RunDosboxX(const std::string& command) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (std::system(command.c_str()) == 0)
            return true;
    }
    return false;
}

// The end of a text, where a failure's reason stands.
std::string TailOf(const std::string& text) {
    return text.substr(text.size() > 1500 ? text.size() - 1500 : 0);
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    const char* digits = "0123456789abcdef";
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Runs DOSBox-X on the cases, each case's CD given to it in the order the host lists it (as
// DOSBox-X would meet the folder there); dosSection holds the [dos] keys. Gives each case's
// lines, or nothing when DOSBox-X failed.
std::optional<std::vector<std::vector<std::string>>> OpenInDosboxX(const std::string& scratch,
                                                                   const std::string& opener,
                                                                   const std::vector<CaseRun>& runs,
                                                                   const std::string& dosSection) {
    std::string files = "o/OPEN.COM\t" + Hex(ReadFile(opener)) + "\n";
    std::string autoexec = "mount o o\n";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string cd = "c" + std::to_string(i);
        // Each folder's entries in the host's order, a folder's own entries as it is met: the
        // emulator's file system makes a folder with its first file and lists its entries in
        // the order they were made. An empty folder is made through a file in it; a folder
        // with entries needs none, which would take its part of the folder's names.
        const std::function<void(const std::filesystem::path&)> addFolder =
            [&](const std::filesystem::path& folder) {
                for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                    const std::string relative =
                        cd + "/" + std::filesystem::relative(entry.path(), runs[i].cd).string();
                    if (!entry.is_directory())
                        files += relative + "\t" + Hex(ReadFile(entry.path().string())) + "\n";
                    else if (std::filesystem::is_empty(entry.path()))
                        files += relative + "/.keep\t\n";
                    else
                        addFolder(entry.path());
                }
            };
        addFolder(runs[i].cd);
        std::string paths;
        for (const Record& record : runs[i].records)
            paths += record.dirFile + "\r\n";
        files += "o/P" + std::to_string(i) + ".TXT\t" + Hex(paths) + "\n";
        autoexec += "mount e " + cd + "\necho @@C" + std::to_string(i) + "\nO:\\OPEN.COM O:\\P" +
                    std::to_string(i) + ".TXT\nmount -u e\n";
    }
    autoexec += "echo @@DONE\n";
    const std::string runFolder = scratch + "/run";
    WriteFile(runFolder + "/files", files);
    WriteFile(runFolder + "/conf", "[dos]\n" + dosSection + "\n[autoexec]\n" + autoexec);
    WriteFile(scratch + "/run.js", DosboxXRunner);
    const std::string command = "NODE_PATH=" + Quoted(EmulatorsPackage()) +
                                " timeout -k 5 150 node " + Quoted(scratch + "/run.js") + " " +
                                Quoted(runFolder) + " >" + Quoted(scratch + "/x.out") + " 2>" +
                                Quoted(scratch + "/x.err");
    if (!RunDosboxX(command))
        return std::nullopt;
    std::string console;
    for (const std::string& chunk : Lines(ReadFile(scratch + "/x.out")))
        console += FromHex(chunk);
    // The opener's lines of each case follow the case's marker.
    std::vector<std::vector<std::string>> lines(runs.size());
    std::vector<std::string>* into = nullptr;
    for (const std::string& line : Lines(console)) {
        if (line.starts_with("@@C")) {
            into = &lines.at(std::stoul(line.substr(3)));
        } else if (into != nullptr &&
                   (line.starts_with("+") || (line.size() == 3 && line.starts_with("-")))) {
            into->push_back(line);
        }
    }
    return lines;
}

// The drives DOSBox-X mounts from configurations whose [autoexec] lines stand among other
// section headers, against the mounts the configuration reader takes under DOSBox-X's rule.
TEST(EmulatorJudges, DosboxXMountsTheDrivesTheConfigurationReaderTakes) {
    if (!OnPath("node") || !OnPath("timeout") ||
        !std::filesystem::exists(EmulatorsPackage() + "/emulators/package.json"))
        GTEST_SKIP() << "node (Debian package nodejs), timeout or the npm package emulators in "
                        "build/npm (tools/test installs it) is missing: DOSBox-X's reading of "
                        "configurations cannot be judged here";
    const std::vector<std::string> texts = {
        "[autoexec]\nmount e a\n[extras]\nmount f b\n",
        "[autoexec]\nmount e a\n[ dos ]\nmount f b\n",
        "[autoexec]\nmount e a\n[]\nmount f b\n",
        "[autoexec]\nmount e a\n[DOS]\nmount f b\n[AutoExec]junk\nmount g c\n",
        "[autoexec]\nmount e a\n[cpu\nmount f b\n",
        "[autoexec]\n# mount e a\n% mount f b\nmount g c\n",
        "[autoexec]\n%mount e a\n%% mount f b\n%x mount g c\n",
        "[extras]\nmount e a\n[autoexec]\nmount f b\n",
        "[sdl]\n[extras]\nmount e a\n[ autoexec ]\nmount f b\n",
        "[autoexec]\n[4dos]\nmount e a\n[config]\nmount f b\n[ipx]\nmount g c\n",
        "[autoexec]\nmount e a\n[dos]\nver=7.1\n[autoexec]\nmount f b\n",
    };
    TempDir scratch;
    WriteFile(scratch.path + "/run.js", DosboxXRunner);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        std::string ours;
        for (const MountCommand& command :
             ParseDosboxConfig(texts[i], ConfigReader::DosboxX).commands)
            ours.push_back(command.letter);
        // DOSBox-X runs the text, then lists its mounts from an [autoexec] of its own behind it.
        const std::string runFolder = scratch.path + "/s" + std::to_string(i);
        WriteFile(runFolder + "/files", "a/x\t31\nb/x\t31\nc/x\t31\n");
        WriteFile(runFolder + "/conf",
                  texts[i] + "[autoexec]\necho @@MOUNTS\nmount\necho @@DONE\n");
        const std::string command = "NODE_PATH=" + Quoted(EmulatorsPackage()) +
                                    " timeout -k 5 150 node " + Quoted(scratch.path + "/run.js") +
                                    " " + Quoted(runFolder) + " >" + Quoted(runFolder + "/x.out") +
                                    " 2>" + Quoted(runFolder + "/x.err");
        ASSERT_TRUE(RunDosboxX(command)) << TailOf(ReadFile(runFolder + "/x.err"));
        std::string console;
        for (const std::string& chunk : Lines(ReadFile(runFolder + "/x.out")))
            console += FromHex(chunk);
        std::string dosboxX;
        bool listed = false;
        for (const std::string& line : Lines(console)) {
            // "E      local directory a/", behind the marker.
            listed = listed || line == "@@MOUNTS";
            if (listed && line.find("local directory") != std::string::npos)
                dosboxX.push_back(line.front());
        }
        EXPECT_EQ(ours, dosboxX);
    }
}

// Why DOSBox-X cannot judge records here, or empty when it can: node, the npm package
// emulators, nasm and timeout.
std::string DosboxXJudgeMissing() {
    if (!OnPath("node"))
        return "node is not installed (Debian package nodejs): DOSBox-X cannot run here";
    if (!std::filesystem::exists(EmulatorsPackage() + "/emulators/package.json"))
        return "the npm package emulators is not installed in build/npm (tools/test installs "
               "it: npm install --prefix build/npm emulators@8.4): DOSBox-X cannot run here";
    if (!OnPath("nasm") || !OnPath("timeout"))
        return "nasm or timeout is not installed: the records cannot be opened from inside "
               "DOSBox-X";
    return {};
}

// DOSBox-X judges the records made for DOSBox 0.74: what does not open there as recorded must
// be in a CD the run noted (or warned of).
void JudgeUnderDosboxX(const std::string& dosSection, const std::string& label) {
    if (const std::string missing = DosboxXJudgeMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    TempDir scratch;
    ASSERT_TRUE(AssembleOpener(scratch.path + "/out"));
    const std::vector<JudgeCase> cases = Cases();
    const std::vector<CaseRun> runs = RunCases(cases, scratch.path, "dosbox");
    const auto lines =
        OpenInDosboxX(scratch.path, scratch.path + "/out/OPEN.COM", runs, dosSection);
    ASSERT_TRUE(lines) << TailOf(ReadFile(scratch.path + "/x.err"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const JudgeCase& c = cases[i];
        SCOPED_TRACE(label + ": " + c.name);
        const CaseRun& run = runs[i];
        ASSERT_EQ((*lines)[i].size(), run.records.size());
        for (std::size_t r = 0; r < run.records.size(); ++r) {
            const Record& record = run.records[r];
            const bool noted = run.notedCd[r];
            const std::string& hostPath = c.dirFiles[std::stoul(record.description.substr(1))];
            const Opened opened = OpenedOf((*lines)[i][r]);
            const bool right = opened.opens && opened.header == "Header " + Shown(hostPath);
            const std::string verdict = right          ? "opens it"
                                        : opened.opens ? "opens another: " + opened.header.substr(7)
                                                       : "does not open (" + opened.error + ")";
            std::cout << "| " << c.name << " | " << Shown(hostPath) << " | " << label << " | "
                      << Shown(record.dirFile) << " | " << verdict << (noted ? ", noted" : "")
                      << (run.warnedCd[r] ? ", warned" : "") << " |\n";
            EXPECT_TRUE(right || noted || run.warnedCd[r])
                << Shown(record.dirFile) << " for " << Shown(hostPath) << ": " << verdict
                << " and no note\n"
                << run.err;
        }
    }
}

// DOSBox-X judges the records made for it (--emulator dosbox-x, the configuration's [dos] keys
// choosing its long names): each opens the DIR file read for it, or the run warned of its CD.
void JudgeRecordsMadeForDosboxX(const std::string& dosSection, const std::string& label) {
    if (const std::string missing = DosboxXJudgeMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    TempDir scratch;
    ASSERT_TRUE(AssembleOpener(scratch.path + "/out"));
    const std::vector<JudgeCase> cases = Cases();
    const std::vector<CaseRun> runs = RunCases(cases, scratch.path, "dosbox-x", dosSection);
    const auto lines =
        OpenInDosboxX(scratch.path, scratch.path + "/out/OPEN.COM", runs, dosSection);
    ASSERT_TRUE(lines) << TailOf(ReadFile(scratch.path + "/x.err"));
    const std::vector<std::vector<Opened>> opened = OpenedOfLines(*lines);
    Judge(label, cases, runs, opened);
}

TEST(EmulatorJudges, DosboxXOpensEveryRecordMadeForItOrTheRunWarns) {
    JudgeRecordsMadeForDosboxX("", "dosbox-x");
}

TEST(EmulatorJudges, DosboxXWithLongNamesOpensEveryRecordMadeForItOrTheRunWarns) {
    JudgeRecordsMadeForDosboxX("ver=7.1", "dosbox-x ver=7.1");
}

TEST(EmulatorJudges, DosboxXOpensTheRecordsMadeForDosboxOrTheRunNotesThem) {
    JudgeUnderDosboxX("", "dosbox-x");
}

TEST(EmulatorJudges, DosboxXWithLongNamesOpensTheRecordsOrTheRunNotesThem) {
    JudgeUnderDosboxX("ver=7.1", "dosbox-x ver=7.1");
}

}  // namespace
}  // namespace karvex
