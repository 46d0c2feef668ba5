#include "game/board.h"
#include "game/hand.h"
#include "game/pointer_input.h"
#include "game/turn.h"
#include "rules_fixture.h"

#include <cstring>
#include <string>

static void playDeckUpTo(int seat, int lastEntry)
{
    for (int i = 0; i <= lastEntry; i++)
        players[seat].deck[i] = 0;
}

TEST_F(RulesTest, HandIsTheFirstThreeCardsOfTheUsableRange)
{
    resetMatch(0, 1, 2);
    refreshHand();
    EXPECT_EQ(std::vector<int>(match.hand, match.hand + 3), std::vector<int>({ 0, 1, 2 }));

    players[0].deck[0] = 0; // played cards make room for the next ones
    players[0].deck[2] = 0;
    refreshHand();
    EXPECT_EQ(std::vector<int>(match.hand, match.hand + 3), std::vector<int>({ 1, 3, 4 }));

    playDeckUpTo(0, 20); // two cards left before refuelling
    refreshHand();
    EXPECT_EQ(std::vector<int>(match.hand, match.hand + 3), std::vector<int>({ 21, 22, -1 }));

    playDeckUpTo(0, 22); // the whole range played, entries 23.. still locked
    refreshHand();
    EXPECT_EQ(std::vector<int>(match.hand, match.hand + 3), std::vector<int>({ -1, -1, -1 }));
    EXPECT_EQ(usableDeckEnd(players[0]), 22);

    players[0].refuelled = 1;
    refreshHand();
    EXPECT_EQ(std::vector<int>(match.hand, match.hand + 3), std::vector<int>({ 23, 24, 25 }));
    EXPECT_EQ(usableDeckEnd(players[0]), 34);

    match.currentPlayer = 1; // always the current seat's deck
    refreshHand();
    EXPECT_EQ(std::vector<int>(match.hand, match.hand + 3), std::vector<int>({ 0, 1, 2 }));
}

TEST_F(RulesTest, DestinationsFollowTheSelectedCard)
{
    resetMatch(16, 40, 41);
    setDeckFront(0, { 2, 6, 3 });
    refreshHand();
    match.selectedHandSlot = 2;
    refreshDestinations();
    EXPECT_EQ(listedDestinations(), std::vector<int>({ 19, 26 }));
    match.selectedHandSlot = -1;
    refreshDestinations();
    EXPECT_EQ(match.destinations[0], -1);

    match.selectedHandSlot = 1; // a slot that holds no card clears the list
    match.hand[1] = -1;
    refreshDestinations();
    EXPECT_EQ(match.destinationCount, 0);
}

TEST_F(RulesTest, EvaluateMarksPlayableCardsOncePerTurn)
{
    resetMatch(89, 91, 92);
    setDeckFront(0, { 2, 1, 3 });
    match.passCount = 2;
    refreshHand();
    evaluateTurn();
    EXPECT_EQ(std::vector<int>(match.handPlayable, match.handPlayable + 3), std::vector<int>({ 0, 1, 0 }));
    EXPECT_EQ(match.passCount, 0);
    EXPECT_EQ(match.turnEvaluated, 1);

    // Evaluated already, or another phase: nothing happens.
    match.handPlayable[1] = 0;
    evaluateTurn();
    EXPECT_EQ(match.handPlayable[1], 0);
    match.turnEvaluated = 0;
    match.phase = PickDestination;
    evaluateTurn();
    EXPECT_EQ(match.turnEvaluated, 0);
}

