#include "game/computer_opponent.h"
#include "game/hand.h"
#include "game/match_snapshot.h"
#include "game/move_search.h"
#include "game/rule_steps.h"
#include "game/strong_computer.h"
#include "rules_fixture.h"
#include "sim_match.h"

#include <algorithm>
#include <random>
#include <string>

// A position some way into a match: a fresh deal from `seed`, then
// standard computers play `moves` moves; the seat to move is then to
// choose, its hand evaluated and playable.
static void playInto(std::uint32_t seed, int moves)
{
    deckRng.seed(seed);
    useManualClock(0);
    for (Player& p : players)
        p.computerKind = ComputerStandard;
    startNewGame(0);
    int now = 0, made = 0;
    while (match.phase != GameOver) {
        now += SIM_FRAME_MS;
        setManualClock(now);
        const FrameEvents events = runRuleSteps(now);
        made += events.move.seat != -1;
        if (made >= moves && match.phase == PickCard && match.turnEvaluated && match.passCount == 0)
            return;
    }
}

// Every unplayed card nobody can see (all of another seat's, the seat to
// move's past its hand) dealt again in another order.
static void shuffleUnseenCards(std::mt19937& random)
{
    for (int k = 0; k < SEAT_COUNT; k++) {
        Player& p = players[k];
        int shown = 0;
        std::vector<int> at;
        for (int i = 0; i < DECK_SIZE; i++) {
            if (p.deck[i] == 0)
                continue;
            if (k == match.currentPlayer && i <= usableDeckEnd(p) && shown < HAND_SIZE) {
                shown++; // the hand on the screen stays
                continue;
            }
            at.push_back(i);
        }
        std::vector<int> values;
        for (int i : at)
            values.push_back(p.deck[i]);
        std::shuffle(values.begin(), values.end(), random);
        for (size_t n = 0; n < at.size(); n++)
            p.deck[at[n]] = values[n];
    }
    noteMatchChange();
}

// What the computer sees and what it decides depend on nothing of the
// decks but the hand on the screen and what is left of each deal.
TEST(StrongComputer, UnseenCardsChangeNeitherTheViewNorTheDecision)
{
    std::mt19937 random(7);
    int differentOrders = 0;
    for (std::uint32_t seed : { 11u, 12u, 13u }) {
        for (int moves : { 0, 20, 45 }) {
            playInto(seed, moves);
            ASSERT_NE(match.phase, GameOver);
            const StrongView view = viewOfLiveMatch();
            const StrongMove decided = decideStrong(view);
            ASSERT_NE(decided.handSlot, -1);
            int wins[MAX_MOVE_CANDIDATES];
            const int moveCount = strongMoveWins(view, wins);
            MatchSnapshot before;
            takeSnapshot(before);
            for (int shuffle = 0; shuffle < 4; shuffle++) {
                shuffleUnseenCards(random);
                for (int k = 0; k < SEAT_COUNT; k++)
                    differentOrders += !std::equal(players[k].deck, players[k].deck + DECK_SIZE, before.players[k].deck);
                EXPECT_TRUE(viewOfLiveMatch() == view) << "seed " << seed << ", move " << moves;
                forgetStrongThinking(); // decided afresh, not taken from the work kept
                const StrongMove again = decideStrong(viewOfLiveMatch());
                EXPECT_EQ(again.handSlot, decided.handSlot) << "seed " << seed << ", move " << moves;
                EXPECT_EQ(again.node, decided.node) << "seed " << seed << ", move " << moves;
                // ...nor anything it weighed on the way
                int winsAgain[MAX_MOVE_CANDIDATES];
                ASSERT_EQ(strongMoveWins(viewOfLiveMatch(), winsAgain), moveCount);
                EXPECT_TRUE(std::equal(wins, wins + moveCount, winsAgain)) << "seed " << seed << ", move " << moves;
            }
        }
    }
    EXPECT_GT(differentOrders, 0); // the shuffles did reorder the decks
}

// Its choice is one of the moves the rules list, and it never touches
// the deck generator: a standard seat beside it draws as before.
TEST(StrongComputer, ChoosesListedMovesWithoutDrawing)
{
    for (std::uint32_t seed : { 21u, 22u }) {
        for (int moves : { 0, 10, 30, 60 }) {
            playInto(seed, moves);
            if (match.phase == GameOver)
                continue;
            MoveCandidate candidates[MAX_MOVE_CANDIDATES];
            const int count = buildMoveCandidates(candidates);
            const MersenneState generator = deckRng.saveState();

            players[match.currentPlayer].computerKind = ComputerStrong;
            // The frames past the wait until the thinking is done.
            for (int after = COMPUTER_CHOICE_DELAY + 1; after < COMPUTER_MOVE_DELAY && match.phase == PickCard; after += 10) {
                setManualClock(ticksAfter(match.phaseStartTime, after));
                runComputerTurn(clockTicks());
            }
            ASSERT_EQ(match.phase, PickDestination);
            bool listed = false;
            for (int k = 0; k < count; k++)
                listed |= candidates[k].handSlot == match.selectedHandSlot && candidates[k].node == match.cursorNode;
            EXPECT_TRUE(listed) << "seed " << seed << ", move " << moves;
            const MersenneState after = deckRng.saveState();
            EXPECT_TRUE(std::equal(after.words, after.words + 624, generator.words) && after.left == generator.left);
        }
    }
}

