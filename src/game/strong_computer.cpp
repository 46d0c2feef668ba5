#include "game/strong_computer.h"

#include "game/board.h"
#include "game/hand.h"
#include "game/move_search.h"

#include <cstdint>
#include <memory>

// How many cards of each value a deal holds: six each of 1..5, five 6s.
static const int dealtCards[7] = { 0, 6, 6, 6, 6, 6, 5 };

// Deck entries usable before the first fill-up.
enum { CARDS_BEFORE_FILL_UP = 23 };

// The most moves a turn can offer: 3 cards x 5 destination slots.
enum { MOST_MOVES = HAND_SIZE * DESTINATION_SLOTS };

// No match lasts this long: every move uses a card up (3 x 35).
enum { LONGEST_PLAYOUT = 3 * DECK_SIZE + 8 };

// In the play-outs the other cars take a move at random this often (in
// hundredths) instead of the rule of thumb's: people and the standard
// computer do not always take the obvious move, and a plan that only
// beats the obvious one is worth less.
enum { SURPRISE_PERCENT = 20 };

bool operator==(const StrongView& a, const StrongView& b)
{
    for (int k = 0; k < SEAT_COUNT; k++) {
        const StrongSeatView& x = a.seats[k];
        const StrongSeatView& y = b.seats[k];
        if (x.node != y.node || x.lap != y.lap || x.refuelled != y.refuelled)
            return false;
        for (int v = 0; v < 7; v++)
            if (x.played[v] != y.played[v])
                return false;
    }
    for (int s = 0; s < HAND_SIZE; s++)
        if (a.hand[s] != b.hand[s])
            return false;
    return a.current == b.current && a.passCount == b.passCount && a.winner == b.winner;
}

StrongView viewOfLiveMatch()
{
    StrongView view = {};
    for (int k = 0; k < SEAT_COUNT; k++) {
        const Player& p = players[k];
        StrongSeatView& seat = view.seats[k];
        seat.node = p.node;
        seat.lap = p.lap;
        seat.refuelled = p.refuelled;
        // What was played is what is missing from the deal: counts only.
        int left[7] = {};
        for (int card : p.deck)
            if (card >= 1 && card <= 6)
                left[card]++;
        for (int v = 1; v <= 6; v++)
            seat.played[v] = dealtCards[v] - left[v];
    }
    view.current = match.currentPlayer;
    // The hand as the screen shows it: the first three unplayed cards of
    // the usable range, as the rules work it out.
    const Player& mover = players[view.current];
    int filled = 0;
    for (int i = 0; i <= usableDeckEnd(mover) && filled < HAND_SIZE; i++)
        if (mover.deck[i] != 0)
            view.hand[filled++] = mover.deck[i];
    view.passCount = match.passCount;
    view.winner = match.winner;
    return view;
}

