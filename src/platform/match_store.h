#pragma once
#include <string>

// Where the game keeps its running match between runs (game/kept_match.h
// makes the record), and the lock that lets only one game at a time keep
// it. The build picks match_store_desktop.cpp or match_store_web.cpp.
//
//   Linux      $XDG_DATA_HOME/vantrel/match, or, with that unset or not an
//              absolute path, ~/.local/share/vantrel/match; the lock is
//              match.lock beside it (flock)
//   Windows    %APPDATA%\Vantrel\match; the lock is match.lock beside it,
//              held open for the game's whole run with no sharing
//   a page     the browser's local storage for the page's site, under
//              "vantrel.match"; the lock is the Web Locks API's
//              "vantrel.match", which the page asks for before the game
//              starts
//
// A desktop writes the record whole into a new file beside the old one,
// syncs it to the disk, renames it over the old one and then syncs the
// folder, so that a crash or a flat battery at any moment leaves the old
// record or the new one, never half of either. The folders are made as
// needed.

// Takes the lock for this run. 1: this game keeps the match (also when
// there is no folder to lock in: then nothing can be kept anyway and
// writing says so); 0: another game or tab holds it, and this one must
// write nothing over its record. Asked once, at start-up; the lock goes
// with the process.
int lockKeptMatch();

// The record kept (at most 64 KiB of it). 0, with `record` empty, when
// nothing is kept or it cannot be read.
int readKeptMatch(std::string& record);

// Keeps `record` in place of what was kept. 1 when done; 0 with the reason
// in `why`.
int writeKeptMatch(const std::string& record, std::string& why);

// Removes the record kept, if any.
void forgetKeptMatch();

// Moves a record the game refused out of the way, beside it under the name
// that keptMatchAsideLocation() gives (an older one there goes), so that
// the next start does not trip on it again and it can still be looked at.
void setKeptMatchAside();

// Where the record is kept and where a refused one is set aside, as the
// messages name them (UTF-8): file paths, or a page's storage keys.
std::string keptMatchLocation();
std::string keptMatchAsideLocation();
