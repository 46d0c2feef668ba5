/*
 * Drives one match headlessly on a manual clock. startSimMatch deals and resets, then
 * playSimFrames runs runRuleSteps frame by frame and passes each frame's events through noteEvents
 * to the check, simLedger and trace. Outside seats are people to the rules. Between frames, when
 * such a seat must pick a card, outsideMove asks the outside for a move or lets the standard
 * computer make it. With jumpClock, frames in which nothing can happen are skipped through
 * nextEventFrame.
 */
#include "sim_match.h"
#include "sim_check.h"
#include "sim_invariants.h"

#include "game/computer_opponent.h"
#include "game/match_state.h"
#include "game/rule_steps.h"
#include "game/turn.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <cstdio>
#include <cstdlib>

// No match lasts this long: every move uses a card up and four passes in a
// row end it. Guards the loop against a rules fault.
enum { MAX_MATCH_FRAMES = 1000000 };

// The ledger, the check and the trace of one frame's events.
static int noteEvents(int now, const FrameEvents& events, std::string* trace, SimCheck* check)
{
    // The check sees the events before simLedger counts the move.
    if (check)
        checkFrame(*check, now, events);
    const MoveMade& move = events.move;
    if (move.seat != -1) {
        simLedger.moves[move.seat]++;
        simLedger.pips[move.seat] += move.value;
    }
    if (trace) {
        if (events.passedSeat != -1)
            tracePass(*trace, events.passedSeat);
        if (move.seat != -1)
            traceMove(*trace, move.seat, move.handSlot, move.value, move.from, move.to, move.lap, move.refuelled);
        if (events.matchEnded)
            traceEnd(*trace, match.winner);
    }
    return move.seat != -1;
}

int runMatchFrame(int now, std::string* trace, SimCheck* check, FrameEvents* record)
{
    const FrameEvents events = runRuleSteps(now);
    if (record)
        *record = events;
    return noteEvents(now, events, trace, check);
}

static int outsideToMove(const SimOutsideSeats& outside)
{
    // True only when the current seat is outside and the rules wait in PickCard with the turn
    // evaluated and passCount at 0.
    return outside.seat[match.currentPlayer] && match.phase == PickCard && match.turnEvaluated &&
           match.passCount == 0;
}

// The outside seat's move between frames at `now`, or the standard
// computer's for it when the outside has none.
static MoveMade outsideMove(const SimOutsideSeats& outside, int now)
{
    const int seat = match.currentPlayer;
    int card = -1, node = -1;
    if (outside.chooseMove(outside.context, seat, card, node)) {
        // The chosen hand slot goes through match.selectedHandSlot, since playMove is given only
        // the seat and node.
        match.selectedHandSlot = card;
        return playMove(seat, node);
    }
    Player& p = players[seat];
    const int kind = p.computerKind;
    // The seat is a person to the rules, so it becomes a standard computer only for this call and
    // is then made a person again with its old kind. The time passed to runComputerTurn is one
    // tick past the computer's move delay after the phase start, so the delay counts as waited.
    p.isComputer = 1;
    p.computerKind = ComputerStandard;
    const MoveMade move = runComputerTurn(ticksAfter(match.phaseStartTime, COMPUTER_MOVE_DELAY + 1));
    p.isComputer = 0;
    p.computerKind = kind;
    (void)now;
    return move;
}

// First time t on the grid lastFrame + 10k (k >= 1) with t past dueAfter.
static int firstFrameAfter(int lastFrame, int dueAfter)
{
    int next = ticksAfter(lastFrame, SIM_FRAME_MS);
    if (ticksSince(next, dueAfter) > 0)
        return next;
    // With lastFrame 100 and dueAfter 135, 110 is not past, so frames = 35/10 + 1 = 4 and the
    // result is 140. With dueAfter 140 the result is 150, because the time must be strictly past.
    int frames = ticksSince(dueAfter, lastFrame) / SIM_FRAME_MS + 1;
    return ticksAfter(lastFrame, frames * SIM_FRAME_MS);
}

int nextEventFrame(int lastFrame)
{
    int dueAfter;
    if (computerStepDueAfter(dueAfter))
        return firstFrameAfter(lastFrame, dueAfter);
    return ticksAfter(lastFrame, SIM_FRAME_MS);
}

void runMenuFrames(std::uint32_t count)
{
    // One draw per menu frame leaves the deck generator where K frames of waiting in the menu
    // would leave it.
    for (std::uint32_t k = 0; k < count; k++)
        deckRng.nextU31();
}

void startSimMatch(std::string* trace, SimCheck* check, int clockStart, const SimOutsideSeats* outside)
{
    // Every time the rules keep is restamped by startNewGame, so each match
    // may start its clock anywhere: at 0, or just before a wrap.
    useManualClock(clockStart);
    startNewGame(0);
    if (outside)
        for (int k = 0; k < SEAT_COUNT; k++)
            players[k].isComputer = !outside->seat[k];
    if (outside)
        outside->started(outside->context);
    // Cleared after the deal, so the ledger counts only this match's moves.
    simLedger = SimLedger{};
    if (trace)
        traceDeal(*trace);
    if (check)
        startCheckedMatch(*check);
}

SimMatchResult playSimFrames(std::string* trace, int jumpClock, SimCheck* check, int now, SimEventHook afterEvent,
                             int& stopped, const SimOutsideSeats* outside)
{
    SimMatchResult result = { 0, 0, 0, 0 };
    const int start = now;
    stopped = 0;
    while (match.phase != GameOver) {
        now = jumpClock ? nextEventFrame(now) : ticksAfter(now, SIM_FRAME_MS);
        setManualClock(now);
        // The hook runs only when matchChangeCount moved during this iteration, whether from the
        // frame or from the outside move after it.
        const unsigned changes = matchChangeCount;
        FrameEvents events;
        result.moves += runMatchFrame(now, trace, check, &events);
        if (outside && (events.passedSeat != -1 || events.move.seat != -1 || events.matchEnded))
            outside->changed(outside->context, events);
        if (outside && outsideToMove(*outside)) {
            // An outside move is noted like a frame's events, with no pass and no end, so the
            // ledger, check, trace, move count and outside all hear of it.
            FrameEvents made = { -1, outsideMove(*outside, now), 0 };
            result.moves += noteEvents(now, made, trace, check);
            outside->changed(outside->context, made);
        }
        // A match past MAX_MATCH_FRAMES stops the whole process with abort rather than returning a
        // result.
        if (++result.frames > MAX_MATCH_FRAMES) {
            std::fprintf(stderr, "vantrel-sim: a match did not end after %d frames\n", MAX_MATCH_FRAMES);
            std::abort();
        }
        if (afterEvent && changes != matchChangeCount && afterEvent(now)) {
            stopped = 1;
            break;
        }
    }
    result.winner = match.winner;
    // Measured from this call's start, so after a resumed run it covers only the frames played in
    // this call.
    result.endTime = ticksSince(now, start);
    return result;
}

SimMatchResult playSimMatch(std::string* trace, int jumpClock, SimCheck* check, int clockStart,
                            const SimOutsideSeats* outside)
{
    startSimMatch(trace, check, clockStart, outside);
    int stopped;
    // The first frame falls SIM_FRAME_MS after clockStart, or at the first event frame when
    // jumpClock is set.
    return playSimFrames(trace, jumpClock, check, clockStart, nullptr, stopped, outside);
}
