/*
 * Answers HTTP GET and HEAD requests from a web folder without reading the files. The target is
 * cut at ? or #, decoded into checked segments, joined to the root and resolved through symlinks,
 * and anything that ends outside the root is 404. A folder is redirected to its slash form or
 * served as its index.html. A regular file is answered with its path and size, switched to a
 * no-older sibling .gz when the client takes gzip, and given type, ETag, Last-Modified, cache and
 * Vary headers; If-None-Match or If-Modified-Since can turn it into a 304. The root must come from
 * webRoot, since the inside check compares resolved paths.
 */
#include "server/static_files.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// What stat reports, reduced to what answers need; every field stays zero when stat fails, so a
// missing path is neither file nor folder and counts as oldest.
struct FileInfo {
    int regular = 0;
    int folder = 0;
    std::uint64_t size = 0;
    long long seconds = 0;
    // With the seconds, the modification time; the nanoseconds let a .gz written in the same
    // second as its file still be compared.
    long long nanoseconds = 0;
};

FileInfo fileInfo(const std::string& path)
{
    FileInfo info;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return info;
    info.regular = S_ISREG(st.st_mode);
    info.folder = S_ISDIR(st.st_mode);
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.seconds = st.st_mtim.tv_sec;
    info.nanoseconds = st.st_mtim.tv_nsec;
    return info;
}

// The path with every symlink resolved, or "" when it leads nowhere.
std::string realPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, freed below after copying; it fails when
    // any part of the path is missing.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return "";
    std::string out = resolved;
    std::free(resolved);
    return out;
}

// 1 when `path` (resolved) is `root` or lies below it.
int isInside(const std::string& root, const std::string& path)
{
    if (path == root)
        return 1;
    // The trailing slash keeps /srv/web2 from counting as inside /srv/web; a root of / already
    // ends with one.
    std::string prefix = root == "/" ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// -1 for anything that is not a hex digit, in either case.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path's segments, %-escapes decoded one segment at a time (so that
// an escaped / stays inside its segment and is then refused). Returns 0
// for a bad escape, a NUL, a / or a ".." inside a segment; "." and empty
// segments are dropped.
int splitPath(const std::string& path, std::vector<std::string>& segments, int& endsWithSlash)
{
    segments.clear();
    // Taken before splitting, since empty segments, the last one included, are dropped below.
    endsWithSlash = !path.empty() && path.back() == '/';
    // Starts past the leading '/', which answerStatic requires; the loop runs until start passes
    // the size, so the text after the last '/' is read even when empty.
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string segment;
        for (std::size_t i = start; i < end; i++) {
            char c = path[i];
            if (c == '%') {
                // Both hex digits must lie inside this segment: "/a%4" and "/%4/b" are refused.
                if (i + 2 >= end)
                    return 0;
                int high = hexValue(path[i + 1]), low = hexValue(path[i + 2]);
                if (high < 0 || low < 0)
                    return 0;
                // For example "%41" gives 4 * 16 + 1 = 65, the letter A.
                c = static_cast<char>(high * 16 + low);
                i += 2;
            }
            // Checked after decoding, so "%2F" and "%00" are refused just like a raw NUL.
            if (c == '\0' || c == '/')
                return 0;
            segment += c;
        }
        // Compared after decoding, so "%2e%2e" is caught too; "/a/./b//" gives just a and b.
        if (segment == "..")
            return 0;
        if (!segment.empty() && segment != ".")
            segments.push_back(segment);
        start = end + 1;
    }
    return 1;
}

struct TypeOfName {
    const char* extension;
    const char* type;
};

// Matched in order against the end of the name; the first hit wins.
const TypeOfName kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".webmanifest", "application/manifest+json"},
    {".json", "application/json"},
    {".css", "text/css; charset=utf-8"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
    {".gz", "application/gzip"},
    {".zip", "application/zip"},
};

const char* contentType(const std::string& name)
{
    for (const TypeOfName& entry : kTypes) {
        std::size_t n = std::strlen(entry.extension);
        // The name must be longer than the extension, so a file called just ".html" is
        // octet-stream.
        if (name.size() > n && name.compare(name.size() - n, n, entry.extension) == 0)
            return entry.type;
    }
    return "application/octet-stream";
}

static std::string trimmed(const std::string& text)
{
    // Only spaces and tabs are removed; a blank text becomes empty.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The items of a header's comma-separated list, trimmed.
static std::vector<std::string> listItems(const std::string& header)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // An empty header gives no items; "a,,b" gives an empty middle item, and a trailing comma adds
    // none.
    while (start < header.size()) {
        std::size_t end = header.find(',', start);
        if (end == std::string::npos)
            end = header.size();
        items.push_back(trimmed(header.substr(start, end - start)));
        start = end + 1;
    }
    return items;
}

