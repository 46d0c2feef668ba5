/*
 * Takes the game from launch to its first screen and runs each pass of the main loop. startGame
 * brings up the clock, SDL, the window, the pictures, the font, the settings and the sound.
 * readStartArguments turns a command line into StartArguments, and readPageArguments does the same
 * for a page address. openStartScreen then applies them, choosing between a room link, a held
 * seat, a kept match and the menu. runLoopPass drains the events, draws one frame of the screen
 * chosen by open online play or the phase, and then keeps the match.
 */
#include "app/startup.h"

#include "app/event_pump.h"
#include "app/match_keeping.h"
#include "app/video_mode.h"
#include "audio/sound.h"
#include "game/match_state.h"
#include "platform/platform.h"
#include "platform/settings_store.h"
#include "render/bitmap_font.h"
#include "render/texture_cache.h"
#include "render/texture_handles.h"
#include "screens/game_screen.h"
#include "screens/match_sounds.h"
#include "screens/menu_screen.h"
#include "screens/online_play.h"
#include "online/online_keep.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"
#include "util/settings.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const gameCaption = "Vantrel " VANTREL_VERSION " - https://vantrel.example";

// SDL_GetTicks counts milliseconds as an unsigned 32-bit value; it is handed to bindClock as an
// int.
static int sdlTicks()
{
    return static_cast<int>(SDL_GetTicks());
}

void loadGameTextures()
{
    // Clamped edges: every picture is drawn whole, never tiled.
    boardTexture = loadTexture("data/board.png", 1);
    // Slot 0 is the card back; slots 1 to 6 hold the six faces.
    cardTextures[0] = loadTexture("data/cardback.png", 1);
    cardTextures[1] = loadTexture("data/card1.png", 1);
    cardTextures[2] = loadTexture("data/card2.png", 1);
    cardTextures[3] = loadTexture("data/card3.png", 1);
    cardTextures[4] = loadTexture("data/card4.png", 1);
    cardTextures[5] = loadTexture("data/card5.png", 1);
    cardTextures[6] = loadTexture("data/card6.png", 1);
    arrowTexture = loadTexture("data/arrow.png", 1);
    carTexture = loadTexture("data/car.png", 1);
    circleTexture = loadTexture("data/circle.png", 1);
    novalidTexture = loadTexture("data/novalid.png", 1);
    logoTexture = loadTexture("data/logo.png", 1);
    smokeTexture = loadTexture("data/smoke.png", 1);
}

// VANTREL_CLOCK_OFFSET_MS starts the clock that many milliseconds on, to
// try in minutes what the game does after weeks of running.
static void applyClockOffset()
{
    const char* text = std::getenv("VANTREL_CLOCK_OFFSET_MS");
    if (text == nullptr)
        return;
    unsigned offset = 0;
    // Only a text that parses is applied; any other leaves the clock with no offset.
    if (parseClockOffset(text, &offset))
        setClockOffset(offset);
    else
        std::fprintf(stderr, "VANTREL_CLOCK_OFFSET_MS=%s is not a number of milliseconds from 0 to 4294967295; ignored\n", text);
}

StartArguments readStartArguments(int argc, const char* const* argv)
{
    StartArguments arguments;
    // Starts at argc, program name included, and each "--new" takes one off: `vantrel --new` gives
    // 1, like `vantrel`, and `vantrel --new --window` gives 2.
    arguments.argumentCount = argc;
    for (int k = 1; k < argc; k++) {
        const std::string text = argv[k];
        std::string why;
        if (text == "--new") {
            arguments.argumentCount--;
            arguments.fresh = 1;
        } else if (text == "--server" && k + 1 < argc) {
            k++;
            if (parseServerUrl(argv[k], arguments.server, why))
                arguments.hasServer = 1;
            else
                arguments.problems += "--server " + std::string(argv[k]) + ": " + why + "\n";
        } else if (text.compare(0, 7, "http://") == 0 || text.compare(0, 8, "https://") == 0) {
            if (parseRoomLink(text, arguments.link, why))
                arguments.hasLink = 1;
            else
                arguments.problems += text + ": " + why + "\n";
        }
    }
    return arguments;
}

