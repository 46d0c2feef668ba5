/*
 * Saves and restores a whole simulator run as text. simRunRecord writes one head line of run
 * counters, ledger and tally, followed by the live match's snapshot text. readSimRunRecord parses
 * that back and validates all of it before it restores the snapshot, simLedger and the run.
 * writeSimFile and readSimFile move such text to and from disk.
 */
#include "sim_keep.h"

#include "game/match_snapshot.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

// The head line's first word, which readSimRunRecord compares exactly.
static const char runWord[] = "vantrel-sim-run";

std::string simRunRecord(const SimRun& run, int now)
{
    char line[512];
    const SimTally& t = run.tally;
    const SimLedger& l = simLedger;
    std::snprintf(line, sizeof line,
                  "%s %d %" PRIu32 " %" PRIu32 " %" PRIu32 " %d %d %d %d %d %d %" PRIu64 " %" PRIu64 " %" PRIu64
                  " %" PRIu64 " %" PRIu64 " %" PRIu64 "\n",
                  runWord, SIM_RUN_FORMAT, run.menuFrames, run.matches, run.match, l.moves[0], l.moves[1], l.moves[2],
                  l.pips[0], l.pips[1], l.pips[2], t.matches, t.moves, t.wins[0], t.wins[1], t.wins[2], t.unfinished);
    MatchSnapshot snapshot;
    takeSnapshot(snapshot);
    // The head line already ends in a newline, so the record is head, snapshot text and a final
    // newline: exactly two lines.
    return line + snapshotToText(snapshot, now) + '\n';
}

int readSimRunRecord(const std::string& text, int now, SimRun& run, std::string& why)
{
    const std::size_t lineEnd = text.find('\n');
    // Accepts only text with one newline ending the head and one more as its last character. A
    // record that lost its snapshot line, ending right after the head's newline, is refused, as is
    // one missing its final newline.
    if (lineEnd == std::string::npos || text.back() != '\n' || text.find('\n', lineEnd + 1) != text.size() - 1) {
        why = "not two whole lines";
        return 0;
    }
    const std::string head = text.substr(0, lineEnd);
    SimRun r = {};
    SimLedger l = {};
    int format = 0;
    int used = 0;
    // One byte longer than runWord, so %16s can read one character past it. A word made of runWord
    // plus a letter then fails the comparison instead of matching on its first 15 characters.
    char word[sizeof runWord + 1] = {};
    int got = std::sscanf(head.c_str(),
                          "%16s %d %" SCNu32 " %" SCNu32 " %" SCNu32 " %d %d %d %d %d %d %" SCNu64 " %" SCNu64
                          " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 "%n",
                          word, &format, &r.menuFrames, &r.matches, &r.match, &l.moves[0], &l.moves[1], &l.moves[2],
                          &l.pips[0], &l.pips[1], &l.pips[2], &r.tally.matches, &r.tally.moves, &r.tally.wins[0],
                          &r.tally.wins[1], &r.tally.wins[2], &r.tally.unfinished, &used);
    // Fewer than two conversions means there is no word or no format number. The reasons are
    // tested in this order so that a foreign file and another format are told apart from a damaged
    // line.
    if (got < 2 || std::strcmp(word, runWord) != 0) {
        why = "not a vantrel-sim run record";
        return 0;
    }
    if (format != SIM_RUN_FORMAT) {
        why = "a run record of another format";
        return 0;
    }
    // All 17 conversions must succeed (%n is not counted), and %n must reach the end of the line
    // so nothing trails it. The match in progress must also be one of the run's: match 3 of 3
    // matches is refused.
    if (got != 17 || static_cast<std::size_t>(used) != head.size() || r.match >= r.matches) {
        why = "the run's line is damaged";
        return 0;
    }
    MatchSnapshot snapshot;
    // Skips the head and its newline and drops the final newline. For a 50-byte text with lineEnd
    // 20, the snapshot is the 28 bytes starting at 21.
    if (!snapshotFromText(text.substr(lineEnd + 1, text.size() - lineEnd - 2), now, snapshot, why))
        return 0;
    // Nothing live changes until the snapshot has parsed, so every failure above leaves the match,
    // simLedger and run as they were.
    restoreSnapshot(snapshot);
    simLedger = l;
    run = r;
    return 1;
}

int writeSimFile(const std::string& path, const std::string& text, std::string& why)
{
    // The old file is replaced only by the rename, after the whole text has been written and
    // closed. On any failure the .new file is removed.
    const std::string fresh = path + ".new";
    std::FILE* file = std::fopen(fresh.c_str(), "wb");
    if (file == nullptr) {
        why = std::strerror(errno);
        return 0;
    }
    int ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose is evaluated before ok, so the file is closed even after a short write, and a failed
    // close also fails the save.
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(fresh.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        std::remove(fresh.c_str());
        return 0;
    }
    return 1;
}

int readSimFile(const std::string& path, std::string& text, std::string& why)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        why = std::strerror(errno);
        return 0;
    }
    text.clear();
    char chunk[4096];
    std::size_t got;
    // Stops once the text holds 1048576 bytes or more. The chunk read at that moment is dropped,
    // and a longer file comes back cut short with no error.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < (1u << 20))
        text.append(chunk, got);
    // Only a read error fails: reaching the end of the file or the size limit returns 1.
    const int ok = !std::ferror(file);
    std::fclose(file);
    if (!ok)
        why = "it cannot be read";
    return ok;
}
