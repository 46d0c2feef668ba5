#include "platform/match_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum { LONGEST_RECORD = 65536 };

#ifdef _WIN32

#include <windows.h>

// Every path is a wide string: a user name outside the ANSI code page
// still gives a folder the game can open.
static std::wstring storeFolder()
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

static std::wstring recordPath() { return storeFolder() + L"\\match"; }

std::string keptMatchLocation()
{
    return storeFolder().empty() ? std::string() : utf8(recordPath());
}

std::string keptMatchAsideLocation()
{
    return storeFolder().empty() ? std::string() : utf8(recordPath() + L".bad");
}

static int makeFolder(const std::wstring& folder)
{
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

int lockKeptMatch()
{
    std::wstring folder = storeFolder();
    if (folder.empty() || !makeFolder(folder))
        return 1;
    // Open with no sharing for the whole run: a second game's open fails
    // with a sharing violation until this process ends, however it ends.
    HANDLE lock = CreateFileW((folder + L"\\match.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE)
        return GetLastError() != ERROR_SHARING_VIOLATION;
    return 1; // the handle stays open until the process ends
}

int readKeptMatch(std::string& record)
{
    record.clear();
    if (storeFolder().empty())
        return 0;
    std::FILE* file = _wfopen(recordPath().c_str(), L"rb");
    if (file == nullptr)
        return 0;
    char chunk[4096];
    std::size_t got;
    while (record.size() <= LONGEST_RECORD && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        record.append(chunk, got);
    int ok = !std::ferror(file);
    std::fclose(file);
    if (!ok)
        record.clear();
    return ok;
}

int writeKeptMatch(const std::string& record, std::string& why)
{
    std::wstring folder = storeFolder();
    if (folder.empty()) {
        why = "APPDATA is not set";
        return 0;
    }
    if (!makeFolder(folder)) {
        why = "its folder cannot be made";
        return 0;
    }
    std::wstring path = recordPath();
    std::wstring fresh = path + L".new" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = "a new file cannot be made in its folder";
        return 0;
    }
    DWORD wrote = 0;
    int written = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &wrote, nullptr) &&
                  wrote == record.size();
    written = FlushFileBuffers(file) && written;
    written = CloseHandle(file) && written;
    if (!written) {
        DeleteFileW(fresh.c_str());
        why = "the disk refused it";
        return 0;
    }
    // Write-through: the rename is on the disk when the call returns.
    if (!MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(fresh.c_str());
        why = "the new file cannot replace the old one";
        return 0;
    }
    return 1;
}

void forgetKeptMatch()
{
    if (!storeFolder().empty())
        DeleteFileW(recordPath().c_str());
}

void setKeptMatchAside()
{
    if (!storeFolder().empty())
        MoveFileExW(recordPath().c_str(), (recordPath() + L".bad").c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

#else

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// $XDG_DATA_HOME/vantrel, else ~/.local/share/vantrel; empty with neither.
// A relative XDG_DATA_HOME is not to be used, by the standard that
// defines it.
static std::string storeFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/vantrel";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.local/share/vantrel";
    return std::string();
}

std::string keptMatchLocation()
{
    std::string folder = storeFolder();
    return folder.empty() ? folder : folder + "/match";
}

std::string keptMatchAsideLocation()
{
    std::string folder = storeFolder();
    return folder.empty() ? folder : folder + "/match.bad";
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

// The lock file this process holds, and its open file: flock belongs to
// the open file, so asking again must not open it a second time.
static std::string lockedPath;

int lockKeptMatch()
{
    std::string folder = storeFolder();
    if (folder.empty() || !makeFolders(folder))
        return 1;
    std::string path = folder + "/match.lock";
    if (path == lockedPath)
        return 1;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int held = errno == EWOULDBLOCK;
        close(fd);
        return !held;
    }
    lockedPath = path;
    return 1; // fd stays open: the lock goes when the process ends
}

int readKeptMatch(std::string& record)
{
    record.clear();
    std::string path = keptMatchLocation();
    if (path.empty())
        return 0;
    // Only a regular file, and an open that never waits (a FIFO there
    // would hold the start-up for ever).
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat info;
    int ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char chunk[4096];
    while (ok && record.size() <= LONGEST_RECORD) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        record.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    if (!ok)
        record.clear();
    return ok;
}

static int writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = ENOSPC;
            return 0;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return 1;
}

int writeKeptMatch(const std::string& record, std::string& why)
{
    std::string folder = storeFolder();
    if (folder.empty()) {
        why = "neither XDG_DATA_HOME nor HOME is set";
        return 0;
    }
    if (!makeFolders(folder)) {
        why = std::strerror(errno);
        return 0;
    }
    std::string fresh = folder + "/match.XXXXXX";
    int fd = mkstemp(&fresh[0]);
    if (fd < 0) {
        why = std::strerror(errno);
        return 0;
    }
    int failure = 0;
    if (!writeAll(fd, record) || fsync(fd) != 0)
        failure = errno != 0 ? errno : EIO;
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && rename(fresh.c_str(), (folder + "/match").c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        unlink(fresh.c_str());
        why = std::strerror(failure);
        return 0;
    }
    // The rename is the folder's to keep: sync it too, or a crash right
    // after could still bring back the old record (or none).
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 1;
}

void forgetKeptMatch()
{
    std::string path = keptMatchLocation();
    if (!path.empty())
        unlink(path.c_str());
}

void setKeptMatchAside()
{
    std::string path = keptMatchLocation();
    if (!path.empty())
        rename(path.c_str(), keptMatchAsideLocation().c_str());
}

#endif
