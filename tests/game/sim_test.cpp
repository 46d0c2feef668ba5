/*
 * Exercises the simulator rather than single rules: parseSimArgs on good and bad command lines,
 * playSimMatch stepped and with clock jumps and from clock starts near both wraps, the trace it
 * writes, the summary table from addToTally and formatSummary, and checkMatchInvariants on a
 * ledger. runMatches and describeState tie these together. They do one resetMatch, then play
 * matches back to back and take a text snapshot of all rule state after each, so two runs can be
 * compared field by field.
 */
#include "game/board.h"
#include "rules_fixture.h"
#include "sim_invariants.h"
#include "sim_match.h"
#include "sim_options.h"
#include "sim_summary.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

TEST(SimOptions, AcceptedCommandLines)
{
    // Each case lists the arguments after the program name and the options they must leave. Both
    // the separate and the = form are read, and leading zeros still read as decimal (007 gives 7).
    // A repeated option keeps its last value, and 4294967295, the largest 32-bit unsigned value,
    // is accepted.
    const struct {
        std::vector<const char*> args;
        std::uint32_t menuFrames, matches;
        int summary, help;
    } cases[] = {
        { {}, 0, 1, 0, 0 },
        { { "--matches", "5" }, 0, 5, 0, 0 },
        { { "--menu-frames", "4294967295", "--summary" }, 4294967295u, 1, 1, 0 },
        { { "--matches=0", "--menu-frames=007" }, 7, 0, 0, 0 },
        { { "--matches", "3", "--matches", "4" }, 0, 4, 0, 0 },
        { { "--help" }, 0, 1, 0, 1 },
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = { "vantrel-sim" };
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SimOptions options;
        std::string error;
        ASSERT_EQ(parseSimArgs(static_cast<int>(argv.size()), argv.data(), options, error), 1) << error;
        EXPECT_EQ(options.menuFrames, c.menuFrames);
        EXPECT_EQ(options.matches, c.matches);
        EXPECT_EQ(options.summary, c.summary);
        EXPECT_EQ(options.help, c.help);
    }
}

