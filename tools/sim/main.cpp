// vantrel-sim: plays all-computer matches headlessly with the game's own
// rules and prints the event trace or a summary table.
#include "sim_bot_door.h"
#include "sim_check.h"
#include "sim_invariants.h"
#include "sim_match.h"
#include "sim_options.h"
#include "sim_summary.h"

#include "game/match_state.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    SimOptions options;
    std::string error;
    if (!parseSimArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), simUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(simUsage(), stdout);
        return 0;
    }

    // Who drives each seat: the computer kinds stay from match to match;
    // programs come in through the bot door.
    SimBotDoor* door = nullptr;
    const char* seatNames[3];
    for (int k = 0; k < 3; k++) {
        const SimSeat& seat = options.seats[k];
        players[k].computerKind = seat.kind == SimSeatStrong ? ComputerStrong : ComputerStandard;
        seatNames[k] = seat.kind == SimSeatStandard ? "standard" : seat.kind == SimSeatStrong ? "strong" : "program";
        if (seat.kind == SimSeatProgram && !door) {
            door = openBotDoor(options, error);
            if (!door) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
        }
    }

    SimTally tally = {};
    std::string trace;
    std::string* tracing = options.summary ? nullptr : &trace;
    auto start = std::chrono::steady_clock::now();

    SimCheck check;
    for (std::uint32_t m = 0; m < options.matches; m++) {
        runMenuFrames(options.menuFrames);
        SimOutsideSeats programs;
        if (door)
            programs = botDoorSeats(door, static_cast<int>(m + 1));
        addToTally(tally, playSimMatch(tracing, 1, options.check ? &check : nullptr, 0, door ? &programs : nullptr));
        for (int k = 0; door && k < 3; k++) {
            int faults[SIM_BOT_FAULTS];
            botDoorTakeFaults(door, k, faults);
            addFaultsToTally(tally, k, faults);
        }
        if (options.check) {
            // A fault in a move is named with its frame; the invariants
            // are looked at after the match.
            std::string broken;
            if (!check.broken.empty())
                broken = "match " + std::to_string(m + 1) + ", " + check.broken;
            else if (std::string invariant = checkMatchInvariants(simLedger); !invariant.empty())
                broken = "after match " + std::to_string(m + 1) + ": " + invariant;
            if (!broken.empty()) {
                std::fflush(stdout);
                std::fprintf(stderr, "vantrel-sim: %s\n", broken.c_str());
                closeBotDoor(door);
                return 1;
            }
        }
        if (tracing) {
            std::fwrite(trace.data(), 1, trace.size(), stdout);
            trace.clear();
        }
    }

    if (options.summary) {
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const std::string summary = options.seatsGiven ? formatSeatSummary(tally, seatNames, elapsed.count())
                                                       : formatSummary(tally, elapsed.count());
        std::fputs(summary.c_str(), stdout);
    }
    closeBotDoor(door);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