// 1 when Accept-Encoding takes gzip: named (or "*") without q=0.
int acceptsGzip(const std::string& header)
{
    // -1 means the coding was not named; an explicit gzip entry overrides "*", so "gzip;q=0, *"
    // refuses gzip while "*" alone accepts it.
    int gzip = -1, any = -1;
    for (const std::string& item : listItems(header)) {
        std::size_t semicolon = item.find(';');
        std::string coding = trimmed(item.substr(0, semicolon));
        for (char& c : coding)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int wanted = 1;
        if (semicolon != std::string::npos) {
            std::string parameters = item.substr(semicolon + 1);
            // Any q= among the parameters counts; a q that strtod reads as zero or below, such as
            // q=0.000, refuses the coding.
            std::size_t q = parameters.find("q=");
            if (q != std::string::npos && std::strtod(parameters.c_str() + q + 2, nullptr) <= 0.0)
                wanted = 0;
        }
        if (coding == "gzip" || coding == "x-gzip")
            gzip = wanted;
        else if (coding == "*")
            any = wanted;
    }
    // With neither named, as for an empty header, gzip is not taken.
    return gzip >= 0 ? gzip : any > 0;
}

// 1 when If-None-Match names `etag` (or is "*"); weak forms compare too.
int etagMatches(const std::string& header, const std::string& etag)
{
    for (std::string item : listItems(header)) {
        // Only the client's W/ is stripped, so a weak form of our tag compares equal to it.
        if (item.compare(0, 2, "W/") == 0)
            item.erase(0, 2);
        // etag carries its quotes, so the client's item must be quoted too.
        if (item == "*" || item == etag)
            return 1;
    }
    return 0;
}

StaticAnswer textAnswer(int status, const std::string& text)
{
    StaticAnswer answer;
    answer.status = status;
    answer.text = text;
    // The size is that of the text, which is sent instead of a file.
    answer.size = text.size();
    answer.headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
    answer.headers.push_back({"Cache-Control", "no-cache"});
    return answer;
}

} // namespace

int isContentNamed(const std::string& name)
{
    // Looks for a part of at least 8 hex digits with a '.' or '-' on both sides: "app.3f9a12bc.js"
    // counts, while "3f9a12bc.js" (nothing before) and "app-3f9a12bc" (nothing after) do not. Such
    // names get the year-long immutable cache below.
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find_first_of(".-", start);
        if (end == std::string::npos)
            break; // the last part is the extension (or the whole name)
        // A part between a separator before it and one after it.
        if (start > 0 && end - start >= 8) {
            std::size_t i = start;
            while (i < end && hexValue(name[i]) >= 0)
                i++;
            if (i == end)
                return 1;
        }
        start = end + 1;
    }
    return 0;
}

