// The game's sound as a player meets it, in the game's own window and
// loop: what SDL's disk audio driver writes while a match plays (the
// samples a sound card would have played, one after another, about as fast
// as it would play them), a machine with no sound card, and M with the
// settings file that keeps the choice.
#include "app/event_pump.h"
#include "app/startup.h"
#include "app/video_mode.h"
#include "audio/sound.h"
#include "game/input_state.h"
#include "game/match_state.h"
#include "platform/settings_store.h"
#include "scratch_dir.h"
#include "util/clock.h"
#include "util/settings.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const int RATE = 22050;

int realTicks()
{
    return static_cast<int>(SDL_GetTicks());
}

long fileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

std::vector<short> samplesOf(const std::string& path)
{
    std::vector<short> samples(static_cast<std::size_t>(fileSize(path) / 2));
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::size_t got = std::fread(samples.data(), 2, samples.size(), f);
        samples.resize(got);
        std::fclose(f);
    }
    return samples;
}

std::string textOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int carsMoved()
{
    int moved = 0;
    for (int s = 0; s < SEAT_COUNT; s++)
        moved += players[s].node != s;
    return moved;
}

// The game's 960 x 768 window on the menu, the settings empty and bound to
// nothing, the sound not started: each test starts it as it needs.
class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        setVideoMode(2);
        input = InputState{};
        match = MatchState{};
        bindSettingsStore(nullptr, nullptr);
        settings = Settings{};
        bindClock(realTicks);
        setPhase(Menu);
        runLoopPass(); // the sounds follow the menu: no match heard yet
    }
    void TearDown() override
    {
        stopSound();
        SDL_Quit();
        for (const char* name : { "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY", "XDG_CONFIG_HOME" })
            unsetenv(name);
        bindSettingsStore(nullptr, nullptr);
    }

    // SDL's disk driver writes every sample into `file`, a buffer of 512
    // (23 ms) every 23 ms: the file grows as a card would play.
    void useDiskAudio(const std::string& file)
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "23", 1);
    }

    // Runs the loop for `ms` of real time.
    void play(int ms)
    {
        Uint32 end = SDL_GetTicks() + static_cast<Uint32>(ms);
        while (static_cast<Sint32>(SDL_GetTicks() - end) < 0)
            runLoopPass();
    }

    ScratchDir scratch;
};

// The stream in blocks of the output's 512 samples (23 ms): 1 where a block
// is heard (a sample beyond +-300), 0 where it is silent.
std::vector<int> heardBlocks(const std::vector<short>& s)
{
    std::vector<int> blocks;
    for (std::size_t b = 0; b + 512 <= s.size(); b += 512) {
        int heard = 0;
        for (std::size_t i = b; i < b + 512; i++)
            heard |= s[i] > 300 || s[i] < -300;
        blocks.push_back(heard);
    }
    return blocks;
}

// Three computer seats: the first move comes half a second into the
// match, after the computer has shown its card (with the card's sound, a
// tenth of a second long). Within half a second of the move the disk
// driver must have written the start of the car's engine: a sound lasting
// at least 0.2 s, found in the stream after the place where the move was
// made. The file's size, watched on every pass, tells when each sample
// was written; the driver's own buffering only makes that later.
TEST_F(Sound, AMatchsFirstMoveIsHeardWithinHalfASecond)
{
    const std::string out = scratch.path + "/audio.raw";
    useDiskAudio(out);
    startSound();
    startNewGame(0);
    Uint32 deadline = SDL_GetTicks() + 10000;
    while (carsMoved() == 0) {
        ASSERT_LT(SDL_GetTicks(), deadline) << "no move within 10 s";
        runLoopPass();
    }
    const Uint32 moveTime = SDL_GetTicks();
    const long atMove = fileSize(out) / 2;
    struct Written {
        Uint32 time;
        long samples;
    };
    std::vector<Written> written;
    while (SDL_GetTicks() - moveTime < 1500) {
        runLoopPass();
        written.push_back({ SDL_GetTicks(), fileSize(out) / 2 });
    }
    stopSound();

    std::vector<int> blocks = heardBlocks(samplesOf(out));
    const int engine = RATE / 5 / 512 + 1; // blocks in 0.2 s
    long started = -1;
    for (long b = atMove / 512; b < static_cast<long>(blocks.size()) && started < 0; b++) {
        int run = 0;
        while (b + run < static_cast<long>(blocks.size()) && blocks[b + run])
            run++;
        if (run >= engine)
            started = b;
    }
    ASSERT_GE(started, 0) << "the move's engine was never heard";
    Uint32 heardAfter = 0xFFFFFFFFu;
    for (const Written& w : written)
        if (w.samples >= (started + 1) * 512 && heardAfter == 0xFFFFFFFFu)
            heardAfter = w.time - moveTime;
    EXPECT_LE(heardAfter, 500u) << "the engine was written " << heardAfter << " ms after the move";
}

