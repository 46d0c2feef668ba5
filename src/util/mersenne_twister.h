#pragma once
#include <cstdint>

// The whole state of a generator: what it will draw from here on, and all
// of it. `left` counts down to the next regeneration (1: the next draw
// regenerates); the position of the next word follows from it.
struct MersenneState {
    std::uint32_t words[624];
    std::int32_t left; // 1..624
};

// The 32-bit MT19937 generator with the standard seeding routine: a seed
// gives the same sequence as any conforming MT19937.
class MersenneTwister {
public:
    explicit MersenneTwister(std::uint32_t seedValue);

    void seed(std::uint32_t s);

    // Inline: a deal takes 630 draws.
    std::uint32_t nextU32()
    {
        if (--left == 0)
            reload();
        std::uint32_t y = state[nextWord++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    // nextU32() >> 1, never negative.
    std::int32_t nextU31() { return static_cast<std::int32_t>(nextU32() >> 1); }

    MersenneState saveState() const;
    // Goes on exactly where saveState left off. Returns 0 and changes
    // nothing for a state no generator can be in (left outside 1..624).
    int restoreState(const MersenneState& s);
    // Starts from 624 words of its own (the system's secure random bytes,
    // say) instead of a 32-bit seed: the next draw regenerates them.
    void fillState(const std::uint32_t words[624]);

private:
    void reload();

    std::uint32_t state[624];
    std::int32_t left;
    std::int32_t nextWord;
};

// deckRng deals the decks, makes the computer's choices and is moved on
// once per menu frame; effectsRng feeds the smoke alone.
extern MersenneTwister effectsRng;
extern MersenneTwister deckRng;
