#include "game/move_search.h"

#include "game/board.h"
#include "game/match_state.h"

#include <climits>
#include <cstdint>

int raceScore(int player)
{
    const Player& p = players[player];
    // A car off the board (a test may leave one there) is in no race: it
    // trails every car on the board, at any lap.
    if (p.node < 0 || p.node >= BOARD_NODE_COUNT)
        return INT_MIN;
    return (p.lap + 1) * 100 - nodeDistance[p.node];
}

// A set of board nodes, a bit each.
struct NodeSet {
    std::uint64_t bits[2];
};

static void addNode(NodeSet& set, int node) { set.bits[node >> 6] |= std::uint64_t(1) << (node & 63); }
static bool hasNode(const NodeSet& set, int node) { return (set.bits[node >> 6] >> (node & 63)) & 1; }

// Without a branch: where the cars stand differs from search to search. A
// car off the board (-1) turns into a large unsigned number and adds none.
static NodeSet carNodes()
{
    std::uint64_t low = 0, high = 0;
    for (const Player& p : players) {
        const unsigned node = static_cast<unsigned>(p.node);
        const std::uint64_t bit = std::uint64_t(node < BOARD_NODE_COUNT) << (node & 63);
        const std::uint64_t inHigh = node >> 6 & 1;
        low |= bit & (inHigh - 1);
        high |= bit & (0 - inHigh);
    }
    return NodeSet{ { low, high } };
}

// The nodes that the walk below treats as taken: the cars' nodes while it
// runs for a match, none while it fills the open-road table.
static NodeSet blocked;

// A car blocks its node for passing through and for landing alike.
static bool isOccupied(int node) { return hasNode(blocked, node); }

// What the walk has listed so far, in discovery order; -1 in unused slots.
// Nodes fit a signed char, which keeps the tables of answers below small.
struct FoundList {
    signed char nodes[DESTINATION_SLOTS];
    signed char count;
};
static FoundList found;

// Paths merge all over the board (three lanes feed the same three nodes),
// so one search would walk many routes into the same node with the same
// steps left. The first walk from there has already listed everything it
// can reach and cars do not move during a search, so a second one would
// add nothing: each search marks what it has entered and skips repeats.
// Routes never loop within six steps (every cycle is a whole lap), so a
// node is never re-entered while its own walk is still under way.
enum { MARKED_STEPS = 7 };
static unsigned enteredMark[BOARD_NODE_COUNT][MARKED_STEPS];
static unsigned searchMark = 0;

static void startSearch()
{
    if (++searchMark == 0) { // wrapped: forget every old mark
        for (auto& row : enteredMark)
            for (unsigned& mark : row)
                mark = 0;
        searchMark = 1;
    }
}

static bool alreadyEntered(int node, int stepsLeft)
{
    return stepsLeft < MARKED_STEPS && enteredMark[node][stepsLeft] == searchMark;
}

// The last step: a free node is listed, once, where it was first found.
static void landOn(int node)
{
    if (isOccupied(node))
        return;
    for (int k = 0; k < found.count; k++)
        if (found.nodes[k] == node)
            return;
    // The board never yields more than 4; the check keeps the list sound.
    if (found.count < DESTINATION_SLOTS)
        found.nodes[found.count++] = static_cast<signed char>(node);
}

// Enters `node` with `stepsLeft` steps still to go after it.
static void collectDestinations(int node, int stepsLeft)
{
    if (node == -1 || stepsLeft < 0)
        return;
    if (stepsLeft == 0) {
        landOn(node);
        return;
    }
    if (isOccupied(node) || alreadyEntered(node, stepsLeft))
        return;
    if (stepsLeft < MARKED_STEPS)
        enteredMark[node][stepsLeft] = searchMark;

    const BoardNode& here = boardNodes[node];
    for (int k = 0; k < 3 && here.next[k] != -1; k++) {
        int next = here.next[k];
        if (stepsLeft == 1)
            landOn(next);
        else if (!alreadyEntered(next, stepsLeft - 1))
            collectDestinations(next, stepsLeft - 1);
    }
}

