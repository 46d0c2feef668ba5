/*
 * Runs a room's match on the rules' shared live state (`match`, `players`, `deckRng`), which the
 * room keeps as a snapshot between calls. A caller restores the snapshot, deals, steps, moves,
 * reassigns drivers or describes the room, and then keeps the snapshot again. Every move or pass
 * goes through noteEntry into the record and the last move. The deck generator's starting words
 * are saved as text, so replayRoomMatch can rebuild a match from its start, first seat and record,
 * repeating each entry's legality check and draws.
 */
#include "server/room.h"

#include "game/hand.h"
#include "game/move_search.h"
#include "game/rule_steps.h"
#include "protocol/match_view.h"
#include "server/secure_random.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

// A seat with no holder goes to the computer. A held seat goes to the computer only when its
// holder has been away for at least awayMs while some other holder is connected: with awayMs
// 60000, a holder gone since 10000 counts as away at 70000 but not at 69999. With nobody
// connected, every held seat stays with its person.
void seatDrivers(const Room& room, long long now, long long awayMs, int computer[SEAT_COUNT])
{
    int anyoneConnected = 0;
    for (const RoomSeat& seat : room.seats)
        anyoneConnected |= !seat.tokenHash.empty() && seat.connection != -1;
    for (int k = 0; k < SEAT_COUNT; k++) {
        const RoomSeat& seat = room.seats[k];
        if (seat.tokenHash.empty()) {
            computer[k] = 1;
            continue;
        }
        const int away = seat.connection == -1 && now - seat.awaySince >= awayMs;
        // Another person is connected: this one's own connection is gone.
        computer[k] = away && anyoneConnected;
    }
}

// Everything below that reads `match` or `players` assumes the room's snapshot was restored first.
void restoreRoomMatch(const Room& room) { restoreSnapshot(room.snapshot); }
void keepRoomMatch(Room& room) { takeSnapshot(room.snapshot); }

void applySeatDrivers(const int computer[SEAT_COUNT])
{
    for (int k = 0; k < SEAT_COUNT; k++) {
        // The computer has chosen and not yet moved: its draw ends in its move.
        const int choosing = k == match.currentPlayer && match.phase == PickDestination && players[k].isComputer;
        // Any other seat is handed over now; a seat in the middle of its choice keeps the computer
        // until it moves.
        if (!choosing)
            players[k].isComputer = computer[k];
    }
}

// The 624 words as lowercase hex joined by single spaces; at most 8 digits, a space and the NUL
// fit the 12-byte buffer.
static std::string wordsText(const std::uint32_t words[624])
{
    std::string text;
    char b[12];
    for (int i = 0; i < 624; i++) {
        std::snprintf(b, sizeof b, i ? " %" PRIx32 : "%" PRIx32, words[i]);
        text += b;
    }
    return text;
}

// Reads exactly 624 hex words: a missing word, a value above 32 bits or anything left after the
// last word, even a space, fails. strtoull skips the spaces before each word.
static int wordsFromText(const std::string& text, std::uint32_t words[624])
{
    const char* at = text.c_str();
    for (int i = 0; i < 624; i++) {
        char* end;
        unsigned long long v = std::strtoull(at, &end, 16);
        if (end == at || v > 0xFFFFFFFFull)
            return 0;
        words[i] = static_cast<std::uint32_t>(v);
        at = end;
    }
    return *at == '\0';
}

int dealRoomMatch(Room& room, const int computer[SEAT_COUNT], int now)
{
    std::uint32_t words[624];
    if (!secureRandomBytes(words, sizeof words))
        return 0;
    (void)now;
    // Seeds the deck generator with fresh secure words and keeps them as text, the text
    // replayRoomMatch feeds back to reproduce this deal.
    deckRng.fillState(words);
    room.startState = wordsText(words);
    // Taken before startNewGame, just as replay sets currentPlayer to this seat before its own
    // startNewGame.
    room.firstSeat = match.currentPlayer;
    startNewGame(0);
    // The room's computer drives every seat the computer takes, whenever
    // it takes it.
    for (int k = 0; k < SEAT_COUNT; k++) {
        players[k].isComputer = computer[k];
        // Set on every seat, person-driven or not, so the kind holds if the computer takes a seat
        // later.
        players[k].computerKind = room.computer == "strong" ? ComputerStrong : ComputerStandard;
    }
    // A new match: its number goes up, and the turn count, record and last move start empty.
    room.matchNumber++;
    room.turn = 0;
    room.record.clear();
    room.last = LastMove();
    room.phase = RoomPlaying;
    return 1;
}

static void noteEntry(Room& room, const RecordEntry& e)
{
    // `last` is rebuilt from defaults, so after a pass the move fields hold no trace of the
    // previous move.
    room.record.push_back(e);
    room.turn++;
    room.last = LastMove();
    room.last.seat = e.seat;
    room.last.pass = e.pass;
    if (!e.pass) {
        room.last.card = e.card;
        room.last.value = e.value;
        room.last.from = e.from;
        room.last.to = e.to;
    }
}

static RecordEntry moveEntry(const MoveMade& move, int computer)
{
    return RecordEntry{ move.seat, 0, move.handSlot, move.value, move.from, move.to, computer };
}

// 1 or 2, as RecordEntry::computer; replay draws once only for mark 1.
int computerMark(int seat) { return players[seat].computerKind == ComputerStrong ? 2 : 1; }

