#include "game/rule_steps.h"

#include "game/computer_opponent.h"
#include "game/hand.h"
#include "game/pointer_input.h"

// The hand changes only with a move, a pass or a new match, a few times a
// second at most; the frames in between (the computer waiting out its
// delays, a person pointing) keep the one worked out before.
static int handKept = 0;
static unsigned handChangeCount;

static void refreshHandOnChange()
{
    if (handKept && handChangeCount == matchChangeCount)
        return;
    refreshHand();
    handKept = 1;
    handChangeCount = matchChangeCount;
}

FrameEvents runRuleSteps(int now)
{
    FrameEvents events;
    events.passedSeat = -1;
    const int wasOver = match.phase == GameOver;

    refreshHandOnChange();
    refreshDestinations();

    const GamePhase phase = match.phase;
    if (phase == PickDestination) {
        updateHoverDestination();
    } else if (phase == PickCard) {
        const int seat = match.currentPlayer;
        evaluateTurn();
        if (match.currentPlayer != seat)
            events.passedSeat = seat;
        updateHoverCard();
    }

    events.move = runComputerTurn(now);
    events.matchEnded = !wasOver && match.phase == GameOver;
    return events;
}
