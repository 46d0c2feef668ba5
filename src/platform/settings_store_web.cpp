#include "platform/settings_store.h"

#include <emscripten.h>

#include <cstdio>

// The browser may refuse the storage (a private window, storage switched
// off): then nothing is kept and nothing is read.

int readSettingsText(std::string& text)
{
    text.clear();
    int length = EM_ASM_INT({
        try {
            var kept = localStorage.getItem("vantrel.settings");
            return kept === null ? -1 : lengthBytesUTF8(kept);
        } catch (e) {
            return -1;
        }
    });
    if (length < 0 || length > 65536)
        return 0;
    text.resize(static_cast<size_t>(length) + 1);
    EM_ASM({
        try {
            stringToUTF8(localStorage.getItem("vantrel.settings") || "", $0, $1);
        } catch (e) {
            HEAPU8[$0] = 0;
        }
    }, &text[0], length + 1);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return 1;
}

int writeSettingsText(const std::string& text)
{
    int kept = EM_ASM_INT({
        try {
            localStorage.setItem("vantrel.settings", UTF8ToString($0));
            return 1;
        } catch (e) {
            return 0;
        }
    }, text.c_str());
    if (!kept)
        std::fprintf(stderr, "The settings cannot be kept: the browser refuses its local storage\n");
    return kept;
}

std::string settingsLocation()
{
    return "vantrel.settings";
}
