// A monkey at the mouse and keyboard: random pointer motion, clicks,
// presses and releases, Tab, Shift+Tab, Enter and Escape, sent to the game
// through xdotool for a given time.
//
//   monkey WINDOW SECONDS
//
// The seed comes from VANTREL_MONKEY_SEED when it is set, else from the
// clock, and is printed first so that a failure can be replayed.
//
// The monkey must never end the game itself: no Escape on the menu, no
// Enter while "Quit" has the focus, no click on "Quit". So it works in
// bursts of a few actions, and before each burst it waits until the game
// has drawn its pointer at a parking place (which proves that every event
// sent so far has been handled) and looks at that frame to tell the
// screen apart:
//   match    the strip right of the cards shows the clear colour;
//   menu     the borders of all four buttons are where the first frame had
//            them;
//   results  only the bottom button's border is there.
// Anything else (such as a match while its card column slides in) is
// handled as if it were the menu. Enter is sent only as the first action
// of a burst, Escape only as the last, and a press or release never lands
// on the "Quit" button (on the results screen the same place is "Return to
// menu", which a burst's last click may press).
#include "game/board.h"
#include "menu_layout.h"
#include "x11_window.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

namespace {

enum GameScreen { MenuScreen, MatchScreen, ResultsScreen, UnknownScreen, OnlineScreen };

struct Point {
    int x, y;
};

// Two parking places for the pointer, right of the menu's buttons and over
// the lower card backs in a match.
const Point parkingPlaces[2] = {{870, 600}, {820, 480}};
const Rgb clearColour = {26, 26, 51};
const Point columnStrip[3] = {{950, 100}, {950, 380}, {950, 700}};

struct Calibration {
    Rgb border[MENU_BUTTONS]; // the buttons' left borders on the menu
    Rgb quitPlain, quitLit;
};

struct Monkey {
    Display* display;
    Window window;
    std::mt19937 random;
    int parking = 0;
    bool buttonHeld = false;
    Calibration calibration = {};
    // What happened, for the closing line.
    int bursts = 0, actions = 0, escapes = 0, matchesEntered = 0, resultsSeen = 0;
};

int uniform(Monkey& m, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m.random);
}

bool chance(Monkey& m, double p)
{
    return std::uniform_real_distribution<double>(0, 1)(m.random) < p;
}

// Parks the pointer at the other place and waits for a frame that shows
// it there. The game draws no pointer while a computer seat moves, so the
// wait may take a few seconds.
WindowShot settledShot(Monkey& m)
{
    m.parking = 1 - m.parking;
    Point place = parkingPlaces[m.parking];
    xdotool("mousemove --window %lu %d %d", m.window, place.x, place.y);
    long long deadline = steadyMilliseconds() + 30000;
    while (steadyMilliseconds() < deadline) {
        WindowShot shot = takeShot(m.display, m.window);
        if (shot.image == nullptr) {
            std::printf("the game's window went away\n");
            std::exit(1);
        }
        if (pointerDrawnAt(shot, place.x, place.y))
            return shot;
        freeShot(shot);
        sleepMilliseconds(40);
    }
    std::printf("the game did not draw its pointer at (%d, %d) within 30 s\n", place.x, place.y);
    std::exit(1);
}

Rgb borderPixel(const WindowShot& shot, int button)
{
    return pixelAt(shot, borderProbeX, buttonProbeRows[button]);
}

Rgb facePixel(const WindowShot& shot, int button)
{
    return pixelAt(shot, faceProbeX, buttonProbeRows[button]);
}

Rgb quitFace(const WindowShot& shot)
{
    return facePixel(shot, QUIT_BUTTON_INDEX);
}

// Presses Tab and waits for the frame in which `button` has the focus. The
// game keeps only the latest key a frame has seen, so Tabs sent faster
// than the frames would be lost: each one waits for its own frame.
// Returns the lit face.
Rgb tabTo(Monkey& m, int button)
{
    WindowShot shot = takeShot(m.display, m.window);
    Rgb before = facePixel(shot, button);
    freeShot(shot);
    xdotool("key Tab");
    long long deadline = steadyMilliseconds() + 30000;
    while (steadyMilliseconds() < deadline) {
        shot = takeShot(m.display, m.window);
        Rgb face = facePixel(shot, button);
        bool gone = shot.image == nullptr;
        freeShot(shot);
        if (gone)
            break;
        if (faceLit(face, before))
            return face;
        sleepMilliseconds(20);
    }
    std::printf("Tab did not give the focus to menu button %d within 30 s\n", button + 1);
    std::exit(1);
}

