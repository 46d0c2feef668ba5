/*
 * Decides when the running match is written to the kept-match store, read back from it or
 * forgotten, under a lock that lets one game keep it. openKeptMatch runs once at start-up: it
 * takes the lock and may resume the stored record. keepMatchAfterPass then runs after every pass
 * and writes a new record whenever matchChangeCount moved during a match. Once the match is left,
 * it forgets the record this run owns. The two share mayKeep, recordIsOurs, keptChange and
 * toldNotKept.
 */
#include "app/match_keeping.h"

#include "game/kept_match.h"
#include "game/match_state.h"
#include "platform/match_store.h"
#include "screens/notice_line.h"
#include "util/clock.h"

#include <cstdio>
#include <string>

const char* const matchOpenElsewhereNotice = "Another window of the game keeps the match: this one keeps none";
const char* const matchNotKeptNotice = "This match cannot be kept if the game closes";

enum { NOT_KEPT_NOTICE_MS = 6000 };

static int mayKeep = 0;       // this game holds the lock
static int recordIsOurs = 0;  // the record on disk is this run's match
static unsigned keptChange;   // matchChangeCount when it was written
static int toldNotKept = 0;

static int inMatch()
{
    return match.phase == PickCard || match.phase == PickDestination;
}

void openKeptMatch(int fresh)
{
    // Taken before anything else, so the menu state at start-up is never written as a change.
    keptChange = matchChangeCount;
    recordIsOurs = 0;
    toldNotKept = 0;
    mayKeep = lockKeptMatch();
    if (!mayKeep) {
        showNotice(matchOpenElsewhereNotice, clockTicks(), 0);
        return;
    }
    std::string record;
    // A fresh start leaves recordIsOurs at 0, so this run forgets the old record only after
    // writing its own over it.
    if (fresh || !readKeptMatch(record))
        return;
    std::string why;
    if (!resumeKeptMatch(record, clockTicks(), why)) {
        setKeptMatchAside();
        std::fprintf(stderr, "The kept match in %s is refused (%s) and set aside as %s\n", keptMatchLocation().c_str(),
                     why.c_str(), keptMatchAsideLocation().c_str());
        return;
    }
    recordIsOurs = 1;
    // Synced again after the resume, so the match just opened is not written back unchanged.
    keptChange = matchChangeCount;
}

void keepMatchAfterPass()
{
    if (!mayKeep)
        return;
    if (!inMatch()) {
        if (recordIsOurs) {
            forgetKeptMatch();
            recordIsOurs = 0;
        }
        return;
    }
    if (keptChange == matchChangeCount)
        return;
    // Updated even when the write fails, so a failing store is tried again only at the next
    // change, not every pass.
    keptChange = matchChangeCount;
    std::string why;
    if (writeKeptMatch(keptMatchRecord(clockTicks()), why)) {
        recordIsOurs = 1;
        return;
    }
    if (!toldNotKept) {
        toldNotKept = 1;
        std::fprintf(stderr, "The match cannot be kept in %s: %s\n", keptMatchLocation().c_str(), why.c_str());
        showNotice(matchNotKeptNotice, clockTicks(), NOT_KEPT_NOTICE_MS);
    }
}
