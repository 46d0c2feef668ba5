#pragma once
#include "sim_invariants.h"
#include "sim_summary.h"

#include <cstdint>
#include <string>

// A run of vantrel-sim kept between two processes (--save, --load): where
// the run stands and the match it is in, so that a run stopped after any
// move or pass goes on from its record exactly as it would have, trace
// for trace. Two lines:
//
//   vantrel-sim-run FORMAT menuFrames matches match  moves[3] pips[3]
//       tally.matches tally.moves tally.wins[3] tally.unfinished
//   the match snapshot's text (game/match_snapshot.h), times as ages
//
// `match` counts the matches of the run before the one in the record;
// that one is over when its phase is GameOver, and the run then goes on
// with the next deal. The ledger is the match's (sim_invariants.h), the
// tally the run's (sim_summary.h).

enum { SIM_RUN_FORMAT = 1 };

struct SimRun {
    std::uint32_t menuFrames;
    std::uint32_t matches;
    std::uint32_t match;
    SimTally tally;
};

// The record of the run with the live match and simLedger, times as ages
// at `now`.
std::string simRunRecord(const SimRun& run, int now);

// Reads a record: fills `run`, makes the match live (its times the same
// ages at `now`) and sets simLedger, and returns 1; or returns 0 with a
// reason in `why`, everything untouched.
int readSimRunRecord(const std::string& text, int now, SimRun& run, std::string& why);

// Writes `text` whole into FILE (a new file renamed over the old one), or
// reads FILE whole. Return 1 when done, 0 with a reason in `why`.
int writeSimFile(const std::string& path, const std::string& text, std::string& why);
int readSimFile(const std::string& path, std::string& text, std::string& why);
