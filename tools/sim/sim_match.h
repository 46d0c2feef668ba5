#pragma once
#include <cstdint>
#include <string>

struct SimCheck;
struct FrameEvents;

// Headless all-computer matches, driven exactly as the match screen drives
// them, one frame every 10 ms of a manual clock.

enum { SIM_FRAME_MS = 10 };

// The rule steps of one match frame at time `now` (runRuleSteps, as the
// match screen runs them). The clock must read `now`. Keeps simLedger,
// appends the frame's events to `trace` unless it is null and checks them
// move by move with `check` unless it is null (sim_check.h). Returns the
// number of moves made (0 or 1); `record`, unless null, gets the frame's
// events.
int runMatchFrame(int now, std::string* trace, SimCheck* check = nullptr, FrameEvents* record = nullptr);

// The time of the next frame at which something can happen, after the
// frame at `lastFrame`: the first frame on the 10 ms grid past the time at
// which the computer's next step falls due (computerStepDueAfter) while it
// waits out a delay, else the very next frame. The frames skipped would
// change nothing.
int nextEventFrame(int lastFrame);

// What the menu screen does to deckRng once per frame.
void runMenuFrames(std::uint32_t count);

// Seats driven from outside the rules (the bot door's programs): such a
// seat is a person's to the rules, and on its turn, between two frames, the
// simulator asks `chooseMove` for the move, as a person's click would make
// it. When that gives no move (a fault), the standard computer moves for
// the seat instead, at once. `changed` hears of every move, pass and end
// after it happened, frames' and outside moves alike.
struct SimOutsideSeats {
    int seat[3]; // 1: driven from outside
    void* context;
    void (*started)(void* context); // the match was dealt
    void (*changed)(void* context, const FrameEvents& events);
    // 1 with a hand slot and a node that the rules list for the seat to
    // move, or 0 when there is none to be had.
    int (*chooseMove)(void* context, int seat, int& card, int& node);
};

struct SimMatchResult {
    int winner;  // 0 when nobody finished, else seat + 1
    int moves;
    int frames;  // match frames run
    int endTime; // ms from the start to the frame that ended the match
};

// One match: the clock starts at clockStart, startNewGame(0) (all seats
// computer, currentPlayer carried over), then frames until GameOver; frame
// by frame, or jumping to the next frame that can change something. Where
// the clock starts changes nothing, across its wraps too. With a `check`,
// every frame is checked as it comes; check->broken then holds the first
// fault found.
// With `outside`, its seats are played from outside (above) and every
// other seat keeps its computer kind.
SimMatchResult playSimMatch(std::string* trace, int jumpClock, SimCheck* check = nullptr, int clockStart = 0,
                            const SimOutsideSeats* outside = nullptr);

// playSimMatch in two halves, so that a run can stop between any two
// moves and go on from a kept record (sim_keep.h):
//
//   startSimMatch     the clock at clockStart, the deal, the ledger
//                     cleared, the check started
//   playSimFrames     frames from `now` (the time of the last frame) until
//                     GameOver; after every frame that made a move or a
//                     pass it calls `afterEvent` with the frame's time (the
//                     hook may move the clock on: `now` is read back), and
//                     stops there when the hook returns 1. Its result
//                     counts the frames and moves of this call only.
typedef int (*SimEventHook)(int& now);
void startSimMatch(std::string* trace, SimCheck* check, int clockStart, const SimOutsideSeats* outside = nullptr);
SimMatchResult playSimFrames(std::string* trace, int jumpClock, SimCheck* check, int now, SimEventHook afterEvent,
                             int& stopped, const SimOutsideSeats* outside = nullptr);

// The trace lines, each ending in a newline.
void traceDeal(std::string& trace);
void traceMove(std::string& trace, int seat, int slot, int value, int from, int to, int lap, int refuelled);
void tracePass(std::string& trace, int seat);
void traceEnd(std::string& trace, int winner);