StartArguments readPageArguments(const std::string& pageUrl)
{
    StartArguments arguments;
    // 2 gives the 960 x 768 screen, as any command-line argument would, and fromPage keeps the
    // page's server from being remembered.
    arguments.argumentCount = 2;
    arguments.fromPage = 1;
    const std::size_t hash = pageUrl.find('#');
    // With no '#' the fragment is empty, so the page is neither fresh nor a room link. Only the
    // exact fragment "new" sets fresh.
    const std::string fragment = hash == std::string::npos ? "" : pageUrl.substr(hash + 1);
    arguments.fresh = fragment == "new";
    std::string why;
    arguments.hasServer = pageServer(pageUrl, arguments.server, why);
    if (fragment.compare(0, 5, "room=") == 0) {
        // The whole address is parsed, not just the fragment after "room=".
        if (parseRoomLink(pageUrl, arguments.link, why))
            arguments.hasLink = 1;
        else
            arguments.problems += why + "\n";
    }
    return arguments;
}

void openStartScreen(const StartArguments& arguments)
{
    // An empty problems string prints nothing.
    std::fputs(arguments.problems.c_str(), stderr);
    if (arguments.hasServer)
        chooseOnlineServer(arguments.server);
    // A server named on the command line is remembered for the next runs;
    // a page's own server needs no remembering.
    if (arguments.hasServer && !arguments.fromPage)
        keepServer(arguments.server);
    // When a link or a held seat opens online play, openKeptMatch is told fresh. The kept record
    // is then left as it is, though the lock is still taken.
    int online = 0;
    if (arguments.hasLink) {
        joinOnline(arguments.link);
        online = 1;
    } else if (!arguments.fresh) {
        online = resumeHeldSeat();
    }
    openKeptMatch(arguments.fresh || online);
}

void startGame(int argumentCount)
{
    // A fixed seed gives the same sequence of effects every run.
    effectsRng.seed(0xC0CAC01Au);
    bindClock(sdlTicks);
    applyClockOffset();

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
        std::fprintf(stderr, "Video initialization failed: %s\n", SDL_GetError());
        SDL_Quit();
        quitGame();
    }
    // Escape on the menu and the Quit button leave by quitGame alone.
    std::atexit(SDL_Quit);

    setVideoMode(argumentCount);
    loadGameTextures();
    // A held key repeats after 500 ms, every 30 ms; pressKey sees these as repeated presses.
    SDL_EnableKeyRepeat(500, 30);
    // The characters of the keys, for the online screen's field.
    SDL_EnableUNICODE(1);
    gameFont.load("data/vera24.fnt");
    SDL_WM_SetCaption(gameCaption, nullptr);
    SDL_ShowCursor(SDL_DISABLE);
    resetInput();
    // Menu is set here; openStartScreen may later move the game into a room or a kept match.
    setPhase(Menu);

    // The store must be bound before loadSettings reads through it.
    bindSettingsStore(readSettingsText, writeSettingsText);
    loadSettings();
    startSound();
}

void runLoopPass()
{
    pumpEvents();
    // While online play is open, keepMatchAfterPass is never reached, so no local record is
    // written or forgotten.
    if (online.open) {
        runOnlineFrame();
        followMatchSounds();
        return;
    }
    // The phase is read after pumpEvents, so a key or click that changed it draws the new screen
    // in this same pass.
    switch (match.phase) {
    case Menu:
    case GameOver:
        runMenuFrame();
        break;
    case PickCard:
    case PickDestination:
        runGameFrame();
        break;
    }
    followMatchSounds();
    // After the frame is presented: a kept match never holds one up.
    keepMatchAfterPass();
}
