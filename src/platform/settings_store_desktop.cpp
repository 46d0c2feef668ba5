#include "platform/settings_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum { LONGEST_SETTINGS = 65536 };

// Reads at most LONGEST_SETTINGS bytes of an open file, then closes it.
static int readAll(std::FILE* file, std::string& text)
{
    char chunk[4096];
    std::size_t got;
    while (text.size() < LONGEST_SETTINGS && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    int ok = !std::ferror(file);
    std::fclose(file);
    if (text.size() > LONGEST_SETTINGS)
        text.resize(LONGEST_SETTINGS);
    if (!ok)
        text.clear();
    return ok;
}

static int cannotKeep(const std::string& where, const char* why)
{
    std::fprintf(stderr, "The settings cannot be kept in %s: %s\n", where.c_str(), why);
    return 0;
}

#ifdef _WIN32

#include <windows.h>

// Every path is a wide string: a user name outside the ANSI code page
// still gives a folder the game can open.
static std::wstring settingsFolder()
{
    DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (length <= 1)
        return std::wstring();
    std::wstring folder(length, L'\0');
    length = GetEnvironmentVariableW(L"APPDATA", &folder[0], length);
    folder.resize(length);
    return folder + L"\\Vantrel";
}

static std::string utf8(const std::wstring& wide)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size) - 1);
    return text;
}

std::string settingsLocation()
{
    std::wstring folder = settingsFolder();
    return folder.empty() ? std::string() : utf8(folder + L"\\settings");
}

int readSettingsText(std::string& text)
{
    text.clear();
    std::wstring folder = settingsFolder();
    if (folder.empty())
        return 0;
    std::FILE* file = _wfopen((folder + L"\\settings").c_str(), L"rb");
    return file != nullptr && readAll(file, text);
}

int writeSettingsText(const std::string& text)
{
    std::wstring folder = settingsFolder();
    if (folder.empty())
        return cannotKeep("%APPDATA%\\Vantrel", "APPDATA is not set");
    std::wstring path = folder + L"\\settings";
    std::wstring fresh = path + L".new" + std::to_wstring(GetCurrentProcessId());
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return cannotKeep(utf8(path), "its folder cannot be made");
    std::FILE* file = _wfopen(fresh.c_str(), L"wb");
    if (file == nullptr)
        return cannotKeep(utf8(path), std::strerror(errno));
    int written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || !MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(fresh.c_str());
        return cannotKeep(utf8(path), written ? "the new file cannot replace the old one" : "the disk refused it");
    }
    return 1;
}

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// $XDG_CONFIG_HOME/vantrel, else ~/.config/vantrel; empty with neither.
// A relative XDG_CONFIG_HOME is not to be used, by the standard that
// defines it.
static std::string settingsFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/vantrel";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config/vantrel";
    return std::string();
}

std::string settingsLocation()
{
    std::string folder = settingsFolder();
    return folder.empty() ? folder : folder + "/settings";
}

int readSettingsText(std::string& text)
{
    text.clear();
    std::string path = settingsLocation();
    if (path.empty())
        return 0;
    // Only a regular file, and an open that never waits (a FIFO there
    // would hold the start up for ever).
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat info;
    std::FILE* file = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        close(fd);
        return 0;
    }
    return readAll(file, text);
}

// Makes the folder and any missing folder above it, as XDG asks: readable
// by the user only.
static int makeFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return 0;
        if (slash == std::string::npos)
            return 1;
    }
}

int writeSettingsText(const std::string& text)
{
    std::string folder = settingsFolder();
    if (folder.empty())
        return cannotKeep("~/.config/vantrel/settings", "neither XDG_CONFIG_HOME nor HOME is set");
    std::string path = folder + "/settings";
    if (!makeFolders(folder))
        return cannotKeep(path, std::strerror(errno));
    std::string fresh = folder + "/settings.XXXXXX";
    int fd = mkstemp(&fresh[0]);
    if (fd < 0)
        return cannotKeep(path, std::strerror(errno));
    std::size_t done = 0;
    errno = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
    int failure = 0;
    if (done < text.size())
        failure = errno != 0 ? errno : EIO;
    else if (fsync(fd) != 0)
        failure = errno;
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && rename(fresh.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        unlink(fresh.c_str());
        return cannotKeep(path, std::strerror(failure));
    }
    return 1;
}

#endif
