#include "platform/clipboard.h"

#include <SDL.h>
#include <windows.h>

#include <cwchar>
#include <string>

// The Windows clipboard answers at once, but another program may hold it
// open for a moment: then the game tries again on the next frames, for up
// to CLIPBOARD_WAIT_MS.
static int asking;
static Uint32 askedAt;

int askClipboard()
{
    asking = IsClipboardFormatAvailable(CF_UNICODETEXT) ? 1 : 0;
    askedAt = SDL_GetTicks();
    return asking;
}

// The clipboard's text as UTF-8, or "" when it has none.
static std::string clipboardText()
{
    HANDLE handle = GetClipboardData(CF_UNICODETEXT);
    if (!handle)
        return "";
    const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(handle));
    if (!text)
        return "";
    // No further than the memory holding it, whether or not it ends in 0.
    const size_t length = wcsnlen(text, GlobalSize(handle) / sizeof(wchar_t));
    std::string utf8;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    if (bytes > 0) {
        utf8.resize(static_cast<size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &utf8[0], bytes, nullptr, nullptr);
    }
    GlobalUnlock(handle);
    return utf8;
}

int takeClipboard(char* out, int size)
{
    if (size > 0)
        out[0] = 0;
    if (!asking || size <= 0)
        return -1;
    if (!OpenClipboard(nullptr)) {
        if (SDL_GetTicks() - askedAt < CLIPBOARD_WAIT_MS)
            return 0;
        asking = 0;
        return -1;
    }
    asking = 0;
    const std::string text = clipboardText();
    CloseClipboard();
    if (text.empty())
        return -1;
    const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    text.copy(out, n);
    out[n] = 0;
    return 1;
}
