#include "game/match_snapshot.h"

#include "game/board.h"
#include "util/clock.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// One line of numbers separated by single spaces:
//
//   vantrel-match FORMAT
//   phase phaseAge currentPlayer selectedHandSlot hand[3] handPlayable[3]
//   destinations[5] destinationCount cursorNode turnEvaluated passCount
//   winner message messageAge
//   then for each seat: node colour refuelled lap lapArmed isComputer
//   computerKind x y heading deck[35]
//   then the generator: left words[624]
//
// Colours and the generator's words are hexadecimal, the drawn position
// and heading as many digits as a float needs to come back the same;
// `message` is the number of the text in matchMessages, -1 for none.

static const char* const matchMessages[] = { "Go!", "Laps 1/3", "Laps 2/3", "Finished!", "Fill'er up!" };
enum { MATCH_MESSAGE_COUNT = sizeof matchMessages / sizeof matchMessages[0] };

static int messageNumber(const char* message)
{
    if (!message)
        return -1;
    for (int k = 0; k < MATCH_MESSAGE_COUNT; k++)
        if (std::strcmp(message, matchMessages[k]) == 0)
            return k;
    return -1;
}

namespace {

struct TextWriter {
    std::string text;
    void number(long long v) { text += ' '; text += std::to_string(v); }
    void hex(std::uint32_t v)
    {
        char b[16];
        std::snprintf(b, sizeof b, " %" PRIx32, v);
        text += b;
    }
    void real(float v)
    {
        char b[32];
        std::snprintf(b, sizeof b, " %.9g", static_cast<double>(v));
        text += b;
    }
};

// Reads the numbers back one at a time; the first one that is missing,
// malformed or out of its range stops the reading with a reason.
struct TextReader {
    const char* at;
    const char* why = nullptr;

    bool fail(const char* reason)
    {
        if (!why)
            why = reason;
        return false;
    }
    // The next field, after exactly one space.
    const char* field()
    {
        if (why)
            return nullptr;
        if (*at != ' ') {
            fail(*at ? "a field is not where it should be" : "the record is cut short");
            return nullptr;
        }
        at++;
        if (*at == ' ' || *at == '\0') {
            fail(*at ? "a field is not where it should be" : "the record is cut short");
            return nullptr;
        }
        return at;
    }
    int number(int low, int high, const char* what)
    {
        const char* start = field();
        if (!start)
            return low;
        char* end;
        long v = std::strtol(start, &end, 10);
        if (end == start || (*end != ' ' && *end != '\0') || v < low || v > high) {
            fail(what);
            return low;
        }
        at = end;
        return static_cast<int>(v);
    }
    std::uint32_t hex(const char* what)
    {
        const char* start = field();
        if (!start)
            return 0;
        char* end;
        unsigned long long v = std::strtoull(start, &end, 16);
        if (end == start || (*end != ' ' && *end != '\0') || v > 0xFFFFFFFFull || *start == '-' || *start == '+') {
            fail(what);
            return 0;
        }
        at = end;
        return static_cast<std::uint32_t>(v);
    }
    float real(const char* what)
    {
        const char* start = field();
        if (!start)
            return 0;
        char* end;
        float v = std::strtof(start, &end);
        if (end == start || (*end != ' ' && *end != '\0') || !std::isfinite(v)) {
            fail(what);
            return 0;
        }
        at = end;
        return v;
    }
};

} // namespace

static const char formatWord[] = "vantrel-match";

// How long before `now` a time of the match was; a time that lies ahead
// (only a clock gone wrong) counts as just now.
static int ageAt(int now, int time)
{
    const int age = ticksSince(now, time);
    return age < 0 ? 0 : age;
}

std::string snapshotToText(const MatchSnapshot& s, int now)
{
    const MatchState& m = s.match;
    TextWriter w;
    w.text = formatWord;
    w.number(MATCH_TEXT_FORMAT);
    w.number(m.phase);
    w.number(ageAt(now, m.phaseStartTime));
    w.number(m.currentPlayer);
    w.number(m.selectedHandSlot);
    for (int v : m.hand)
        w.number(v);
    for (int v : m.handPlayable)
        w.number(v);
    for (int v : m.destinations)
        w.number(v);
    w.number(m.destinationCount);
    w.number(m.cursorNode);
    w.number(m.turnEvaluated);
    w.number(m.passCount);
    w.number(m.winner);
    w.number(messageNumber(m.message));
    w.number(ageAt(now, m.messageTime));
    for (const Player& p : s.players) {
        w.number(p.node);
        w.hex(p.colour);
        w.number(p.refuelled);
        w.number(p.lap);
        w.number(p.lapArmed);
        w.number(p.isComputer);
        w.number(p.computerKind);
        w.real(p.x);
        w.real(p.y);
        w.real(p.heading);
        for (int v : p.deck)
            w.number(v);
    }
    const MersenneState g = s.deckRng.saveState();
    w.number(g.left);
    for (std::uint32_t word : g.words)
        w.hex(word);
    return w.text;
}

