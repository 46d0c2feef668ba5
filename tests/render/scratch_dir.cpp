#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>

ScratchDir::ScratchDir()
{
    char pattern[] = "/tmp/vantrel-render-XXXXXX";
    char* made = mkdtemp(pattern);
    path = made ? made : "";
}

ScratchDir::~ScratchDir()
{
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}
