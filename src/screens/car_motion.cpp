/*
 * Eases every car one step toward its node, spawning smoke at its pre-move position according to
 * the gap, then ages all puffs.
 */
#include "screens/car_motion.h"

#include "game/board.h"
#include "game/match_state.h"
#include "render/texture_handles.h"
#include "screens/smoke.h"

#include <cmath>

int smokePuffsFor(int distance)
{
    const float oneSeventh = 1.0f / 7.0f;
    return static_cast<int>(std::sqrt(static_cast<double>(distance)) * oneSeventh);
}

float easeHeading(float heading, float target)
{
    const float h = static_cast<float>(target);
    // Shifting by 360 brings the target within 180 degrees: 350 toward 10 becomes -10, which steps
    // to -9.375.
    if (heading - h > 180)
        heading -= 360;
    if (h - heading > 180)
        heading += 360;
    return (31 * heading + h) * 0.03125f;
}

void stepSimulation()
{
    for (Player& p : players) {
        const BoardNode& n = boardNodes[p.node];
        // The gap is the Manhattan distance, truncated to whole units.
        int distance = static_cast<int>(std::fabs(n.x - p.x) + std::fabs(n.y - p.y));
        for (int k = smokePuffsFor(distance); k > 0; k--)
            spawnSmoke(p.x, p.y, smokeTexture);
        p.x = (31 * p.x + n.x) * 0.03125f;
        p.y = (31 * p.y + n.y) * 0.03125f;
        p.heading = easeHeading(p.heading, static_cast<float>(n.heading));
    }
    ageSmoke();
}