// The whole search from fromNode with the nodes in `blocked` taken, into
// `found`. The moving car's own node is neither tested nor listed.
// Successors are packed at the front, so the first -1 ends the list.
static void walkFrom(int steps, int fromNode)
{
    found.count = 0;
    for (signed char& node : found.nodes)
        node = -1;
    startSearch();
    const BoardNode& from = boardNodes[fromNode];
    for (int k = 0; k < 3 && from.next[k] != -1; k++)
        collectDestinations(from.next[k], steps - 1);
}

// A search's answer depends only on the start, the card and the cars that
// stand within reach, and the same searches come again and again. So
// answers are kept, from the nearest at hand:
// - the answers for the start and the cars where they stand now, by card:
//   a turn asks the same searches several times (whether each card can be
//   played, the computer's candidates, the chosen card's marks), and the
//   frames in between ask the last of them again.
// - the open road: for every node and card 1..6, what the walk finds on the
//   empty board, with every node that it looks at (all nodes one to `steps`
//   links ahead). While no car stands on any of those, the walk in a match
//   would meet no car and find just the same.
// - the answers with a car within reach, by start, card and the nodes of
//   the cars within reach. The cars follow the same lanes match after
//   match, so the positions recur: a few tens of thousands cover nearly
//   every search of a long run of matches.
enum { LONGEST_CARD = 6 };

struct OpenRoad {
    NodeSet ahead; // every node one to `steps` links ahead
    FoundList list;
};

struct OpenRoadTable {
    OpenRoad road[BOARD_NODE_COUNT][LONGEST_CARD + 1];
};

static OpenRoadTable walkTheEmptyBoard()
{
    OpenRoadTable table = {};
    blocked = NodeSet{};
    for (int from = 0; from < BOARD_NODE_COUNT; from++) {
        NodeSet layer = {};
        NodeSet ahead = {};
        addNode(layer, from);
        for (int steps = 1; steps <= LONGEST_CARD; steps++) {
            NodeSet next = {};
            for (int node = 0; node < BOARD_NODE_COUNT; node++)
                if (hasNode(layer, node))
                    for (int k = 0; k < 3 && boardNodes[node].next[k] != -1; k++)
                        addNode(next, boardNodes[node].next[k]);
            ahead.bits[0] |= next.bits[0];
            ahead.bits[1] |= next.bits[1];
            layer = next;

            walkFrom(steps, from);
            table.road[from][steps].ahead = ahead;
            table.road[from][steps].list = found;
        }
    }
    return table;
}

static const OpenRoadTable openRoad = walkTheEmptyBoard();

// The key of a search with cars within reach: the start (7 bits), the card
// (3 bits), then the nodes of the cars within reach in increasing order,
// each + 1 in 7 bits. Never 0, which marks a slot still empty.
static std::uint32_t searchKey(int steps, int fromNode, const NodeSet& within)
{
    std::uint32_t key = static_cast<std::uint32_t>(fromNode | steps << 7);
    int shift = 10;
    for (int word = 0; word < 2; word++)
        for (std::uint64_t bits = within.bits[word]; bits != 0; bits &= bits - 1) {
            key |= static_cast<std::uint32_t>(word * 64 + __builtin_ctzll(bits) + 1) << shift;
            shift += 7; // three cars at most: up to bit 30
        }
    return key;
}

// Each slot holds its whole key, so two positions that share a slot only
// cost a walk when they take turns.
enum { KEPT_ANSWER_BITS = 16 };

struct KeptAnswer {
    std::uint32_t key;
    FoundList list;
};

static KeptAnswer keptAnswers[1 << KEPT_ANSWER_BITS];

// The answer with the cars on `within`, all of them within reach: kept,
// or walked and kept. The walk never looks past the reach, so the cars
// farther away need not block anything.
static const FoundList& answerWithCars(int steps, int fromNode, const NodeSet& within)
{
    const std::uint32_t key = searchKey(steps, fromNode, within);
    KeptAnswer& kept = keptAnswers[(key * 2654435761u) >> (32 - KEPT_ANSWER_BITS)];
    if (kept.key != key) {
        blocked = within;
        walkFrom(steps, fromNode);
        kept.key = key;
        kept.list = found;
    }
    return kept.list;
}

