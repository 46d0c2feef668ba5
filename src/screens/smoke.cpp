#include "screens/smoke.h"

#include "util/mersenne_twister.h"

#include <cmath>

Particle particles[PARTICLE_COUNT];

// Our own: <cmath> promises no M_PI (mingw's defines it only on request).
static const double pi = 3.14159265358979323846;

// A random fraction 0.000..0.999 in steps of a thousandth.
static double nextThousandth()
{
    return (effectsRng.nextU31() % 1000) * 0.001;
}

void spawnSmoke(float x, float y, unsigned texture)
{
    Particle& p = particles[effectsRng.nextU31() % PARTICLE_COUNT];
    if (p.life != 0)
        return; // never overwrite a live puff, and never look for another slot

    p.life = effectsRng.nextU31() % 100 + 100;
    p.x = x;
    p.y = y;
    p.texture = texture;
    p.angle = static_cast<float>(nextThousandth() * 180);
    p.spin = static_cast<float>((nextThousandth() - 0.5) * 5);

    double direction = nextThousandth();
    double speed = nextThousandth();
    double theta = 2 * pi * direction;
    double f = speed + 1;
    p.dx = static_cast<float>(std::sin(theta) * f * 0.00025);
    p.dy = static_cast<float>(-std::cos(theta) * f * 0.00025);
}

void ageSmoke()
{
    for (Particle& p : particles) {
        if (p.life == 0)
            continue;
        p.life--;
        p.angle += p.spin;
        p.x += p.dx;
        p.y += p.dy;
    }
}
