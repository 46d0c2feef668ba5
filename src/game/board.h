#pragma once

// The track: a fixed directed graph of 96 nodes drawn over the board
// picture. Cars stand on nodes and move forward along the links only.
enum { BOARD_NODE_COUNT = 96 };

struct BoardNode {
    int x, y;     // position in virtual units; the board covers 0..512
    int heading;  // facing of a car standing here, in degrees
    int next[3];  // successors in order, -1 for none, packed at the front
};

extern const BoardNode boardNodes[BOARD_NODE_COUNT];

// Steps still to go to the line row (3, 4, 5 and 93 in the pit lane).
extern const int nodeDistance[BOARD_NODE_COUNT];

// The stretch just past the line: landing here counts the start or a lap.
inline bool isLineZone(int node) { return (node >= 3 && node <= 16) || (node >= 93 && node <= 95); }

// The pit lane past its entry 89: landing here fills the tank.
inline bool isRefuellingNode(int node) { return node >= 90 && node <= 95; }
