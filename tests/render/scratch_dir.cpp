/*
 * Gives each test a unique directory made by mkdtemp under /tmp; the constructor throws if that
 * fails, and the destructor deletes the whole tree.
 */
#include "scratch_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <filesystem>

ScratchDir::ScratchDir()
{
    // A writable array, since mkdtemp replaces the XXXXXX in place.
    char pattern[] = "/tmp/vantrel-render-XXXXXX";
    if (mkdtemp(pattern) == nullptr) // every file of the test would go astray
        throw std::runtime_error(std::string("cannot make a scratch directory under /tmp: ") + std::strerror(errno));
    path = pattern;
}

ScratchDir::~ScratchDir()
{
    if (!path.empty()) {
        // The error_code overload keeps the destructor from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}
