#include "game/kept_match.h"

#include "game/match_snapshot.h"

std::string keptMatchRecord(int now)
{
    MatchSnapshot snapshot;
    takeSnapshot(snapshot);
    return snapshotToText(snapshot, now) + '\n';
}

int resumeKeptMatch(const std::string& record, int now, std::string& why)
{
    // One line and its newline; a record without the newline was cut
    // short on its last field, even where what is left still parses.
    if (record.empty() || record.back() != '\n') {
        why = "the record is cut short";
        return 0;
    }
    MatchSnapshot snapshot;
    if (!snapshotFromText(record.substr(0, record.size() - 1), now, snapshot, why))
        return 0;
    if (snapshot.match.phase != PickCard && snapshot.match.phase != PickDestination) {
        why = "the record holds no match in progress";
        return 0;
    }
    restoreSnapshot(snapshot);
    return 1;
}
