// The settings record: the file's lines read and written again, the
// values read back, and the store it is kept in.
#include "util/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

Settings parsed(const std::string& text)
{
    Settings s;
    parseSettings(text.data(), static_cast<int>(text.size()), s);
    return s;
}

std::string formatted(const Settings& s)
{
    char text[SETTINGS_TEXT_SIZE];
    int length = formatSettings(s, text);
    return std::string(text, length);
}

// A store in memory instead of the player's file.
std::string stored;
int storeHolds = 0;
int storeRefuses = 0;
int readStored(char* text, int size)
{
    if (!storeHolds)
        return -1;
    int length = std::min(size, static_cast<int>(stored.size()));
    std::memcpy(text, stored.data(), length);
    return length;
}
int writeStored(const char* text, int length)
{
    if (storeRefuses)
        return 0;
    stored.assign(text, length);
    storeHolds = 1;
    return 1;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stored.clear();
        storeHolds = 0;
        storeRefuses = 0;
        bindSettingsStore(nullptr, nullptr);
        settings = Settings{};
    }
    void TearDown() override { bindSettingsStore(nullptr, nullptr); }
};

TEST_F(SettingsTest, AFileIsReadAndWrittenAgainLineByLine)
{
    const std::string longest(SETTING_VALUE_SIZE - 1, 'v');
    const std::string longestKey(SETTING_KEY_SIZE - 1, 'k');
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        { "", "" },
        { "sound=0\n", "sound=0\n" },
        { "sound=0", "sound=0\n" },                                               // no line end at the end
        { "sound=0\r\nserver=a.example:7\r\n", "sound=0\nserver=a.example:7\n" }, // Windows line ends
        { "name=two = signs\n", "name=two = signs\n" },                           // the first = splits
        { "key=\n", "key=\n" },                                                   // an empty value
        { "sound=1\nsound=0\n", "sound=0\n" },                                    // the later value wins
        { "a=1\nb=2\na=3\n", "a=3\nb=2\n" },                                      // where the first stood
        { "# a note\n\nno equals\n=7\nSound=1\nsp ace=1\nok=1\n", "ok=1\n" },     // bad lines go
        { "x.y_z-9=v\n", "x.y_z-9=v\n" },
        { std::string("a=") + '\0' + "b\nc=d\n", "c=d\n" },                       // no ends of strings inside
        { longestKey + "=" + longest + "\n", longestKey + "=" + longest + "\n" },
        { longestKey + "k=1\nv=" + longest + "v\nok=1\n", "ok=1\n" },              // one too long
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatted(parsed(c.text)), c.written) << "from \"" << c.text << "\"";

    // The first SETTINGS_MOST keys; every one at its longest still fits.
    std::string many, kept;
    for (int k = 0; k < SETTINGS_MOST + 3; k++) {
        std::string key = std::to_string(k) + std::string(SETTING_KEY_SIZE - 1 - std::to_string(k).size(), 'k');
        many += key + "=" + longest + "\n";
        if (k < SETTINGS_MOST)
            kept += key + "=" + longest + "\n";
    }
    EXPECT_EQ(formatted(parsed(many)), kept);
}

TEST_F(SettingsTest, NumbersAreReadStrictlyWithinTheirRange)
{
    const struct {
        const char* value;
        int read;
    } cases[] = {
        { "0", 0 }, { "1", 1 }, { "-3", -3 }, { "7", 7 }, // 7 is in -5..10
        { "11", 99 }, { "-6", 99 },                       // out of range
        { "", 99 }, { " 1", 99 }, { "+1", 99 }, { "1 ", 99 }, { "1x", 99 }, { "0x1", 99 }, { "-", 99 },
        { "--1", 99 }, { "99999999999", 99 }, { "on", 99 },
    };
    for (const auto& c : cases) {
        settings = parsed(std::string("n=") + c.value + "\n");
        EXPECT_EQ(settingInt("n", 99, -5, 10), c.read) << "value \"" << c.value << "\"";
    }
    settings = parsed("big=2147483647\nsmall=-2147483648\n");
    EXPECT_EQ(settingInt("big", 0, -2147483647 - 1, 2147483647), 2147483647);
    EXPECT_EQ(settingInt("small", 0, -2147483647 - 1, 2147483647), -2147483647 - 1);
    EXPECT_EQ(settingInt("missing", 42, 0, 1), 42);
}

TEST_F(SettingsTest, SettingAValueKeepsEveryOtherLineInItsPlace)
{
    settings = parsed("later.version=x\nsound=1\nserver=host:1\n");
    setSettingInt("sound", 0);
    EXPECT_EQ(setSettingText("new", "v a l"), 1);
    EXPECT_EQ(formatted(settings), "later.version=x\nsound=0\nserver=host:1\nnew=v a l\n");
    EXPECT_STREQ(settingText("server", "none"), "host:1");
    EXPECT_STREQ(settingText("absent", "none"), "none");

    // A value must stay on its line and a key must be one that reads back.
    const std::string tooLong(SETTING_VALUE_SIZE, 'v');
    for (const char* value : { "a\nb", "a\r", tooLong.c_str() })
        EXPECT_EQ(setSettingText("new", value), 0);
    for (const char* key : { "", "Up", "a=b", "a b", "k234567890123456789012345678901x" })
        EXPECT_EQ(setSettingText(key, "1"), 0) << "key \"" << key << "\"";
    EXPECT_EQ(formatted(settings), "later.version=x\nsound=0\nserver=host:1\nnew=v a l\n");

    // Every line taken: a new key is refused, a known one still changes.
    settings = Settings{};
    for (int k = 0; k < SETTINGS_MOST; k++)
        EXPECT_EQ(setSettingText(("k" + std::to_string(k)).c_str(), "1"), 1);
    EXPECT_EQ(setSettingText("one.more", "1"), 0);
    EXPECT_EQ(setSettingText("k3", "2"), 1);
    EXPECT_STREQ(settingText("k3", ""), "2");
}

TEST_F(SettingsTest, TheStoreKeepsTheWholeFileAndNothingWithoutOne)
{
    // Unbound, as in every other test: nothing is read, nothing kept.
    setSettingInt("sound", 0);
    EXPECT_EQ(saveSettings(), 1);
    loadSettings();
    EXPECT_EQ(settings.count, 0);

    bindSettingsStore(readStored, writeStored);
    loadSettings(); // nothing kept yet
    EXPECT_EQ(settings.count, 0);
    stored = "unknown=kept\nsound=1\n";
    storeHolds = 1;
    loadSettings();
    EXPECT_EQ(settingInt("sound", 1, 0, 1), 1);
    setSettingInt("sound", 0);
    EXPECT_EQ(saveSettings(), 1);
    EXPECT_EQ(stored, "unknown=kept\nsound=0\n");

    storeRefuses = 1;
    setSettingInt("sound", 1);
    EXPECT_EQ(saveSettings(), 0);
    EXPECT_EQ(stored, "unknown=kept\nsound=0\n");
}

} // namespace
