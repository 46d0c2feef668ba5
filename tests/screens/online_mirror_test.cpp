#include "screens/online_mirror.h"

#include "game/hand.h"
#include "game/rule_steps.h"
#include "game/turn.h"
#include "protocol/match_view.h"
#include "screens/game_screen.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int testNow = 0;
int testClock() { return testNow; }

// The room's state of the live match, as a server would send it.
RoomState stateOfLiveMatch(int matchNumber, int turn)
{
    RoomState s;
    s.room = "AK7QM3XP9";
    s.phase = match.phase == GameOver ? "over" : "playing";
    s.match = matchNumber;
    s.turn = turn;
    describeLiveMatch(s);
    for (int k = 0; k < SEAT_COUNT; k++) {
        s.seats[k].person = k < 2;
        s.seats[k].connected = k < 2;
        s.seats[k].computer = k == 2;
    }
    return s;
}

struct Seen {
    int nodes[SEAT_COUNT], laps[SEAT_COUNT], fuel[SEAT_COUNT];
    int current, cards, faces[HAND_SIZE], playable[HAND_SIZE];
    int destinations[HAND_SIZE][DESTINATION_SLOTS], destinationCount[HAND_SIZE];
};

// What the match screen shows of the records and what a person may choose.
Seen look()
{
    Seen seen = {};
    for (int k = 0; k < SEAT_COUNT; k++) {
        seen.nodes[k] = players[k].node;
        seen.laps[k] = players[k].lap;
        seen.fuel[k] = players[k].refuelled;
    }
    seen.current = match.currentPlayer;
    CardPlacement column[DECK_SIZE];
    seen.cards = layoutCardColumn(players[match.currentPlayer], 1, column);
    for (int k = 0; k < HAND_SIZE && k < seen.cards; k++)
        seen.faces[k] = column[k].cardIndex;
    for (int k = 0; k < HAND_SIZE; k++)
        seen.playable[k] = match.handPlayable[k];
    return seen;
}

class OnlineMirror : public ::testing::Test {
protected:
    void SetUp() override
    {
        bindClock(testClock);
        testNow = 5000;
        deckRng.seed(5489);
        for (Player& p : players)
            p.computerKind = ComputerStandard;
        match.currentPlayer = 0;
        match.passCount = 0;
        startNewGame(0);
        forgetMirroredState();
    }
    void TearDown() override { bindClock(nullptr); }
};

// A whole match played here by the computers, mirrored from its states
// after every move or pass into records scrambled before each: the cars,
// the column, the playable cards and every card's destinations are the
// live match's.
TEST_F(OnlineMirror, ShowsEveryPositionOfAMatchAsTheMatchPlayedHere)
{
    int turn = 0, positions = 0;
    while (match.phase != GameOver && turn < 400) {
        // The live match evaluated, as the server's rule steps leave it.
        refreshHand();
        evaluateTurn();
        if (match.phase == PickCard && match.turnEvaluated) {
            const RoomState state = stateOfLiveMatch(1, turn);
            Seen live = look();
            for (int slot = 0; slot < HAND_SIZE; slot++) {
                match.selectedHandSlot = slot;
                refreshDestinations();
                if (!match.handPlayable[slot]) {
                    match.destinationCount = 0;
                    for (int& node : match.destinations)
                        node = -1;
                }
                live.destinationCount[slot] = match.destinationCount;
                std::memcpy(live.destinations[slot], match.destinations, sizeof match.destinations);
            }
            match.selectedHandSlot = -1;
            Player savedPlayers[SEAT_COUNT];
            std::memcpy(savedPlayers, players, sizeof players);
            const MatchState savedMatch = match;

            for (Player& p : players) {
                p.node = 95;
                p.lap = 2;
                p.refuelled = 1;
                for (int& card : p.deck)
                    card = 6;
            }
            match.currentPlayer = (match.currentPlayer + 1) % SEAT_COUNT;
            forgetMirroredState();
            ASSERT_EQ(mirrorRoomState(state, 0, 1), 1);
            Seen mirrored = look();
            for (int slot = 0; slot < HAND_SIZE; slot++) {
                mirrorDestinations(state, slot);
                mirrored.destinationCount[slot] = match.destinationCount;
                std::memcpy(mirrored.destinations[slot], match.destinations, sizeof match.destinations);
            }
            ASSERT_EQ(0, std::memcmp(&live, &mirrored, sizeof live)) << "turn " << turn;
            EXPECT_EQ(match.phase, PickCard);
            positions++;

            std::memcpy(players, savedPlayers, sizeof players);
            match = savedMatch;
        }
        if (match.phase != PickCard)
            break;
        if (match.turnEvaluated) {
            int slot = 0;
            while (!match.handPlayable[slot])
                slot++;
            match.selectedHandSlot = slot;
            refreshDestinations();
            playMove(match.currentPlayer, match.destinations[0]);
        }
        turn++;
    }
    EXPECT_GT(positions, 40);
}