int stepRoomMatch(Room& room, int now)
{
    if (room.phase != RoomPlaying)
        return 0;
    // One frame of the rules at `now`; its events say whether a seat passed or a move was made.
    const FrameEvents events = runRuleSteps(now);
    // A pass and a move never fall in one frame.
    if (events.passedSeat != -1)
        noteEntry(room, RecordEntry{ events.passedSeat, 1, 0, 0, 0, 0, 0 });
    if (events.move.seat != -1)
        noteEntry(room, moveEntry(events.move, computerMark(events.move.seat)));
    if (match.phase == GameOver)
        room.phase = RoomOver;
    // A frame that changed nothing gives 0, which ends the caller's run of frames.
    return events.passedSeat != -1 || events.move.seat != -1 || room.phase == RoomOver;
}

// The legality check of the match screen: a playable card of the hand
// and one of the destinations the rules list for it.
static int isLegalMove(int card, int node)
{
    // Refuses a slot outside the hand, an empty slot, a turn not yet evaluated and a card the
    // rules marked unplayable, before any destinations are found.
    if (card < 0 || card >= HAND_SIZE || match.hand[card] == -1 || !match.turnEvaluated || !match.handPlayable[card])
        return 0;
    const Player& p = players[match.currentPlayer];
    // Fills match.destinations for this card from the mover's node; `node` is legal only if it is
    // among them.
    findDestinations(p.deck[match.hand[card]], p.node);
    for (int k = 0; k < match.destinationCount; k++)
        if (match.destinations[k] == node)
            return 1;
    return 0;
}

int personMove(Room& room, int card, int node)
{
    // Only in a playing room, while the rules wait for a card, and only for a seat a person
    // drives.
    if (room.phase != RoomPlaying || match.phase != PickCard || players[match.currentPlayer].isComputer)
        return 0;
    if (!isLegalMove(card, node))
        return 0;
    // The same steps as replay: select the slot, then play to the node; the move is recorded with
    // mark 0.
    match.selectedHandSlot = card;
    noteEntry(room, moveEntry(playMove(match.currentPlayer, node), 0));
    return 1;
}

RoomState describeRoom(const Room& room, long long now, long long awayMs)
{
    RoomState s;
    s.room = room.code;
    s.phase = room.phase == RoomLobby ? "lobby" : room.phase == RoomPlaying ? "playing" : "over";
    s.match = room.matchNumber;
    s.turn = room.turn;
    s.last = room.last;
    int computer[SEAT_COUNT];
    seatDrivers(room, now, awayMs, computer);
    for (int k = 0; k < SEAT_COUNT; k++) {
        s.seats[k].person = !room.seats[k].tokenHash.empty();
        s.seats[k].connected = s.seats[k].person && room.seats[k].connection != -1;
        // Read from the live players, so outside the lobby the room's snapshot must be restored
        // first.
        s.seats[k].computer = room.phase != RoomLobby && players[k].isComputer;
    }
    if (room.phase != RoomLobby)
        describeLiveMatch(s);
    return s;
}

std::string recordEntryText(const RecordEntry& e)
{
    // "pass 2", or "move 1 3 7 12 15 0": seat, hand slot, value, from, to, computer mark.
    if (e.pass)
        return "pass " + std::to_string(e.seat);
    std::ostringstream out;
    out << "move " << e.seat << ' ' << e.card << ' ' << e.value << ' ' << e.from << ' ' << e.to << ' ' << e.computer;
    return out.str();
}

int recordEntryFromText(const std::string& text, RecordEntry& e)
{
    RecordEntry r = {};
    char kind[8];
    int n = 0;
    // %7s keeps the kind inside the 8-byte buffer.
    if (std::sscanf(text.c_str(), "%7s", kind) != 1)
        return 0;
    if (std::string(kind) == "pass") {
        r.pass = 1;
        if (std::sscanf(text.c_str(), "pass %d%n", &r.seat, &n) != 1)
            return 0;
    } else if (std::string(kind) == "move") {
        if (std::sscanf(text.c_str(), "move %d %d %d %d %d %d%n", &r.seat, &r.card, &r.value, &r.from, &r.to, &r.computer, &n) != 6)
            return 0;
    } else {
        return 0;
    }
    // %n marks where the parse stopped, and the whole text must be used: "pass 1 x" stops at 6 of
    // 8 characters and fails; a seat out of range fails too.
    if (static_cast<size_t>(n) != text.size() || r.seat < 0 || r.seat >= SEAT_COUNT)
        return 0;
    e = r;
    return 1;
}

int replayRoomMatch(const std::string& startState, int firstSeat, const std::vector<RecordEntry>& record, int now)
{
    std::uint32_t words[624];
    if (!wordsFromText(startState, words) || firstSeat < 0 || firstSeat >= SEAT_COUNT)
        return 0;
    (void)now;
    // The generator and first seat are set as dealRoomMatch found them, before the same
    // startNewGame call.
    deckRng.fillState(words);
    match.currentPlayer = firstSeat;
    startNewGame(0);
    for (const RecordEntry& e : record) {
        // Each entry is judged on a freshly refreshed and evaluated turn.
        refreshHand();
        evaluateTurn();
        if (e.pass) {
            // The rules must have passed this very seat.
            if (match.turnEvaluated || (match.currentPlayer + SEAT_COUNT - 1) % SEAT_COUNT != e.seat)
                return 0;
            continue;
        }
        if (match.currentPlayer != e.seat || !match.turnEvaluated)
            return 0;
        // Keeps the generator in step with the live match, where the standard computer drew before
        // moving; mark 2 and mark 0 draw nothing.
        if (e.computer == 1)
            deckRng.nextU31(); // the standard computer's one draw for its choice
        if (!isLegalMove(e.card, e.to))
            return 0;
        match.selectedHandSlot = e.card;
        playMove(match.currentPlayer, e.to);
    }
    // Leaves the live match evaluated for the next turn, as it stood live.
    refreshHand();
    evaluateTurn();
    return 1;
}
