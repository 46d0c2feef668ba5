#pragma once

// The rules move a car by changing its node at once; on screen the car
// glides after it in 10 ms steps, closing 1/32 of the gap each step and
// turning the short way toward the node's heading, and leaves smoke while
// it is still far away.

// Puffs that a car this far from its node leaves in one step:
// sqrt(distance) / 7, so 48 gives none, 49 one, 196 two.
int smokePuffsFor(int distance);

// One step of the drawn heading toward the node's heading, the short way
// round (the heading is not kept within 0..360).
float easeHeading(float heading, float target);

// One 10 ms step: every car, then every puff.
void stepSimulation();
