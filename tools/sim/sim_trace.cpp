/*
 * Appends a match's event trace to a string, one line per event: each seat's deck at the deal,
 * then a line for every move or pass, then the end with the winner.
 */
#include "sim_match.h"

#include "game/match_state.h"

#include <cstdio>

void traceDeal(std::string& trace)
{
    char buffer[32];
    // Reads the decks from the game's players table, so call it after dealing; each seat gets one
    // line of DECK_SIZE numbers.
    for (int s = 0; s < SEAT_COUNT; s++) {
        std::snprintf(buffer, sizeof buffer, "deck %d", s);
        trace += buffer;
        for (int i = 0; i < DECK_SIZE; i++) {
            std::snprintf(buffer, sizeof buffer, " %d", players[s].deck[i]);
            trace += buffer;
        }
        trace += '\n';
    }
}

void traceMove(std::string& trace, int seat, int slot, int value, int from, int to, int lap, int refuelled)
{
    char buffer[96];
    // The fields are separated by spaces in parameter order, so a reader can split the line back
    // into the same seven values.
    std::snprintf(buffer, sizeof buffer, "move %d %d %d %d %d %d %d\n", seat, slot, value, from, to, lap, refuelled);
    trace += buffer;
}

void tracePass(std::string& trace, int seat)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "pass %d\n", seat);
    trace += buffer;
}

void traceEnd(std::string& trace, int winner)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "end %d\n", winner);
    trace += buffer;
}
