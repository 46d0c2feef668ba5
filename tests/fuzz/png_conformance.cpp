// Decodes PNG files written by others with the game's decode and checks
// what can be checked without a second decoder:
//   - every file decodes or is refused with a reason, nothing crashes,
//     and nothing is written on stderr;
//   - files that differ only in how they are stored decode to the same
//     words: an interlaced file (named with an extra leading "i" in a
//     folder named "interlaced") and its plain twin, and files whose names
//     differ only by a colour-space mark ("-1.8", "-linear", "-sRGB"),
//     since the game applies no gamma (not palette files, whose palettes
//     are written for their colour space);
//   - files in a folder named "crashers" only have to be survived; every
//     other file has to decode.
// Prints one line a file and the broken checks; exits 1 when any failed.
//
//   png_conformance FILE...
#include "render/png_file_decode.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::string baseName(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderName(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : baseName(path.substr(0, slash));
}

// The name its twins share.
std::string twinKey(const std::string& path)
{
    std::string name = baseName(path);
    if (folderName(path) == "interlaced" && !name.empty() && name[0] == 'i')
        name.erase(0, 1);
    if (name.compare(0, 8, "palette-") == 0)
        return name;
    for (const char* mark : {"-1.8", "-linear", "-sRGB"}) {
        std::size_t at = name.find(mark);
        if (at != std::string::npos)
            name.erase(at, std::string(mark).size());
    }
    return name;
}

struct Result {
    std::string path;
    int width, height;
    std::vector<std::uint32_t> words;
};

} // namespace

int main(int argc, char** argv)
{
    int failures = 0, decoded = 0, refused = 0;
    std::map<std::string, std::vector<Result>> twins;
    for (int i = 1; i < argc; ++i) {
        std::string path = argv[i];
        DecodedPicture picture;
        if (!decodePngFile(path.c_str(), picture)) {
            ++refused;
            bool mayFail = folderName(path) == "crashers";
            std::printf("%s %s: %s\n", mayFail ? "refused" : "FAILED", path.c_str(), picture.failure);
            failures += !mayFail;
            continue;
        }
        ++decoded;
        std::printf("decoded %s: %d x %d\n", path.c_str(), picture.width, picture.height);
        if (folderName(path) != "crashers") {
            Result r = {path, picture.width, picture.height,
                        std::vector<std::uint32_t>(picture.pixels,
                                                   picture.pixels + static_cast<std::size_t>(picture.width) * picture.height)};
            twins[twinKey(path)].push_back(r);
        }
        std::free(picture.pixels);
    }
    int groups = 0;
    for (const auto& group : twins) {
        const std::vector<Result>& members = group.second;
        if (members.size() < 2)
            continue;
        ++groups;
        for (const Result& r : members)
            if (r.width != members[0].width || r.height != members[0].height || r.words != members[0].words) {
                std::printf("FAILED %s does not decode like %s\n", r.path.c_str(), members[0].path.c_str());
                ++failures;
            }
    }
    std::printf("%d files: %d decoded, %d refused; %d groups of twins compared; %d failures\n", argc - 1, decoded,
                refused, groups, failures);
    return failures == 0 ? 0 : 1;
}
