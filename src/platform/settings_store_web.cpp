#include "platform/settings_store.h"

#include <emscripten.h>

#include <cstdio>

// The browser may refuse the storage (a private window, storage switched
// off): then nothing is kept and nothing is read.

int readSettingsText(char* text, int size)
{
    return EM_ASM_INT({
        try {
            var kept = window.localStorage.getItem("vantrel.settings");
            if (kept === null)
                return -1;
            return stringToUTF8(kept, $0, $1);
        } catch (e) {
            return -1;
        }
    }, text, size);
}

int writeSettingsText(const char* text, int length)
{
    int kept = EM_ASM_INT({
        try {
            window.localStorage.setItem("vantrel.settings", UTF8ToString($0, $1));
            return 1;
        } catch (e) {
            return 0;
        }
    }, text, length);
    if (!kept)
        std::fprintf(stderr, "The settings cannot be kept: the browser refuses its local storage\n");
    return kept;
}

const char* settingsLocation()
{
    return "vantrel.settings";
}
