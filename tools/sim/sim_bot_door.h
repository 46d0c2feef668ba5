#pragma once
#include "sim_match.h"
#include "sim_options.h"
#include "sim_summary.h"

#include <string>

// The bot door: a program:COMMAND seat of vantrel-sim is a program, started
// with `sh -c COMMAND`, that plays protocol 1 (docs/protocol.md) over its
// standard input and output, one JSON message a line each way. It is sent
// `joined` with its seat, then every `state` of every match as a client in
// a room would get them (after the deal, each move, each pass, the end),
// and answers on its turn with a `move` naming the state's `match` and
// `turn`, a hand slot and a node listed in the state's `moves`.
//
// Whatever the program does, the match goes on. On its turn:
//   an answer within the time (1 s, --bot-timeout)  -> its move
//   nothing in time (silent, hung)                  -> late
//   a line that is no move message                  -> malformed
//   a move of another match or turn                 -> stale
//   a move the state does not list                  -> not listed
//   the program gone (exited, died)                 -> exited
//   a line over 4096 bytes                          -> huge line
// and in each case the standard computer moves for the seat this once
// (one draw from the deck generator, as it always does). A line nobody
// asked for (a second answer) is dropped and counted as an unasked line;
// the late answer to a turn already counted late is dropped silently. A
// program that has gone is started again for the next match.
//
// Linux and other POSIX systems only: the web build's simulator has no
// door (openBotDoor says so).

struct SimBotDoor;

// Starts the programs of the options' program seats. Returns null with a
// reason when one cannot be started or this build has no door.
SimBotDoor* openBotDoor(const SimOptions& options, std::string& why);

// Ends the programs (killed if still running) and waits for them.
void closeBotDoor(SimBotDoor* door);

// The seats for playSimMatch's next match, number `matchNumber` (1 for
// the first); programs that have gone are started again.
SimOutsideSeats botDoorSeats(SimBotDoor* door, int matchNumber);

// The faults of `seat` in the match just played, by kind; cleared.
void botDoorTakeFaults(SimBotDoor* door, int seat, int faults[SIM_BOT_FAULTS]);
