#include "game/match_state.h"

#include "game/board.h"
#include "util/mersenne_twister.h"

const ArgbColor seatColours[SEAT_COUNT] = { 0xFFFF7F3Fu, 0xFF3FFF7Fu, 0xFF7F3FFFu };

// 105 swaps of two entries, each entry drawn as an unsigned remainder.
enum { DECK_SWAPS = 105 };

void initPlayer(Player& player, ArgbColor colour, int startNode)
{
    player.colour = colour;
    player.node = startNode;
    player.lapArmed = 1;
    player.refuelled = 0;
    player.lap = -1;
    player.isComputer = 1;
    player.computerKind = ComputerStandard;

    const BoardNode& start = boardNodes[startNode];
    player.x = static_cast<float>(start.x);
    player.y = static_cast<float>(start.y);
    player.heading = static_cast<float>(start.heading);

    // Six each of 1..5 and five 6s, 120 pips.
    for (int i = 0; i < DECK_SIZE; i++)
        player.deck[i] = i / 6 + 1;

    for (int swap = 0; swap < DECK_SWAPS; swap++) {
        int a = static_cast<int>(deckRng.nextU32() % DECK_SIZE);
        int b = static_cast<int>(deckRng.nextU32() % DECK_SIZE);
        int t = player.deck[a];
        player.deck[a] = player.deck[b];
        player.deck[b] = t;
    }
}

// currentPlayer and passCount carry over from the last match: the first
// evaluation of a match always finds a playable card and clears passCount.
// Each seat keeps its computer kind from the last match.
void startNewGame(int humanCount)
{
    for (int k = 0; k < SEAT_COUNT; k++) {
        const int kind = players[k].computerKind;
        initPlayer(players[k], seatColours[k], k);
        players[k].computerKind = kind == ComputerStrong ? ComputerStrong : ComputerStandard;
    }
    for (int k = 0; k < humanCount && k < SEAT_COUNT; k++)
        players[k].isComputer = 0;

    setPhase(PickCard);
    match.winner = 0;
    match.selectedHandSlot = -1;
    match.turnEvaluated = 0;
    match.message = nullptr;
    noteMatchChange();
}