// How many cards of each value a deal holds: six each of 1..5, five 6s.
static int dealtCount(int value) { return value == 6 ? 5 : 6; }

// The deck a car could have: a deal with some cards played (0), and none
// of entries 23..34 played before the car has refuelled.
static bool isPlayedDeal(const Player& p)
{
    int count[7] = {};
    for (int i = 0; i < DECK_SIZE; i++) {
        count[p.deck[i]]++;
        if (p.deck[i] == 0 && i >= 23 && !p.refuelled)
            return false;
    }
    for (int v = 1; v <= 6; v++)
        if (count[v] > dealtCount(v))
            return false;
    return true;
}

static bool readPlayer(TextReader& r, Player& p)
{
    const int lastNode = BOARD_NODE_COUNT - 1;
    p.node = r.number(0, lastNode, "a car is off the board");
    p.colour = r.hex("a colour is malformed");
    p.refuelled = r.number(0, 1, "a fuel flag is not 0 or 1");
    p.lap = r.number(-1, 3, "a lap count is out of range");
    p.lapArmed = r.number(0, 1, "a lap flag is not 0 or 1");
    p.isComputer = r.number(0, 1, "a seat flag is not 0 or 1");
    p.computerKind = r.number(ComputerStandard, ComputerStrong, "an unknown kind of computer");
    p.x = r.real("a drawn position is malformed");
    p.y = r.real("a drawn position is malformed");
    p.heading = r.real("a heading is malformed");
    for (int& v : p.deck)
        v = r.number(0, 6, "a card is not 0..6");
    if (!r.why && !isPlayedDeal(p))
        return r.fail("a deck is not a deal with cards played");
    return !r.why;
}

int snapshotFromText(const std::string& text, int now, MatchSnapshot& out, std::string& why)
{
    const size_t wordLength = sizeof formatWord - 1;
    if (text.compare(0, wordLength, formatWord) != 0) {
        why = "not a match record";
        return 0;
    }
    TextReader r{ text.c_str() + wordLength };
    if (r.number(1, 1 << 30, "no format number") != MATCH_TEXT_FORMAT && !r.why) {
        why = "a match record of another format";
        return 0;
    }

    const int lastNode = BOARD_NODE_COUNT - 1;
    MatchSnapshot s;
    MatchState& m = s.match;
    m.phase = static_cast<GamePhase>(r.number(Menu, GameOver, "the phase is out of range"));
    m.phaseStartTime = ticksAfter(now, -r.number(0, 0x7FFFFFFF, "a time is out of range"));
    m.currentPlayer = r.number(0, SEAT_COUNT - 1, "the seat to move is out of range");
    m.selectedHandSlot = r.number(-1, HAND_SIZE - 1, "the selected card is out of range");
    for (int& v : m.hand)
        v = r.number(-1, DECK_SIZE - 1, "a hand entry is out of range");
    for (int& v : m.handPlayable)
        v = r.number(0, 1, "a playable flag is not 0 or 1");
    for (int& v : m.destinations)
        v = r.number(-1, lastNode, "a destination is off the board");
    m.destinationCount = r.number(0, DESTINATION_SLOTS, "the destination count is out of range");
    m.cursorNode = r.number(-1, lastNode, "the marked node is off the board");
    m.turnEvaluated = r.number(0, 1, "the evaluation flag is not 0 or 1");
    m.passCount = r.number(0, 4, "the pass count is out of range");
    m.winner = r.number(0, SEAT_COUNT, "the winner is out of range");
    const int message = r.number(-1, MATCH_MESSAGE_COUNT - 1, "an unknown message");
    m.message = message < 0 ? nullptr : matchMessages[message];
    m.messageTime = ticksAfter(now, -r.number(0, 0x7FFFFFFF, "a time is out of range"));
    for (Player& p : s.players)
        if (!readPlayer(r, p))
            break;

    MersenneState g;
    g.left = r.number(1, 624, "the generator's count is out of range");
    for (std::uint32_t& word : g.words)
        word = r.hex("a generator word is malformed");
    if (!r.why && *r.at != '\0')
        r.fail("more follows the record");

    if (!r.why) {
        for (int a = 0; a < SEAT_COUNT; a++)
            for (int b = a + 1; b < SEAT_COUNT; b++)
                if (s.players[a].node == s.players[b].node)
                    r.fail("two cars stand on one node");
        if (m.winner > 0 && s.players[m.winner - 1].lap != 3)
            r.fail("the winner has not finished");
    }
    if (r.why) {
        why = r.why;
        return 0;
    }
    s.deckRng.restoreState(g);
    out = s;
    return 1;
}