// The seed of the decision's own generator: a hash of the whole view.
static std::uint64_t strongSeed(const StrongView& view)
{
    // FNV-1a, 64 bits, over every number of the view in a fixed order.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](int value) {
        std::uint32_t v = static_cast<std::uint32_t>(value);
        for (int b = 0; b < 4; b++) {
            h ^= (v >> (8 * b)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    for (const StrongSeatView& seat : view.seats) {
        mix(seat.node);
        mix(seat.lap);
        mix(seat.refuelled);
        for (int v = 1; v <= 6; v++)
            mix(seat.played[v]);
    }
    mix(view.current);
    for (int value : view.hand)
        mix(value);
    mix(view.passCount);
    mix(view.winner);
    return h;
}

// ---- The decision's own generator (splitmix64) ----------------------------

struct StrongRandom {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// ---- A position of its own, with every deck guessed ------------------------

// One car with its guessed deck: the unplayed cards in draw order, of
// which the first `rangeEnd` are usable before the fill-up. The hand is
// the first cards taken from it, kept in order as the rules keep it.
struct GuessedCar {
    int node, lap, lapArmed, refuelled;
    int hand[HAND_SIZE];
    int handCount;
    signed char cards[DECK_SIZE];
    int taken;    // cards[0..taken-1] are in the hand or played
    int rangeEnd; // usable before the fill-up
    int count;    // all unplayed
};

struct Position {
    GuessedCar cars[SEAT_COUNT];
    int current;
    int passes;
    int winner; // 0, or seat + 1
};

struct Move {
    int handSlot;
    int node;
};

static void refill(GuessedCar& car)
{
    const int end = car.refuelled ? car.count : car.rangeEnd;
    while (car.handCount < HAND_SIZE && car.taken < end)
        car.hand[car.handCount++] = car.cards[car.taken++];
}

static int raceScoreOf(const GuessedCar& car) { return (car.lap + 1) * 100 - nodeDistance[car.node]; }

static bool leadsTheRace(const Position& pos, int seat)
{
    const int score = raceScoreOf(pos.cars[seat]);
    return score > raceScoreOf(pos.cars[(seat + 1) % SEAT_COUNT]) &&
           score > raceScoreOf(pos.cars[(seat + 2) % SEAT_COUNT]);
}

// Every legal move of the seat to move, card by card in hand order, each
// card's destinations in the rules' order.
static int movesOf(const Position& pos, Move out[MOST_MOVES])
{
    const GuessedCar& car = pos.cars[pos.current];
    if (car.node < 0)
        return 0;
    const int carNodes[SEAT_COUNT] = { pos.cars[0].node, pos.cars[1].node, pos.cars[2].node };
    const bool leads = leadsTheRace(pos, pos.current);
    int count = 0;
    for (int s = 0; s < car.handCount; s++) {
        const int value = car.hand[s];
        if (value == 6 && leads)
            continue; // the car in the lead may not play a 6
        int found[DESTINATION_SLOTS];
        const int n = listDestinations(value, car.node, carNodes, found);
        for (int k = 0; k < n && count < MOST_MOVES; k++)
            out[count++] = Move{ s, found[k] };
    }
    return count;
}

static void playOn(Position& pos, const Move& move)
{
    GuessedCar& car = pos.cars[pos.current];
    for (int s = move.handSlot; s + 1 < car.handCount; s++)
        car.hand[s] = car.hand[s + 1];
    car.handCount--;
    car.node = move.node;
    if (isLineZone(move.node)) {
        if (car.lapArmed) {
            car.lapArmed = 0;
            car.lap++;
            if (car.lap >= 3 && pos.winner == 0)
                pos.winner = pos.current + 1;
        }
    } else {
        car.lapArmed = 1;
    }
    if (isRefuellingNode(move.node))
        car.refuelled = 1;
    refill(car);
    pos.passes = 0;
    pos.current = (pos.current + 1) % SEAT_COUNT;
}

static void passOn(Position& pos)
{
    pos.passes++;
    pos.current = (pos.current + 1) % SEAT_COUNT;
}

// The rule of thumb: fill up at the first chance, else as far as possible.
static int thumbChoice(const Position& pos, const Move* moves, int count)
{
    const GuessedCar& car = pos.cars[pos.current];
    int best = -1, bestScore = 0;
    for (int k = 0; k < count; k++) {
        const int node = moves[k].node;
        if (!car.refuelled && isRefuellingNode(node))
            return k;
        const int lap = car.lap + (isLineZone(node) && car.lapArmed ? 1 : 0);
        const int score = (lap + 1) * 100 - nodeDistance[node];
        if (best == -1 || score > bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return best;
}

// Plays the position out until the first car finishes or every car is
// stuck: `me` by the rule of thumb, the others by it or now and then at
// random. Returns the winner (seat + 1, 0 for nobody).
static int playOut(Position pos, int me, StrongRandom& random)
{
    for (int turn = 0; turn < LONGEST_PLAYOUT && pos.winner == 0 && pos.passes <= 3; turn++) {
        Move moves[MOST_MOVES];
        const int count = movesOf(pos, moves);
        if (count == 0) {
            passOn(pos);
            continue;
        }
        int pick = thumbChoice(pos, moves, count);
        if (pos.current != me && random.below(100) < SURPRISE_PERCENT)
            pick = random.below(count);
        playOn(pos, moves[pick]);
    }
    return pos.winner;
}

// One guess of every unseen card: what is left of each seat's deal, less
// the hand shown, in an order drawn from `random`. The seat to move holds
// the hand shown on top.
static void dealGuess(const StrongView& view, StrongRandom& random, Position& pos)
{
    pos.current = view.current;
    pos.passes = view.passCount;
    pos.winner = view.winner;
    for (int k = 0; k < SEAT_COUNT; k++) {
        const StrongSeatView& seat = view.seats[k];
        GuessedCar& car = pos.cars[k];
        car.node = seat.node;
        car.lap = seat.lap;
        car.lapArmed = car.node >= 0 && !isLineZone(car.node);
        car.refuelled = seat.refuelled;

        int unseen[7];
        int played = 0;
        for (int v = 1; v <= 6; v++) {
            unseen[v] = dealtCards[v] - seat.played[v];
            played += seat.played[v];
        }
        int count = 0;
        if (k == view.current)
            for (int value : view.hand)
                if (value >= 1 && value <= 6) {
                    car.cards[count++] = static_cast<signed char>(value);
                    unseen[value]--;
                }
        const int shown = count;
        for (int v = 1; v <= 6; v++)
            for (int c = 0; c < unseen[v] && count < DECK_SIZE; c++)
                car.cards[count++] = static_cast<signed char>(v);
        for (int i = count - 1; i > shown; i--) {
            const int j = shown + random.below(i - shown + 1);
            const signed char t = car.cards[i];
            car.cards[i] = car.cards[j];
            car.cards[j] = t;
        }
        car.count = count;
        const int inRange = CARDS_BEFORE_FILL_UP - played;
        car.rangeEnd = inRange < 0 ? 0 : inRange > count ? count : inRange;
        car.taken = 0;
        car.handCount = 0;
        refill(car);
    }
}

// ---- The decision, possibly over several calls -----------------------------

struct StrongThinking {
    int started;
    StrongView view;
    std::uint64_t seed;
    Move moves[MOST_MOVES];
    int count;
    int thumb;    // the rule of thumb's move, which wins ties
    int total;    // play-outs of the whole decision
    int done;
    int wins[MOST_MOVES];
    int dealt;    // the guess `guess` holds, -1 for none
    Position guess;
};

// The game's own: one computer thinks at a time on the one live match.
static StrongThinking gameThinking;

static long long playoutsPlayed;

std::shared_ptr<StrongThinking> newStrongThinking()
{
    auto t = std::make_shared<StrongThinking>();
    t->started = 0;
    return t;
}

static void startThinking(StrongThinking& t, const StrongView& view)
{
    t.started = 1;
    t.view = view;
    t.seed = strongSeed(view);
    StrongRandom random{ t.seed };
    Position pos;
    dealGuess(view, random, pos);
    t.count = movesOf(pos, t.moves);
    t.thumb = t.count ? thumbChoice(pos, t.moves, t.count) : -1;
    // Once somebody has won, or with one move or none, nothing to weigh.
    t.total = 0;
    if (t.count > 1 && view.winner == 0)
        t.total = STRONG_PLAYOUTS / t.count * t.count;
    t.done = 0;
    for (int& w : t.wins)
        w = 0;
    t.dealt = -1;
}

// Play-out number `i`: move i mod count on guess i / count, so that every
// move is tried on the same guesses and the same surprises.
static void playOne(StrongThinking& t)
{
    const int guess = t.done / t.count;
    const int move = t.done % t.count;
    if (t.dealt != guess) {
        StrongRandom random{ t.seed ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(guess + 1)) };
        dealGuess(t.view, random, t.guess);
        t.dealt = guess;
    }
    Position pos = t.guess;
    playOn(pos, t.moves[move]);
    StrongRandom surprises{ t.seed ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(guess + 7)) };
    if (playOut(pos, t.view.current, surprises) == t.view.current + 1)
        t.wins[move]++;
    t.done++;
    playoutsPlayed++;
}

int thinkStrong(StrongThinking& t, const StrongView& view, int playouts)
{
    if (!t.started || t.view != view)
        startThinking(t, view);
    const int until = playouts < t.total ? playouts : t.total;
    while (t.done < until)
        playOne(t);
    return t.total - t.done;
}

int thinkStrongFor(StrongThinking& t, int playouts)
{
    if (!t.started)
        return 0;
    const int before = t.done;
    thinkStrong(t, t.view, before + playouts);
    return t.done - before;
}

void adoptStrongThinking(const StrongThinking& t)
{
    if (t.started)
        gameThinking = t;
}

long long strongPlayoutsPlayed() { return playoutsPlayed; }

int thinkStrong(const StrongView& view, int playouts) { return thinkStrong(gameThinking, view, playouts); }

void forgetStrongThinking() { gameThinking.started = 0; }

int strongPlayoutsDone(const StrongView& view)
{
    return gameThinking.started && gameThinking.view == view ? gameThinking.done : 0;
}

StrongMove decideStrong(const StrongView& view)
{
    thinkStrong(view, STRONG_PLAYOUTS);
    const StrongThinking& t = gameThinking;
    if (t.count == 0)
        return StrongMove{ -1, -1 };
    int best = t.thumb;
    for (int k = 0; k < t.count; k++)
        if (t.wins[k] > t.wins[best])
            best = k;
    return StrongMove{ t.moves[best].handSlot, t.moves[best].node };
}

int strongMoveWins(const StrongView& view, int wins[MOST_MOVES])
{
    thinkStrong(view, STRONG_PLAYOUTS);
    for (int k = 0; k < gameThinking.count; k++)
        wins[k] = gameThinking.wins[k];
    return gameThinking.count;
}
