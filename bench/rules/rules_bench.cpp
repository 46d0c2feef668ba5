// Speed of the rules: the destination search over the whole board, and
// whole all-computer matches as vantrel-sim plays them.
#include "game/board.h"
#include "game/match_state.h"
#include "game/move_search.h"
#include "sim_match.h"
#include "util/mersenne_twister.h"

#include <benchmark/benchmark.h>

// Every node and every card value, with the cars wherever they stand.
static void searchEveryNodeAndStep(benchmark::State& state)
{
    for (auto _ : state) {
        for (int node = 0; node < BOARD_NODE_COUNT; node++)
            for (int steps = 1; steps <= 6; steps++) {
                findDestinations(steps, node);
                benchmark::DoNotOptimize(match.destinationCount);
            }
    }
    state.SetItemsProcessed(state.iterations() * BOARD_NODE_COUNT * 6);
}

// On an empty board.
static void BM_FindDestinationsWholeBoard(benchmark::State& state)
{
    for (Player& p : players)
        p.node = -1;
    searchEveryNodeAndStep(state);
}
BENCHMARK(BM_FindDestinationsWholeBoard);

// The same with the three cars spread over the board, as in a match.
static void BM_FindDestinationsWithCars(benchmark::State& state)
{
    players[0].node = 16;
    players[1].node = 50;
    players[2].node = 91;
    searchEveryNodeAndStep(state);
}
BENCHMARK(BM_FindDestinationsWithCars);

// One whole match: the deal, then frames until nobody can move, jumping the
// clock to the frames at which something happens (as vantrel-sim does).
static void BM_WholeComputerMatch(benchmark::State& state)
{
    deckRng.seed(5489);
    match.currentPlayer = 0;
    long moves = 0;
    for (auto _ : state) {
        SimMatchResult result = playSimMatch(nullptr, 1);
        moves += result.moves;
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["moves/match"] = benchmark::Counter(static_cast<double>(moves) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WholeComputerMatch);

// The same match played frame by frame, every 10 ms.
static void BM_WholeComputerMatchFrameByFrame(benchmark::State& state)
{
    deckRng.seed(5489);
    match.currentPlayer = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(playSimMatch(nullptr, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeComputerMatchFrameByFrame);

BENCHMARK_MAIN();
