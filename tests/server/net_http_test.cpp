// vantrel-server over plain HTTP: its first line, /healthz, and the web
// folder served as a careful static host serves it, from a small folder
// made here (with a secret beside it that must never be served).
#include "server_process.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Opens in binary mode so the NUL that starts the wasm bytes is written as is; the stream is a
// temporary, so it is flushed and closed at the end of the statement, before the server starts
// reading the folder.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets a fresh temporary tree, with a secret.txt at its top and a web folder inside that
// the server is started on; TearDown deletes the whole tree, secret included.
class WebFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
        // ending in exactly those six characters.
        char tmpl[] = "/tmp/vantrel-web-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        top = tmpl;
        web = top + "/web";
        ::mkdir(web.c_str(), 0755);
        ::mkdir((web + "/icons").c_str(), 0755);
        ::mkdir((web + "/empty").c_str(), 0755);
        // secret.txt sits beside web, not inside it; the tests check that no reply body ever
        // contains its text.
        writeFile(top + "/secret.txt", "SECRET");
        writeFile(web + "/index.html", "<!doctype html><title>page</title>");
        // None of the .gz files hold real gzip data, so a reply body equal to a GZ-OF text shows
        // which file was sent.
        writeFile(web + "/index.html.gz", "GZ-OF-INDEX"); // served as it is: the server never unpacks
        writeFile(web + "/sw.js", "var BUILD = {};");
        writeFile(web + "/vantrel.js", "console.log('game');");
        writeFile(web + "/vantrel.js.gz", "GZ-OF-JS");
        // The explicit length 4 keeps the leading NUL; built from the literal alone, the string
        // would stop at it and be empty.
        writeFile(web + "/vantrel.wasm", std::string("\0asm", 4));
        // A .gz left older than its file by an edit.
        writeFile(web + "/edited.js", "new();");
        // edited.js.gz is written just after edited.js, so the utimes call below is what makes it
        // older than its file.
        writeFile(web + "/edited.js.gz", "GZ-OF-OLD");
        // Sets both access and modification time to a fixed moment given in seconds since the
        // epoch, long before now; the test then expects edited.js plain, with no Vary.
        struct timeval older[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimes((web + "/edited.js.gz").c_str(), older), 0);
        writeFile(web + "/game.0123abcd.wasm", "WASM");
        writeFile(web + "/manifest.webmanifest", "{}");
        writeFile(web + "/icons/vantrel-192.png", "PNG");
        // leak.txt resolves to ../secret.txt next to the web folder and up points at the top
        // folder itself, so both lead out and are expected to give 404; start.html stays inside
        // and is served.
        ASSERT_EQ(::symlink("../secret.txt", (web + "/leak.txt").c_str()), 0);
        ASSERT_EQ(::symlink(top.c_str(), (web + "/up").c_str()), 0);
        ASSERT_EQ(::symlink("index.html", (web + "/start.html").c_str()), 0);
        // Started last, once every file, timestamp and link is in place.
        ASSERT_TRUE(startServer(server, {"--web", web})) << server.why;
    }
    void TearDown() override
    {
        // Single quotes suffice because the path is the template with its X's replaced, which adds
        // no quote characters.
        std::string command = "rm -rf '" + top + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // top holds secret.txt and web; web is the only folder the server is given.
    std::string top, web;
    ServerProcess server;
};

} // namespace

TEST(ServerHttp, FirstLineNamesThePortAndHealthzAnswersOk)
{
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {})) << server.why;
    // A positive port shows the port was learned from the server's first line.
    EXPECT_GT(server.port, 0);
    HttpReply reply = httpRequest(server.port, "GET", "/healthz");
    EXPECT_EQ(reply.status, 200) << reply.error;
    EXPECT_EQ(reply.body, "ok");
    // Without --web the page is missing, said in a short text.
    reply = httpRequest(server.port, "GET", "/");
    EXPECT_EQ(reply.status, 404);
    // The 404 text is expected to name --web, the option that was left out.
    EXPECT_NE(reply.body.find("--web"), std::string::npos) << reply.body;
}

