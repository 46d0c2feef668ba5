// The settings record: the file's lines read and written again, the
// values read back, and the store it is kept in.
#include "util/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A store in memory instead of the player's file.
std::string stored;
int storeHolds = 0;
int storeRefuses = 0;
int readStored(std::string& text)
{
    text = storeHolds ? stored : std::string();
    return storeHolds;
}
int writeStored(const std::string& text)
{
    if (storeRefuses)
        return 0;
    stored = text;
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
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        { "", "" },
        { "sound=0\n", "sound=0\n" },
        { "sound=0", "sound=0\n" },                            // no line end at the end
        { "sound=0\r\nserver=a.example:7\r\n", "sound=0\nserver=a.example:7\n" }, // Windows line ends
        { "name=two = signs\n", "name=two = signs\n" },        // the first = splits
        { "key=\n", "key=\n" },                                // an empty value
        { "sound=1\nsound=0\n", "sound=0\n" },                 // the later value wins
        { "a=1\nb=2\na=3\n", "a=3\nb=2\n" },                   // where the first stood
        { "# a note\n\nno equals\n=7\nSound=1\nsp ace=1\nok=1\n", "ok=1\n" }, // bad lines go
        { "x.y_z-9=v\n", "x.y_z-9=v\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatSettings(parseSettings(c.text)), c.written) << "from \"" << c.text << "\"";
}

TEST_F(SettingsTest, NumbersAreReadStrictlyWithinTheirRange)
{
    const struct {
        const char* value;
        int read;
    } cases[] = {
        { "0", 0 }, { "1", 1 }, { "-3", -3 }, { "7", 7 },       // 7 is in -5..10
        { "11", 99 }, { "-6", 99 },                             // out of range
        { "", 99 }, { " 1", 99 }, { "+1", 99 }, { "1 ", 99 }, { "1x", 99 }, { "0x1", 99 }, { "-", 99 },
        { "99999999999", 99 }, { "on", 99 },
    };
    for (const auto& c : cases) {
        settings = parseSettings(std::string("n=") + c.value + "\n");
        EXPECT_EQ(settingInt("n", 99, -5, 10), c.read) << "value \"" << c.value << "\"";
    }
    EXPECT_EQ(settingInt("missing", 42, 0, 1), 42);
}

TEST_F(SettingsTest, SettingAValueKeepsEveryOtherLineInItsPlace)
{
    settings = parseSettings("later.version=x\nsound=1\nserver=host:1\n");
    setSettingInt("sound", 0);
    EXPECT_EQ(setSettingText("new", "v a l"), 1);
    EXPECT_EQ(formatSettings(settings), "later.version=x\nsound=0\nserver=host:1\nnew=v a l\n");
    EXPECT_EQ(settingText("server", "none"), "host:1");
    EXPECT_EQ(settingText("absent", "none"), "none");

    // A value must stay on its line and a key must be one that reads back.
    for (const char* value : { "a\nb", "a\r" })
        EXPECT_EQ(setSettingText("new", value), 0);
    for (const char* key : { "", "Up", "a=b", "a b" })
        EXPECT_EQ(setSettingText(key, "1"), 0) << "key \"" << key << "\"";
    EXPECT_EQ(formatSettings(settings), "later.version=x\nsound=0\nserver=host:1\nnew=v a l\n");
}

TEST_F(SettingsTest, TheStoreKeepsTheWholeFileAndNothingWithoutOne)
{
    // Unbound, as in every other test: nothing is read, nothing kept.
    setSettingInt("sound", 0);
    EXPECT_EQ(saveSettings(), 1);
    loadSettings();
    EXPECT_TRUE(settings.lines.empty());

    bindSettingsStore(readStored, writeStored);
    loadSettings(); // nothing kept yet
    EXPECT_TRUE(settings.lines.empty());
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
