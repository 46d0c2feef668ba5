#pragma once

// Puffs of smoke left by a car that is still far from its node. They live
// in one fixed pool; a puff grows, turns, drifts and fades as its life
// runs down, and its slot is free again when life reaches 0.
struct Particle {
    int life;          // steps left; 0 = free slot, 100..199 at birth
    float x, y;        // virtual units
    float dx, dy;      // movement per step
    float angle;       // degrees
    float spin;        // degrees per step
    unsigned texture;  // GL texture name
};

enum { PARTICLE_COUNT = 2000 };

extern Particle particles[PARTICLE_COUNT];

// One puff at (x, y), with every random number from effectsRng. The slot is
// drawn at random; a busy slot drops the puff (one number used), a birth
// uses six.
void spawnSmoke(float x, float y, unsigned texture);

// One 10 ms step of every live puff: age, turn, drift.
void ageSmoke();
