#include "screens/car_motion.h"
#include "screens/smoke.h"

#include "game/board.h"
#include "game/match_state.h"
#include "util/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(Smoke, ABusySlotDropsThePuffAfterOneNumber)
{
    for (Particle& p : particles)
        p.life = 150;
    effectsRng.seed(7);
    MersenneTwister expected = effectsRng;
    expected.nextU31();

    spawnSmoke(10, 20, 5);

    EXPECT_EQ(effectsRng.nextU31(), expected.nextU31());
    for (const Particle& p : particles)
        ASSERT_EQ(p.life, 150);
}

TEST(Smoke, ABirthUsesSixNumbersInItsOrder)
{
    std::memset(particles, 0, sizeof particles);
    effectsRng.seed(0xC0CAC01Au);
    // The six numbers in the order a birth takes them: slot, life, angle,
    // spin, then the drift's direction and speed.
    MersenneTwister expected = effectsRng;
    int slot = expected.nextU31() % PARTICLE_COUNT;
    int life = expected.nextU31() % 100 + 100;
    double thousandths[4];
    for (double& t : thousandths)
        t = (expected.nextU31() % 1000) * 0.001;
    double theta = 2 * M_PI * thousandths[2];
    double f = thousandths[3] + 1;

    spawnSmoke(10, 20, 5);

    EXPECT_EQ(effectsRng.nextU31(), expected.nextU31());
    const Particle& p = particles[slot];
    EXPECT_EQ(p.life, life);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.texture, 5u);
    EXPECT_FLOAT_EQ(p.angle, static_cast<float>(thousandths[0] * 180));
    EXPECT_FLOAT_EQ(p.spin, static_cast<float>((thousandths[1] - 0.5) * 5));
    EXPECT_FLOAT_EQ(p.dx, static_cast<float>(std::sin(theta) * f * 0.00025));
    EXPECT_FLOAT_EQ(p.dy, static_cast<float>(-std::cos(theta) * f * 0.00025));
    float drift = std::sqrt(p.dx * p.dx + p.dy * p.dy);
    EXPECT_GE(drift, 0.00025f * 0.999f);
    EXPECT_LE(drift, 0.0005f);
    EXPECT_EQ(livePuffs(), 1);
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
