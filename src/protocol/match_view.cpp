#include "protocol/match_view.h"

#include "game/hand.h"
#include "game/match_state.h"
#include "game/move_search.h"

static int cardsLeft(const Player& p)
{
    int left = 0;
    for (int i = 0; i <= usableDeckEnd(p); i++)
        left += p.deck[i] != 0;
    return left;
}

void describeLiveMatch(RoomState& out)
{
    out.current = match.currentPlayer;
    out.winner = match.winner;
    out.cars.clear();
    for (const Player& p : players)
        out.cars.push_back(CarView{ p.node, p.lap, p.refuelled, cardsLeft(p) });

    // The hand as the rules work it out, without touching the live one.
    const Player& p = players[match.currentPlayer];
    int hand[HAND_SIZE] = { -1, -1, -1 };
    int filled = 0;
    for (int i = 0; i <= usableDeckEnd(p) && filled < HAND_SIZE; i++)
        if (p.deck[i] != 0)
            hand[filled++] = i;
    out.hand.clear();
    for (int slot : hand)
        out.hand.push_back(slot == -1 ? 0 : p.deck[slot]);

    // The moves, by the rules' own tests: a card is playable as the turn's
    // evaluation finds it, and each lists its destinations in the order
    // the game marks them.
    out.moves.clear();
    if (match.phase == GameOver || match.phase == Menu)
        return;
    int kept[DESTINATION_SLOTS];
    for (int k = 0; k < DESTINATION_SLOTS; k++)
        kept[k] = match.destinations[k];
    const int keptCount = match.destinationCount;
    for (int slot = 0; slot < HAND_SIZE; slot++) {
        if (!isCardPlayable(hand[slot]))
            continue;
        findDestinations(p.deck[hand[slot]], p.node);
        for (int k = 0; k < match.destinationCount; k++)
            out.moves.push_back(MoveOption{ slot, match.destinations[k] });
    }
    for (int k = 0; k < DESTINATION_SLOTS; k++)
        match.destinations[k] = kept[k];
    match.destinationCount = keptCount;
}
