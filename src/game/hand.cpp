#include "game/hand.h"

#include "game/move_search.h"

#include <cstdint>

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
    // A bit for every card still in the usable range, then its lowest
    // three. Played cards (0) lie scattered between the ones kept, so a
    // walk that stops at the third card would guess wrong at every gap:
    // this loop has no branch but its end.
    const int end = usableDeckEnd(p);
    std::uint64_t left = 0;
    for (int i = 0; i <= end; i++)
        left |= std::uint64_t(p.deck[i] != 0) << i;
    for (int k = 0; k < HAND_SIZE; k++) {
        match.hand[k] = left ? __builtin_ctzll(left) : -1;
        left &= left - 1;
    }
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
