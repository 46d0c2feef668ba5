#include "game/pointer_input.h"

#include "game/board.h"
#include "game/input_state.h"
#include "game/match_state.h"
#include "game/turn.h"

#include <cmath>

// The card column is the strip right of x 512; each of the three hand
// cards owns a 70-unit band from the top.
enum { COLUMN_LEFT = 512, BAND_HEIGHT = 70, PICK_RADIUS = 16 };

int handSlotAt(int mouseX, int mouseY)
{
    if (mouseX <= COLUMN_LEFT)
        return -1;
    if (mouseY < BAND_HEIGHT)
        return 0;
    if (mouseY < 2 * BAND_HEIGHT)
        return 1;
    if (mouseY < 3 * BAND_HEIGHT)
        return 2;
    return -1;
}

static int playableSlotUnderPointer()
{
    int slot = handSlotAt(input.mouseX, input.mouseY);
    if (slot != -1 && match.handPlayable[slot])
        return slot;
    return -1;
}

// PickCard: the arrow marks the car to move; a person selects the playable
// card under the pointer. A computer seat's selection is left alone.
void updateHoverCard()
{
    match.cursorNode = players[match.currentPlayer].node;
    if (players[match.currentPlayer].isComputer)
        return;
    if (input.keyboardLeads) {
        // The keys' highlight stays until the pointer moves.
        int slot = match.selectedHandSlot;
        if (slot != -1 && !match.handPlayable[slot])
            match.selectedHandSlot = -1;
        return;
    }
    match.selectedHandSlot = playableSlotUnderPointer();
}

static float distanceToNode(int node)
{
    float dx = static_cast<float>(input.mouseX - boardNodes[node].x);
    float dy = static_cast<float>(input.mouseY - boardNodes[node].y);
    return std::sqrt(dx * dx + dy * dy);
}

static int pointerOnBoard()
{
    return input.mouseX >= 0 && input.mouseY >= 0 && input.mouseX < COLUMN_LEFT;
}

// PickDestination, a person's pointer on the board: mark the nearest
// destination within 16 units, or within a finger's reach (a tie keeps the
// earlier one). Elsewhere the mark stays as it was.
void updateHoverDestination()
{
    if (match.destinations[0] == -1 || !pointerOnBoard() || input.keyboardLeads)
        return;
    if (players[match.currentPlayer].isComputer)
        return;

    int best = match.destinations[0];
    float bestDistance = distanceToNode(best);
    for (int k = 1; k < DESTINATION_SLOTS; k++) {
        int node = match.destinations[k];
        if (node == -1)
            continue;
        float d = distanceToNode(node);
        if (d < bestDistance) {
            best = node;
            bestDistance = d;
        }
    }
    float radius = input.fingerReach > PICK_RADIUS ? input.fingerReach : PICK_RADIUS;
    match.cursorNode = bestDistance <= radius ? best : -1;
}

void refreshPointerTargets()
{
    // Until its turn is evaluated a seat's playable cards are the last
    // seat's: nothing can be selected yet.
    if (match.phase == PickCard && match.turnEvaluated)
        updateHoverCard();
    else if (match.phase == PickDestination)
        updateHoverDestination();
}

// PickDestination: another playable card under the pointer becomes the
// chosen one. Switching keeps the phase and its time stamp.
static void switchToCardUnderPointer()
{
    int slot = playableSlotUnderPointer();
    if (slot != -1)
        match.selectedHandSlot = slot;
}

// A left-button press. Sees the state as the last frame (or the pointer
// refreshed since) left it.
void handleBoardClick()
{
    if (players[match.currentPlayer].isComputer)
        return;
    if (!playHighlighted() && match.phase == PickDestination)
        switchToCardUnderPointer();
}

void handleFingerLift()
{
    refreshPointerTargets();
    if (match.phase == PickDestination && !pointerOnBoard()) {
        if (!players[match.currentPlayer].isComputer)
            switchToCardUnderPointer();
        return;
    }
    handleBoardClick();
}