GameScreen classify(const Monkey& m, const WindowShot& shot)
{
    bool strip = true;
    for (Point p : columnStrip)
        strip = strip && near(pixelAt(shot, p.x, p.y), clearColour, 6);
    if (strip)
        return MatchScreen;
    bool border[3];
    for (int b = 0; b < 3; ++b)
        border[b] = near(borderPixel(shot, b), m.calibration.border[b], 10);
    bool bottom = near(borderPixel(shot, QUIT_BUTTON_INDEX), m.calibration.border[QUIT_BUTTON_INDEX], 10);
    if (!bottom)
        return UnknownScreen;
    if (border[0])
        return MenuScreen;
    // The online screen (reached by Tab and Enter on "Play online"): its
    // buttons start a row lower than the menu's, "Back" where "Quit" is.
    return border[1] || border[2] ? OnlineScreen : ResultsScreen;
}

int distance(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The first frames are the menu with "Single player" focused: remember how
// the borders look, and the "Quit" face plain; then Tab walks the focus down
// to "Quit" (its lit face) and a sixth Tab gives it back to the first button.
void calibrate(Monkey& m)
{
    WindowShot shot = settledShot(m);
    for (int b = 0; b < MENU_BUTTONS; ++b)
        m.calibration.border[b] = borderPixel(shot, b);
    m.calibration.quitPlain = quitFace(shot);
    freeShot(shot);
    tabTo(m, 1);
    tabTo(m, 2);
    tabTo(m, ONLINE_BUTTON_INDEX);
    tabTo(m, COMPUTER_BUTTON_INDEX);
    m.calibration.quitLit = tabTo(m, QUIT_BUTTON_INDEX);
    tabTo(m, 0);
}

Point somewhere(Monkey& m)
{
    int pick = uniform(m, 0, 99);
    if (pick < 30) // the hand cards
        return Point{uniform(m, 770, 955), uniform(m, 0, 314)};
    if (pick < 60) { // near a node of the track
        const BoardNode& n = boardNodes[uniform(m, 0, BOARD_NODE_COUNT - 1)];
        return Point{n.x * 3 / 2 + uniform(m, -6, 6), n.y * 3 / 2 + uniform(m, -6, 6)};
    }
    if (pick < 75) // the three buttons that start a match
        return Point{uniform(m, BUTTON_LEFT, BUTTON_LEFT + BUTTON_WIDTH - 1), buttonProbeRows[uniform(m, 0, 2)]};
    return Point{uniform(m, 0, 959), uniform(m, 0, 767)};
}

Point clickPlace(Monkey& m)
{
    Point p = somewhere(m);
    while (insideQuitButton(p.x, p.y) || insideOnlineButton(p.x, p.y))
        p = somewhere(m);
    return p;
}

std::string moveTo(const Monkey& m, Point p)
{
    return " mousemove --window " + std::to_string(m.window) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
}

// One action in the middle of a burst.
std::string randomAction(Monkey& m)
{
    int pick = uniform(m, 0, 99);
    if (pick < 30)
        return moveTo(m, somewhere(m));
    if (pick < 45) // pressed and released within one frame
        return moveTo(m, clickPlace(m)) + " click 1";
    if (pick < 60) // held over a frame, as a menu button needs
        return moveTo(m, clickPlace(m)) + " mousedown 1 sleep 0.06 mouseup 1";
    if (pick < 68) { // press here, move, release there
        m.buttonHeld = !m.buttonHeld;
        return moveTo(m, clickPlace(m)) + (m.buttonHeld ? " mousedown 1" : " mouseup 1");
    }
    if (pick < 78)
        return " key Tab";
    if (pick < 86)
        return " key shift+Tab";
    if (pick < 92) {
        const char* const others[] = {" click 3", " click 2", " click 4", " click 5"};
        return moveTo(m, clickPlace(m)) + others[uniform(m, 0, 3)];
    }
    return " sleep 0." + std::to_string(uniform(m, 1, 3));
}

void runBurst(Monkey& m, GameScreen screen, bool quitLit)
{
    std::string chain;
    // Online play needs a server, which this run has none of: Escape (the
    // field's first, if it is open), one a burst, since Escape on the menu
    // would end the game.
    if (screen == OnlineScreen) {
        xdotool(" key Escape");
        ++m.bursts;
        ++m.actions;
        return;
    }
    int count = uniform(m, 1, 6);
    double enterChance = screen == MenuScreen ? (quitLit ? 0 : 0.35) : 0.1;
    bool entered = chance(m, enterChance);
    if (entered) {
        chain += " key Return";
        ++m.actions;
    }
    for (int i = 0; i < count; ++i)
        chain += randomAction(m);
    m.actions += count;
    // Enter may have led to the menu (from the results screen, or from a
    // match that ended meanwhile): then no Escape and no "Quit" place.
    if (entered) {
    } else if (screen == MatchScreen && chance(m, 0.06)) {
        chain += " key Escape";
        ++m.escapes;
    } else if (screen == ResultsScreen && chance(m, 0.5)) {
        if (chance(m, 0.5)) {
            chain += " key Escape";
            ++m.escapes;
        } else {
            Point p = {uniform(m, BUTTON_LEFT + 4, BUTTON_LEFT + BUTTON_WIDTH - 5), uniform(m, QUIT_TOP + 4, QUIT_TOP + BUTTON_HEIGHT - 5)};
            chain += moveTo(m, p) + " mousedown 1 sleep 0.06 mouseup 1";
        }
    }
    if (m.buttonHeld && chance(m, 0.5)) {
        chain += " mouseup 1";
        m.buttonHeld = false;
    }
    ++m.bursts;
    xdotool("%s", chain.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW SECONDS\n", argv[0]);
        return 2;
    }
    const char* seedText = std::getenv("VANTREL_MONKEY_SEED");
    unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                        : static_cast<unsigned>(std::time(nullptr));
    std::printf("monkey seed %u (replay with VANTREL_MONKEY_SEED=%u)\n", seed, seed);
    std::fflush(stdout);

    Monkey m{openDisplayOrExit(), static_cast<Window>(std::strtoul(argv[1], nullptr, 0)), std::mt19937(seed)};
    calibrate(m);
    long long end = steadyMilliseconds() + 1000LL * std::atoi(argv[2]);
    GameScreen before = MenuScreen; // the last screen told apart for sure
    bool escapedMatch = false;
    int seen[5] = {0, 0, 0, 0, 0};
    while (steadyMilliseconds() < end) {
        WindowShot shot = settledShot(m);
        GameScreen screen = classify(m, shot);
        // The pointer is parked away from "Quit": a lit face means the focus.
        Rgb face = quitFace(shot);
        bool quitLit = distance(face, m.calibration.quitLit) < distance(face, m.calibration.quitPlain);
        freeShot(shot);
        ++seen[screen];
        if (escapedMatch && screen == MatchScreen) {
            std::printf("Escape did not leave the match\n");
            return 1;
        }
        if (screen != UnknownScreen) {
            if (screen == MatchScreen && before != MatchScreen)
                ++m.matchesEntered;
            if (screen == ResultsScreen && before != ResultsScreen)
                ++m.resultsSeen;
            before = screen;
        }
        int escapesBefore = m.escapes;
        runBurst(m, screen == UnknownScreen ? MenuScreen : screen, quitLit);
        escapedMatch = screen == MatchScreen && m.escapes > escapesBefore;
    }
    if (m.buttonHeld)
        xdotool("mouseup 1");
    std::printf("%d bursts, %d actions, %d matches entered, %d Escapes, results screen seen %d times\n",
                m.bursts, m.actions, m.matchesEntered, m.escapes, m.resultsSeen);
    std::printf("frames looked at: %d menu, %d match, %d results, %d online, %d unclear\n", seen[MenuScreen],
                seen[MatchScreen], seen[ResultsScreen], seen[OnlineScreen], seen[UnknownScreen]);
    if (m.matchesEntered == 0) {
        std::printf("the monkey never got into a match\n");
        return 1;
    }
    return 0;
}
