#pragma once
#include <cstdint>
#include <string>

// Who drives a seat: the standard computer, the strong one, or a program
// speaking protocol 1 over its standard input and output (sim_bot_door.h).
enum SimSeatKind { SimSeatStandard, SimSeatStrong, SimSeatProgram };

struct SimSeat {
    SimSeatKind kind;
    std::string command; // a program seat's shell command
};

// vantrel-sim [--menu-frames K] [--matches N] [--seats A,B,C]
//             [--bot-timeout MS] [--summary] [--check]
//             [--save FILE] [--load FILE] [--stop-after E] [--reload-every-move] [--help]
struct SimOptions {
    std::uint32_t menuFrames; // deckRng draws discarded before each match
    std::uint32_t matches;    // matches played one after another
    int runGiven;             // --menu-frames or --matches was given
    std::string save;         // keep the run in this file after every move and pass, "" for none
    std::string load;         // go on with the run kept in this file, "" for none
    std::uint32_t stopAfter;  // stop after this many moves and passes (and deals), 0: never
    int reloadEveryMove;      // go on from the run's record alone after every move and pass
    int summary;              // 1: a table instead of the event trace
    int check;                // 1: check every move, and the rules' invariants after every match
    int help;                 // 1: print the usage and stop
    int seatsGiven;           // 1: --seats was given (the summary then names the seats)
    SimSeat seats[3];         // default: three standard computers
    std::uint32_t botTimeoutMs; // how long a program may take to answer (default 1000)
};

const char* simUsage();

// Fills `options` (defaults K 0, N 1) and returns 1, or returns 0 with a
// one-line message in `error` for an unknown argument or a missing, non-
// numeric, negative or over-32-bit value, or seats that are not three of
// "standard", "strong" and "program:COMMAND" separated by commas (so a
// command holds no comma). Both "--matches 5" and "--matches=5" are
// accepted.
int parseSimArgs(int argc, const char* const* argv, SimOptions& options, std::string& error);
