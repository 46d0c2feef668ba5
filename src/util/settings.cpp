/*
 * Keeps the settings as a fixed table of key and value lines in file order, filled from the bound
 * store's text and written back whole. parseSettings and setSettingText both pass through the same
 * key and value checks and then put. put overwrites a key in place or appends it, and
 * formatSettings writes the lines in table order. Both store functions are optional: with no
 * reader, loading leaves an empty table, and with no writer, saving reports success.
 */
#include "util/settings.h"

#include <cstdio>
#include <cstring>

Settings settings;

static SettingsReader storeRead;
static SettingsWriter storeWrite;

// 1 for a key of 1 to 31 characters a-z 0-9 . _ -
static int isKey(const char* key, int length)
{
    // A key of 32 characters fails, because the key array needs its last byte for the NUL.
    if (length < 1 || length >= SETTING_KEY_SIZE)
        return 0;
    for (int k = 0; k < length; k++) {
        char c = key[k];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return 0;
    }
    return 1;
}

static int isValue(const char* value, int length)
{
    // A value must fit with its NUL in 512 bytes and hold no line break or NUL. formatSettings
    // then writes it as a single line that parses back to the same value.
    return length < SETTING_VALUE_SIZE && std::memchr(value, '\n', length) == nullptr &&
           std::memchr(value, '\r', length) == nullptr && std::memchr(value, '\0', length) == nullptr;
}

static Setting* find(Settings& s, const char* key, int keyLength)
{
    // Compares keyLength characters and then requires the stored key to end there, so "sound" does
    // not match a stored "sounds".
    for (int k = 0; k < s.count; k++)
        if (std::strncmp(s.lines[k].key, key, keyLength) == 0 && s.lines[k].key[keyLength] == '\0')
            return &s.lines[k];
    return nullptr;
}

// Sets a checked key and value; 0 when every line is taken.
static int put(Settings& s, const char* key, int keyLength, const char* value, int valueLength)
{
    // A key already present keeps its line and position, so a duplicate in a parsed file
    // overwrites the earlier value where it stood.
    Setting* line = find(s, key, keyLength);
    if (line == nullptr) {
        if (s.count == SETTINGS_MOST)
            return 0;
        line = &s.lines[s.count++];
        std::memcpy(line->key, key, keyLength);
        line->key[keyLength] = '\0';
    }
    std::memcpy(line->value, value, valueLength);
    line->value[valueLength] = '\0';
    return 1;
}

int settingInt(const char* key, int fallback, int low, int high)
{
    Setting* line = find(settings, key, static_cast<int>(std::strlen(key)));
    if (line == nullptr)
        return fallback;
    // An optional minus and up to ten digits, nothing else.
    const char* digits = line->value[0] == '-' ? line->value + 1 : line->value;
    int count = static_cast<int>(std::strlen(digits));
    // Ten digits at most keeps the value inside long long. For example, "-12" gives digits "12",
    // count 2 and value 12, which is negated to -12 and then checked against low..high.
    if (count == 0 || count > 10)
        return fallback;
    long long value = 0;
    for (int k = 0; k < count; k++) {
        if (digits[k] < '0' || digits[k] > '9')
            return fallback;
        value = value * 10 + (digits[k] - '0');
    }
    if (digits != line->value)
        value = -value;
    return value >= low && value <= high ? static_cast<int>(value) : fallback;
}

void setSettingInt(const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    setSettingText(key, text);
}

const char* settingText(const char* key, const char* fallback)
{
    Setting* line = find(settings, key, static_cast<int>(std::strlen(key)));
    return line != nullptr ? line->value : fallback;
}

int setSettingText(const char* key, const char* value)
{
    int keyLength = static_cast<int>(std::strlen(key));
    int valueLength = static_cast<int>(std::strlen(value));
    if (!isKey(key, keyLength) || !isValue(value, valueLength))
        return 0;
    return put(settings, key, keyLength, value, valueLength);
}

void parseSettings(const char* text, int length, Settings& s)
{
    // Starts from an empty table, so keys absent from the text do not survive.
    s.count = 0;
    int at = 0;
    while (at < length) {
        const char* line = text + at;
        const char* newline = static_cast<const char*>(std::memchr(line, '\n', length - at));
        int lineLength = newline != nullptr ? static_cast<int>(newline - line) : length - at;
        // Also steps over the newline. A last line without one moves at past length and ends the
        // loop.
        at += lineLength + 1;
        if (lineLength > 0 && line[lineLength - 1] == '\r')
            lineLength--;
        const char* equals = static_cast<const char*>(std::memchr(line, '=', lineLength));
        if (equals == nullptr)
            continue;
        int keyLength = static_cast<int>(equals - line);
        const char* value = equals + 1;
        int valueLength = lineLength - keyLength - 1;
        if (isKey(line, keyLength) && isValue(value, valueLength))
            put(s, line, keyLength, value, valueLength);
    }
}

int formatSettings(const Settings& s, char text[SETTINGS_TEXT_SIZE])
{
    int length = 0;
    for (int k = 0; k < s.count; k++)
        length += std::snprintf(text + length, SETTINGS_TEXT_SIZE - length, "%s=%s\n", s.lines[k].key,
                                s.lines[k].value);
    return length;
}

void bindSettingsStore(SettingsReader read, SettingsWriter write)
{
    storeRead = read;
    storeWrite = write;
}

void loadSettings()
{
    static char text[SETTINGS_TEXT_SIZE];
    // A length of 0 or -1, or no reader bound, leaves an empty table.
    int length = storeRead != nullptr ? storeRead(text, SETTINGS_TEXT_SIZE) : -1;
    if (length > 0)
        parseSettings(text, length, settings);
    else
        settings.count = 0;
}

int saveSettings()
{
    static char text[SETTINGS_TEXT_SIZE];
    int length = formatSettings(settings, text);
    return storeWrite == nullptr || storeWrite(text, length);
}
