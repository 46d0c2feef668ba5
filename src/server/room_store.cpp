/*
 * Keeps rooms in an SQLite database across restarts: a row per room (seats, snapshot, last move,
 * save time), a row per match (rules text, generator start, first seat), and a row per recorded
 * move or pass keyed by room, match and turn. storeOpen opens or creates the file in WAL mode,
 * creates the tables and prepares the three statements storeSaveRoom reuses, each save running
 * inside one immediate transaction. storeLoadRooms reads every room back, rebuilding seats, last
 * move, snapshot and the current match's record, and skips a row it cannot read while noting why.
 * storeRemoveRoom deletes a room's rows of all three tables in one transaction.
 */
#include "server/room_store.h"

#include <sqlite3.h>

#include <sstream>

// Written into each new match row beside its start.
const char rulesVersion[] = "vantrel-rules " VANTREL_VERSION;

// The connection and the statements storeOpen prepares once; storeClose finalizes them.
struct RoomStore {
    sqlite3* db = nullptr;
    sqlite3_stmt* saveRoom = nullptr;
    sqlite3_stmt* saveMatch = nullptr;
    sqlite3_stmt* saveMove = nullptr;
};

// IF NOT EXISTS lets every start run this on an existing file; the primary keys let INSERT OR
// REPLACE overwrite a row saved again instead of adding one.
static const char schema[] =
    "CREATE TABLE IF NOT EXISTS rooms ("
    " code TEXT PRIMARY KEY, computer TEXT NOT NULL, phase INTEGER NOT NULL,"
    " match INTEGER NOT NULL, turn INTEGER NOT NULL, seats TEXT NOT NULL,"
    " snapshot TEXT NOT NULL, last TEXT NOT NULL, first INTEGER NOT NULL, saved INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS matches ("
    " room TEXT NOT NULL, match INTEGER NOT NULL, rules TEXT NOT NULL, start TEXT NOT NULL,"
    " first INTEGER NOT NULL, PRIMARY KEY (room, match));"
    "CREATE TABLE IF NOT EXISTS moves ("
    " room TEXT NOT NULL, match INTEGER NOT NULL, turn INTEGER NOT NULL, entry TEXT NOT NULL,"
    " PRIMARY KEY (room, match, turn));";

// Always returns 0, so callers can `return fail(...)` or `ok = fail(...)`; the text is the
// connection's latest error.
static int fail(RoomStore* store, std::string& why, const char* what)
{
    why = std::string(what) + ": " + sqlite3_errmsg(store->db);
    return 0;
}

