#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The web build served from / as a careful static host serves it, without
// a socket (the network turns the answer into HTTP):
//
//   request                                 answer
//   --------------------------------------  ---------------------------------
//   not GET or HEAD                         405, Allow: GET, HEAD
//   a target that is not a path, a bad      400
//     %-escape, a NUL, a ".." segment
//   a path that leads outside the folder    404 (a symlink out is refused as
//     or to nothing                           if the file were not there)
//   a folder without the final /            301 to the path with it
//   a folder                                its index.html
//   a file, gzip accepted and FILE.gz       FILE.gz, Content-Encoding: gzip
//     beside it (written by build-web.sh),
//     not older than the file
//   a file                                  the file
//   If-None-Match matching the ETag, or     304, no body
//     (without it) If-Modified-Since not
//     older than the file
// Every file answer carries its Content-Type, an ETag and Last-Modified
// (from the size and time of the bytes sent), Vary: Accept-Encoding when
// a .gz stands beside it, and Cache-Control: a year and immutable for a
// content-named file (a name with 8 or more hex digits between dots or
// dashes, "vantrel.1f2e3d4c.wasm": a new build gives it a new name), else
// no-cache (sw.js, index.html and the rest: revalidated every time, an
// unchanged file costs a 304).
struct StaticRequest {
    std::string method;
    std::string target;          // as sent: path and query
    std::string acceptEncoding;  // the headers, empty when absent
    std::string ifNoneMatch;
    std::string ifModifiedSince;
};

struct StaticAnswer {
    int status = 404;
    std::string file;        // the file whose bytes are the body, or
    std::string text;        // a short text that is the body
    std::uint64_t size = 0;  // the body's size (the file's for a HEAD too)
    std::vector<std::pair<std::string, std::string>> headers;
};

// The folder's real path (symlinks resolved), or "" when there is none.
std::string webRoot(const std::string& folder);

// The answer from the folder `root` (webRoot's; "" for none: 404 to all).
StaticAnswer answerStatic(const std::string& root, const StaticRequest& request);

// 1 when a file name carries its content's hash (see above).
int isContentNamed(const std::string& name);

// Seconds since 1970 as an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"),
// and back (-1 for anything else).
std::string httpDate(long long seconds);
long long parseHttpDate(const std::string& text);