TEST_F(WebFolder, ServesEachFileWithItsTypeEncodingAndCaching)
{
    // Only the file with a hash in its name, game.0123abcd.wasm, is expected to be cached for a
    // year; every other file must revalidate.
    const char* kRevalidate = "no-cache";
    const char* kYear = "public, max-age=31536000, immutable";
    struct Case {
        const char* method;
        const char* target;
        const char* headers;
        int status;
        const char* body;     // nullptr: not checked
        const char* type;     // Content-Type
        const char* encoding; // Content-Encoding, "" for none
        const char* caching;  // Cache-Control
        const char* vary;     // Vary, "" for none
    } cases[] = {
        {"GET", "/", "", 200, "<!doctype html><title>page</title>", "text/html; charset=utf-8", "", kRevalidate,
         "Accept-Encoding"},
        {"GET", "/", "Accept-Encoding: gzip, deflate, br", 200, "GZ-OF-INDEX", "text/html; charset=utf-8", "gzip",
         kRevalidate, "Accept-Encoding"},
        {"GET", "/index.html?from=home", "Accept-Encoding: br", 200, "<!doctype html><title>page</title>",
         "text/html; charset=utf-8", "", kRevalidate, "Accept-Encoding"},
        {"GET", "/vantrel.js", "Accept-Encoding: gzip", 200, "GZ-OF-JS", "text/javascript; charset=utf-8", "gzip",
         kRevalidate, "Accept-Encoding"},
        {"GET", "/vantrel.js", "Accept-Encoding: gzip;q=0, deflate", 200, "console.log('game');",
         "text/javascript; charset=utf-8", "", kRevalidate, "Accept-Encoding"},
        {"GET", "/vantrel.js", "Accept-Encoding: *", 200, "GZ-OF-JS", "text/javascript; charset=utf-8", "gzip",
         kRevalidate, "Accept-Encoding"},
        {"GET", "/edited.js", "Accept-Encoding: gzip", 200, "new();", "text/javascript; charset=utf-8", "",
         kRevalidate, ""},
        {"GET", "/sw.js", "Accept-Encoding: gzip", 200, "var BUILD = {};", "text/javascript; charset=utf-8", "",
         kRevalidate, ""},
        {"GET", "/vantrel.wasm", "", 200, nullptr, "application/wasm", "", kRevalidate, ""},
        {"GET", "/game.0123abcd.wasm", "", 200, "WASM", "application/wasm", "", kYear, ""},
        {"GET", "/manifest.webmanifest", "", 200, "{}", "application/manifest+json", "", kRevalidate, ""},
        {"GET", "/icons/vantrel-192.png", "", 200, "PNG", "image/png", "", kRevalidate, ""},
        {"GET", "/start.html", "", 200, "<!doctype html><title>page</title>", "text/html; charset=utf-8", "",
         kRevalidate, "Accept-Encoding"}, // a symlink inside the folder
        {"HEAD", "/vantrel.js", "", 200, "", "text/javascript; charset=utf-8", "", kRevalidate, "Accept-Encoding"},
    };
    // Traced from the cases: gzip;q=0 refuses gzip and gets the plain file, * accepts it, and Vary
    // appears only where a .gz could have been chosen, so sw.js and edited.js, never served
    // gzipped, have none.
    for (const Case& c : cases) {
        std::string name = std::string(c.method) + " " + c.target + " [" + c.headers + "]";
        HttpReply reply = httpRequest(server.port, c.method, c.target, c.headers);
        ASSERT_EQ(reply.status, c.status) << name << ": " << reply.error;
        if (c.body) {
            EXPECT_EQ(reply.body, c.body) << name;
        }
        EXPECT_EQ(reply.field("content-type"), c.type) << name;
        EXPECT_EQ(reply.field("content-encoding"), c.encoding) << name;
        EXPECT_EQ(reply.field("cache-control"), c.caching) << name;
        EXPECT_EQ(reply.field("vary"), c.vary) << name;
        // Every 200 reply, HEAD included, must carry both validators that the not-modified test
        // relies on.
        EXPECT_TRUE(reply.has("etag")) << name;
        EXPECT_TRUE(reply.has("last-modified")) << name;
    }
    HttpReply head = httpRequest(server.port, "HEAD", "/vantrel.js");
    // 20 is the byte length of the plain vantrel.js text, reported for HEAD although no body is
    // sent.
    EXPECT_EQ(head.field("content-length"), "20");
}

