#include "util/settings.h"

#include <cstdlib>

Settings settings;

static SettingsReader storeRead;
static SettingsWriter storeWrite;

static int isKey(const std::string& key)
{
    if (key.empty())
        return 0;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return 0;
    return 1;
}

static Setting* find(Settings& s, const std::string& key)
{
    for (Setting& line : s.lines)
        if (line.key == key)
            return &line;
    return nullptr;
}

static void put(Settings& s, const std::string& key, const std::string& value)
{
    if (Setting* line = find(s, key))
        line->value = value;
    else
        s.lines.push_back(Setting{ key, value });
}

int settingInt(const char* key, int fallback, int low, int high)
{
    Setting* line = find(settings, key);
    if (line == nullptr || line->value.empty() || line->value.size() > 11)
        return fallback;
    const char* text = line->value.c_str();
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Digits only, with an optional minus: strtol alone would take
    // " 7", "+7" or "7abc".
    if (*end != '\0' || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
        return fallback;
    return value >= low && value <= high ? static_cast<int>(value) : fallback;
}

void setSettingInt(const char* key, int value)
{
    setSettingText(key, std::to_string(value));
}

std::string settingText(const char* key, const char* fallback)
{
    Setting* line = find(settings, key);
    return line != nullptr ? line->value : std::string(fallback);
}

int setSettingText(const char* key, const std::string& value)
{
    if (!isKey(key) || value.find_first_of("\r\n") != std::string::npos)
        return 0;
    put(settings, key, value);
    return 1;
}

Settings parseSettings(const std::string& text)
{
    Settings s;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        if (isKey(key))
            put(s, key, line.substr(equals + 1));
    }
    return s;
}

std::string formatSettings(const Settings& s)
{
    std::string text;
    for (const Setting& line : s.lines)
        text += line.key + "=" + line.value + "\n";
    return text;
}

void bindSettingsStore(SettingsReader read, SettingsWriter write)
{
    storeRead = read;
    storeWrite = write;
}

void loadSettings()
{
    std::string text;
    if (storeRead != nullptr && storeRead(text))
        settings = parseSettings(text);
    else
        settings = Settings{};
}

int saveSettings()
{
    return storeWrite == nullptr || storeWrite(formatSettings(settings));
}
