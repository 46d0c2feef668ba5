#pragma once
#include "util/argb_color.h"

enum GamePhase {
    Menu = 0,
    PickCard = 1,
    PickDestination = 2,
    GameOver = 3,
};

enum { SEAT_COUNT = 3, DECK_SIZE = 35, HAND_SIZE = 3, DESTINATION_SLOTS = 5 };

// Which computer drives a computer seat: the weighted draw of the rules
// (the default), or the strong one that looks ahead (strong_computer.h).
enum ComputerKind { ComputerStandard = 0, ComputerStrong = 1 };

// One car with its deck.
struct Player {
    float x, y;       // drawn position; glides toward the node
    float heading;    // drawn facing in degrees
    int node;         // the node the car stands on: all the rules look at
    int deck[DECK_SIZE]; // card values 1..6 in draw order, 0 once played
    ArgbColor colour;
    int refuelled;    // has landed on 90..95: unlocks entries 23..34
    int lap;          // -1 before the start crossing, then 0..3
    int lapArmed;     // the next landing in the line zone counts a lap
    int isComputer;
    int computerKind; // ComputerKind; counts only while isComputer is 1
};

struct MatchState {
    GamePhase phase;
    int phaseStartTime;      // ms of the last stamped phase change
    int currentPlayer;       // seat whose turn it is
    int selectedHandSlot;    // -1 or 0..2
    int hand[HAND_SIZE];     // deck indices of the hand, -1 for none
    int handPlayable[HAND_SIZE];
    int destinations[DESTINATION_SLOTS]; // nodes, -1 for none
    int destinationCount;
    int cursorNode;          // node under the arrow, -1 for none
    int turnEvaluated;
    int passCount;           // turns passed in a row
    int winner;              // 0, or the first finisher's seat + 1
    const char* message;     // the big fading message, or null
    int messageTime;
};

extern Player players[SEAT_COUNT];
// The cars' colours, seat by seat: orange, green and violet.
extern const ArgbColor seatColours[SEAT_COUNT];
extern MatchState match;

// Counts the changes to the seat to play, the decks, the fuel and where
// the cars stand: playMove, a pass and startNewGame each add one. The rule
// steps keep the hand from frame to frame with the count it was worked out
// at, and work it out again once the count has moved on; between two
// changes the frames only wait (the computer's delays) or follow the
// pointer. The count only grows, so a hand kept in one match never passes
// for one of the next. Code that sets those fields by other means (a test
// setting up a position) calls noteMatchChange() afterwards.
extern unsigned matchChangeCount;
inline void noteMatchChange() { matchChangeCount++; }

// Sets the phase and stamps phaseStartTime with the clock.
void setPhase(GamePhase p);

void initPlayer(Player& player, ArgbColor colour, int startNode);
void startNewGame(int humanCount);
