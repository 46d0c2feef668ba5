// Wall time of keeping the match after a move, as the main loop does once
// the frame is presented: the record made from the live match
// (keptMatchRecord) and written by the platform (writeKeptMatch: a new
// file written and synced, renamed over the old one, the folder synced).
// The write waits for the disk, so it is timed by the wall clock. The
// data folder is a new one under the working folder (XDG_DATA_HOME), so
// that the disk is the one the run is on:
//   cd build && bench/keeping/vantrel-bench-keeping
#include "game/kept_match.h"
#include "game/match_state.h"
#include "platform/match_store.h"
#include "util/clock.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void setUpMatch()
{
    useManualClock(0);
    startNewGame(1);
}

void BM_MakeRecord(benchmark::State& state)
{
    setUpMatch();
    for (auto _ : state)
        benchmark::DoNotOptimize(keptMatchRecord(0));
}
BENCHMARK(BM_MakeRecord);

void BM_WriteRecord(benchmark::State& state)
{
    setUpMatch();
    const std::string record = keptMatchRecord(0);
    std::string why;
    for (auto _ : state)
        if (!writeKeptMatch(record, why)) {
            state.SkipWithError(why.c_str());
            break;
        }
    state.counters["bytes"] = static_cast<double>(record.size());
}
BENCHMARK(BM_WriteRecord)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "kept-match-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string data = std::string(getcwd(nullptr, 0)) + "/" + folder;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    forgetKeptMatch();
    rmdir((data + "/vantrel").c_str());
    rmdir(data.c_str());
    return 0;
}