static const FoundList& walkWithTheCars(int steps, int fromNode)
{
    blocked = carNodes();
    walkFrom(steps, fromNode);
    return found;
}

// The answer with the cars on `cars`: the open road's, or the kept answer
// with the cars within reach.
static const FoundList& answerOnTheBoard(int steps, int fromNode, const NodeSet& cars)
{
    // Only the cars within reach can change the answer.
    const OpenRoad& road = openRoad.road[fromNode][steps];
    const NodeSet within = { { cars.bits[0] & road.ahead.bits[0], cars.bits[1] & road.ahead.bits[1] } };
    if ((within.bits[0] | within.bits[1]) == 0)
        return road.list;
    return answerWithCars(steps, fromNode, within);
}

// The answers from one start with the cars where they stand, by card,
// taken as they are asked for.
struct PositionAnswers {
    int fromNode; // -1 before the first search
    int seatNodes[SEAT_COUNT];
    NodeSet cars; // the same nodes as a set
    unsigned known; // bit `steps` set: answer[steps] is taken
    FoundList answer[LONGEST_CARD + 1];
};

static PositionAnswers position = { -1, { -1, -1, -1 }, {}, 0, {} };

static bool isThePosition(int fromNode)
{
    return position.fromNode == fromNode && position.seatNodes[0] == players[0].node &&
           position.seatNodes[1] == players[1].node && position.seatNodes[2] == players[2].node;
}

// What findDestinations(steps, fromNode) lists; fromNode is on the board.
static const FoundList& search(int steps, int fromNode)
{
    if (steps < 1 || steps > LONGEST_CARD)
        return walkWithTheCars(steps, fromNode);
    if (!isThePosition(fromNode)) {
        position.fromNode = fromNode;
        for (int seat = 0; seat < SEAT_COUNT; seat++)
            position.seatNodes[seat] = players[seat].node;
        position.cars = carNodes();
        position.known = 0;
    }
    if (!(position.known >> steps & 1)) {
        position.answer[steps] = answerOnTheBoard(steps, fromNode, position.cars);
        position.known |= 1u << steps;
    }
    return position.answer[steps];
}

int listDestinations(int steps, int fromNode, const int carNodes[SEAT_COUNT], int out[DESTINATION_SLOTS])
{
    for (int k = 0; k < DESTINATION_SLOTS; k++)
        out[k] = -1;
    if (fromNode < 0 || fromNode >= BOARD_NODE_COUNT || steps < 1 || steps > LONGEST_CARD)
        return 0;
    NodeSet cars = {};
    for (int seat = 0; seat < SEAT_COUNT; seat++)
        if (carNodes[seat] >= 0 && carNodes[seat] < BOARD_NODE_COUNT)
            addNode(cars, carNodes[seat]);
    const FoundList& list = answerOnTheBoard(steps, fromNode, cars);
    for (int k = 0; k < list.count; k++)
        out[k] = list.nodes[k];
    return list.count;
}

static void clearDestinations()
{
    for (int k = 0; k < DESTINATION_SLOTS; k++)
        match.destinations[k] = -1;
    match.destinationCount = 0;
}

void findDestinations(int steps, int fromNode)
{
    if (fromNode == -1) {
        clearDestinations();
        return;
    }
    const FoundList& list = search(steps, fromNode);
    for (int k = 0; k < DESTINATION_SLOTS; k++)
        match.destinations[k] = list.nodes[k];
    match.destinationCount = list.count;
}

int isInLead(int player)
{
    int score = raceScore(player);
    return score > raceScore((player + 1) % SEAT_COUNT) && score > raceScore((player + 2) % SEAT_COUNT);
}

int isCardPlayable(int deckIndex)
{
    clearDestinations(); // whatever the answer, the list is left empty
    if (deckIndex == -1)
        return 0;
    const Player& p = players[match.currentPlayer];
    int value = p.deck[deckIndex];
    // A car off the board goes nowhere, whoever leads.
    if (p.node == -1 || value <= 0)
        return 0;
    // The car in the lead may not play a 6.
    if (value == 6 && isInLead(match.currentPlayer))
        return 0;
    // The whole search, not one stopped at the first node: the computer
    // asks for the same list a moment later.
    return search(value, p.node).count > 0 ? 1 : 0;
}
