/*
 * Judges an address by its text alone, without any network access; the first check that fails
 * gives the reason.
 */
#include "engine/platform/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace tt {

std::string RefusalBeforeSending(std::string_view url, bool offline) {
    if (offline) return "offline";
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return "bad address";
    const auto colon = url.find("://");
    std::string scheme(url.substr(0, colon == std::string_view::npos ? 0 : colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (colon == std::string_view::npos || (scheme != "http" && scheme != "https"))
        return "scheme not allowed";
    return {};
}

}  // namespace tt
