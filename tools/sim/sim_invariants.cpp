/*
 * Checks, once a match is over, that the global players and match agree with the rules and with a
 * SimLedger of what each seat played. checkMatchInvariants walks the seats in order and then the
 * winner. It returns a single line formatted by broken at the first rule that does not hold, and
 * an empty string when every check holds.
 */
#include "sim_invariants.h"

#include "game/board.h"
#include "game/match_state.h"

#include <cstdarg>
#include <cstdio>

SimLedger simLedger;

// Formats a printf-style message into a 160-byte buffer, and vsnprintf cuts anything longer. The
// format attribute lets the compiler check the arguments against the format string.
__attribute__((format(printf, 1, 2))) static std::string broken(const char* format, ...)
{
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

std::string checkMatchInvariants(const SimLedger& ledger)
{
    for (int seat = 0; seat < SEAT_COUNT; seat++) {
        const Player& p = players[seat];
        if (p.node < 0 || p.node >= BOARD_NODE_COUNT)
            return broken("seat %d stands on node %d (of %d)", seat, p.node, BOARD_NODE_COUNT);
        // Comparing only with lower seats tests each pair once: seats 0-1, 0-2 and 1-2.
        for (int other = 0; other < seat; other++)
            if (players[other].node == p.node)
                return broken("seats %d and %d share node %d", seat, other, p.node);
        if (p.lap < -1 || p.lap > 3)
            return broken("seat %d has lap %d", seat, p.lap);

        // Six each of 1..5 and five 6s when dealt; a card played once is
        // a 0, so what is left plus what was played must make the deal.
        int left[7] = {};
        int pipsLeft = 0;
        for (int i = 0; i < DECK_SIZE; i++) {
            int v = p.deck[i];
            if (v < 0 || v > 6)
                return broken("seat %d holds a card of value %d at %d", seat, v, i);
            left[v]++;
            pipsLeft += v;
        }
        // The number of zero entries must equal the ledger's moves for the seat: after 4 moves,
        // exactly 4 entries are 0.
        if (left[0] != ledger.moves[seat])
            return broken("seat %d has %d cards used up after %d moves", seat, left[0], ledger.moves[seat]);
        for (int v = 1; v <= 6; v++)
            if (left[v] > (v == 6 ? 5 : 6))
                return broken("seat %d holds %d cards of value %d", seat, left[v], v);
        // The deal holds 6 × (1+2+3+4+5) = 90 pips plus 5 × 6 = 30, so 120 in all.
        if (pipsLeft + ledger.pips[seat] != 120)
            return broken("seat %d has %d pips left after playing %d", seat, pipsLeft, ledger.pips[seat]);
    }
    if (match.winner < 0 || match.winner > SEAT_COUNT)
        return broken("winner is %d", match.winner);
    if (match.winner != 0 && players[match.winner - 1].lap != 3)
        return broken("winner %d has lap %d", match.winner, players[match.winner - 1].lap);
    // A car on lap 3 while winner is 0 is a finish that the match never recorded.
    for (int seat = 0; seat < SEAT_COUNT; seat++)
        if (players[seat].lap == 3 && match.winner == 0)
            return broken("seat %d finished but nobody won", seat);
    return "";
}
