// vantrel-sim: plays all-computer matches headlessly with the game's own
// rules and prints the event trace or a summary table.
#include "sim_bot_door.h"
#include "sim_check.h"
#include "sim_invariants.h"
#include "sim_keep.h"
#include "sim_match.h"
#include "sim_options.h"
#include "sim_summary.h"

#include "game/match_state.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

static SimOptions options;
static SimRun run;
static std::uint32_t eventsThisRun = 0;
static int keepFailed = 0;

// After every deal, move and pass: the run kept (--save), gone on from its
// record alone (--reload-every-move), stopped (--stop-after).
static int afterEvent(int& now)
{
    eventsThisRun++;
    if (options.save.empty() && !options.reloadEveryMove)
        return options.stopAfter != 0 && eventsThisRun >= options.stopAfter;
    const std::string record = simRunRecord(run, now);
    std::string why;
    if (!options.save.empty() && !writeSimFile(options.save, record, why)) {
        std::fprintf(stderr, "vantrel-sim: %s cannot be written: %s\n", options.save.c_str(), why.c_str());
        keepFailed = 1;
        return 1;
    }
    if (options.reloadEveryMove) {
        // Nothing of the live match survives but what the record holds;
        // the clock goes on from elsewhere, as after a restart.
        std::memset(players, 0x5A, sizeof players);
        std::memset(static_cast<void*>(&match), 0x5A, sizeof match);
        deckRng.seed(0x5A5A5A5Au);
        simLedger = SimLedger{ { -1, -1, -1 }, { -1, -1, -1 } };
        run = SimRun{};
        now = ticksAfter(now, 987654321);
        setManualClock(now);
        if (!readSimRunRecord(record, now, run, why)) {
            std::fprintf(stderr, "vantrel-sim: the run's own record was refused: %s\n", why.c_str());
            keepFailed = 1;
            return 1;
        }
    }
    return options.stopAfter != 0 && eventsThisRun >= options.stopAfter;
}

// The end of a match: its tally, and with --check the rules' invariants.
// Returns 0 when a fault was found (said on stderr).
static int finishMatch(SimCheck& check)
{
    SimMatchResult whole = { match.winner, simLedger.moves[0] + simLedger.moves[1] + simLedger.moves[2], 0, 0 };
    addToTally(run.tally, whole);
    if (!options.check)
        return 1;
    // A fault in a move is named with its frame; the invariants are
    // looked at after the match.
    std::string broken;
    if (!check.broken.empty())
        broken = "match " + std::to_string(run.match + 1) + ", " + check.broken;
    else if (std::string invariant = checkMatchInvariants(simLedger); !invariant.empty())
        broken = "after match " + std::to_string(run.match + 1) + ": " + invariant;
    if (broken.empty())
        return 1;
    std::fflush(stdout);
    std::fprintf(stderr, "vantrel-sim: %s\n", broken.c_str());
    return 0;
}

int main(int argc, char** argv)
{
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

    std::string trace;
    std::string* tracing = options.summary ? nullptr : &trace;
    auto start = std::chrono::steady_clock::now();
    SimCheck check;
    SimCheck* checking = options.check ? &check : nullptr;
    SimEventHook hook = options.save.empty() && !options.reloadEveryMove && options.stopAfter == 0 ? nullptr : afterEvent;

    run = SimRun{ options.menuFrames, options.matches, 0, {} };
    int resumed = 0;
    int now = 0;
    if (!options.load.empty()) {
        std::string record, why;
        useManualClock(now);
        if (!readSimFile(options.load, record, why) || !readSimRunRecord(record, now, run, why)) {
            std::fprintf(stderr, "vantrel-sim: %s cannot be gone on with: %s\n", options.load.c_str(), why.c_str());
            return 1;
        }
        if (checking)
            resumeCheckedMatch(check);
        resumed = 1;
        if (match.phase == GameOver) {
            // Stopped right after the pass that ended its match.
            if (!finishMatch(check))
                return 1;
            run.match++;
            resumed = 0;
        }
    }

    int stopped = 0;
    for (; run.match < run.matches && !stopped; run.match++) {
        // A run with a program seat is never kept (parseSimArgs), so its
        // matches always start here.
        SimOutsideSeats programs;
        if (door)
            programs = botDoorSeats(door, static_cast<int>(run.match + 1));
        const SimOutsideSeats* outside = door ? &programs : nullptr;
        if (!resumed) {
            runMenuFrames(run.menuFrames);
            now = 0;
            startSimMatch(tracing, checking, now, outside);
            stopped = hook && hook(now);
        }
        resumed = 0;
        if (!stopped)
            playSimFrames(tracing, 1, checking, now, hook, stopped, outside);
        if (tracing) {
            std::fwrite(trace.data(), 1, trace.size(), stdout);
            trace.clear();
        }
        for (int k = 0; door && k < 3; k++) {
            int faults[SIM_BOT_FAULTS];
            botDoorTakeFaults(door, k, faults);
            addFaultsToTally(run.tally, k, faults);
        }
        if (keepFailed || (!stopped && !finishMatch(check))) {
            closeBotDoor(door);
            return 1;
        }
    }

    if (options.summary) {
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const std::string summary = options.seatsGiven ? formatSeatSummary(run.tally, seatNames, elapsed.count())
                                                       : formatSummary(run.tally, elapsed.count());
        std::fputs(summary.c_str(), stdout);
    }
    closeBotDoor(door);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
