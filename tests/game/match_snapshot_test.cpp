#include "game/match_snapshot.h"
#include "game/rule_steps.h"
#include "rules_fixture.h"
#include "sim_match.h"

#include <string>
#include <vector>

// Plays frames of the live match every 10 ms until `moves` more moves have
// been made or the match is over, appending the trace.
static int playFrames(int now, int moves, std::string& trace)
{
    while (moves > 0 && match.phase != GameOver) {
        now += SIM_FRAME_MS;
        setManualClock(now);
        moves -= runMatchFrame(now, &trace);
    }
    return now;
}

// A match stopped after every move, written as text, read back on a clock
// far away and played on, gives the trace of the match played through:
// the text holds everything the rest of the match depends on, the
// generator's next draws included.
TEST(MatchSnapshot, StoppedAndResumedAtEveryMoveEqualsPlayedThrough)
{
    for (int menuFrames : { 0, 37, 1000 }) {
        std::string through, resumed;
        resetMatch(); // seat 0 first, deckRng from 5489
        runMenuFrames(menuFrames);
        startNewGame(0);
        traceDeal(through);
        playFrames(0, 1000, through);

        resetMatch(); // seat 0 first, deckRng from 5489
        runMenuFrames(menuFrames);
        startNewGame(0);
        traceDeal(resumed);
        int now = 0;
        int stops = 0;
        while (match.phase != GameOver) {
            now = playFrames(now, 1, resumed);
            MatchSnapshot taken;
            takeSnapshot(taken);
            const std::string text = snapshotToText(taken, now);
            // Scramble the live match, then go on from the text alone.
            startNewGame(3);
            now = ticksAfter(now, 123456789);
            useManualClock(now);
            MatchSnapshot read;
            std::string why;
            ASSERT_EQ(snapshotFromText(text, now, read, why), 1) << why;
            restoreSnapshot(read);
            stops++;
        }
        EXPECT_GT(stops, 30);
        EXPECT_EQ(resumed, through) << "after " << menuFrames << " menu frames";
    }
}

TEST(MatchSnapshot, GeneratorStateGoesOnWhereItStopped)
{
    MersenneTwister a(5489);
    for (int draws : { 0, 1, 623, 624, 625, 5000 }) {
        a.seed(5489);
        for (int k = 0; k < draws; k++)
            a.nextU32();
        MersenneTwister b(1);
        ASSERT_EQ(b.restoreState(a.saveState()), 1);
        for (int k = 0; k < 1300; k++)
            ASSERT_EQ(b.nextU32(), a.nextU32()) << draws << " draws, then " << k;
    }
    MersenneState bad = a.saveState();
    for (int left : { 0, 625, -1 }) {
        bad.left = left;
        EXPECT_EQ(a.restoreState(bad), 0);
    }
}

// Records that must be refused, each with the rest of the record intact.
TEST(MatchSnapshot, DamagedRecordsAreRefusedAndChangeNothing)
{
    resetMatch(3, 4, 5);
    startNewGame(1);
    MatchSnapshot good;
    takeSnapshot(good);
    const std::string text = snapshotToText(good, 1000);

    // Field n of the record (0: "vantrel-match") replaced by a value.
    auto withField = [&](int n, const std::string& value) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t space; (space = text.find(' ', start)) != std::string::npos; start = space + 1)
            fields.push_back(text.substr(start, space - start));
        fields.push_back(text.substr(start));
        fields.at(n) = value;
        std::string joined = fields[0];
        for (size_t k = 1; k < fields.size(); k++)
            joined += " " + fields[k];
        return joined;
    };
    // Seat 0's fields start after the 23 of the match (field 21 is the
    // winner): node, colour, ..., then its deck from field 34.
    const int seat0 = 24, seat1 = seat0 + 45, deck0 = seat0 + 10;
    // Seven 1s in seat 0's deck: the first card that is not a 1 becomes one.
    int other = 0;
    while (good.players[0].deck[other] == 1)
        other++;
    const std::string sevenOnes = withField(deck0 + other, "1");

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        { "empty", "" },
        { "another kind of file", "PNG" },
        { "cut short", text.substr(0, text.size() / 2) },
        { "cut at a space", text.substr(0, text.rfind(' ') + 1) },
        { "a later format", withField(1, "2") },
        { "letters for a number", withField(2, "x") },
        { "a number with junk", withField(4, "0x") },
        { "phase 9", withField(2, "9") },
        { "seat to move 3", withField(4, "3") },
        { "a car off the board", withField(seat0, "96") },
        { "two cars on one node", withField(seat1, std::to_string(good.players[0].node)) },
        { "a card of 7", withField(deck0, "7") },
        { "seven cards of one value", sevenOnes },
        { "entry 23 played before refuelling", withField(deck0 + 23, "0") },
        { "a winner who has not finished", withField(21, "1") },
        { "a generator that cannot be", withField(seat0 + 3 * 45, "0") },
        { "a generator word too large", withField(seat0 + 3 * 45 + 1, "100000000") },
        { "a drawn position that is not a number", withField(seat0 + 7, "nan") },
        { "an unknown kind of computer", withField(seat0 + 6, "2") },
        { "more after the end", text + " 1" },
        { "two spaces", withField(3, " 0") },
    };
    for (const auto& c : cases) {
        MatchSnapshot out = good;
        out.match.currentPlayer = 2; // a marker: a refused record leaves it
        std::string why;
        EXPECT_EQ(snapshotFromText(c.text, 0, out, why), 0) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(out.match.currentPlayer, 2) << c.what;
    }
    MatchSnapshot out;
    std::string why;
    EXPECT_EQ(snapshotFromText(text, 0, out, why), 1) << why;
    EXPECT_EQ(snapshotToText(out, 0), text);
}
