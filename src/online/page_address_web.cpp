#include "online/page_address.h"

#include <emscripten.h>

#include <vector>

std::string pageAddress()
{
    const int size = EM_ASM_INT({ return lengthBytesUTF8(String(location.href)) + 1; });
    std::vector<char> text(static_cast<std::size_t>(size));
    EM_ASM({ stringToUTF8(String(location.href), $0, $1); }, text.data(), size);
    return std::string(text.data());
}

void replacePageAddress(const std::string& address)
{
    EM_ASM({
        try {
            history.replaceState(history.state, "", UTF8ToString($0));
        } catch (e) {
            // another site's address, or a page that may not change it
        }
    }, address.c_str());
}

int shareAddress(const std::string& address)
{
    return EM_ASM_INT({
        var url = UTF8ToString($0);
        try {
            if (navigator.share) {
                navigator.share({ url: url }).catch(function() {});
                return 1;
            }
            if (navigator.clipboard && window.isSecureContext) {
                navigator.clipboard.writeText(url).catch(function() {});
                return 2;
            }
        } catch (e) {
            // a browser that refuses both: the link stays on the screen
        }
        return 0;
    }, address.c_str());
}
