#include "platform/match_store.h"

#include <emscripten.h>

// The browser may refuse the storage (a private window, storage switched
// off, the quota): then nothing is kept and nothing is read. localStorage
// replaces a key's value whole or not at all, so no record is ever half
// written.

int lockKeptMatch()
{
    // The page asks for the Web Lock before the game starts (index.html)
    // and says here whether it got it; a browser without Web Locks leaves
    // the answer unset, and the tab keeps its match as if alone. The
    // page's name is in quotes: closure renames the others (cmake/web.cmake).
    return EM_ASM_INT({ return Module["vantrelMatchLock"] === false ? 0 : 1; });
}

int readKeptMatch(std::string& record)
{
    record.clear();
    int length = EM_ASM_INT({
        try {
            var kept = window.localStorage.getItem("vantrel.match");
            return kept === null ? -1 : lengthBytesUTF8(kept);
        } catch (e) {
            return -1;
        }
    });
    if (length < 0 || length > 65536)
        return 0;
    record.resize(static_cast<size_t>(length) + 1);
    EM_ASM({
        try {
            stringToUTF8(window.localStorage.getItem("vantrel.match") || "", $0, $1);
        } catch (e) {
            HEAPU8[$0] = 0;
        }
    }, &record[0], length + 1);
    record.resize(std::char_traits<char>::length(record.c_str()));
    return 1;
}

int writeKeptMatch(const std::string& record, std::string& why)
{
    int kept = EM_ASM_INT({
        try {
            window.localStorage.setItem("vantrel.match", UTF8ToString($0));
            return 1;
        } catch (e) {
            return 0;
        }
    }, record.c_str());
    if (!kept)
        why = "the browser refuses its local storage";
    return kept;
}

void forgetKeptMatch()
{
    EM_ASM({
        try {
            window.localStorage.removeItem("vantrel.match");
        } catch (e) {
        }
    });
}

void setKeptMatchAside()
{
    EM_ASM({
        try {
            var kept = window.localStorage.getItem("vantrel.match");
            if (kept !== null)
                window.localStorage.setItem("vantrel.match.bad", kept);
            window.localStorage.removeItem("vantrel.match");
        } catch (e) {
        }
    });
}

std::string keptMatchLocation()
{
    return "the page's local storage (vantrel.match)";
}

std::string keptMatchAsideLocation()
{
    return "vantrel.match.bad";
}
