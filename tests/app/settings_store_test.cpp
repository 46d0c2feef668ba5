// Where a desktop keeps the settings file, and how it writes it: whole,
// into a new file renamed over the old one.
#include "platform/settings_store.h"
#include "util/settings.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Sets or unsets XDG_CONFIG_HOME and HOME for one test, as they were after.
class Environment {
public:
    Environment() { save("XDG_CONFIG_HOME", xdg); save("HOME", home); }
    ~Environment() { restore("XDG_CONFIG_HOME", xdg); restore("HOME", home); }
    static void set(const char* name, const char* value)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    struct Saved {
        bool was;
        std::string value;
    } xdg, home;
    static void save(const char* name, Saved& s)
    {
        const char* v = getenv(name);
        s.was = v != nullptr;
        s.value = v ? v : "";
    }
    static void restore(const char* name, const Saved& s) { set(name, s.was ? s.value.c_str() : nullptr); }
};

std::string textOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What readSettingsText gives: the text, or "(nothing)" for -1.
std::string readBack()
{
    char text[SETTINGS_TEXT_SIZE];
    int length = readSettingsText(text, sizeof text);
    return length < 0 ? std::string("(nothing)") : std::string(text, length);
}

bool writeText(const std::string& text)
{
    return writeSettingsText(text.data(), static_cast<int>(text.size())) == 1;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

TEST(SettingsStore, TheFileLivesInTheUsersConfigurationFolder)
{
    Environment keep;
    const struct {
        const char* xdg;
        const char* home;
        const char* path;
    } cases[] = {
        { "/x/config", "/home/p", "/x/config/vantrel/settings" },
        { nullptr, "/home/p", "/home/p/.config/vantrel/settings" },
        { "", "/home/p", "/home/p/.config/vantrel/settings" },
        { "relative/config", "/home/p", "/home/p/.config/vantrel/settings" }, // not to be used
        { "/x/config", nullptr, "/x/config/vantrel/settings" },
        { nullptr, nullptr, "" },
        { nullptr, "", "" },
    };
    for (const auto& c : cases) {
        Environment::set("XDG_CONFIG_HOME", c.xdg);
        Environment::set("HOME", c.home);
        EXPECT_STREQ(settingsLocation(), c.path) << "XDG_CONFIG_HOME " << (c.xdg ? c.xdg : "unset") << ", HOME "
                                              << (c.home ? c.home : "unset");
    }

    // With nowhere to keep it, nothing is read and writing says why.
    EXPECT_EQ(readBack(), "(nothing)");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeText("sound=0\n"));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("neither XDG_CONFIG_HOME nor HOME is set"), std::string::npos) << said;
}

TEST(SettingsStore, WritingMakesTheFoldersAndReplacesTheFileWhole)
{
    Environment keep;
    ScratchDir scratch;
    const std::string config = scratch.path + "/not/yet";
    Environment::set("XDG_CONFIG_HOME", config.c_str());
    const std::string folder = config + "/vantrel";
    const std::string file = folder + "/settings";

    EXPECT_EQ(readBack(), "(nothing)"); // nothing kept yet
    ASSERT_TRUE(writeText("sound=0\n"));
    EXPECT_EQ(textOf(file), "sound=0\n");
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(readBack(), "sound=0\n");

    // Written again, the old file is not changed in place: a new one takes
    // its name, and a reader of the old one still reads it whole.
    std::ifstream old(file, std::ios::binary);
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    ino_t oldFile = info.st_ino;
    ASSERT_TRUE(writeText("sound=1\nserver=h:1\n"));
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_NE(info.st_ino, oldFile);
    std::stringstream oldText;
    oldText << old.rdbuf();
    EXPECT_EQ(oldText.str(), "sound=0\n");
    EXPECT_EQ(textOf(file), "sound=1\nserver=h:1\n");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{ "settings" }) << "a new file was left beside it";
}

TEST(SettingsStore, AFailedWriteLeavesTheOldFileAndNoOtherOneLineSaysWhy)
{
    Environment keep;
    ScratchDir scratch;
    Environment::set("XDG_CONFIG_HOME", scratch.path.c_str());
    const std::string folder = scratch.path + "/vantrel";

    // The name of the file taken by a folder: the rename cannot replace it.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/settings").c_str(), 0700), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeText("sound=0\n"));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("The settings cannot be kept in " + folder + "/settings: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{ "settings" }) << "the new file was left behind";

    // The game's folder taken by a file: no file can go in it.
    ASSERT_EQ(rmdir((folder + "/settings").c_str()), 0);
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    std::ofstream(folder) << "not a folder";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeText("sound=0\n"));
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(textOf(folder), "not a folder");
}

TEST(SettingsStore, ReadingNeverWaitsAndTakesWhatFits)
{
    Environment keep;
    ScratchDir scratch;
    Environment::set("XDG_CONFIG_HOME", scratch.path.c_str());
    const std::string folder = scratch.path + "/vantrel";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);

    // A FIFO that nobody writes to: an open that waited would never end.
    ASSERT_EQ(mkfifo((folder + "/settings").c_str(), 0600), 0);
    EXPECT_EQ(readBack(), "(nothing)");
    ASSERT_EQ(unlink((folder + "/settings").c_str()), 0);

    std::ofstream(folder + "/settings") << std::string(100000, 'a');
    char text[100];
    EXPECT_EQ(readSettingsText(text, sizeof text), 100);
}

} // namespace
