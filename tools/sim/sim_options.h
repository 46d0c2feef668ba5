#pragma once
#include <cstdint>
#include <string>

// vantrel-sim [--menu-frames K] [--matches N] [--summary] [--check] [--help]
struct SimOptions {
    std::uint32_t menuFrames; // deckRng draws discarded before each match
    std::uint32_t matches;    // matches played one after another
    int summary;              // 1: a table instead of the event trace
    int check;                // 1: check every move, and the rules' invariants after every match
    int help;                 // 1: print the usage and stop
};

const char* simUsage();

// Fills `options` (defaults K 0, N 1) and returns 1, or returns 0 with a
// one-line message in `error` for an unknown argument or a missing, non-
// numeric, negative or over-32-bit value. Both "--matches 5" and
// "--matches=5" are accepted.
int parseSimArgs(int argc, const char* const* argv, SimOptions& options, std::string& error);
