#include "game/rule_steps.h"

#include "game/computer_opponent.h"
#include "game/hand.h"
#include "game/pointer_input.h"

FrameEvents runRuleSteps(int now)
{
    FrameEvents events;
    events.passedSeat = -1;
    const int wasOver = match.phase == GameOver;

    refreshHand();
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