TEST_F(Sound, TurnedOffItWritesNothingButSilence)
{
    const std::string out = scratch.path + "/audio.raw";
    useDiskAudio(out);
    parseSettings("sound=0\n", 8, settings);
    startSound();
    EXPECT_EQ(soundIsOn(), 0);
    startNewGame(0);
    Uint32 deadline = SDL_GetTicks() + 10000;
    while (carsMoved() < 2) {
        ASSERT_LT(SDL_GetTicks(), deadline) << "not two moves within 10 s";
        runLoopPass();
    }
    play(300);
    stopSound();

    std::vector<short> s = samplesOf(out);
    ASSERT_GT(s.size(), static_cast<std::size_t>(RATE / 2)) << "the stream did not run";
    std::size_t loud = 0;
    for (short v : s)
        loud += v != 0;
    EXPECT_EQ(loud, 0u) << "samples other than silence";
}

// No sound card at all: one line says so (ALSA, asked for a card that is
// not there, writes a line of its own, which is not let through), and a
// whole match of three computer seats plays to its end (the clock moved on
// by hand so that it takes seconds, not minutes) with every sound asked
// for along the way.
TEST_F(Sound, WithoutASoundCardOneLineAndAMatchPlaysToItsEnd)
{
    const struct {
        const char* driver;
        const char* device;
    } cases[] = { { "vantrel-no-such-driver", nullptr }, { "alsa", "vantrel-no-such-card" } };
    for (const auto& c : cases) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.device)
            setenv("AUDIODEV", c.device, 1);
        testing::internal::CaptureStderr();
        startSound();
        std::string said = testing::internal::GetCapturedStderr();
        unsetenv("AUDIODEV");
        EXPECT_EQ(said.rfind("No sound: ", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.driver << ": " << said;
    }

    useManualClock(5000);
    startNewGame(0);
    int passes = 0;
    while (match.phase != GameOver && passes < 40000) {
        advanceManualClock(60);
        runLoopPass();
        passes++;
    }
    EXPECT_EQ(match.phase, GameOver) << "after " << passes << " passes";
}

// M turns the sound off and on again, once per press however long it is
// held, on the menu and in a match alike; the settings file keeps each
// choice and the lines it did not know.
TEST_F(Sound, MTurnsTheSoundOffAndOnAndTheSettingsFileKeepsIt)
{
    setenv("XDG_CONFIG_HOME", scratch.path.c_str(), 1);
    const std::string file = scratch.path + "/vantrel/settings";
    mkdir((scratch.path + "/vantrel").c_str(), 0700);
    std::ofstream(file) << "later.version=kept\nsound=1\n";
    bindSettingsStore(readSettingsText, writeSettingsText);
    loadSettings();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (scratch.path + "/audio.raw").c_str(), 1);
    startSound();
    ASSERT_EQ(soundIsOn(), 1);

    auto pressM = [](int repeats) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_m;
        for (int k = 0; k < repeats; k++) // held: the key repeat's presses
            SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        pumpEvents();
    };
    pressM(2);
    EXPECT_EQ(soundIsOn(), 0);
    EXPECT_EQ(textOf(file), "later.version=kept\nsound=0\n");

    startNewGame(1);
    pressM(1);
    EXPECT_EQ(soundIsOn(), 1);
    EXPECT_EQ(textOf(file), "later.version=kept\nsound=1\n");

    // The next start reads it back.
    pressM(1);
    stopSound();
    settings = Settings{};
    loadSettings();
    startSound();
    EXPECT_EQ(soundIsOn(), 0);
}

} // namespace
