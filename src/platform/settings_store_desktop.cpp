/*
 * Keeps the settings text in one file per user, finding the folder from APPDATA on Windows and
 * from XDG_CONFIG_HOME or HOME elsewhere. settingsFolder gives the folder, and settingsLocation
 * adds the file name in a static buffer that each call rewrites; readSettingsText and
 * writeSettingsText both go through these two. Reading hands the open file to readAll, which
 * closes it. Writing puts the whole text in a fresh file in the same folder, forces it out, then
 * renames it over the old file; when a step fails it removes the fresh file and reports through
 * cannotKeep.
 */
#include "platform/settings_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reads at most `size` bytes of an open file, then closes it; -1 when the
// read fails.
static int readAll(std::FILE* file, char* text, int size)
{
    // The text is not terminated, so the returned count is its only measure, and a file longer
    // than size is cut at size bytes without any error.
    std::size_t got = std::fread(text, 1, static_cast<std::size_t>(size), file);
    // The error flag is read before fclose because the FILE cannot be asked once it is closed.
    int failed = std::ferror(file);
    std::fclose(file);
    return failed ? -1 : static_cast<int>(got);
}

// Returns 0 so that each caller can report and fail in a single return statement.
static int cannotKeep(const char* where, const char* why)
{
    std::fprintf(stderr, "The settings cannot be kept in %s: %s\n", where, why);
    return 0;
}

#ifdef _WIN32

#include <windows.h>

#include <string>

// Every path is a wide string: a user name outside the ANSI code page
// still gives a folder the game can open.
static std::wstring settingsFolder()
{
    DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    // With a null buffer the call returns the size needed, terminator included, so 0 (unset) and 1
    // (set but empty) both mean there is no folder.
    if (length <= 1)
        return std::wstring();
    std::wstring folder(length, L'\0');
    length = GetEnvironmentVariableW(L"APPDATA", &folder[0], length);
    // The second call returns the length without the terminator, so the resize drops the trailing
    // zero before the suffix is appended.
    folder.resize(length);
    return folder + L"\\Vantrel";
}

const char* settingsLocation()
{
    static char path[4 * MAX_PATH];
    std::wstring folder = settingsFolder();
    path[0] = '\0';
    if (!folder.empty())
        WideCharToMultiByte(CP_UTF8, 0, (folder + L"\\settings").c_str(), -1, path, sizeof path, nullptr, nullptr);
    return path;
}

int readSettingsText(char* text, int size)
{
    std::wstring folder = settingsFolder();
    if (folder.empty())
        return -1;
    std::FILE* file = _wfopen((folder + L"\\settings").c_str(), L"rb");
    return file != nullptr ? readAll(file, text, size) : -1;
}

int writeSettingsText(const char* text, int length)
{
    std::wstring folder = settingsFolder();
    if (folder.empty())
        return cannotKeep("%APPDATA%\\Vantrel", "APPDATA is not set");
    std::wstring path = folder + L"\\settings";
    // The process id keeps two running copies of the game from writing the same fresh file.
    std::wstring fresh = path + L".new" + std::to_wstring(GetCurrentProcessId());
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return cannotKeep(settingsLocation(), "its folder cannot be made");
    std::FILE* file = _wfopen(fresh.c_str(), L"wb");
    if (file == nullptr)
        return cannotKeep(settingsLocation(), std::strerror(errno));
    // Each later step runs even after an earlier one fails, so the file is closed in every case;
    // written stays 1 only when the write, the flush and the close all succeed.
    int written = std::fwrite(text, 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    // MOVEFILE_REPLACE_EXISTING lets the rename overwrite the old settings in one step, and the
    // fresh file is deleted whichever step failed.
    if (!written || !MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(fresh.c_str());
        return cannotKeep(settingsLocation(), written ? "the new file cannot replace the old one" : "the disk refused it");
    }
    return 1;
}

#else

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

// $XDG_CONFIG_HOME/vantrel, else ~/.config/vantrel; 0 with neither (or a
// path too long). A relative XDG_CONFIG_HOME is not to be used, by the
// standard that defines it.
static int settingsFolder(char folder[PATH_MAX])
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    int length;
    if (config != nullptr && config[0] == '/')
        length = std::snprintf(folder, PATH_MAX, "%s/vantrel", config);
    else if (home != nullptr && home[0] != '\0')
        length = std::snprintf(folder, PATH_MAX, "%s/.config/vantrel", home);
    else
        return 0;
    // The 32 bytes held back leave room for the "/settings" that settingsLocation appends with
    // strcat.
    return length > 0 && length < PATH_MAX - 32;
}

