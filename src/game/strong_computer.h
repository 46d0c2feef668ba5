#pragma once
#include "game/match_state.h"

#include <memory>

// The strong computer: a second computer for the seats that no person
// takes, chosen per seat (Player::computerKind). It plays by the same
// rules, at the same moments (runComputerTurn's delays), but looks ahead:
// it guesses the cards it cannot see, deals them many times, and plays
// each of its moves out to the finish on every deal, with all three cars
// driven by a quick rule of thumb (fill up as soon as a pit node is
// reachable, else go as far as the race allows; the other cars now and
// then at random instead). The move that wins on the most deals is chosen.
//
// It sees only what a person at the table sees. Its one way in is a
// StrongView: where the cars stand, their laps and fuel, how many cards
// of each value each seat has played, the hand of the seat to move as the
// screen shows it, whose turn it is, the passes and the winner. No order
// of any deck is in it; the cards nobody has seen are only known as what
// is left of each deal.
//
// The same on every machine: a decision is a fixed number of play-outs
// (never a time limit) with a generator of its own, seeded from a hash of
// the view, in integer arithmetic only. The deck generator is never
// touched, so a standard seat beside a strong one draws as it always has,
// and a match replays exactly from its snapshot.

struct StrongSeatView {
    int node;           // -1 off the board
    int lap;            // -1..3
    int refuelled;      // 0 or 1
    int played[7];      // cards of each value 1..6 played this match ([0] unused)
};

struct StrongView {
    StrongSeatView seats[SEAT_COUNT];
    int current;              // the seat to move
    int hand[HAND_SIZE];      // the values of its hand as shown, top first; 0 for none
    int passCount;            // turns passed in a row
    int winner;               // 0, or the first finisher's seat + 1
};

bool operator==(const StrongView& a, const StrongView& b);
inline bool operator!=(const StrongView& a, const StrongView& b) { return !(a == b); }

// What the live match shows of itself, with the current seat to move.
// The only place where the strong computer's side reads a deck: the hand
// of the seat to move, and what is left of each deal as counts.
StrongView viewOfLiveMatch();

struct StrongMove {
    int handSlot; // 0..2, -1 when the seat has no legal move
    int node;
};

// Play-outs per decision: a move that is the only one takes none.
enum { STRONG_PLAYOUTS = 720 };

// The decision for the seat to move in `view`: a legal move of its hand
// (a slot whose card the rules let it play, and one of that card's
// destinations), or handSlot -1 when it has none.
StrongMove decideStrong(const StrongView& view);

// The same decision spread over several calls: thinkStrong works on the
// view's decision until `playouts` of its play-outs are done (at most
// STRONG_PLAYOUTS) and returns how many it still needs; a later call with
// another view starts that one's afresh. decideStrong then only finishes
// what is left. Where the work is cut changes nothing in the result.
int thinkStrong(const StrongView& view, int playouts);

// Drops the work kept on the last view (the next call starts afresh).
void forgetStrongThinking();

// The play-outs done so far on the view's decision (0 for another view).
int strongPlayoutsDone(const StrongView& view);

// The work on one decision, kept between calls. The calls above work on
// the game's own (one computer thinks at a time on the one live match); a
// server with many rooms keeps one for each room whose strong seat is
// thinking, and lends it to the game's when the choice falls due.
struct StrongThinking;
std::shared_ptr<StrongThinking> newStrongThinking();

// thinkStrong on `thinking`; returns the play-outs the decision still needs.
int thinkStrong(StrongThinking& thinking, const StrongView& view, int playouts);

// At most `playouts` more play-outs on the view `thinking` last worked on;
// returns how many it played (fewer once the decision is complete, none
// before any view).
int thinkStrongFor(StrongThinking& thinking, int playouts);

// Makes `thinking` the game's own, so that decideStrong on its view only
// finishes what is left of it.
void adoptStrongThinking(const StrongThinking& thinking);

// Play-outs played so far by this process, on any view (for the tests
// and the measures of how the work is spread).
long long strongPlayoutsPlayed();

// The whole decision's tally: how many play-outs each move won, moves in
// the rules' order (hand slot by hand slot). Returns the number of moves.
int strongMoveWins(const StrongView& view, int wins[HAND_SIZE * DESTINATION_SLOTS]);

