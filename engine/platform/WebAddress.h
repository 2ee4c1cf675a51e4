#pragma once
#include <string>
#include <string_view>

namespace tt {

// Why a web request for `url` is refused before anything is sent: "offline", "bad address" (control
// characters) or "scheme not allowed" (anything but http and https); empty when it may go. Both web
// clients (the desktop's and the browser's) ask this first, so they refuse the same addresses.
std::string RefusalBeforeSending(std::string_view url, bool offline);

}  // namespace tt
