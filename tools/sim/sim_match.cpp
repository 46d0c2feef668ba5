#include "sim_match.h"
#include "sim_invariants.h"

#include "game/computer_opponent.h"
#include "game/match_state.h"
#include "game/turn.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <cstdio>
#include <cstdlib>

enum { CHOICE_DELAY = 200, MOVE_DELAY = 500 };

// No match lasts this long: every move uses a card up and four passes in a
// row end it. Guards the loop against a rules fault.
enum { MAX_MATCH_FRAMES = 1000000 };

int runMatchFrame(int now, std::string* trace)
{
    refreshHand();
    refreshDestinations();

    GamePhase phase = match.phase;
    if (phase == PickDestination) {
        updateHoverDestination();
    } else if (phase == PickCard) {
        int seat = match.currentPlayer;
        evaluateTurn();
        if (trace && match.currentPlayer != seat)
            tracePass(*trace, seat);
        updateHoverCard();
    }

    // A move uses up one hand card: remember the hand as it stands.
    int mover = match.currentPlayer;
    const Player& car = players[mover];
    int from = car.node;
    int handValues[HAND_SIZE];
    for (int s = 0; s < HAND_SIZE; s++)
        handValues[s] = match.hand[s] == -1 ? 0 : car.deck[match.hand[s]];

    runComputerTurn(now);

    int moved = match.currentPlayer != mover;
    if (moved) {
        // The slot whose card the move used up.
        int slot = -1;
        for (int s = 0; s < HAND_SIZE; s++)
            if (handValues[s] != 0 && car.deck[match.hand[s]] == 0)
                slot = s;
        int value = slot == -1 ? 0 : handValues[slot];
        simLedger.moves[mover]++;
        simLedger.pips[mover] += value;
        if (trace)
            traceMove(*trace, mover, slot, value, from, car.node, car.lap, car.refuelled);
    }
    if (trace && match.phase == GameOver)
        traceEnd(*trace, match.winner);
    return moved;
}

// First time t on the grid lastFrame + 10k (k >= 1) with t > dueAfter.
static int firstFrameAfter(int lastFrame, int dueAfter)
{
    int next = lastFrame + SIM_FRAME_MS;
    if (next > dueAfter)
        return next;
    int frames = (dueAfter - lastFrame) / SIM_FRAME_MS + 1;
    return lastFrame + frames * SIM_FRAME_MS;
}

int nextEventFrame(int lastFrame)
{
    int next = lastFrame + SIM_FRAME_MS;
    if (match.phase == PickCard && !match.turnEvaluated)
        return next;
    if (!players[match.currentPlayer].isComputer || match.passCount != 0)
        return next;
    if (match.phase == PickCard && match.selectedHandSlot == -1)
        return firstFrameAfter(lastFrame, match.phaseStartTime + CHOICE_DELAY);
    if (match.phase == PickDestination)
        return firstFrameAfter(lastFrame, match.phaseStartTime + MOVE_DELAY);
    return next;
}

void runMenuFrames(std::uint32_t count)
{
    for (std::uint32_t k = 0; k < count; k++)
        deckRng.nextU31();
}

SimMatchResult playSimMatch(std::string* trace, int jumpClock)
{
    // Every time the rules keep is restamped by startNewGame, so each match
    // may start its clock at 0; this keeps long runs clear of overflow.
    useManualClock(0);
    startNewGame(0);
    simLedger = SimLedger{};
    if (trace)
        traceDeal(*trace);

    SimMatchResult result = { 0, 0, 0, 0 };
    int now = 0;
    while (match.phase != GameOver) {
        now = jumpClock ? nextEventFrame(now) : now + SIM_FRAME_MS;
        setManualClock(now);
        result.moves += runMatchFrame(now, trace);
        if (++result.frames > MAX_MATCH_FRAMES) {
            std::fprintf(stderr, "vantrel-sim: a match did not end after %d frames\n", MAX_MATCH_FRAMES);
            std::abort();
        }
    }
    result.winner = match.winner;
    result.endTime = now;
    return result;
}
