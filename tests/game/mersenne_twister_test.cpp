/*
 * Checks MersenneTwister against fixed outputs of seed 5489 and against std::mt19937. nextU32 must
 * give the reference draw, nextU31 the same draw shifted right by one, and seed() must restart the
 * sequence from any point, including around the 624-draw regeneration.
 */
#include "util/mersenne_twister.h"

#include <gtest/gtest.h>

#include <random>

TEST(MersenneTwister, KnownValuesOfSeed5489)
{
    MersenneTwister rng(5489);
    EXPECT_EQ(rng.nextU32(), 3499211612u);
    // The first draw plus the 9998 taken here put the next check on the 10000th draw.
    for (int i = 2; i < 10000; i++)
        rng.nextU32();
    EXPECT_EQ(rng.nextU32(), 4123659995u);

    MersenneTwister rng31(5489);
    // nextU31 drops the low bit, so the first value is the first nextU32 draw shifted right by
    // one: 3499211612 >> 1 = 1749605806.
    EXPECT_EQ(rng31.nextU31(), 1749605806);
    EXPECT_EQ(rng31.nextU31(), 290934651);
    EXPECT_EQ(rng31.nextU31(), 1945173367);
}

TEST(MersenneTwister, EffectsSeedAfterStartUp)
{
    MersenneTwister rng(0xC0CAC01Au);
    EXPECT_EQ(rng.nextU32(), 347168327u);
}

// The standard library's mt19937 is a conforming MT19937: the sequences must
// agree across several regenerations (draws 624, 625, 1248, 1249...).
TEST(MersenneTwister, MatchesReferenceAcrossRegenerations)
{
    for (std::uint32_t seed : { 5489u, 0u, 0xC0CAC01Au, 0xFFFFFFFFu }) {
        MersenneTwister rng(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 3 * 624 + 5; i++)
            ASSERT_EQ(rng.nextU32(), reference()) << "seed " << seed << " draw " << i + 1;
        MersenneTwister rng31(seed);
        std::mt19937 reference31(seed);
        for (int i = 0; i < 1000; i++) {
            std::int32_t v = rng31.nextU31();
            ASSERT_GE(v, 0);
            ASSERT_EQ(static_cast<std::uint32_t>(v), reference31() >> 1);
        }
    }
}

TEST(MersenneTwister, ReseedRestartsTheSequence)
{
    // The counts straddle 624, where the state is regenerated, so a reseed is tested just before,
    // at and just after that point.
    for (int drawsBefore : { 1, 100, 623, 624, 625 }) {
        MersenneTwister rng(5489);
        for (int i = 0; i < drawsBefore; i++)
            rng.nextU32();
        rng.seed(0xC0CAC01Au);
        MersenneTwister fresh(0xC0CAC01Au);
        for (int i = 0; i < 700; i++)
            ASSERT_EQ(rng.nextU32(), fresh.nextU32()) << "after " << drawsBefore << " draws, draw " << i + 1;
    }
}
