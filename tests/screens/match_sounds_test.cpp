// What a match sounds like: the changes from one pass of the loop to the
// next and the sounds they give, played through a match's life.
#include "screens/match_sounds.h"

#include "game/board.h"
#include "game/match_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<GameSound> heardNow(std::vector<int>* glides = nullptr)
{
    HeardSound sounds[MOST_SOUNDS_IN_A_PASS];
    int count = hearMatch(sounds);
    std::vector<GameSound> names;
    for (int k = 0; k < count; k++) {
        names.push_back(sounds[k].sound);
        if (glides && sounds[k].sound == SoundGlide)
            glides->push_back(sounds[k].milliseconds);
    }
    return names;
}

struct Pass {
    const char* what;
    std::function<void()> change;
    std::vector<GameSound> heard;
};

// Each pass changes the match as the rules would and hears it.
void play(const std::vector<Pass>& passes)
{
    for (const Pass& p : passes) {
        p.change();
        EXPECT_EQ(heardNow(), p.heard) << p.what;
    }
}

int glideTo(int seat, int node)
{
    const BoardNode& n = boardNodes[node];
    return glideMilliseconds(std::fabs(n.x - players[seat].x) + std::fabs(n.y - players[seat].y));
}

class MatchSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        match = MatchState{};
        match.phase = Menu;
        heardNow();
        startNewGame(1);
        match.passCount = 0;
        ASSERT_EQ(heardNow(), std::vector<GameSound>{}) << "the start of a match";
    }
};

TEST_F(MatchSounds, EachChangeOfAPassSoundsOnce)
{
    play({
        { "nothing changed", [] {}, {} },
        { "the person points at a card", [] { match.selectedHandSlot = 0; }, {} },
        { "and picks it", [] { match.phase = PickDestination; }, { SoundCard } },
        { "switches to the third", [] { match.selectedHandSlot = 2; }, { SoundCard } },
        { "moves, counting the start",
          [] {
              players[0].node = 5;
              players[0].lap = 0;
              match.phase = PickCard;
              match.selectedHandSlot = -1;
          },
          { SoundGlide, SoundLap } },
        { "the computer shows its card", [] { match.selectedHandSlot = 1; match.phase = PickDestination; },
          { SoundCard } },
        { "and moves onto the pit lane's fuel",
          [] {
              players[1].node = 91;
              players[1].refuelled = 1;
              match.phase = PickCard;
              match.selectedHandSlot = -1;
          },
          { SoundGlide, SoundFillUp } },
        { "a turn passes", [] { match.passCount = 1; }, { SoundPass } },
        { "the next clears the count", [] { match.passCount = 0; }, {} },
        { "a second lap", [] { players[2].lap = 2; }, { SoundLap } },
        { "the first to finish", [] { players[2].lap = 3; match.winner = 3; }, { SoundFinish } },
        { "a later one", [] { players[0].lap = 3; }, { SoundLap } },
        { "Escape to the results", [] { match.phase = GameOver; }, {} },
        { "the results stay quiet", [] {}, {} },
    });
}

TEST_F(MatchSounds, AGlideSoundsAsLongAsTheCarTakesToReachItsPlace)
{
    std::vector<int> glides;
    int expected = glideTo(0, 9);
    players[0].node = 9;
    players[1].node = 12; // two at once (a click just before a computer's move)
    int second = glideTo(1, 12);
    heardNow(&glides);
    EXPECT_EQ(glides, (std::vector<int>{ expected, second }));
    EXPECT_GT(expected, 300);

    // 1/32 of the gap closes every 10 ms until less than two units are left.
    const struct {
        float gap;
        int ms;
    } cases[] = { { 0, 0 }, { 1.9f, 0 }, { 2, 10 }, { 2.1f, 20 }, { 64, 1100 } };
    for (const auto& c : cases)
        EXPECT_EQ(glideMilliseconds(c.gap), c.ms) << c.gap;
}

TEST_F(MatchSounds, TheEndOfAMatchAndLeavingIt)
{
    // The fourth pass in a row ends the match: with nobody finished the
    // match's end is heard instead of the pass; with a winner it is a pass.
    play({
        { "three passes", [] { match.passCount = 3; }, { SoundPass } },
        { "the fourth, nobody finished", [] { match.passCount = 4; match.phase = GameOver; }, { SoundNobody } },
        { "back to the menu", [] { match.phase = Menu; }, {} },
        { "a new match, the cars back at the start", [] { startNewGame(2); }, {} },
        { "its first evaluation clears the passes", [] { match.passCount = 0; }, {} },
        { "somebody finished", [] { players[1].lap = 3; match.winner = 2; }, { SoundFinish } },
        { "three passes", [] { match.passCount = 3; }, { SoundPass } },
        { "the fourth, with a winner", [] { match.passCount = 4; match.phase = GameOver; }, { SoundPass } },
        { "Return to menu, a new match", [] { match.phase = Menu; }, {} },
        { "and a new one starts", [] { startNewGame(1); }, {} },
        { "Escape in the middle of a match", [] { match.phase = Menu; }, {} },
    });
}

} // namespace