const char* settingsLocation()
{
    static char path[PATH_MAX];
    if (!settingsFolder(path))
        path[0] = '\0';
    else
        std::strcat(path, "/settings");
    return path;
}

int readSettingsText(char* text, int size)
{
    const char* path = settingsLocation();
    if (path[0] == '\0')
        return -1;
    // Only a regular file, and an open that never waits (a FIFO there
    // would hold the start up for ever).
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info;
    // fdopen takes over the descriptor, and from there readAll's fclose closes it; after a failed
    // fstat, a file that is not regular, or a failed fdopen, it is closed by hand below.
    std::FILE* file = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        close(fd);
        return -1;
    }
    return readAll(file, text, size);
}

// Makes the folder and any missing folder above it, as XDG asks: readable
// by the user only.
static int makeFolders(char* folder)
{
    // Starts one byte in so that a leading '/' does not make an empty first name. Each slash is
    // cut to a terminator in turn, so "/home/a/.config/vantrel" makes /home, /home/a,
    // /home/a/.config and then the whole path.
    for (char* slash = std::strchr(folder + 1, '/');; slash = std::strchr(slash + 1, '/')) {
        if (slash != nullptr)
            *slash = '\0';
        // A folder that exists already counts as made, so later runs pass straight through; the
        // slash is put back before any return, which leaves the caller's path whole.
        int made = mkdir(folder, 0700) == 0 || errno == EEXIST;
        if (slash != nullptr)
            *slash = '/';
        if (!made)
            return 0;
        if (slash == nullptr)
            return 1;
    }
}

int writeSettingsText(const char* text, int length)
{
    char folder[PATH_MAX];
    if (!settingsFolder(folder))
        return cannotKeep("~/.config/vantrel/settings", "neither XDG_CONFIG_HOME nor HOME is set");
    const char* path = settingsLocation();
    // The errno reported is the one left by the mkdir that failed.
    if (!makeFolders(folder))
        return cannotKeep(path, std::strerror(errno));
    char fresh[PATH_MAX + 20];
    std::snprintf(fresh, sizeof fresh, "%s/settings.XXXXXX", folder);
    // mkstemp puts a unique name in place of the six X's and creates the file there, so the fresh
    // file sits beside the settings and the rename below stays within one folder.
    int fd = mkstemp(fresh);
    if (fd < 0)
        return cannotKeep(path, std::strerror(errno));
    int done = 0;
    // Cleared so that a write returning 0, which sets no errno, is reported as EIO below rather
    // than with a stale code.
    errno = 0;
    while (done < length) {
        ssize_t wrote = write(fd, text + done, static_cast<std::size_t>(length - done));
        // A write interrupted by a signal is tried again, and a short write goes on from where it
        // stopped.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<int>(wrote);
    }
    // failure holds the first errno met. Close still runs after a failure, and the rename is tried
    // only when every earlier step succeeded.
    int failure = 0;
    // fsync puts the bytes on disk before the rename makes them the settings.
    if (done < length)
        failure = errno != 0 ? errno : EIO;
    else if (fsync(fd) != 0)
        failure = errno;
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && rename(fresh, path) != 0)
        failure = errno;
    if (failure != 0) {
        unlink(fresh);
        return cannotKeep(path, std::strerror(failure));
    }
    return 1;
}

#endif