// All three cars out of cards: seats 0, 1, 2 pass, and seat 0's second pass
// is the fourth in a row and ends the match.
TEST_F(RulesTest, FourPassesInARowEndTheMatch)
{
    resetMatch(0, 1, 2);
    for (int k = 0; k < 3; k++)
        playDeckUpTo(k, 34);
    match.phaseStartTime = 100;
    setManualClock(900);

    const int seatsPassing[] = { 0, 1, 2, 0 };
    for (int pass = 0; pass < 4; pass++) {
        ASSERT_EQ(match.phase, PickCard);
        EXPECT_EQ(match.currentPlayer, seatsPassing[pass]);
        refreshHand();
        evaluateTurn();
        EXPECT_EQ(match.passCount, pass + 1);
        EXPECT_EQ(match.turnEvaluated, 0);
        EXPECT_EQ(std::vector<int>(match.handPlayable, match.handPlayable + 3), std::vector<int>({ 0, 0, 0 }));
        if (pass < 3) {
            EXPECT_EQ(match.phaseStartTime, 100); // a pass stamps nothing
            EXPECT_EQ(match.message, nullptr);
        }
    }
    EXPECT_EQ(match.phase, GameOver);
    EXPECT_EQ(match.phaseStartTime, 900);
    EXPECT_EQ(match.currentPlayer, 1);
    EXPECT_EQ(match.winner, 0);
}

TEST_F(RulesTest, PlayMoveUsesTheCardAndPassesTheTurn)
{
    resetMatch(0, 1, 2);
    setDeckFront(0, { 4, 2, 5 });
    players[0].lap = -1;
    refreshHand();
    match.selectedHandSlot = 1;
    match.phase = PickDestination;
    match.turnEvaluated = 1;
    setManualClock(777);

    playMove(0, 6);
    EXPECT_EQ(players[0].node, 6);
    EXPECT_EQ(players[0].deck[1], 0);
    EXPECT_EQ(players[0].deck[0], 4);
    EXPECT_EQ(match.selectedHandSlot, -1);
    EXPECT_EQ(match.phase, PickCard);
    EXPECT_EQ(match.phaseStartTime, 777);
    EXPECT_EQ(match.turnEvaluated, 0);
    EXPECT_EQ(match.currentPlayer, 1);
    EXPECT_STREQ(match.message, "Go!");
    EXPECT_EQ(match.messageTime, 777);
}

struct LapCase {
    const char* what;
    int seat, from, to;
    int lap, lapArmed, refuelled, winner; // before
    int lapAfter, armedAfter, refuelledAfter, winnerAfter;
    const char* message; // null: none posted
};

TEST_F(RulesTest, LapsFuelAndTheirMessages)
{
    const LapCase cases[] = {
        { "start crossing", 0, 0, 3, -1, 1, 0, 0, 0, 0, 0, 0, "Go!" },
        { "first lap", 0, 88, 5, 0, 1, 1, 0, 1, 0, 1, 0, "Laps 1/3" },
        { "second lap", 0, 87, 8, 1, 1, 1, 0, 2, 0, 1, 0, "Laps 2/3" },
        { "first finisher", 1, 95, 13, 2, 1, 1, 0, 3, 0, 1, 2, "Finished!" },
        { "second finisher", 0, 88, 4, 2, 1, 1, 2, 3, 0, 1, 2, "Finished!" },
        { "within the zone", 0, 6, 12, 1, 0, 0, 0, 1, 0, 0, 0, nullptr },
        { "leaving the zone re-arms", 0, 16, 17, 1, 0, 0, 0, 1, 1, 0, 0, nullptr },
        { "pit entry is not a refuelling node", 0, 84, 89, 0, 1, 0, 0, 0, 1, 0, 0, nullptr },
        { "first fill", 0, 89, 90, 0, 1, 0, 0, 0, 1, 1, 0, "Fill'er up!" },
        { "no second fill", 0, 90, 91, 0, 1, 1, 0, 0, 1, 1, 0, nullptr },
        { "lap and fill at once", 0, 85, 93, 0, 1, 0, 0, 1, 0, 1, 0, "Fill'er up!" },
    };
    for (const LapCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetMatch(-1, -1, -1);
        Player& p = players[c.seat];
        p.node = c.from;
        p.lap = c.lap;
        p.lapArmed = c.lapArmed;
        p.refuelled = c.refuelled;
        match.currentPlayer = c.seat;
        match.winner = c.winner;
        refreshHand();
        match.selectedHandSlot = 0;

        playMove(c.seat, c.to);
        EXPECT_EQ(p.lap, c.lapAfter);
        EXPECT_EQ(p.lapArmed, c.armedAfter);
        EXPECT_EQ(p.refuelled, c.refuelledAfter);
        EXPECT_EQ(match.winner, c.winnerAfter);
        if (c.message)
            EXPECT_STREQ(match.message, c.message);
        else
            EXPECT_EQ(match.message, nullptr);
    }
}

