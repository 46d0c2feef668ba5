#include "game/keyboard_input.h"

#include "game/board.h"
#include "game/hand.h"
#include "game/input_state.h"
#include "game/match_state.h"
#include "game/turn.h"

static int personToMove()
{
    return !players[match.currentPlayer].isComputer;
}

// The card of `slot`, if playable, becomes the chosen one: from PickCard
// its destinations are to be picked; in PickDestination it replaces the
// chosen card, with no destination highlighted yet.
static int chooseCard(int slot)
{
    if (!match.handPlayable[slot])
        return 0;
    match.selectedHandSlot = slot;
    if (match.phase == PickCard)
        setPhase(PickDestination);
    else
        match.cursorNode = players[match.currentPlayer].node;
    return 1;
}

// The next (step 1) or previous (step -1) playable card from the
// highlighted one, wrapping; from none, the first or the last.
static int stepCard(int step)
{
    int slot = match.selectedHandSlot;
    for (int k = 0; k < HAND_SIZE; k++) {
        if (slot == -1)
            slot = step > 0 ? 0 : HAND_SIZE - 1;
        else
            slot = (slot + step + HAND_SIZE) % HAND_SIZE;
        if (match.handPlayable[slot]) {
            match.selectedHandSlot = slot;
            return 1;
        }
    }
    return 0;
}

// Destination a comes before b: left to right, then top to bottom.
static int before(int a, int b)
{
    if (boardNodes[a].x != boardNodes[b].x)
        return boardNodes[a].x < boardNodes[b].x;
    return boardNodes[a].y < boardNodes[b].y;
}

// The listed destinations in the order the keys walk them.
static int destinationsInOrder(int ordered[DESTINATION_SLOTS])
{
    int count = 0;
    for (int k = 0; k < match.destinationCount; k++) {
        int node = match.destinations[k];
        int at = count++;
        while (at > 0 && before(node, ordered[at - 1])) {
            ordered[at] = ordered[at - 1];
            at--;
        }
        ordered[at] = node;
    }
    return count;
}

static int stepDestination(int step)
{
    int ordered[DESTINATION_SLOTS];
    int count = destinationsInOrder(ordered);
    if (count == 0)
        return 0;
    int at = -1;
    for (int k = 0; k < count; k++)
        if (ordered[k] == match.cursorNode)
            at = k;
    if (at == -1)
        at = step > 0 ? 0 : count - 1;
    else
        at = (at + step + count) % count;
    match.cursorNode = ordered[at];
    return 1;
}

int handleBoardKey(BoardKey key)
{
    if (match.phase != PickCard && match.phase != PickDestination)
        return 0;
    // Until its turn is evaluated a seat's playable cards are the last
    // seat's.
    if (!personToMove() || (match.phase == PickCard && !match.turnEvaluated))
        return 0;

    int acted = 0;
    switch (key) {
    case BoardKeyCard1:
    case BoardKeyCard2:
    case BoardKeyCard3:
        acted = chooseCard(key - BoardKeyCard1);
        break;
    case BoardKeyNext:
    case BoardKeyPrevious: {
        int step = key == BoardKeyNext ? 1 : -1;
        acted = match.phase == PickCard ? stepCard(step) : stepDestination(step);
        break;
    }
    case BoardKeyPlay:
        acted = playHighlighted();
        break;
    }
    if (!acted)
        return 0;
    // The highlight is the keys' now, until the pointer moves.
    input.keyboardLeads = 1;
    // A card just chosen lists its destinations at once, so that a Tab
    // typed before the next frame already walks them.
    if (match.phase == PickDestination)
        refreshDestinations();
    return 1;
}