std::string httpDate(long long seconds)
{
    std::time_t time = static_cast<std::time_t>(seconds);
    struct tm parts;
    ::gmtime_r(&time, &parts);
    char text[64];
    // The fixed HTTP date form, always in GMT; parseHttpDate reads exactly this form back.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

long long parseHttpDate(const std::string& text)
{
    struct tm parts;
    std::memset(&parts, 0, sizeof parts);
    const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    // Trailing text or any other date form gives -1, which answerStatic treats as a changed file.
    if (!end || *end != '\0')
        return -1;
    // timegm reads the fields as UTC, matching the GMT of the format.
    return static_cast<long long>(::timegm(&parts));
}

std::string webRoot(const std::string& folder)
{
    // An empty name, a missing path or one that is not a folder all give "", which answerStatic
    // answers with 404.
    if (folder.empty())
        return "";
    // The root is kept resolved because isInside compares it with resolved paths; a root reached
    // through a symlink would otherwise fail every check.
    std::string root = realPath(folder);
    if (root.empty() || !fileInfo(root).folder)
        return "";
    return root;
}

StaticAnswer answerStatic(const std::string& root, const StaticRequest& request)
{
    // The method is checked before the path, so a POST to a bad path is 405.
    if (request.method != "GET" && request.method != "HEAD") {
        StaticAnswer answer = textAnswer(405, "only GET and HEAD here\n");
        answer.headers.push_back({"Allow", "GET, HEAD"});
        return answer;
    }
    // Query and fragment are cut off before decoding, so an escaped ? stays part of a name.
    std::string path = request.target.substr(0, request.target.find_first_of("?#"));
    std::vector<std::string> segments;
    int endsWithSlash = 0;
    // A bad path is 400 even with no web folder, since the root is checked after it.
    if (path.empty() || path[0] != '/' || !splitPath(path, segments, endsWithSlash))
        return textAnswer(400, "bad path\n");
    if (root.empty())
        return textAnswer(404, "no web folder here: start vantrel-server with --web DIR\n");

    std::string joined = root;
    for (const std::string& segment : segments)
        joined += "/" + segment;
    // Resolving follows every symlink, so a link inside the root that points elsewhere is 404, as
    // is any missing file.
    std::string resolved = realPath(joined);
    if (resolved.empty() || !isInside(root, resolved))
        return textAnswer(404, "not found\n");
    FileInfo info = fileInfo(resolved);
    if (info.folder) {
        // Only "/" skips this: "/docs" gets a 301 to "/docs/", and the Location keeps the path as
        // sent, escapes included.
        if (!endsWithSlash && !segments.empty()) {
            StaticAnswer answer = textAnswer(301, "moved\n");
            answer.headers.push_back({"Location", path + "/"});
            return answer;
        }
        // index.html is resolved and checked again, since it can itself be a symlink.
        resolved = realPath(resolved + "/index.html");
        if (resolved.empty() || !isInside(root, resolved))
            return textAnswer(404, "not found\n");
        info = fileInfo(resolved);
    }
    if (!info.regular)
        return textAnswer(404, "not found\n");

    // The type comes from the uncompressed name, so app.js sent as its .gz is still
    // text/javascript, with Content-Encoding gzip.
    std::string name = resolved.substr(resolved.rfind('/') + 1);
    StaticAnswer answer;
    answer.status = 200;
    answer.file = resolved;
    std::string gzipped = realPath(resolved + ".gz");
    // The .gz must resolve inside the root too; otherwise it counts as absent.
    FileInfo gzipInfo = gzipped.empty() || !isInside(root, gzipped) ? FileInfo() : fileInfo(gzipped);
    // A .gz older than its file was left behind by an edit: not served.
    if (gzipInfo.seconds < info.seconds ||
        (gzipInfo.seconds == info.seconds && gzipInfo.nanoseconds < info.nanoseconds))
        gzipInfo = FileInfo();
    // Vary is sent whenever a usable .gz exists, even when this client gets the plain file,
    // because the answer then depends on Accept-Encoding.
    int vary = gzipInfo.regular;
    if (gzipInfo.regular && acceptsGzip(request.acceptEncoding)) {
        answer.file = gzipped;
        // From here on, size, ETag and Last-Modified describe the compressed file.
        info = gzipInfo;
        answer.headers.push_back({"Content-Encoding", "gzip"});
    }
    answer.size = info.size;

    char etag[64];
    // Size and modification time in nanoseconds, both in hex, with -gz added for the compressed
    // file so the two never share a tag: 1234 bytes modified 1 s and 5 ns after the epoch give
    // "4d2-3b9aca05".
    std::snprintf(etag, sizeof etag, "\"%llx-%llx%s\"", static_cast<unsigned long long>(info.size),
                  static_cast<unsigned long long>(info.seconds * 1000000000LL + info.nanoseconds),
                  answer.file == resolved ? "" : "-gz");
    answer.headers.push_back({"Content-Type", contentType(name)});
    answer.headers.push_back({"ETag", etag});
    answer.headers.push_back({"Last-Modified", httpDate(info.seconds)});
    answer.headers.push_back(
        {"Cache-Control", isContentNamed(name) ? "public, max-age=31536000, immutable" : "no-cache"});
    if (vary)
        answer.headers.push_back({"Vary", "Accept-Encoding"});

    int unchanged = 0;
    // If-None-Match takes precedence; If-Modified-Since is read only when it is absent.
    if (!request.ifNoneMatch.empty()) {
        unchanged = etagMatches(request.ifNoneMatch, etag);
    } else if (!request.ifModifiedSince.empty()) {
        long long since = parseHttpDate(request.ifModifiedSince);
        // Last-Modified carries whole seconds, so only info.seconds is compared; an unreadable
        // date gives -1 and counts as changed.
        unchanged = since >= 0 && info.seconds <= since;
    }
    if (unchanged) {
        // A 304 keeps every header but drops the file and size, so no body is sent.
        answer.status = 304;
        answer.file.clear();
        answer.size = 0;
    }
    return answer;
}
