#pragma once
#include <string>
#include <vector>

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
//   a-z 0-9 . _ -, a # comment,
//   an empty line
//   the same key twice            the later value, where the first stood
//   key=value\r                   the \r of a Windows line end dropped
//
// Keys this version does not know stay as they were, in their places, when
// the file is written again: a newer version's settings survive a run of
// an older one. A new setting needs no more than a key of its own and the
// calls below where it is read and changed.
//
//   key     value   what
//   sound   1 or 0  the sound on or off (M, or the page's control)

struct Setting {
    std::string key;
    std::string value;
};

struct Settings {
    std::vector<Setting> lines; // in the file's order
};

extern Settings settings;

// The value of `key` as a whole number from low to high; `fallback` when
// the key is missing or its value is anything else.
int settingInt(const char* key, int fallback, int low, int high);
void setSettingInt(const char* key, int value);

// The text of `key`; `fallback` when it is missing.
std::string settingText(const char* key, const char* fallback);
// Sets `key` to `value`; returns 0 and changes nothing when the key is not
// a valid one or the value holds a line break.
int setSettingText(const char* key, const std::string& value);

// The lines of a settings file and the file of some lines, as above.
Settings parseSettings(const std::string& text);
std::string formatSettings(const Settings& s);

// Where the settings are kept. The game binds the platform's file (or the
// page's storage) at start; unbound, as in the tests, nothing is read and
// nothing is kept.
typedef int (*SettingsReader)(std::string& text);
typedef int (*SettingsWriter)(const std::string& text);
void bindSettingsStore(SettingsReader read, SettingsWriter write);

// `settings` from the store: empty when nothing is kept yet.
void loadSettings();
// `settings` whole into the store. 1 when kept (or nothing is bound); 0 when
// the store refused (it has said why on standard error).
int saveSettings();
