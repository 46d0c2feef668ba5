#include "game/hand.h"

#include "game/move_search.h"

// Entries 23..34 join the deck once the car has filled up in the pit lane.
enum { LAST_ENTRY_BEFORE_FUEL = 22, LAST_ENTRY_AFTER_FUEL = 34 };

int usableDeckEnd(const Player& p)
{
    return p.refuelled ? LAST_ENTRY_AFTER_FUEL : LAST_ENTRY_BEFORE_FUEL;
}

// The first three unplayed cards, so a played card's successor moves up.
// Cards are played from the hand, so the front of the deck fills up with
// played ones (0): runs of four of them are passed over at once. From
// there the walk stops at the third card; the card at each step is taken
// into the next free slot and counted only when it is still unplayed, so
// that loop has no branch but its end.
void refreshHand()
{
    const Player& p = players[match.currentPlayer];
    const int end = usableDeckEnd(p);
    int i = 0;
    while (i + 3 <= end && (p.deck[i] | p.deck[i + 1] | p.deck[i + 2] | p.deck[i + 3]) == 0)
        i += 4;
    int filled = 0;
    for (; i <= end && filled < HAND_SIZE; i++) {
        match.hand[filled] = i;
        filled += p.deck[i] != 0;
    }
    for (int k = filled; k < HAND_SIZE; k++)
        match.hand[k] = -1;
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
