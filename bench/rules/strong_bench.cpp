// Speed of the strong computer: one whole decision, from nothing kept.
// Its goal is under 10 ms of one core for any decision of a match.
#include "game/match_state.h"
#include "game/rule_steps.h"
#include "game/strong_computer.h"
#include "sim_match.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <benchmark/benchmark.h>

#include <vector>

// The position of every choice of a few standard matches, as the strong
// computer would see it there.
static std::vector<StrongView> matchPositions()
{
    std::vector<StrongView> views;
    deckRng.seed(5489);
    match.currentPlayer = 0;
    for (Player& p : players)
        p.computerKind = ComputerStandard;
    for (int m = 0; m < 4; m++) {
        useManualClock(0);
        startNewGame(0);
        int now = 0;
        while (match.phase != GameOver) {
            now = nextEventFrame(now);
            setManualClock(now);
            if (match.phase == PickCard && match.turnEvaluated && match.passCount == 0 && match.selectedHandSlot == -1)
                views.push_back(viewOfLiveMatch());
            runRuleSteps(now);
        }
    }
    return views;
}

// Every choice of the matches in turn: the mean is a decision's time.
static void BM_StrongDecision(benchmark::State& state)
{
    static const std::vector<StrongView> views = matchPositions();
    size_t next = 0;
    for (auto _ : state) {
        forgetStrongThinking();
        const StrongMove move = decideStrong(views[next]);
        benchmark::DoNotOptimize(move);
        next = (next + 1) % views.size();
    }
    state.counters["positions"] = static_cast<double>(views.size());
}
BENCHMARK(BM_StrongDecision)->Unit(benchmark::kMillisecond);

// The longest decision: the first move of a match, every car with its
// whole race ahead.
static void BM_StrongFirstDecision(benchmark::State& state)
{
    deckRng.seed(5489);
    match.currentPlayer = 0;
    useManualClock(0);
    startNewGame(0);
    const StrongView view = viewOfLiveMatch();
    for (auto _ : state) {
        forgetStrongThinking();
        const StrongMove move = decideStrong(view);
        benchmark::DoNotOptimize(move);
    }
}
BENCHMARK(BM_StrongFirstDecision)->Unit(benchmark::kMillisecond);