static int exec(RoomStore* store, const char* sql, std::string& why)
{
    char* message = nullptr;
    if (sqlite3_exec(store->db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The first 40 characters of the statement lead the message, enough to tell which
        // statement failed.
        why = std::string(sql).substr(0, 40) + ": " + (message ? message : "failed");
        sqlite3_free(message);
        return 0;
    }
    return 1;
}

RoomStore* storeOpen(const std::string& path, int fullSync, std::string& why)
{
    RoomStore* store = new RoomStore;
    // NOMUTEX: SQLite puts no lock around this connection, so it must be used by one thread at a
    // time.
    if (sqlite3_open_v2(path.c_str(), &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle holding the error; with no handle, memory ran
        // out. storeClose takes either.
        why = "cannot open " + path + ": " + (store->db ? sqlite3_errmsg(store->db) : "out of memory");
        storeClose(store);
        return nullptr;
    }
    // A statement waits up to 5 s for another connection's lock before it reports busy.
    sqlite3_busy_timeout(store->db, 5000);
    std::string pragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=";
    // FULL syncs at every commit; NORMAL in WAL mode may lose the latest commits on power loss but
    // keeps the file whole.
    pragmas += fullSync ? "FULL;" : "NORMAL;";
    if (!exec(store, pragmas.c_str(), why) || !exec(store, schema, why)) {
        why = path + ": " + why;
        storeClose(store);
        return nullptr;
    }
    const char* room = "INSERT OR REPLACE INTO rooms (code, computer, phase, match, turn, seats, snapshot, last, first, saved)"
                       " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
    const char* matchRow = "INSERT OR REPLACE INTO matches (room, match, rules, start, first) VALUES (?1, ?2, ?3, ?4, ?5)";
    const char* move = "INSERT OR REPLACE INTO moves (room, match, turn, entry) VALUES (?1, ?2, ?3, ?4)";
    if (sqlite3_prepare_v2(store->db, room, -1, &store->saveRoom, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->db, matchRow, -1, &store->saveMatch, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->db, move, -1, &store->saveMove, nullptr) != SQLITE_OK) {
        fail(store, why, path.c_str());
        storeClose(store);
        return nullptr;
    }
    return store;
}

// Takes null, and a store half made by storeOpen: finalizing or closing a null handle does
// nothing.
void storeClose(RoomStore* store)
{
    if (!store)
        return;
    sqlite3_finalize(store->saveRoom);
    sqlite3_finalize(store->saveMatch);
    sqlite3_finalize(store->saveMove);
    sqlite3_close(store->db);
    delete store;
}

// Seats as "hash open" three times; "-" for no hash.
static std::string seatsText(const Room& room)
{
    // Three seats give "- 1 - 1 H 0", where H is a 64-character hash.
    std::string text;
    for (const RoomSeat& seat : room.seats) {
        if (!text.empty())
            text += ' ';
        text += seat.tokenHash.empty() ? "-" : seat.tokenHash;
        text += seat.open ? " 1" : " 0";
    }
    return text;
}

static int seatsFromText(const std::string& text, Room& room)
{
    std::istringstream in(text);
    for (RoomSeat& seat : room.seats) {
        std::string hash;
        int open;
        // One hash-and-open pair per seat: the hash is "-" or 64 characters and open is 0 or 1.
        // Seats are filled as they are read, and the connection and away time keep their defaults.
        if (!(in >> hash >> open) || (open != 0 && open != 1) || (hash != "-" && hash.size() != 64))
            return 0;
        seat.tokenHash = hash == "-" ? "" : hash;
        seat.open = open;
    }
    std::string more;
    // Any word after the last seat fails the row.
    return !(in >> more);
}

static std::string lastText(const LastMove& last)
{
    // "-" until a seat has moved; the mark is written as 0, since LastMove keeps none.
    if (last.seat < 0)
        return "-";
    RecordEntry e = { last.seat, last.pass, last.card, last.value, last.from, last.to, 0 };
    return recordEntryText(e);
}

static int lastFromText(const std::string& text, LastMove& last)
{
    // Reset first, so "-" gives the default LastMove.
    last = LastMove();
    if (text == "-")
        return 1;
    RecordEntry e;
    if (!recordEntryFromText(text, e))
        return 0;
    last.seat = e.seat;
    last.pass = e.pass;
    last.card = e.card;
    last.value = e.value;
    last.from = e.from;
    last.to = e.to;
    return 1;
}

static void bindText(sqlite3_stmt* s, int n, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text during the bind, so a temporary such as
    // seatsText(room) may be gone before the step.
    sqlite3_bind_text(s, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

static int step(RoomStore* store, sqlite3_stmt* s, std::string& why)
{
    // The statement is reset and its bindings cleared whatever the result, ready for its next use;
    // anything but SQLITE_DONE is a failure.
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE ? 1 : fail(store, why, "saving a room");
}

int storeSaveRoom(RoomStore* store, const Room& room, int newMatch, size_t fromEntry, int now, long long wallSeconds, std::string& why)
{
    // IMMEDIATE takes the write lock at once, so a busy file fails here, after the busy timeout,
    // and not halfway through the writes.
    if (!exec(store, "BEGIN IMMEDIATE", why))
        return 0;
    sqlite3_stmt* s = store->saveRoom;
    bindText(s, 1, room.code);
    bindText(s, 2, room.computer);
    sqlite3_bind_int(s, 3, room.phase);
    sqlite3_bind_int(s, 4, room.matchNumber);
    sqlite3_bind_int(s, 5, room.turn);
    bindText(s, 6, seatsText(room));
    // Before the first match there is no match to keep.
    bindText(s, 7, room.phase == RoomLobby ? "-" : snapshotToText(room.snapshot, now));
    bindText(s, 8, lastText(room.last));
    sqlite3_bind_int(s, 9, room.firstSeat);
    // Read back on load as the room's idle time.
    sqlite3_bind_int64(s, 10, wallSeconds);
    int ok = step(store, s, why);
    if (ok && newMatch) {
        s = store->saveMatch;
        bindText(s, 1, room.code);
        sqlite3_bind_int(s, 2, room.matchNumber);
        bindText(s, 3, rulesVersion);
        bindText(s, 4, room.startState);
        sqlite3_bind_int(s, 5, room.firstSeat);
        ok = step(store, s, why);
    }
    // Entries from fromEntry on: with fromEntry 5 and a record of 7, turns 5 and 6 are written.
    for (size_t k = fromEntry; ok && k < room.record.size(); k++) {
        s = store->saveMove;
        bindText(s, 1, room.code);
        sqlite3_bind_int(s, 2, room.matchNumber);
        // The entry's index is its turn, which loadMatch checks on reading back.
        sqlite3_bind_int(s, 3, static_cast<int>(k));
        bindText(s, 4, recordEntryText(room.record[k]));
        ok = step(store, s, why);
    }
    std::string ignored;
    // Any failed write or commit rolls the whole save back; ROLLBACK's own error goes to
    // `ignored`, so `why` keeps the first failure.
    if (!ok || !exec(store, "COMMIT", why)) {
        exec(store, "ROLLBACK", ignored);
        return 0;
    }
    return 1;
}

int storeRemoveRoom(RoomStore* store, const std::string& code, std::string& why)
{
    sqlite3_stmt* s;
    const char* sql[] = { "DELETE FROM moves WHERE room = ?1", "DELETE FROM matches WHERE room = ?1", "DELETE FROM rooms WHERE code = ?1" };
    if (!exec(store, "BEGIN IMMEDIATE", why))
        return 0;
    int ok = 1;
    for (const char* q : sql) {
        // These statements are prepared and finalized on every call, unlike the save statements.
        if (sqlite3_prepare_v2(store->db, q, -1, &s, nullptr) != SQLITE_OK) {
            ok = fail(store, why, "removing a room");
            break;
        }
        bindText(s, 1, code);
        ok = sqlite3_step(s) == SQLITE_DONE ? 1 : fail(store, why, "removing a room");
        sqlite3_finalize(s);
        if (!ok)
            break;
    }
    std::string ignored;
    if (!ok || !exec(store, "COMMIT", why)) {
        exec(store, "ROLLBACK", ignored);
        return 0;
    }
    return 1;
}

static std::string column(sqlite3_stmt* s, int n)
{
    const unsigned char* text = sqlite3_column_text(s, n);
    // A NULL column reads as "".
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The current match's start and record.
static int loadMatch(RoomStore* store, Room& room, std::string& why)
{
    sqlite3_stmt* s;
    if (sqlite3_prepare_v2(store->db, "SELECT start FROM matches WHERE room = ?1 AND match = ?2", -1, &s, nullptr) != SQLITE_OK)
        return fail(store, why, "reading a match");
    bindText(s, 1, room.code);
    sqlite3_bind_int(s, 2, room.matchNumber);
    // With no match row, startState is left as it was.
    if (sqlite3_step(s) == SQLITE_ROW)
        room.startState = column(s, 0);
    sqlite3_finalize(s);

    if (sqlite3_prepare_v2(store->db, "SELECT turn, entry FROM moves WHERE room = ?1 AND match = ?2 ORDER BY turn", -1, &s, nullptr) != SQLITE_OK)
        return fail(store, why, "reading moves");
    bindText(s, 1, room.code);
    sqlite3_bind_int(s, 2, room.matchNumber);
    int ok = 1;
    room.record.clear();
    while (ok && sqlite3_step(s) == SQLITE_ROW) {
        RecordEntry e;
        // Turns must run 0, 1, 2 with no gap: rows for turns 0, 1 and 3 fail at the third, as does
        // an entry that does not parse.
        if (sqlite3_column_int(s, 0) != static_cast<int>(room.record.size()) || !recordEntryFromText(column(s, 1), e)) {
            why = room.code + ": a damaged move record";
            ok = 0;
        } else {
            room.record.push_back(e);
        }
    }
    sqlite3_finalize(s);
    return ok;
}

int storeLoadRooms(RoomStore* store, int now, long long wallSeconds, std::vector<KeptRoom>& out, std::string& why)
{
    sqlite3_stmt* s;
    if (sqlite3_prepare_v2(store->db, "SELECT code, computer, phase, match, turn, seats, snapshot, last, first, saved FROM rooms", -1, &s, nullptr) != SQLITE_OK)
        return fail(store, why, "reading rooms");
    out.clear();
    while (sqlite3_step(s) == SQLITE_ROW) {
        KeptRoom kept;
        Room& room = kept.room;
        room.code = column(s, 0);
        room.computer = column(s, 1);
        const int phase = sqlite3_column_int(s, 2);
        room.matchNumber = sqlite3_column_int(s, 3);
        room.turn = sqlite3_column_int(s, 4);
        room.firstSeat = sqlite3_column_int(s, 8);
        // Seconds since the row was saved, by the wall clock the caller passes.
        kept.idleSeconds = wallSeconds - sqlite3_column_int64(s, 9);
        std::string reason;
        // The phase is range-checked before the cast below; seats and the last move are parsed in
        // order, stopping at the first failure.
        int ok = phase >= RoomLobby && phase <= RoomOver && seatsFromText(column(s, 5), room) &&
                 lastFromText(column(s, 7), room.last);
        room.phase = static_cast<RoomPhase>(phase);
        // A lobby room has no snapshot or match to read.
        if (ok && room.phase != RoomLobby && !snapshotFromText(column(s, 6), now, room.snapshot, reason))
            ok = 0;
        if (ok && room.phase != RoomLobby && !loadMatch(store, room, reason))
            ok = 0;
        if (!ok) {
            // A bad row is skipped and its reason appended to `why` after "; ", while the load
            // still returns 1; only a failed query returns 0.
            why += (why.empty() ? "" : "; ") + room.code + ": " + (reason.empty() ? "a damaged room record" : reason);
            continue;
        }
        out.push_back(kept);
    }
    sqlite3_finalize(s);
    return 1;
}
