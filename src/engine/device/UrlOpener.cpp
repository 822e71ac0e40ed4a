/*
 * Decides which addresses may be opened and records the accepted ones. OpenUrl checks the address
 * with IsAllowed, remembers it, and then either stops there when no program is set or returns the
 * result of Launch. Recording comes first, so an address whose launch fails is still in the list.
 */
#include "engine/device/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include "engine/log/Log.h"

namespace engine {
namespace {

constexpr size_t MAX_URL_LENGTH = 2048;
constexpr std::string_view SCHEMES[] = {"http://", "https://", "market://"};

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

UrlOpener::UrlOpener(std::string program) : _program(std::move(program)) {}

bool UrlOpener::IsAllowed(std::string_view url) {
    if (url.empty() || url.size() > MAX_URL_LENGTH) {
        return false;
    }
    const bool hasScheme = std::any_of(std::begin(SCHEMES), std::end(SCHEMES), [&](std::string_view scheme) {
        return StartsWithIgnoringCase(url, scheme);
    });
    if (!hasScheme) {
        return false;
    }
    // A leading '-' can never occur after a scheme, so the address is never read as an option either.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below; as
        // unsigned values they pass.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool UrlOpener::OpenUrl(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Error("Refused to open the address \"{}\": only http, https and market addresses are opened.",
                   std::string(url.substr(0, 200)));
        return false;
    }
    _opened.emplace_back(url);
    Log::Info("Opening {}", url);
    if (_program.empty()) {
        return true;
    }
    return Launch(url);
}

}  // namespace engine
