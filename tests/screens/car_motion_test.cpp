#include "screens/car_motion.h"
#include "screens/smoke.h"

#include "game/board.h"
#include "game/match_state.h"
#include "util/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int livePuffs()
{
    int n = 0;
    for (const Particle& p : particles)
        n += p.life != 0;
    return n;
}

// Every car parked exactly on its node, facing its way, and no smoke.
void parkCars()
{
    std::memset(particles, 0, sizeof particles);
    for (int k = 0; k < SEAT_COUNT; k++) {
        players[k].node = k;
        players[k].x = static_cast<float>(boardNodes[k].x);
        players[k].y = static_cast<float>(boardNodes[k].y);
        players[k].heading = static_cast<float>(boardNodes[k].heading);
    }
    effectsRng.seed(0xC0CAC01Au);
}

TEST(CarMotion, PuffsGrowWithTheSquareRootOfTheDistance)
{
    const struct { int distance, puffs; } cases[] = {
        { 0, 0 }, { 48, 0 }, { 49, 1 }, { 195, 1 }, { 196, 2 }, { 441, 3 },
    };
    for (const auto& c : cases) {
        parkCars();
        players[1].x -= c.distance; // the Manhattan distance, all along x
        stepSimulation();
        EXPECT_EQ(livePuffs(), c.puffs) << "distance " << c.distance;
    }
}

TEST(CarMotion, ACarOnItsNodeStaysPutAndOnlyTurns)
{
    parkCars();
    players[0].heading = boardNodes[0].heading - 32.0f;
    stepSimulation();
    EXPECT_EQ(players[0].x, boardNodes[0].x);
    EXPECT_EQ(players[0].y, boardNodes[0].y);
    EXPECT_FLOAT_EQ(players[0].heading, boardNodes[0].heading - 31.0f);
    EXPECT_EQ(livePuffs(), 0);
}

TEST(CarMotion, HeadingTurnsTheShortWayWithoutWrapping)
{
    const struct { float heading, target, after; } cases[] = {
        { 350, 10, -9.375f },   // through -10, not back through 180
        { 10, 350, 369.375f },  // through 370
        { 100, 132, 101 },
        { 187, 187, 187 },
        { -82, 254, 277.25f }, // 336 apart: up through 278 instead
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(easeHeading(c.heading, c.target), c.after) << c.heading << " -> " << c.target;
}

TEST(CarMotion, ACarHundredUnitsAwayIsAboutFourUnitsAwayAfterASecond)
{
    parkCars();
    players[2].y += 100;
    for (int step = 0; step < 100; step++)
        stepSimulation();
    EXPECT_NEAR(players[2].y - boardNodes[2].y, 4.2f, 0.05f);
    EXPECT_GT(livePuffs(), 0);
}

// Seed 7's first two numbers of the reference MT19937, halved (nextU31),
// are 163870807 and 488206946.
TEST(Smoke, ABusySlotDropsThePuffAfterOneNumber)
{
    for (Particle& p : particles)
        p.life = 150;
    effectsRng.seed(7);

    spawnSmoke(10, 20, 5);

    EXPECT_EQ(effectsRng.nextU31(), 488206946); // the second: one was used
    for (const Particle& p : particles)
        ASSERT_EQ(p.life, 150);
}

// effectsRng as start-up seeds it (0xC0CAC01A): the reference MT19937's
// first seven numbers for that seed, halved (nextU31), are 173584163,
// 1041700462, 1376507435, 112545913, 707999572, 754146939 and 1817396932.
// Worked out by hand, a birth from the first six:
//   slot   173584163 mod 2000 = 163
//   life   1041700462 mod 100 + 100 = 162
//   angle  1376507435 mod 1000 = 435 thousandths of 180 degrees: 78.3
//   spin   112545913 mod 1000 = 913: (0.913 - 0.5) x 5 = 2.065 degrees a step
//   drift  707999572 mod 1000 = 572 thousandths of a turn (205.92 degrees),
//          754146939 mod 1000 = 939: speed (1 + 0.939) x 0.00025 = 0.00048475,
//          so dx = sin(205.92 deg) x 0.00048475 = -0.00021189,
//          dy = -cos(205.92 deg) x 0.00048475 = 0.00043599.
TEST(Smoke, ABirthUsesSixNumbersInItsOrder)
{
    std::memset(particles, 0, sizeof particles);
    effectsRng.seed(0xC0CAC01Au);

    spawnSmoke(10, 20, 5);

    EXPECT_EQ(effectsRng.nextU31(), 1817396932); // the seventh: six were used
    EXPECT_EQ(livePuffs(), 1);
    const Particle& p = particles[163];
    EXPECT_EQ(p.life, 162);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.texture, 5u);
    EXPECT_NEAR(p.angle, 78.3, 1e-4);
    EXPECT_NEAR(p.spin, 2.065, 1e-5);
    EXPECT_NEAR(p.dx, -0.00021189, 1e-8);
    EXPECT_NEAR(p.dy, 0.00043599, 1e-8);
}

TEST(Smoke, APuffAgesDriftsTurnsAndFreesItsSlot)
{
    std::memset(particles, 0, sizeof particles);
    Particle& p = particles[1999];
    p.life = 100;
    p.dx = 0.5f;
    p.dy = -0.25f;
    p.spin = 2;

    ageSmoke();
    EXPECT_EQ(p.life, 99);
    EXPECT_EQ(p.x, 0.5f);
    EXPECT_EQ(p.y, -0.25f);
    EXPECT_EQ(p.angle, 2);

    for (int step = 0; step < 98; step++)
        ageSmoke();
    EXPECT_EQ(p.life, 1);
    ageSmoke();
    EXPECT_EQ(p.life, 0);
    float x = p.x;
    ageSmoke(); // a free slot is left alone
    EXPECT_EQ(p.life, 0);
    EXPECT_EQ(p.x, x);
}

} // namespace
