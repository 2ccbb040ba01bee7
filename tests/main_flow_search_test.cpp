// The main flow's search of each CD: in the process, on a console whose answers come from
// memory, with standard input taken for the keyboard or for a redirection.
#include "runs/main_flow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "dos/run_error.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::TempTree;
using testing::WorkingDirectoryScope;

const std::string DirFile = "Header\r\nCD directory\r\nPATH \\FILES\r\n";
const std::string Incorrect = "Incorrect drive and path to PCBoard DIR files\r\n";
const std::string NoDirFiles =
    "Incorrect drive and path to PCBoard DIR files\r\n"
    "or problem with CD-ROM, no DIR* files found.\r\n";

std::string PathRequest(int cdNumber) {
    return "Enter drive and path to PCBoard DIR files for\r\nCD number:  " +
           std::to_string(cdNumber) + " \r\n? ";
}

struct FlowRun {
    RunOutcome outcome = RunOutcome::Completed;
    std::string out;
};

// Runs the flow in the board directory with the given answers.
FlowRun RunFlow(const std::string& board, const std::string& answers, bool atTheKeyboard) {
    WorkingDirectoryScope scope(board);
    RunState run;
    run.console.device.inFd = -1;
    run.console.device.outFd = -1;
    run.console.device.inputIsTerminal = atTheKeyboard;
    run.console.device.inBuffer = answers;
    FlowRun flow;
    try {
        flow.outcome = RunMainFlow(run);
    } catch (const RunFailure& failure) {
        ADD_FAILURE() << "failure " << static_cast<int>(failure.code) << " after "
                      << run.console.device.pending;
    }
    flow.out = run.console.device.pending;
    return flow;
}

TEST(MainFlowSearch, AtTheKeyboardAWrongPathIsAskedForAgain) {
    TempTree tree;
    const std::string board = tree.Dir("board");
    tree.File("cd1/DIR1", DirFile);
    tree.File("notes", "x");
    // A missing directory, a file, then the CD's directory.
    const std::string answers = "n\r\n" + tree.Path("nothing") + "\r\n" + tree.Path("notes") +
                                "\r\n" + tree.Path("cd1") + "\r\ne\r\n";
    const FlowRun flow = RunFlow(board, answers, true);
    EXPECT_EQ(flow.outcome, RunOutcome::Completed);
    const std::string expected = PathRequest(1) + tree.Path("nothing") + "\r\n" + Incorrect +
                                 PathRequest(1) + tree.Path("notes") + "\r\n" + Incorrect +
                                 PathRequest(1) + tree.Path("cd1") +
                                 "\r\nEnter drive letter of CD-ROM for disk #  1 \r\n? e\r\n"
                                 "DIR1\r\n";
    EXPECT_NE(flow.out.find(expected), std::string::npos) << flow.out;
}

TEST(MainFlowSearch, RedirectedInputIsNotChecked) {
    TempTree tree;
    const std::string board = tree.Dir("board");
    const FlowRun flow = RunFlow(board, "n\r\n" + tree.Path("nothing") + "\r\ne\r\n", false);
    EXPECT_EQ(flow.outcome, RunOutcome::EndedEarly);
    EXPECT_TRUE(flow.out.ends_with("? e\r\n" + NoDirFiles)) << flow.out;
    EXPECT_EQ(flow.out.find(Incorrect + "Enter"), std::string::npos) << flow.out;
}

TEST(MainFlowSearch, PathTooLongForTheSearchIsNoCd) {
    TempTree tree;
    const std::string board = tree.Dir("board");
    // 76 characters with the backslash: the search's 79 would keep only "DIR" of "DIR*". The
    // folders have 8.3 names, so that the board's form of the path is the path itself.
    const auto chain = [&tree](std::size_t length, char letter) {
        std::string folders;
        while (tree.root.size() + folders.size() < length) {
            const std::size_t left = length - tree.root.size() - folders.size();
            folders.push_back('/');
            folders.append(left == 10 ? 7 : std::min<std::size_t>(8, left - 1), letter);
        }
        return tree.Dir(folders.substr(1));
    };
    const std::string cd = chain(75, 'l');
    tree.File(cd.substr(tree.root.size() + 1) + "/DIR", DirFile);
    tree.File(cd.substr(tree.root.size() + 1) + "/DIR1", DirFile);
    const std::string path = cd + "\\";
    ASSERT_EQ(path.size(), 76u);
    const FlowRun redirected = RunFlow(board, "n\r\n" + path + "\r\ne\r\n", false);
    EXPECT_EQ(redirected.outcome, RunOutcome::EndedEarly);
    EXPECT_TRUE(redirected.out.ends_with("? e\r\n" + NoDirFiles)) << redirected.out;
    // At the keyboard it is asked for again; one character less is searched.
    const std::string fits = chain(74, 'f');
    tree.File(fits.substr(tree.root.size() + 1) + "/DIR1", DirFile);
    const FlowRun typed = RunFlow(board, "n\r\n" + path + "\r\n" + fits + "\\\r\ne\r\n", true);
    EXPECT_EQ(typed.outcome, RunOutcome::Completed);
    EXPECT_NE(typed.out.find(path + "\r\n" + Incorrect + PathRequest(1) + fits + "\\\r\n"),
              std::string::npos)
        << typed.out;
    EXPECT_NE(typed.out.find("? e\r\nDIR1\r\n"), std::string::npos) << typed.out;
}

}  // namespace
}  // namespace karvex
