#pragma once

// What the game remembers between runs: one small text file of lines
// `key=value` (where it lives: platform/settings_store.h). The game reads
// it once at start-up and writes it whole whenever a setting changes.
//
//   line                          read as
//   sound=0                       key "sound", value "0"
//   name=two = signs              key "name", value "two = signs"
//   key=                          key "key", empty value
//   a line without =, an empty    ignored, and gone when the file is
//   key, a key of other than      written again
//   a-z 0-9 . _ -, a key or a
//   value too long, a # comment,
//   an empty line
//   the same key twice            the later value, where the first stood
//   key=value\r                   the \r of a Windows line end dropped
//   more than SETTINGS_MOST keys  the first SETTINGS_MOST
//
// Keys this version does not know stay as they were, in their places, when
// the file is written again: a newer version's settings survive a run of
// an older one. A new setting needs no more than a key of its own and the
// calls below where it is read and changed.
//
//   key                 value        what
//   sound               1 or 0       the sound on or off (M, or the page's control)
//   computer            0 or 1       the computer of the menu's matches: standard
//                                    or strong
//   online.server       ws://...     the last room server (online/online_keep.h)
//   online.room         a room code  the room of the seat this device holds in a
//                                    running online match, empty for none
//   online.room.server  ws://...     that room's server
//   online.seat         0 to 2       that seat
//   online.token        32 hex       that seat's token

enum {
    SETTING_KEY_SIZE = 32,    // keys up to 31 characters
    SETTING_VALUE_SIZE = 512, // values up to 511
    SETTINGS_MOST = 32,
    // The longest file, every line at its longest ("=" and the line end
    // take the places of the two ends of strings), and an end of string.
    SETTINGS_TEXT_SIZE = SETTINGS_MOST * (SETTING_KEY_SIZE + SETTING_VALUE_SIZE) + 1,
};

struct Setting {
    char key[SETTING_KEY_SIZE];
    char value[SETTING_VALUE_SIZE];
};

struct Settings {
    Setting lines[SETTINGS_MOST]; // in the file's order
    int count;
};

extern Settings settings;

// The value of `key` as a whole number from low to high; `fallback` when
// the key is missing or its value is anything else.
int settingInt(const char* key, int fallback, int low, int high);
void setSettingInt(const char* key, int value);

// The text of `key`; `fallback` when it is missing.
const char* settingText(const char* key, const char* fallback);
// Sets `key` to `value`; returns 0 and changes nothing when the key is not
// a valid one, either is too long, the value holds a line break, or every
// line is taken.
int setSettingText(const char* key, const char* value);

// The lines of `length` bytes of a settings file, and the file of some
// lines (returns its length; it always fits in SETTINGS_TEXT_SIZE).
void parseSettings(const char* text, int length, Settings& s);
int formatSettings(const Settings& s, char text[SETTINGS_TEXT_SIZE]);

// Where the settings are kept. The game binds the platform's file (or the
// page's storage) at start; unbound, as in the tests, nothing is read and
// nothing is kept. A reader returns the length it read, or -1 when nothing
// is kept; a writer returns 1 when it kept the text.
typedef int (*SettingsReader)(char* text, int size);
typedef int (*SettingsWriter)(const char* text, int length);
void bindSettingsStore(SettingsReader read, SettingsWriter write);

// `settings` from the store: empty when nothing is kept yet.
void loadSettings();
// `settings` whole into the store. 1 when kept (or nothing is bound); 0 when
// the store refused (it has said why on standard error).
int saveSettings();
