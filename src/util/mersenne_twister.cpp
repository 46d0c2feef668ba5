#include "util/mersenne_twister.h"

// Both start at 5489; main() reseeds effectsRng, deckRng never again.
MersenneTwister effectsRng(5489);
MersenneTwister deckRng(5489);

MersenneTwister::MersenneTwister(std::uint32_t seedValue) : left(1), nextWord(0)
{
    seed(seedValue);
}

void MersenneTwister::seed(std::uint32_t s)
{
    state[0] = s;
    for (std::uint32_t i = 1; i < 624; i++)
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + i;
    left = 1; // the next draw regenerates the state and rewinds nextWord
}

static std::uint32_t twist(std::uint32_t u, std::uint32_t v)
{
    return (((u & 0x80000000u) | (v & 0x7FFFFFFFu)) >> 1) ^ ((v & 1u) ? 0x9908B0DFu : 0u);
}

void MersenneTwister::reload()
{
    left = 624;
    nextWord = 0;
    for (int i = 0; i < 227; i++)
        state[i] = state[i + 397] ^ twist(state[i], state[i + 1]);
    for (int i = 227; i < 623; i++)
        state[i] = state[i - 227] ^ twist(state[i], state[i + 1]);
    state[623] = state[396] ^ twist(state[623], state[0]);
}

// Between regenerations left + nextWord is 625; at left 1 the next draw
// regenerates and rewinds nextWord, so its value does not matter.
MersenneState MersenneTwister::saveState() const
{
    MersenneState s;
    for (int i = 0; i < 624; i++)
        s.words[i] = state[i];
    s.left = left;
    return s;
}

int MersenneTwister::restoreState(const MersenneState& s)
{
    if (s.left < 1 || s.left > 624)
        return 0;
    for (int i = 0; i < 624; i++)
        state[i] = s.words[i];
    left = s.left;
    nextWord = left == 1 ? 0 : 625 - left;
    return 1;
}

void MersenneTwister::fillState(const std::uint32_t words[624])
{
    for (int i = 0; i < 624; i++)
        state[i] = words[i];
    left = 1;
    nextWord = 0;
}
