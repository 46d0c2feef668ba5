#pragma once

// Where the game keeps its settings between runs: the whole text of the
// one settings file (util/settings.h reads and writes its lines). The
// build picks settings_store_desktop.cpp or settings_store_web.cpp.
//
//   Linux      $XDG_CONFIG_HOME/vantrel/settings, or, with that unset or
//              not an absolute path, ~/.config/vantrel/settings
//   Windows    %APPDATA%\Vantrel\settings
//   a page     the browser's local storage for the page's site, under
//              "vantrel.settings"
//
// A desktop writes the file whole into a new file beside it and then
// renames that over the old one, so a crash or a full disk leaves the old
// settings or the new ones, never half of either. The folders are made as
// needed.

// Reads at most `size` bytes of what is kept into text; returns how many,
// or -1 when nothing is kept yet or it cannot be read.
int readSettingsText(char* text, int size);

// Keeps `length` bytes of text in place of what was kept. 1 when done; 0
// with one line on standard error naming the file and the reason.
int writeSettingsText(const char* text, int length);

// The file's path as the messages name it (UTF-8); empty when there is no
// folder for it (no HOME, no APPDATA). A page's storage has no path: the
// storage's key.
const char* settingsLocation();
