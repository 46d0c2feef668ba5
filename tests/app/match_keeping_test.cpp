#include "app/match_keeping.h"
#include "game/kept_match.h"
#include "game/match_state.h"
#include "game/rule_steps.h"
#include "platform/match_store.h"
#include "screens/notice_line.h"
#include "scratch_dir.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The game's keeping of its match, as start-up and the main loop drive it
// (openKeptMatch, keepMatchAfterPass), on a data folder of the test's own.

namespace {

struct KeptMatchTest : testing::Test {
    ScratchDir scratch;
    std::string folder;
    std::string record;
    int now = 1000;

    void SetUp() override
    {
        setenv("XDG_DATA_HOME", scratch.path.c_str(), 1);
        folder = scratch.path + "/vantrel";
        record = folder + "/match";
        useManualClock(now);
        setPhase(Menu);
        // The same deals whatever ran before in this process: a deal can
        // end a match early (three passes in a row), and the tests count
        // on matches that last. A new match keeps the seat to move, the
        // passes and the seats' computers of the last one.
        deckRng.seed(5489);
        match.currentPlayer = 0;
        match.passCount = 0;
        for (Player& p : players)
            p.computerKind = ComputerStandard;
    }

    // Frames of the loop, every 10 ms: the rule steps, then the keeping,
    // until `moves` moves were made or the match is over.
    void play(int moves)
    {
        while (moves > 0 && (match.phase == PickCard || match.phase == PickDestination)) {
            now += 10;
            setManualClock(now);
            moves -= runRuleSteps(now).move.seat != -1;
            keepMatchAfterPass();
        }
    }

    void startAllComputerMatch()
    {
        startNewGame(0);
        keepMatchAfterPass();
    }
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void writeFile(const std::string& path, const std::string& text)
{
    mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
    std::ofstream(path, std::ios::binary) << text;
}

int lineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace

// Killed after a few moves and started again: the game opens in the match
// as it was at its last move, and the record goes when the match ends.
TEST_F(KeptMatchTest, StartedAgainOpensTheMatchAtItsLastMove)
{
    openKeptMatch(0);
    EXPECT_EQ(match.phase, Menu) << "nothing kept: the menu";
    startAllComputerMatch();
    ASSERT_TRUE(exists(record)) << "a match is kept from its start";
    play(7);
    const std::string kept = readFile(record);
    EXPECT_EQ(kept, keptMatchRecord(now)) << "the record is the position after the last move";

    // A new run: the live match is gone, the clock is elsewhere.
    startNewGame(3);
    setPhase(Menu);
    now = 5000000;
    useManualClock(now);
    openKeptMatch(0);
    EXPECT_EQ(match.phase, PickCard);
    EXPECT_EQ(keptMatchRecord(now), kept);

    play(1000);
    EXPECT_EQ(match.phase, GameOver);
    EXPECT_FALSE(exists(record)) << "the match's end forgets it";
}

TEST_F(KeptMatchTest, LeavingTheMatchForgetsIt)
{
    openKeptMatch(0);
    startAllComputerMatch();
    play(2);
    ASSERT_TRUE(exists(record));
    setPhase(Menu); // what Escape and the page's Leave match do here
    keepMatchAfterPass();
    EXPECT_FALSE(exists(record));
}

// A record the game cannot go on with: one line on stderr naming the
// reason, the record set aside, the menu as usual.
TEST_F(KeptMatchTest, ABadRecordIsSetAsideWithOneLineAndTheMenuShows)
{
    startNewGame(0);
    play(5);
    const std::string good = keptMatchRecord(now);
    std::string twoOnOne = good;
    {
        // Seat 1's node made seat 0's.
        std::istringstream in(good);
        std::string field, out;
        std::vector<std::string> fields;
        while (in >> field)
            fields.push_back(field);
        const std::size_t seat0 = 24, seat1 = seat0 + 45; // 45 fields a seat
        fields[seat1] = fields[seat0];
        for (std::size_t k = 0; k < fields.size(); k++)
            out += (k ? " " : "") + fields[k];
        twoOnOne = out + "\n";
    }
    std::string damaged = good;
    damaged[damaged.size() / 2] = 'x';
    std::string otherFormat = good;
    otherFormat.replace(0, 15, "vantrel-match 7");
    std::string over = good;
    over.replace(16, 1, "3"); // phase GameOver

    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        { "cut short", good.substr(0, good.size() / 3), "cut short" },
        { "without its newline", good.substr(0, good.size() - 1), "cut short" },
        { "empty", "", "cut short" },
        { "damaged", damaged, "" },
        { "binary", std::string("\x89PNG\r\n\x1a\n\0\0\n", 11), "not a match record" },
        { "another format", otherFormat, "another format" },
        { "two cars on one node", twoOnOne, "two cars stand on one node" },
        { "a match already over", over, "no match in progress" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(record, c.bytes);
        startNewGame(3); // a live match that a refused record must not touch
        setPhase(Menu);
        const std::string live = keptMatchRecord(now);
        testing::internal::CaptureStderr();
        openKeptMatch(0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(match.phase, Menu);
        EXPECT_EQ(keptMatchRecord(now), live);
        EXPECT_EQ(lineCount(said), 1) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("refused"), std::string::npos) << said;
        EXPECT_FALSE(exists(record));
        EXPECT_EQ(readFile(record + ".bad"), c.bytes) << "set aside as it was";
        keepMatchAfterPass();
        EXPECT_FALSE(exists(record));
    }
}

// --new (the page's #new): the menu, with the record left as it was until a
// new match is started, which is then the one kept.
TEST_F(KeptMatchTest, NewOpensTheMenuAndForgetsNothing)
{
    startNewGame(0);
    play(3);
    const std::string kept = keptMatchRecord(now);
    writeFile(record, kept);
    setPhase(Menu);
    openKeptMatch(1);
    EXPECT_EQ(match.phase, Menu);
    for (int pass = 0; pass < 3; pass++)
        keepMatchAfterPass();
    EXPECT_EQ(readFile(record), kept);

    startAllComputerMatch();
    EXPECT_EQ(readFile(record), keptMatchRecord(now));
}

// Another game holds the lock (a child process here): this one opens the
// menu, says so, and writes nothing over the other's record.
TEST_F(KeptMatchTest, ASecondGameOpensTheMenuAndWritesNothing)
{
    startNewGame(0);
    play(3);
    const std::string kept = keptMatchRecord(now);
    writeFile(record, kept);
    setPhase(Menu);

    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char answer = lockKeptMatch() ? 'y' : 'n';
        (void)!write(fromChild[1], &answer, 1);
        (void)!read(toChild[0], &answer, 1); // hold the lock until told
        _exit(0);
    }
    char childLocked = 0;
    ASSERT_EQ(read(fromChild[0], &childLocked, 1), 1);
    ASSERT_EQ(childLocked, 'y');

