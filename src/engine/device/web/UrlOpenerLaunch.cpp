#include "engine/device/UrlOpener.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/log/Log.h"

namespace engine {

UrlOpener::~UrlOpener() = default;

// The browser opens a web page in a new tab (which gives no handle back with "noopener", so nothing more
// is known); a store address has no page to open here.
bool UrlOpener::Launch(std::string_view url) {
    std::string address(url);
    std::string scheme = address.substr(0, address.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme == "market") {
        Log::Error("The browser cannot open the store address {}.", address);
        return false;
    }
    EM_ASM(
        {
            if (typeof window != 'undefined') {
                window.open(UTF8ToString($0), '_blank', 'noopener');
            }
        },
        address.c_str());
    return true;
}

void UrlOpener::ReapFinished() {}

}  // namespace engine
