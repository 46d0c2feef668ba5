#include "game/move_search.h"

#include "game/board.h"
#include "game/match_state.h"

int raceScore(int player)
{
    const Player& p = players[player];
    return (p.lap + 1) * 100 - nodeDistance[p.node];
}

// Paths merge all over the board (three lanes feed the same three nodes),
// so one search would walk many routes into the same node with the same
// steps left. The first walk from there has already listed everything it
// can reach and cars do not move during a search, so a second one would
// add nothing: each search marks what it has entered and skips repeats.
// Routes never loop within six steps (every cycle is a whole lap), so a
// node is never re-entered while its own walk is still under way.
enum { MARKED_STEPS = 7 };
static unsigned enteredMark[BOARD_NODE_COUNT][MARKED_STEPS];
static unsigned searchMark = 0;

static void startSearch()
{
    if (++searchMark == 0) { // wrapped: forget every old mark
        for (auto& row : enteredMark)
            for (unsigned& mark : row)
                mark = 0;
        searchMark = 1;
    }
}

static void clearDestinations()
{
    for (int k = 0; k < DESTINATION_SLOTS; k++)
        match.destinations[k] = -1;
    match.destinationCount = 0;
}

void findDestinations(int steps, int fromNode)
{
    clearDestinations();
    if (fromNode == -1)
        return;
    startSearch();
    // The moving car's own node is neither tested nor listed. Successors
    // are packed at the front, so the first -1 ends the list.
    const BoardNode& from = boardNodes[fromNode];
    for (int k = 0; k < 3 && from.next[k] != -1; k++)
        collectDestinations(from.next[k], steps - 1);
}

static bool isOccupied(int node)
{
    // A car blocks its node for passing through and for landing alike.
    return players[0].node == node || players[1].node == node || players[2].node == node;
}

// The last step: a free node is listed, once, where it was first found.
static void landOn(int node)
{
    if (isOccupied(node))
        return;
    for (int k = 0; k < match.destinationCount; k++)
        if (match.destinations[k] == node)
            return;
    // The board never yields more than 4; the check keeps the list sound.
    if (match.destinationCount < DESTINATION_SLOTS)
        match.destinations[match.destinationCount++] = node;
}

static bool alreadyEntered(int node, int stepsLeft)
{
    return stepsLeft < MARKED_STEPS && enteredMark[node][stepsLeft] == searchMark;
}

void collectDestinations(int node, int stepsLeft)
{
    if (node == -1 || stepsLeft < 0)
        return;
    if (stepsLeft == 0) {
        landOn(node);
        return;
    }
    if (isOccupied(node) || alreadyEntered(node, stepsLeft))
        return;
    if (stepsLeft < MARKED_STEPS)
        enteredMark[node][stepsLeft] = searchMark;

    const BoardNode& here = boardNodes[node];
    for (int k = 0; k < 3 && here.next[k] != -1; k++) {
        int next = here.next[k];
        if (stepsLeft == 1)
            landOn(next);
        else if (!alreadyEntered(next, stepsLeft - 1))
            collectDestinations(next, stepsLeft - 1);
    }
}

int isInLead(int player)
{
    int score = raceScore(player);
    return score > raceScore((player + 1) % SEAT_COUNT) && score > raceScore((player + 2) % SEAT_COUNT);
}

// Whether findDestinations(stepsLeft + 1, ...) would list anything below
// `node`: the same walk, stopped at the first free landing node. A card's
// legality needs no more than that, and it is asked three times a turn.
static bool reachesAnyNode(int node, int stepsLeft)
{
    if (isOccupied(node))
        return false;
    if (stepsLeft == 0)
        return true;
    if (alreadyEntered(node, stepsLeft))
        return false; // walked before in this search, and it led nowhere
    if (stepsLeft < MARKED_STEPS)
        enteredMark[node][stepsLeft] = searchMark;
    const BoardNode& here = boardNodes[node];
    for (int k = 0; k < 3 && here.next[k] != -1; k++)
        if (reachesAnyNode(here.next[k], stepsLeft - 1))
            return true;
    return false;
}

static bool hasAnyDestination(int steps, int fromNode)
{
    if (fromNode == -1 || steps <= 0)
        return false;
    startSearch();
    const BoardNode& from = boardNodes[fromNode];
    for (int k = 0; k < 3 && from.next[k] != -1; k++)
        if (reachesAnyNode(from.next[k], steps - 1))
            return true;
    return false;
}

int isCardPlayable(int deckIndex)
{
    clearDestinations(); // whatever the answer, the list is left empty
    if (deckIndex == -1)
        return 0;
    const Player& p = players[match.currentPlayer];
    int value = p.deck[deckIndex];
    // The car in the lead may not play a 6.
    if (value == 6 && isInLead(match.currentPlayer))
        return 0;
    return hasAnyDestination(value, p.node) ? 1 : 0;
}
