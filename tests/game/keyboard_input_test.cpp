#include "game/board.h"
#include "game/hand.h"
#include "game/keyboard_input.h"
#include "game/move_search.h"
#include "game/pointer_input.h"
#include "game/turn.h"
#include "rules_fixture.h"

#include <vector>

namespace {

// Seat 0 a person on node 0 with 1, 2 and 3 in hand, the 2 not playable,
// its turn evaluated.
struct KeysTest : RulesTest {
    void SetUp() override
    {
        resetMatch(0, 40, 50);
        players[0].isComputer = 0;
        setDeckFront(0, { 1, 2, 3 });
        refreshHand();
        match.handPlayable[0] = 1;
        match.handPlayable[1] = 0;
        match.handPlayable[2] = 1;
        match.turnEvaluated = 1;
        setManualClock(5000);
    }
};

TEST_F(KeysTest, TabAndTheArrowsWalkThePlayableCardsAndWrap)
{
    const struct {
        BoardKey key;
        int selected;
    } steps[] = {
        { BoardKeyNext, 0 }, { BoardKeyNext, 2 }, { BoardKeyNext, 0 }, // the 2 is skipped; wraps
        { BoardKeyPrevious, 2 }, { BoardKeyPrevious, 0 },
    };
    for (const auto& s : steps) {
        EXPECT_EQ(handleBoardKey(s.key), 1);
        EXPECT_EQ(match.selectedHandSlot, s.selected);
        EXPECT_EQ(match.phase, PickCard);
    }
    match.selectedHandSlot = -1;
    handleBoardKey(BoardKeyPrevious); // from none: the last playable card
    EXPECT_EQ(match.selectedHandSlot, 2);

    // Enter chooses the highlighted card, as a click does.
    EXPECT_EQ(handleBoardKey(BoardKeyPlay), 1);
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.phaseStartTime, 5000);
    EXPECT_EQ(input.keyboardLeads, 1);
}

TEST_F(KeysTest, NumberKeysChooseAPlayableCardOnly)
{
    EXPECT_EQ(handleBoardKey(BoardKeyCard2), 0); // not playable
    EXPECT_EQ(match.phase, PickCard);
    EXPECT_EQ(handleBoardKey(BoardKeyCard3), 1);
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.selectedHandSlot, 2);

    // In PickDestination another playable card replaces the chosen one;
    // no destination is highlighted then, so Enter plays nothing.
    refreshDestinations();
    match.cursorNode = 10;
    EXPECT_EQ(handleBoardKey(BoardKeyCard1), 1);
    EXPECT_EQ(match.selectedHandSlot, 0);
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.phaseStartTime, 5000);
    refreshDestinations();
    EXPECT_EQ(handleBoardKey(BoardKeyPlay), 0);
    EXPECT_EQ(players[0].node, 0);
}

// Destinations are walked left to right across the board, whatever order
// the search listed them in; Enter moves there.
TEST_F(KeysTest, DestinationsLeftToRightThenEnterMoves)
{
    handleBoardKey(BoardKeyCard3);
    refreshDestinations();
    ASSERT_EQ(listedDestinations().size(), 3u); // nodes 9, 10, 11: x 376, 392, 405
    match.destinations[0] = 11;
    match.destinations[1] = 9;
    match.destinations[2] = 10;
    match.cursorNode = players[0].node; // the arrow still on the car

    const struct {
        BoardKey key;
        int marked;
    } steps[] = {
        { BoardKeyNext, 9 }, { BoardKeyNext, 10 }, { BoardKeyNext, 11 }, { BoardKeyNext, 9 },
        { BoardKeyPrevious, 11 }, { BoardKeyPrevious, 10 },
    };
    for (const auto& s : steps) {
        handleBoardKey(s.key);
        EXPECT_EQ(match.cursorNode, s.marked);
    }
    EXPECT_EQ(handleBoardKey(BoardKeyPlay), 1);
    EXPECT_EQ(players[0].node, 10);
    EXPECT_EQ(players[0].deck[2], 0);
    EXPECT_EQ(match.currentPlayer, 1);
}

// Keys typed faster than the frames: a card chosen by a key lists its
// destinations at once, so Tab and Enter right after it make the move.
TEST_F(KeysTest, KeysFasterThanTheFramesStillMove)
{
    EXPECT_EQ(handleBoardKey(BoardKeyCard1), 1);
    EXPECT_EQ(handleBoardKey(BoardKeyNext), 1); // the 1 from node 0: 3, 4 or 5
    EXPECT_EQ(match.cursorNode, 3);
    EXPECT_EQ(handleBoardKey(BoardKeyPlay), 1);
    EXPECT_EQ(players[0].node, 3);
}

// Keys do nothing on a computer's turn, before the turn is evaluated, or
// outside a match.
TEST_F(KeysTest, IgnoredWhenTheyDoNotFit)
{
    const struct {
        const char* what;
        void (*set)();
    } cases[] = {
        { "a computer seat", [] { players[0].isComputer = 1; } },
        { "not evaluated yet", [] { match.turnEvaluated = 0; } },
        { "the menu", [] { match.phase = Menu; } },
        { "the results", [] { match.phase = GameOver; } },
    };
    for (const auto& c : cases) {
        SetUp();
        c.set();
        GamePhase phase = match.phase;
        for (BoardKey key : { BoardKeyCard1, BoardKeyNext, BoardKeyPrevious, BoardKeyPlay })
            EXPECT_EQ(handleBoardKey(key), 0) << c.what;
        EXPECT_EQ(match.phase, phase) << c.what;
        EXPECT_EQ(match.selectedHandSlot, -1) << c.what;
    }
}

// One highlight for keys and pointer: the hover steps leave the keys'
// highlight alone until the pointer moves (the event pump clears
// keyboardLeads then), and then follow the pointer again.
TEST_F(KeysTest, TheKeysHighlightStaysUntilThePointerMoves)
{
    input.mouseX = 600; // the pointer on the first card
    input.mouseY = 20;
    handleBoardKey(BoardKeyNext);
    handleBoardKey(BoardKeyNext);
    updateHoverCard();
    EXPECT_EQ(match.selectedHandSlot, 2);

    input.keyboardLeads = 0;
    updateHoverCard();
    EXPECT_EQ(match.selectedHandSlot, 0);

    handleBoardKey(BoardKeyPlay);
    refreshDestinations(); // the 1: node 3, 4 or 5 ahead of node 0
    handleBoardKey(BoardKeyNext);
    int keysMark = match.cursorNode;
    input.mouseX = boardNodes[5].x;
    input.mouseY = boardNodes[5].y;
    updateHoverDestination();
    EXPECT_EQ(match.cursorNode, keysMark);
    input.keyboardLeads = 0;
    updateHoverDestination();
    EXPECT_EQ(match.cursorNode, 5);
}

} // namespace
