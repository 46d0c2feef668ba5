/*
 * Checks the track table boardNodes and the destination search built on it. The graph tests read
 * only the table: successor slots packed, every node reached from node 0 and entered, no cycle
 * once the line row is removed, nodeDistance equal to a backward breadth-first search from the
 * line row, and no route of one to six steps that enters the line zone and leaves it. The
 * RulesTest cases call findDestinations and read match.destinations, through listedDestinations or
 * directly, for size, duplicates, unused slots and exact order.
 */
#include "game/board.h"
#include "game/move_search.h"
#include "rules_fixture.h"

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

// The four nodes these tests treat as the line row: the sources at distance 0 and the nodes whose
// removal must leave the graph acyclic.
static bool isLineRow(int node) { return node == 3 || node == 4 || node == 5 || node == 93; }

// Counts the slots that are not -1 wherever they sit, so the packing test checks their order
// separately.
static int successorCount(int node)
{
    int count = 0;
    for (int s : boardNodes[node].next)
        count += s != -1;
    return count;
}

TEST(Board, SuccessorsArePackedAndCountedAsTheTrackIsDrawn)
{
    int withCount[4] = {};
    for (int n = 0; n < BOARD_NODE_COUNT; n++) {
        const BoardNode& node = boardNodes[n];
        int count = successorCount(n);
        // next has three slots, so count is 0 to 3 and fits the four counters.
        withCount[count]++;
        for (int k = 0; k < 3; k++) {
            if (k < count)
                EXPECT_TRUE(node.next[k] >= 0 && node.next[k] < BOARD_NODE_COUNT) << "node " << n;
            else
                EXPECT_EQ(node.next[k], -1) << "node " << n << " is not packed";
        }
    }
    // 27 + 38 + 31 = 96, so with no dead ends these pass only for a table of 96 nodes.
    EXPECT_EQ(withCount[0], 0);
    EXPECT_EQ(withCount[1], 27);
    EXPECT_EQ(withCount[2], 38);
    EXPECT_EQ(withCount[3], 31);
}

TEST(Board, EveryNodeReachableFromTheGridAndEntered)
{
    std::vector<bool> reached(BOARD_NODE_COUNT), entered(BOARD_NODE_COUNT);
    // Depth-first search with an explicit stack; entered is set for any node named as a successor,
    // so node 0 counts only if some node leads back to it.
    std::vector<int> todo = { 0 };
    reached[0] = true;
    while (!todo.empty()) {
        int n = todo.back();
        todo.pop_back();
        for (int s : boardNodes[n].next) {
            if (s == -1)
                continue;
            entered[s] = true;
            if (!reached[s]) {
                reached[s] = true;
                todo.push_back(s);
            }
        }
    }
    for (int n = 0; n < BOARD_NODE_COUNT; n++) {
        EXPECT_TRUE(reached[n]) << "node " << n;
        // The start grid is only re-entered from 87 and 88 at the end of a lap.
        EXPECT_TRUE(entered[n]) << "node " << n << " has no predecessor";
    }
}

// With the line row taken out the graph has no cycle: a car comes back to
// a node only by completing a lap.
TEST(Board, EveryCyclePassesTheLineRow)
{
    enum { Unseen, OnPath, Done };
    std::vector<int> state(BOARD_NODE_COUNT, Unseen);
    bool cycle = false;
    // Three-state search: meeting a node still OnPath means a back edge, hence a cycle. The lambda
    // takes itself as a parameter to recurse.
    auto visit = [&](auto& self, int n) -> void {
        state[n] = OnPath;
        for (int s : boardNodes[n].next) {
            // Line row nodes are neither entered nor used as start points, which removes them from
            // the graph.
            if (s == -1 || isLineRow(s))
                continue;
            if (state[s] == OnPath)
                cycle = true;
            else if (state[s] == Unseen)
                self(self, s);
        }
        state[n] = Done;
    };
    for (int n = 0; n < BOARD_NODE_COUNT; n++)
        if (!isLineRow(n) && state[n] == Unseen)
            visit(visit, n);
    EXPECT_FALSE(cycle);
}

