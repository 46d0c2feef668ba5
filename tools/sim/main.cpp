// vantrel-sim: plays all-computer matches headlessly with the game's own
// rules and prints the event trace or a summary table.
#include "sim_check.h"
#include "sim_invariants.h"
#include "sim_match.h"
#include "sim_options.h"
#include "sim_summary.h"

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

    SimTally tally = {};
    std::string trace;
    std::string* tracing = options.summary ? nullptr : &trace;
    auto start = std::chrono::steady_clock::now();

    SimCheck check;
    for (std::uint32_t m = 0; m < options.matches; m++) {
        runMenuFrames(options.menuFrames);
        addToTally(tally, playSimMatch(tracing, 1, options.check ? &check : nullptr));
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
        std::fputs(formatSummary(tally, elapsed.count()).c_str(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
