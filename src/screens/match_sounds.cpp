/*
 * Turns changes in the match records into sounds. hearMatch compares players and match with the
 * snapshot `heard` taken at the end of the previous call, collects the sounds, and then retakes
 * the snapshot. followMatchSounds plays those sounds and settles the output. The first pass inside
 * a match is silent, because the snapshot it compares with has inMatch 0.
 */
#include "screens/match_sounds.h"

#include "audio/sound.h"
#include "game/board.h"
#include "game/match_state.h"

#include <cmath>

enum { FINAL_LAP = 3 };

struct HeardCar {
    int node, lap, refuelled;
};

// The match as the last pass left it.
static struct {
    int inMatch;
    HeardCar cars[SEAT_COUNT];
    int passCount;
    int winner;
    int chosenSlot; // the card chosen in PickDestination; -1 in PickCard
} heard;

// Repeats the glide's decay of 31/32 per step until less than 2 units are left, capped at 1000
// steps. Example: a gap of 4 takes 22 steps (4·(31/32)^22 ≈ 1.99), so 220 ms.
int glideMilliseconds(float gap)
{
    int steps = 0;
    while (gap >= 2 && steps < 1000) {
        gap *= 31.0f / 32.0f;
        steps++;
    }
    return steps * 10;
}

static int inMatch()
{
    return match.phase == PickCard || match.phase == PickDestination;
}

static void hear()
{
    heard.inMatch = inMatch();
    for (int s = 0; s < SEAT_COUNT; s++)
        heard.cars[s] = HeardCar{ players[s].node, players[s].lap, players[s].refuelled };
    heard.passCount = match.passCount;
    heard.winner = match.winner;
    heard.chosenSlot = match.phase == PickDestination ? match.selectedHandSlot : -1;
}

static void add(HeardSound sounds[], int& count, GameSound sound, int milliseconds = 0)
{
    // Sounds beyond MOST_SOUNDS_IN_A_PASS are dropped silently.
    if (count < MOST_SOUNDS_IN_A_PASS)
        sounds[count++] = HeardSound{ sound, milliseconds };
}

static void hearCar(int seat, HeardSound sounds[], int& count)
{
    const Player& p = players[seat];
    const HeardCar& was = heard.cars[seat];
    if (p.node != was.node) {
        const BoardNode& n = boardNodes[p.node];
        add(sounds, count, SoundGlide, glideMilliseconds(std::fabs(n.x - p.x) + std::fabs(n.y - p.y)));
    }
    if (p.lap > was.lap) {
        // The finish sound plays only in the pass that created the winner: there was no winner
        // before, this seat is the winner now (seat + 1), and its lap has reached FINAL_LAP.
        int first = p.lap == FINAL_LAP && heard.winner == 0 && match.winner == seat + 1;
        add(sounds, count, first ? SoundFinish : SoundLap);
    }
    if (p.refuelled && !was.refuelled)
        add(sounds, count, SoundFillUp);
}

int hearMatch(HeardSound sounds[MOST_SOUNDS_IN_A_PASS])
{
    int count = 0;
    if (heard.inMatch) {
        if (match.phase == PickDestination && match.selectedHandSlot != heard.chosenSlot)
            add(sounds, count, SoundCard);
        for (int s = 0; s < SEAT_COUNT; s++)
            hearCar(s, sounds, count);
        if (match.passCount > heard.passCount)
            add(sounds, count, match.phase == GameOver && match.winner == 0 ? SoundNobody : SoundPass);
    }
    // The snapshot is retaken outside a match too, so a match that starts later is compared with a
    // state that has inMatch 0.
    hear();
    return count;
}

void followMatchSounds()
{
    HeardSound sounds[MOST_SOUNDS_IN_A_PASS];
    int count = hearMatch(sounds);
    for (int k = 0; k < count; k++) {
        if (sounds[k].sound == SoundGlide)
            playGlide(sounds[k].milliseconds);
        else
            playSound(sounds[k].sound);
    }
    settleSound();
}