    openKeptMatch(0);
    EXPECT_EQ(match.phase, Menu);
    EXPECT_STREQ(noticeShown(now), matchOpenElsewhereNotice);
    startAllComputerMatch();
    play(4);
    setPhase(Menu);
    keepMatchAfterPass();
    EXPECT_EQ(readFile(record), kept) << "the other game's record is untouched";

    (void)!write(toChild[1], "x", 1);
    int status;
    waitpid(child, &status, 0);
    close(toChild[0]);
    close(toChild[1]);
    close(fromChild[0]);
    close(fromChild[1]);

    // With the other game gone the lock is free again: the kept match opens.
    openKeptMatch(0);
    EXPECT_EQ(match.phase, PickCard);
}

// A data folder the record cannot be written to: the match plays on, the
// game says so once (a line on stderr, a notice in the match) and does not
// stop trying.
TEST_F(KeptMatchTest, AFolderThatCannotKeepTheMatchIsSaidOnceAndThePlayGoesOn)
{
    enum Block { FileInTheWay, DiskFull, ReadOnlyFolder };
    for (Block block : { FileInTheWay, DiskFull, ReadOnlyFolder }) {
        SCOPED_TRACE(block);
        ScratchDir own;
        setenv("XDG_DATA_HOME", own.path.c_str(), 1);
        const std::string folder = own.path + "/vantrel";
        rlimit sizeLimit;
        getrlimit(RLIMIT_FSIZE, &sizeLimit);
        if (block == FileInTheWay) {
            writeFile(own.path + "/vantrel", "a file where the folder goes");
        } else if (block == DiskFull) {
            // A file-size limit under the record's size (about 2.6 KB) but
            // over a line of stderr, captured to a file: writes fail as on
            // a full disk (EFBIG rather than ENOSPC).
            mkdir(folder.c_str(), 0700);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit tiny = sizeLimit;
            tiny.rlim_cur = 1024;
            setrlimit(RLIMIT_FSIZE, &tiny);
        } else {
            if (geteuid() == 0)
                continue; // root writes anywhere: the cases above stand in
            mkdir(folder.c_str(), 0500);
        }

        openKeptMatch(0);
        testing::internal::CaptureStderr();
        startAllComputerMatch();
        EXPECT_STREQ(noticeShown(now), matchNotKeptNotice);
        play(30);
        const std::string said = testing::internal::GetCapturedStderr();
        setrlimit(RLIMIT_FSIZE, &sizeLimit);
        chmod(folder.c_str(), 0700);

        EXPECT_EQ(match.phase, PickCard) << "30 moves made";
        EXPECT_EQ(lineCount(said), 1) << said;
        EXPECT_NE(said.find("cannot be kept"), std::string::npos) << said;
        EXPECT_FALSE(exists(folder + "/match"));
        setPhase(Menu);
        keepMatchAfterPass();
    }
}