TEST(SimOptions, RejectedCommandLines)
{
    // Unknown options, bare words, a missing or empty value, a sign, a fraction and values past
    // the unsigned 32-bit range must all fail. --matchesx shows that an option name must match
    // whole.
    const std::vector<std::vector<const char*>> cases = {
        { "--bogus" },          { "5" },
        { "--matches" },        { "--summary", "--menu-frames" },
        { "--matches", "abc" }, { "--matches", "-1" },
        { "--matches", "1.5" }, { "--matches", "" },
        { "--matches=" },       { "--menu-frames", "4294967296" },
        { "--matches", "99999999999999999999" }, { "--matchesx", "1" },
    };
    for (const auto& args : cases) {
        std::vector<const char*> argv = { "vantrel-sim" };
        argv.insert(argv.end(), args.begin(), args.end());
        SimOptions options;
        std::string error;
        EXPECT_EQ(parseSimArgs(static_cast<int>(argv.size()), argv.data(), options, error), 0) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

// Collects one run of runMatches: the trace text of all its matches in order, each match's result,
// and describeState's snapshot taken right after that match.
struct SimRunRecord {
    std::string trace;
    std::vector<SimMatchResult> results;
    std::vector<std::string> finalStates;
};

// Everything the rules keep, as text, for comparing two runs.
static std::string describeState()
{
    std::ostringstream out;
    out << match.phase << ' ' << match.phaseStartTime << ' ' << match.currentPlayer << ' '
        << match.selectedHandSlot << ' ' << match.destinationCount << ' ' << match.cursorNode << ' '
        << match.turnEvaluated << ' ' << match.passCount << ' ' << match.winner << ' '
        << (match.message ? match.message : "-") << ' ' << match.messageTime;
    for (int k = 0; k < 3; k++)
        out << " h" << match.hand[k] << ':' << match.handPlayable[k];
    for (int d : match.destinations)
        out << " d" << d;
    for (const Player& p : players) {
        out << " | " << p.node << ' ' << p.lap << ' ' << p.lapArmed << ' ' << p.refuelled << ' ' << p.isComputer;
        for (int card : p.deck)
            out << ' ' << card;
    }
    out << " | next draw " << deckRng.nextU31();
    return out.str();
}

// resetMatch runs only once, so each later match starts from whatever the previous one left, the
// seat to move and the deck generator included. The trace test relies on this. jumpClock and
// clockStart, the values that differ between compared runs, go straight to playSimMatch.
static SimRunRecord runMatches(std::uint32_t menuFrames, int matches, int jumpClock, int clockStart = 0)
{
    resetMatch();
    SimRunRecord record;
    for (int m = 0; m < matches; m++) {
        runMenuFrames(menuFrames);
        record.results.push_back(playSimMatch(&record.trace, jumpClock, nullptr, clockStart));
        record.finalStates.push_back(describeState()); // takes one draw, in both runs alike
    }
    return record;
}

// Jumping the clock to the next frame that can change something gives the
// same matches as playing every 10 ms frame.
TEST(SimMatch, JumpingTheClockEqualsFrameByFramePlay)
{
    for (std::uint32_t menuFrames : { 0u, 1u, 250u, 9999u }) {
        SimRunRecord stepped = runMatches(menuFrames, 3, 0);
        SimRunRecord jumped = runMatches(menuFrames, 3, 1);
        EXPECT_EQ(jumped.trace, stepped.trace) << "menu frames " << menuFrames;
        ASSERT_EQ(jumped.results.size(), stepped.results.size());
        for (std::size_t m = 0; m < stepped.results.size(); m++) {
            EXPECT_EQ(jumped.results[m].winner, stepped.results[m].winner);
            EXPECT_EQ(jumped.results[m].moves, stepped.results[m].moves);
            EXPECT_EQ(jumped.results[m].endTime, stepped.results[m].endTime);
            // Strictly fewer frames shows that the jumping run really skipped frames while
            // arriving at the same moves and end time.
            EXPECT_LT(jumped.results[m].frames, stepped.results[m].frames);
            EXPECT_EQ(jumped.finalStates[m], stepped.finalStates[m]) << "match " << m;
        }
    }
}

// A match that starts just before the clock's int turns negative (2^31
// ms) or just before it starts again at 0 (2^32 ms) plays on across the
// wrap exactly as one started at 0: the same moves, the same waits.
TEST(SimMatch, MatchesAcrossTheClockWrapsPlayAsFromZero)
{
    SimRunRecord fromZero = runMatches(3, 2, 0);
    // A start 5000 ms before either wrap only crosses it if the match lasts longer than that. The
    // runs below use the same 3 menu frames and 2 matches, and must end with these end times.
    ASSERT_GT(fromZero.results[0].endTime, 5000) << "the matches must last past the wrap";
    for (int start : { 2147483647 - 5000, -5000, -10 }) {
        for (int jumpClock : { 0, 1 }) {
            SimRunRecord run = runMatches(3, 2, jumpClock, start);
            EXPECT_EQ(run.trace, fromZero.trace) << "start " << start << ", jumps " << jumpClock;
            for (std::size_t m = 0; m < run.results.size(); m++) {
                EXPECT_EQ(run.results[m].endTime, fromZero.results[m].endTime) << "start " << start;
                // The time stamps differ by the start; the cars, the decks
                // and the generator do not.
                const std::string& state = run.finalStates[m];
                const std::string& expected = fromZero.finalStates[m];
                // describeState prints the match fields, time stamps among them, before the first
                // " | ". Only the player records and the next generator draw after it must agree.
                EXPECT_EQ(state.substr(state.find(" | ")), expected.substr(expected.find(" | "))) << "start " << start;
            }
        }
    }
}

// Reads a trace back and checks it against itself: seats take turns, each
// move starts where the car stood, plays the card that the dealt deck holds
// at that hand slot, and the match ends after four passes in a row with the
// first car to show lap 3 as the winner.
TEST(SimMatch, TraceTellsAConsistentStory)
{
    SimRunRecord run = runMatches(17, 2, 1);
    std::istringstream lines(run.trace);
    std::string line;
    int matchesSeen = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE("match " + std::to_string(matchesSeen));
        // The three dealt decks come from the "deck seat" lines that open each match, 35 entries
        // each. Entries this check sees played are then set to 0.
        int deck[3][35];
        int node[3] = { 0, 1, 2 };
        int refuelled[3] = { 0, 0, 0 };
        for (int s = 0; s < 3; s++) {
            if (s > 0) {
                ASSERT_TRUE(std::getline(lines, line));
            }
            std::istringstream in(line);
            std::string word;
            int seat = -1;
            in >> word >> seat;
            ASSERT_EQ(word, "deck");
            ASSERT_EQ(seat, s);
            for (int& card : deck[s])
                ASSERT_TRUE(in >> card);
        }

        // -1 skips the seat check for the first line only. From then on each line's seat must
        // follow the last one's: 0, 1, 2, 0.
        int expectedSeat = matchesSeen == 0 ? 0 : -1; // later matches start where the last ended
        int passesInARow = 0, winner = 0, moves = 0;
        for (;;) {
            ASSERT_TRUE(std::getline(lines, line));
            std::istringstream in(line);
            std::string word;
            in >> word;
            if (word == "end") {
                int w = -1;
                in >> w;
                EXPECT_EQ(w, winner);
                // Only a fourth pass in a row may end the match, so the count must read exactly 4.
                EXPECT_EQ(passesInARow, 4);
                EXPECT_EQ(run.results[matchesSeen].moves, moves);
                break;
            }
            int seat = -1;
            in >> seat;
            if (expectedSeat != -1) {
                EXPECT_EQ(seat, expectedSeat) << line;
            }
            expectedSeat = (seat + 1) % 3;
            if (word == "pass") {
                passesInARow++;
                continue;
            }
            ASSERT_EQ(word, "move") << line;
            passesInARow = 0;
            moves++;
            int slot, value, from, to, lap, fuel;
            ASSERT_TRUE(in >> slot >> value >> from >> to >> lap >> fuel) << line;
            EXPECT_EQ(from, node[seat]) << line;
            // The slot-th card still in the usable range.
            int end = refuelled[seat] ? 34 : 22, index = -1;
            for (int i = 0, found = 0; i <= end; i++)
                if (deck[seat][i] != 0 && found++ == slot) {
                    index = i;
                    break;
                }
            ASSERT_NE(index, -1) << line;
            EXPECT_EQ(deck[seat][index], value) << line;
            deck[seat][index] = 0;
            node[seat] = to;
            refuelled[seat] = fuel;
            // Winners are kept as seat + 1 so that 0 can mean nobody. A later car reaching lap 3
            // does not replace the first.
            if (lap == 3 && winner == 0) {
                winner = seat + 1;
            }
        }
        matchesSeen++;
    }
    EXPECT_EQ(matchesSeen, 2);
}

TEST(SimSummary, TableOfResultsAndSpeed)
{
    SimTally tally = {};
    // Winners 1, 2, 2 and 0 give seat 0 one win (25.0%), seat 1 two (50.0%) and one unfinished
    // match. Moves 90 + 100 + 110 + 100 = 400 give a mean of 100.00. Over 2.0 seconds that is 4 /
    // 2 = 2 matches and 400 / 2 = 200 moves per second.
    const SimMatchResult results[] = { { 1, 90, 0, 0 }, { 2, 100, 0, 0 }, { 2, 110, 0, 0 }, { 0, 100, 0, 0 } };
    for (const SimMatchResult& r : results)
        addToTally(tally, r);
    std::string text = formatSummary(tally, 2.0);
    for (const char* expected : { "matches played         4\n", "wins seat 0 (player 1) 1 (25.0%)\n",
                                  "wins seat 1 (player 2) 2 (50.0%)\n", "wins seat 2 (player 3) 0 (0.0%)\n",
                                  "nobody finished        1 (25.0%)\n", "mean moves per match   100.00\n",
                                  "matches per second     2\n", "moves per second       200\n" })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "in\n" << text;

    SimTally none = {};
    // An empty tally over zero seconds must still format, with a mean of 0.00.
    EXPECT_NE(formatSummary(none, 0.0).find("mean moves per match   0.00\n"), std::string::npos);
}

// The soak's invariant check passes after real matches and names each kind
// of damage a rules fault could do to the state.
TEST(SimInvariants, HoldAfterRealMatchesAndCatchDamage)
{
    resetMatch();
    for (int m = 0; m < 20; m++) {
        playSimMatch(nullptr, 1);
        ASSERT_EQ(checkMatchInvariants(simLedger), "") << "match " << m;
    }

    struct Damage {
        const char* what;
        void (*apply)(SimLedger& ledger);
    } damages[] = {
        { "a card played twice", [](SimLedger& l) { l.moves[1]++; } },
        { "a card value changed", [](SimLedger&) {
              // Skipping 0 (played) and 6 keeps the raised card within 2..6, so only the count of
              // each value can show the change.
              for (int& card : players[0].deck)
                  if (card != 0 && card != 6) { card++; break; }
          } },
        { "a lap beyond 3", [](SimLedger&) { players[2].lap = 4; } },
        { "a node off the board", [](SimLedger&) { players[1].node = BOARD_NODE_COUNT; } },
        { "two cars on one node", [](SimLedger&) { players[1].node = players[0].node; } },
        { "a winner who has not finished", [](SimLedger&) { match.winner = 1; players[0].lap = 2; } },
    };
    for (const Damage& d : damages) {
        resetMatch();
        playSimMatch(nullptr, 1);
        // The ledger is copied so that damage applied to it leaves simLedger alone. The other
        // damages change players and match directly, and resetMatch restores them before the next
        // case.
        SimLedger ledger = simLedger;
        d.apply(ledger);
        EXPECT_NE(checkMatchInvariants(ledger), "") << d.what;
    }
}
