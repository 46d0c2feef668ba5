#pragma once
#include <cstdint>
#include <string>

struct SimMatchResult;

// What a program seat can do wrong (sim_bot_door.h); the standard computer
// moves for the seat instead.
enum SimBotFault {
    BotLate,       // no answer in time: printed nothing, hung
    BotMalformed,  // a line that is not a move message
    BotStale,      // a move of another match or turn
    BotUnlisted,   // a move that is not among the state's moves
    BotExited,     // the program is gone (exited, died, closed its input)
    BotHugeLine,   // a line longer than protocol 1 allows
    BotUnasked,    // a line nobody asked for (a second answer)
    SIM_BOT_FAULTS
};

// The fault's name in the summary.
const char* botFaultName(int fault);

// Totals over a run of matches.
struct SimTally {
    std::uint64_t matches;
    std::uint64_t moves;
    std::uint64_t wins[3];   // by seat
    std::uint64_t unfinished; // matches nobody finished
    std::uint64_t faults[3][SIM_BOT_FAULTS];       // by seat: the moves it happened in
    std::uint64_t faultMatches[3][SIM_BOT_FAULTS]; // ...and the matches
};

void addToTally(SimTally& tally, const SimMatchResult& result);

// One match's faults of a program seat (counts by kind).
void addFaultsToTally(SimTally& tally, int seat, const int faults[SIM_BOT_FAULTS]);

// The human-readable table of --summary; `seconds` is the wall time of the run.
std::string formatSummary(const SimTally& tally, double seconds);

// The same when the seats were named (--seats): each seat's wins as a share
// of the decided matches with a 95 % interval (Wilson's), and a line for
// each fault of a program seat, once for the whole run with the number of
// moves and of matches it happened in.
std::string formatSeatSummary(const SimTally& tally, const char* const seatNames[3], double seconds);

// The 95 % interval (Wilson score) of a share `wins` of `total`, in percent.
void shareInterval(std::uint64_t wins, std::uint64_t total, double& low, double& high);