// The thinking may be cut anywhere over the frames of its wait: the same
// decision as in one go.
TEST(StrongComputer, ThinkingInSlicesDecidesTheSame)
{
    playInto(31, 15);
    const StrongView view = viewOfLiveMatch();
    thinkStrong(view, 0);
    const StrongMove whole = decideStrong(view);
    for (int slice : { 1, 7, 100 }) {
        StrongView other = view;
        other.passCount = 1;
        thinkStrong(other, 5); // another position's work in between
        for (int done = 0; done < STRONG_PLAYOUTS; done += slice) {
            thinkStrong(view, done);
            EXPECT_LE(strongPlayoutsDone(view), done);
        }
        const StrongMove sliced = decideStrong(view);
        EXPECT_EQ(sliced.handSlot, whole.handSlot);
        EXPECT_EQ(sliced.node, whole.node);
    }
}

// A strong seat's turn frame by frame, at a steady cadence from its
// stamp: no frame thinks more than STRONG_FRAME_PLAYOUTS; the choice falls
// in the first frame past 200 ms once the thinking is done, which frames
// of 30 a second or more finish within the wait and slower ones after it
// (a frame's cap each: 6 frames for a decision of 601 to 720 play-outs);
// the move falls in the first frame past 500 ms that has the choice; and
// it is the move decideStrong makes in one go.
TEST(StrongComputer, EachFrameThinksItsCapAndTheChoiceWaitsForTheThinking)
{
    const struct {
        int first, step;      // frames at stamp + first, + first + step...
        int choiceAt, moveAt; // ms after the stamp
    } cadences[] = {
        { 10, 10, 210, 510 },     // 100 frames a second: a share of 36 a frame
        { 16, 16, 208, 512 },     // 60: 57 or 58
        { 33, 33, 231, 528 },     // 30: 118 or 119
        { 50, 50, 300, 550 },     // 20, as a page drawing in software: the cap from the first frame
        { 5000, 10, 5050, 5050 }, // the first frame long after the stamp, as after a pass
    };
    for (const auto& c : cadences) {
        playInto(41, 12);
        ASSERT_NE(match.phase, GameOver);
        const int seat = match.currentPlayer;
        players[seat].computerKind = ComputerStrong;
        forgetStrongThinking();
        int wins[MAX_MOVE_CANDIDATES];
        ASSERT_GE(strongMoveWins(viewOfLiveMatch(), wins), 2); // a decision with play-outs
        const StrongMove decided = decideStrong(viewOfLiveMatch());
        forgetStrongThinking(); // the frames think afresh

        const int stamp = match.phaseStartTime;
        int choiceAt = -1, moveAt = -1;
        MoveMade made = noMove();
        for (int after = c.first; moveAt == -1 && after < 10000; after += c.step) {
            const int now = ticksAfter(stamp, after);
            setManualClock(now);
            const long long before = strongPlayoutsPlayed();
            const FrameEvents events = runRuleSteps(now);
            EXPECT_LE(strongPlayoutsPlayed() - before, STRONG_FRAME_PLAYOUTS) << "cadence " << c.step << ", " << after << " ms";
            if (choiceAt == -1 && (match.phase == PickDestination || events.move.seat != -1))
                choiceAt = after;
            if (events.move.seat != -1) {
                moveAt = after;
                made = events.move;
            }
        }
        EXPECT_EQ(choiceAt, c.choiceAt) << "cadence " << c.step;
        EXPECT_EQ(moveAt, c.moveAt) << "cadence " << c.step;
        EXPECT_EQ(made.seat, seat) << "cadence " << c.step;
        EXPECT_EQ(made.handSlot, decided.handSlot) << "cadence " << c.step;
        EXPECT_EQ(made.to, decided.node) << "cadence " << c.step;
        players[seat].computerKind = ComputerStandard;
    }
}

static std::string playTrace(int strongSeats, int jumpClock)
{
    deckRng.seed(5489);
    match.currentPlayer = 0;
    for (int k = 0; k < SEAT_COUNT; k++)
        players[k].computerKind = strongSeats >> k & 1 ? ComputerStrong : ComputerStandard;
    std::string trace;
    for (int m = 0; m < 3; m++)
        playSimMatch(&trace, jumpClock);
    for (Player& p : players)
        p.computerKind = ComputerStandard;
    return trace;
}

// The same matches move for move, whether the frames come every 10 ms
// (thinking spread over the wait) or jump to the choice (thinking in the
// frames after it, a frame's cap each).
TEST(StrongComputer, MatchesReplayMoveForMove)
{
    const std::string first = playTrace(0b101, 1);
    EXPECT_TRUE(playTrace(0b101, 1) == first);
    EXPECT_TRUE(playTrace(0b101, 0) == first);
    EXPECT_FALSE(playTrace(0b000, 1) == first); // the strong seats did play otherwise
}

// The kind of computer is part of a kept match.
TEST(StrongComputer, KeptMatchesKeepTheKind)
{
    resetMatch(3, 4, 5);
    startNewGame(1);
    players[2].computerKind = ComputerStrong;
    MatchSnapshot kept;
    takeSnapshot(kept);
    MatchSnapshot read;
    std::string why;
    ASSERT_EQ(snapshotFromText(snapshotToText(kept, 0), 0, read, why), 1) << why;
    EXPECT_EQ(read.players[2].computerKind, ComputerStrong);
    EXPECT_EQ(read.players[1].computerKind, ComputerStandard);
    players[2].computerKind = ComputerStandard;
}