TEST_F(OnlineMirror, TakesATurnOnceAndOnlyTheOwnSeatChooses)
{
    refreshHand();
    evaluateTurn();
    RoomState state = stateOfLiveMatch(1, 0);
    state.current = 1;
    ASSERT_EQ(mirrorRoomState(state, 1, 1), 1);
    EXPECT_EQ(players[0].isComputer, 1);
    EXPECT_EQ(players[1].isComputer, 0);
    EXPECT_EQ(players[2].isComputer, 1);
    const int stamped = match.phaseStartTime;

    // The person picks a card; the same state again (after a reconnection)
    // leaves the pick alone, and no choosing while a move is on its way.
    setPhase(PickDestination);
    match.selectedHandSlot = 0;
    testNow += 700;
    ASSERT_EQ(mirrorRoomState(state, 1, 0), 1);
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.selectedHandSlot, 0);
    EXPECT_EQ(players[1].isComputer, 1);

    // Back from a screen of the room's own (phase Menu), the same turn is
    // shown again.
    setPhase(Menu);
    ASSERT_EQ(mirrorRoomState(state, 1, 1), 1);
    EXPECT_EQ(match.phase, PickCard);

    // The next turn slides the next hand in.
    state.turn = 1;
    ASSERT_EQ(mirrorRoomState(state, 1, 1), 1);
    EXPECT_EQ(match.phase, PickCard);
    EXPECT_EQ(match.selectedHandSlot, -1);
    EXPECT_NE(match.phaseStartTime, stamped);

    // At the end the seats the computer drove are the computer's.
    state.turn = 2;
    state.phase = "over";
    state.winner = 3;
    ASSERT_EQ(mirrorRoomState(state, 1, 1), 1);
    EXPECT_EQ(match.phase, GameOver);
    EXPECT_EQ(match.winner, 3);
    EXPECT_EQ(players[2].isComputer, 1);
    EXPECT_EQ(players[1].isComputer, 0);
}

TEST_F(OnlineMirror, PostsTheMessageOfTheMoveThatLedToTheState)
{
    RoomState state = stateOfLiveMatch(1, 0);
    ASSERT_EQ(mirrorRoomState(state, 0, 1), 1);
    EXPECT_EQ(match.message, nullptr);

    const struct {
        int lap, refuelled;
        const char* message;
    } cases[] = {
        { 0, 0, "Go!" },
        { 1, 0, "Laps 1/3" },
        { 2, 1, "Fill'er up!" }, // fuel wins over a lap, as in a match here
        { 3, 1, "Finished!" },
    };
    int turn = 1;
    for (const auto& c : cases) {
        match.message = nullptr;
        state.turn = turn++;
        state.last.seat = 1;
        state.last.pass = 0;
        state.cars[1].lap = c.lap;
        state.cars[1].refuelled = c.refuelled;
        ASSERT_EQ(mirrorRoomState(state, 0, 1), 1);
        ASSERT_NE(match.message, nullptr) << c.message;
        EXPECT_STREQ(match.message, c.message);
    }
    // A pass posts nothing.
    match.message = nullptr;
    state.turn = turn;
    state.last.pass = 1;
    ASSERT_EQ(mirrorRoomState(state, 0, 1), 1);
    EXPECT_EQ(match.message, nullptr);
}

TEST_F(OnlineMirror, AStateThatDoesNotFitTheBoardChangesNothing)
{
    const RoomState good = stateOfLiveMatch(1, 0);
    ASSERT_EQ(mirrorRoomState(good, 0, 1), 1);
    const int node = players[0].node;
    RoomState bad[3] = { good, good, good };
    bad[0].cars.pop_back();
    bad[1].current = 3;
    bad[2].winner = 7;
    for (RoomState& b : bad) {
        b.turn = 5;
        players[0].node = node;
        EXPECT_EQ(mirrorRoomState(b, 0, 1), 0);
        EXPECT_EQ(players[0].node, node);
    }
    // A lobby leaves the records alone and is no fault.
    RoomState lobby;
    EXPECT_EQ(mirrorRoomState(lobby, 0, 1), 1);
}

} // namespace
