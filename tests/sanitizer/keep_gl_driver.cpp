// Linked into every program of the sanitizer build (VANTREL_SANITIZE), the
// game and the tests alike, and into no other build.
//
// LeakSanitizer looks for leaks when the process ends. By then the window
// has closed and Mesa has unloaded its GL driver (dlclose), so whatever
// the driver still held would be reported without a name. Loaded here a
// second time, never to be unloaded, before any window opens, the driver
// stays until the process ends and its frames can be suppressed by its
// name (tests/sanitizer/leak_suppressions.txt).

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Where Mesa looks for its drivers: the folders of LIBGL_DRIVERS_PATH, else
// dri/ beside the GL library (/usr/lib/x86_64-linux-gnu/dri on Debian,
// where /lib is /usr/lib).
std::vector<std::string> driverFolders(const char* glLibrary)
{
    std::vector<std::string> folders;
    if (const char* path = std::getenv("LIBGL_DRIVERS_PATH")) {
        std::string list = path;
        for (std::string::size_type start = 0; start <= list.size();) {
            std::string::size_type end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        return folders;
    }
    std::string library = glLibrary;
    std::string folder = library.substr(0, library.rfind('/'));
    folders.push_back(folder + "/dri");
    if (folder.compare(0, 5, "/usr/") != 0)
        folders.push_back("/usr" + folder + "/dri");
    return folders;
}

__attribute__((constructor)) void keepGlDriverLoaded()
{
    // Only the programs that draw: they link a GL library.
    void* glx = dlsym(RTLD_DEFAULT, "glXGetProcAddressARB");
    Dl_info info;
    if (glx == nullptr || dladdr(glx, &info) == 0 || info.dli_fname == nullptr || !std::strchr(info.dli_fname, '/'))
        return;
    const char* override = std::getenv("MESA_LOADER_DRIVER_OVERRIDE");
    std::string name = std::string(override ? override : "swrast") + "_dri.so";
    for (const std::string& folder : driverFolders(info.dli_fname))
        if (dlopen((folder + "/" + name).c_str(), RTLD_LAZY | RTLD_NODELETE) != nullptr)
            return;
}

} // namespace

// LeakSanitizer's own settings, read before LSAN_OPTIONS (which may add to
// them or name other suppressions).
extern "C" const char* __lsan_default_options()
{
    return "suppressions=\"" VANTREL_LEAK_SUPPRESSIONS "\"";
}