TEST_F(WebFolder, AnswersNotModifiedToItsOwnValidators)
{
    HttpReply plain = httpRequest(server.port, "GET", "/vantrel.js");
    HttpReply gzipped = httpRequest(server.port, "GET", "/vantrel.js", "Accept-Encoding: gzip");
    ASSERT_EQ(plain.status, 200);
    ASSERT_EQ(gzipped.status, 200);
    std::string etag = plain.field("etag");
    // Tags are per representation, so a 304 must only follow a tag that matches the encoding the
    // request would get.
    EXPECT_NE(etag, gzipped.field("etag")) << "the two encodings are two representations";

    struct Case {
        std::string headers;
        int status;
    } cases[] = {
        {"If-None-Match: " + etag, 304},
        {"If-None-Match: W/" + etag, 304},
        {"If-None-Match: \"other\", " + etag, 304},
        {"If-None-Match: \"other\"", 200},
        {"If-None-Match: " + gzipped.field("etag"), 200}, // the gzip one's tag, gzip not accepted
        {"Accept-Encoding: gzip\r\nIf-None-Match: " + gzipped.field("etag"), 304},
        {"If-Modified-Since: " + plain.field("last-modified"), 304},
        {"If-Modified-Since: Mon, 01 Jan 2001 00:00:00 GMT", 200},
        {"If-None-Match: \"other\"\r\nIf-Modified-Since: " + plain.field("last-modified"), 200}, // the tag decides
    };
    // A W/ prefix or a list entry still matches; the gzip tag matches only with gzip accepted; a
    // mismatched If-None-Match wins over a matching If-Modified-Since.
    for (const Case& c : cases) {
        HttpReply reply = httpRequest(server.port, "GET", "/vantrel.js", c.headers);
        EXPECT_EQ(reply.status, c.status) << c.headers;
        // A 304 carries no body and keeps no-cache, so the browser keeps revalidating.
        if (reply.status == 304) {
            EXPECT_EQ(reply.body, "") << c.headers;
            EXPECT_EQ(reply.field("cache-control"), "no-cache") << c.headers;
        }
    }
}

TEST_F(WebFolder, NeverServesAnythingOutsideTheFolder)
{
    // sizeof counts the array's closing NUL, hence the minus one when building the string; the
    // explicit length keeps the NUL inside the path.
    const char kNulInPath[] = "GET /index.html\0.png HTTP/1.1\r\n\r\n";
    struct Case {
        std::string request; // the bytes sent
        int status;
    } cases[] = {
        {"GET /../secret.txt HTTP/1.1\r\n\r\n", 400},
        {"GET /icons/../../secret.txt HTTP/1.1\r\n\r\n", 400},
        {"GET /%2e%2e/secret.txt HTTP/1.1\r\n\r\n", 400},
        {"GET /%2E%2E%2Fsecret.txt HTTP/1.1\r\n\r\n", 400},
        {"GET /..%2fsecret.txt HTTP/1.1\r\n\r\n", 400},
        {"GET /leak.txt HTTP/1.1\r\n\r\n", 404},        // a symlink out of the folder
        {"GET /up/secret.txt HTTP/1.1\r\n\r\n", 404},   // a folder symlink out of it
        {"GET /index.html%00.png HTTP/1.1\r\n\r\n", 400},
        {std::string(kNulInPath, sizeof kNulInPath - 1), 400},
        {"GET /%zz HTTP/1.1\r\n\r\n", 400},
        {"GET /% HTTP/1.1\r\n\r\n", 400},
        {"GET http://127.0.0.1/secret.txt HTTP/1.1\r\n\r\n", 400},
        {"GET /nothing.js HTTP/1.1\r\n\r\n", 404},
        {"GET /empty/ HTTP/1.1\r\n\r\n", 404},
        {"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405},
        {"DELETE /index.html HTTP/1.1\r\n\r\n", 405},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 400}, // no request has a body
        {"GET / HTTP/1.1\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n", 431},
    };
    // The raw bytes go out through httpExchange; expected are 400 for climbing paths, bad or NUL
    // escapes, an absolute target and a body, 404 for outward links and missing files, 405 for
    // POST and DELETE, 431 for a 9000-byte header.
    for (const Case& c : cases) {
        HttpReply reply = httpExchange(server.port, c.request);
        // Cut to 60 bytes so the 9000-byte header case does not flood the failure message.
        std::string shown = c.request.substr(0, 60);
        EXPECT_EQ(reply.status, c.status) << shown << " " << reply.error;
        EXPECT_EQ(reply.body.find("SECRET"), std::string::npos) << shown;
    }
    // A folder named without its slash is redirected to the slash form; /empty/, which holds
    // nothing, gives 404.
    HttpReply folder = httpRequest(server.port, "GET", "/icons");
    EXPECT_EQ(folder.status, 301);
    EXPECT_EQ(folder.field("location"), "/icons/");
}