// Shortest forward route to the line row, recomputed backwards from it.
TEST(Board, DistancesAreShortestRoutesToTheLineRow)
{
    // Reversed edges make a breadth-first search from the line row yield each node's forward
    // distance to it.
    std::vector<std::vector<int>> predecessors(BOARD_NODE_COUNT);
    for (int n = 0; n < BOARD_NODE_COUNT; n++)
        for (int s : boardNodes[n].next)
            if (s != -1)
                predecessors[s].push_back(n);

    // A node that cannot reach the line row keeps -1, and nodeDistance must hold -1 there too.
    std::vector<int> distance(BOARD_NODE_COUNT, -1);
    std::deque<int> queue;
    for (int n = 0; n < BOARD_NODE_COUNT; n++)
        if (isLineRow(n)) {
            distance[n] = 0;
            queue.push_back(n);
        }
    while (!queue.empty()) {
        int n = queue.front();
        queue.pop_front();
        for (int p : predecessors[n])
            if (distance[p] == -1) {
                distance[p] = distance[n] + 1;
                queue.push_back(p);
            }
    }
    for (int n = 0; n < BOARD_NODE_COUNT; n++)
        EXPECT_EQ(nodeDistance[n], distance[n]) << "node " << n;
    EXPECT_EQ(*std::max_element(nodeDistance, nodeDistance + BOARD_NODE_COUNT), 37);
    // The farthest node, 94, is 37 steps from the line row.
    EXPECT_EQ(nodeDistance[94], 37);
}

// A move that enters the line zone from outside always ends inside it, so
// no lap is crossed without being counted.
TEST(Board, NoMoveCrossesTheLineZone)
{
    // Tries every route of exactly stepsLeft steps; zone includes the node just entered, so a
    // route fails only if it saw the zone earlier and ends outside it.
    auto walk = [](auto& self, int node, int stepsLeft, bool sawZone) -> void {
        for (int s : boardNodes[node].next) {
            if (s == -1)
                continue;
            bool zone = sawZone || isLineZone(s);
            if (stepsLeft == 1)
                EXPECT_TRUE(!zone || isLineZone(s)) << "a route leaves the zone at " << s;
            else
                self(self, s, stepsLeft - 1, zone);
        }
    };
    for (int n = 0; n < BOARD_NODE_COUNT; n++)
        if (!isLineZone(n))
            for (int steps = 1; steps <= 6; steps++)
                walk(walk, n, steps, false);
}

TEST_F(RulesTest, AtMostFourDistinctDestinationsAnywhere)
{
    for (int n = 0; n < BOARD_NODE_COUNT; n++)
        for (int steps = 1; steps <= 6; steps++) {
            findDestinations(steps, n);
            std::vector<int> list = listedDestinations();
            EXPECT_LE(list.size(), 4u) << "node " << n << " steps " << steps;
            EXPECT_EQ(std::set<int>(list.begin(), list.end()).size(), list.size());
            // Slots past destinationCount must be left at -1.
            for (int k = match.destinationCount; k < DESTINATION_SLOTS; k++)
                EXPECT_EQ(match.destinations[k], -1);
        }
}

struct DestinationCase {
    int from, steps;
    std::vector<int> expected;
};

// No car on the board: the lists follow the successor order of the table.
TEST_F(RulesTest, DestinationListsOnAnEmptyBoard)
{
    // Each expected list is in the order found: from node 0 one step gives its three successors 3,
    // 4, 5. From 84 three steps gives four, the most allowed; zero and negative steps give none.
    const DestinationCase cases[] = {
        { 0, 1, { 3, 4, 5 } },     { 0, 2, { 6, 7, 8 } },   { 0, 3, { 9, 10, 11 } },
        { 0, 4, { 12, 13 } },      { 0, 5, { 14, 15 } },    { 0, 6, { 16 } },
        { 16, 1, { 17, 24 } },     { 16, 3, { 19, 26 } },   { 16, 6, { 22, 29 } },
        { 89, 1, { 90 } },         { 89, 3, { 92 } },       { 89, 6, { 95 } },
        { 95, 1, { 9, 10, 11 } },  { 95, 4, { 16 } },       { 95, 5, { 17, 24 } },
        { 84, 3, { 2, 1, 0, 91 } }, { 84, 6, { 9, 10, 11, 94 } },
        { 50, 2, { 59, 60, 53 } }, { 75, 1, { 80, 79, 78 } }, { 5, 0, {} }, { 5, -1, {} },
    };
    for (const DestinationCase& c : cases) {
        findDestinations(c.steps, c.from);
        EXPECT_EQ(listedDestinations(), c.expected) << "from " << c.from << " with " << c.steps;
    }
    // With no starting node the first slot stays -1.
    findDestinations(3, -1);
    EXPECT_EQ(match.destinations[0], -1);
}