TEST(HandSlotAt, BandsOfTheCardColumn)
{
    const struct {
        int x, y, slot;
    } cases[] = {
        { 513, 0, 0 },   { 639, 69, 0 },  { 600, 70, 1 },  { 600, 139, 1 }, { 600, 140, 2 },
        { 600, 209, 2 }, { 600, 210, -1 }, { 600, 511, -1 }, { 512, 10, -1 }, { 100, 10, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(handSlotAt(c.x, c.y), c.slot) << c.x << ", " << c.y;
}

TEST_F(RulesTest, HoverCardSelectsOnlyPlayableCardsForPeople)
{
    resetMatch(30, 50, 60);
    players[0].isComputer = 0;
    match.handPlayable[0] = 1;
    match.handPlayable[1] = 0;
    match.handPlayable[2] = 1;

    const struct {
        int x, y, selected;
    } cases[] = { { 600, 20, 0 }, { 600, 100, -1 }, { 600, 180, 2 }, { 600, 300, -1 }, { 200, 20, -1 } };
    for (const auto& c : cases) {
        input.mouseX = c.x;
        input.mouseY = c.y;
        match.cursorNode = -1;
        updateHoverCard();
        EXPECT_EQ(match.selectedHandSlot, c.selected) << c.x << ", " << c.y;
        EXPECT_EQ(match.cursorNode, 30);
    }

    players[0].isComputer = 1; // the computer's choice is left alone
    match.selectedHandSlot = 1;
    updateHoverCard();
    EXPECT_EQ(match.selectedHandSlot, 1);
}

TEST_F(RulesTest, HoverDestinationMarksTheNearestWithin16)
{
    resetMatch(30, 50, 60);
    players[0].isComputer = 0;
    match.phase = PickDestination;

    const struct {
        std::vector<int> list;
        int x, y, before, marked;
    } cases[] = {
        { { 9 }, 376, 265, -1, 9 },        // node 9 at (376, 249): exactly 16 away
        { { 9 }, 376, 266, 9, -1 },        // 17 away
        { { 3, 5 }, 374, 168, -1, 3 },     // 3 and 5 both 13 away: the earlier one
        { { 3, 5 }, 385, 170, -1, 5 },
        { { 3, 5 }, 512, 168, 30, 30 },    // the card column: unchanged
        { {}, 361, 168, 30, 30 },          // no destination: unchanged
        { { 9 }, -1, -1, 30, 30 },         // a finger that left: unchanged
    };
    for (const auto& c : cases) {
        for (int k = 0; k < DESTINATION_SLOTS; k++)
            match.destinations[k] = k < static_cast<int>(c.list.size()) ? c.list[k] : -1;
        match.destinationCount = static_cast<int>(c.list.size());
        match.cursorNode = c.before;
        input.mouseX = c.x;
        input.mouseY = c.y;
        updateHoverDestination();
        EXPECT_EQ(match.cursorNode, c.marked) << c.x << ", " << c.y;
    }

    players[0].isComputer = 1;
    match.destinations[0] = 9;
    match.cursorNode = 42;
    input.mouseX = 376;
    input.mouseY = 249;
    updateHoverDestination();
    EXPECT_EQ(match.cursorNode, 42);
}

// A finger covers more than a mouse pointer: the nearest destination
// within its reach is under it; the mouse keeps its 16 units.
TEST_F(RulesTest, AFingerReachesTheNearestDestinationWithinItsReach)
{
    resetMatch(30, 50, 60);
    players[0].isComputer = 0;
    match.phase = PickDestination;
    match.destinations[0] = 9; // (376, 249)
    match.destinationCount = 1;

    const struct {
        int reach, x, y, marked;
    } cases[] = {
        { 0, 376, 290, -1 },  // a mouse, 41 away
        { 40, 376, 289, 9 },  // a finger reaching 40: exactly 40 away
        { 40, 376, 290, -1 }, // 41
        { 10, 376, 265, 9 },  // a reach under 16 still gets the mouse's 16
    };
    for (const auto& c : cases) {
        input.fingerReach = c.reach;
        input.mouseX = c.x;
        input.mouseY = c.y;
        match.cursorNode = -1;
        updateHoverDestination();
        EXPECT_EQ(match.cursorNode, c.marked) << "reach " << c.reach << " at " << c.x << ", " << c.y;
    }
}

// A finger lifted acts on what is under it then, as a click there: a card,
// a destination, another card; off the board it never plays the
// destination still marked there.
TEST_F(RulesTest, AFingerLiftActsOnWhatIsUnderIt)
{
    resetMatch(0, 1, 2);
    players[0].isComputer = 0;
    setDeckFront(0, { 1, 2, 3 });
    refreshHand();
    match.handPlayable[0] = match.handPlayable[1] = match.handPlayable[2] = 1;
    match.turnEvaluated = 1;
    input.fingerReach = 40;

    // Lifted on the board in PickCard: nothing. On the second card: chosen.
    input.mouseX = 200;
    input.mouseY = 200;
    handleFingerLift();
    EXPECT_EQ(match.phase, PickCard);
    input.mouseX = 600;
    input.mouseY = 100;
    handleFingerLift();
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.selectedHandSlot, 1);

    // A destination marked by an earlier touch, the finger lifted on the
    // third card: the card is chosen, the marked destination not played.
    refreshDestinations();
    match.cursorNode = match.destinations[0];
    input.mouseY = 150;
    handleFingerLift();
    EXPECT_EQ(match.selectedHandSlot, 2);
    EXPECT_EQ(players[0].node, 0);

    // Lifted a little beside a destination of the third card: played.
    refreshDestinations();
    ASSERT_EQ(listedDestinations(), std::vector<int>({ 9, 10, 11 }));
    input.mouseX = boardNodes[10].x + 3;
    input.mouseY = boardNodes[10].y - 2;
    handleFingerLift();
    EXPECT_EQ(players[0].node, 10);
    EXPECT_EQ(match.currentPlayer, 1);
}

TEST_F(RulesTest, ClicksFollowThePhaseAndTheSeat)
{
    resetMatch(0, 1, 2);
    players[0].isComputer = 0;
    setDeckFront(0, { 1, 2, 3 });
    refreshHand();
    match.handPlayable[0] = match.handPlayable[1] = match.handPlayable[2] = 1;
    setManualClock(5000);

    // PickCard without a pointed card: nothing.
    handleBoardClick();
    EXPECT_EQ(match.phase, PickCard);

    // A selection left from before this seat's evaluation (a pass hands
    // the turn on with the last seat's playable cards still marked): no.
    match.selectedHandSlot = 1;
    handleBoardClick();
    EXPECT_EQ(match.phase, PickCard);

    // Pointing at a playable card, then clicking: choose destinations.
    match.turnEvaluated = 1;
    handleBoardClick();
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.phaseStartTime, 5000);

    // Straight after the first click the arrow is still on the car, which
    // is never a destination: a click on the third card switches to it.
    refreshDestinations();
    match.cursorNode = 0;
    input.mouseX = 600;
    input.mouseY = 150;
    setManualClock(6000);
    handleBoardClick();
    EXPECT_EQ(match.selectedHandSlot, 2);
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.phaseStartTime, 5000);

    // A marked destination of the chosen card is played.
    refreshDestinations();
    ASSERT_EQ(listedDestinations(), std::vector<int>({ 9, 10, 11 }));
    match.cursorNode = 10;
    handleBoardClick();
    EXPECT_EQ(players[0].node, 10);
    EXPECT_EQ(players[0].deck[2], 0);
    EXPECT_EQ(match.currentPlayer, 1);

    // A computer seat's turn, the menu and the results ignore clicks.
    match.selectedHandSlot = 0;
    handleBoardClick();
    EXPECT_EQ(match.phase, PickCard);
    match.currentPlayer = 0;
    for (GamePhase phase : { Menu, GameOver }) {
        match.phase = phase;
        handleBoardClick();
        EXPECT_EQ(match.phase, phase);
    }
}
