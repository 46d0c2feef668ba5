#pragma once
#include <cstdint>
#include <string>

struct SimMatchResult;

// Totals over a run of matches.
struct SimTally {
    std::uint64_t matches;
    std::uint64_t moves;
    std::uint64_t wins[3];   // by seat
    std::uint64_t unfinished; // matches nobody finished
};

void addToTally(SimTally& tally, const SimMatchResult& result);

// The human-readable table of --summary; `seconds` is the wall time of the run.
std::string formatSummary(const SimTally& tally, double seconds);
