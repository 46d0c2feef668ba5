#include "game/hand.h"

#include "game/move_search.h"

// Entries 23..34 join the deck once the car has filled up in the pit lane.
enum { LAST_ENTRY_BEFORE_FUEL = 22, LAST_ENTRY_AFTER_FUEL = 34 };

int usableDeckEnd(const Player& p)
{
    return p.refuelled ? LAST_ENTRY_AFTER_FUEL : LAST_ENTRY_BEFORE_FUEL;
}

// Rebuilt every frame, so a played card's successor moves up.
void refreshHand()
{
    const Player& p = players[match.currentPlayer];
    // Every index is written into the next free slot, which only moves on
    // past a card that is still there: played entries (0) get overwritten.
    // Written this way the walk runs without a branch per entry.
    int slots[HAND_SIZE + 1] = { -1, -1, -1, -1 };
    int filled = 0;
    int end = usableDeckEnd(p);
    for (int i = 0; i <= end && filled < HAND_SIZE; i++) {
        slots[filled] = i;
        filled += p.deck[i] != 0;
    }
    if (filled < HAND_SIZE)
        slots[filled] = -1; // the last index written was a played entry
    for (int k = 0; k < HAND_SIZE; k++)
        match.hand[k] = slots[k];
}

void refreshDestinations()
{
    int slot = match.selectedHandSlot;
    if (slot >= 0 && slot < HAND_SIZE && match.hand[slot] != -1) {
        const Player& p = players[match.currentPlayer];
        findDestinations(p.deck[match.hand[slot]], p.node);
        return;
    }
    for (int k = 0; k < DESTINATION_SLOTS; k++)
        match.destinations[k] = -1;
    match.destinationCount = 0;
}
