#include "engine/platform/LinkOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

#include "engine/platform/Log.h"

extern char** environ;

namespace tt {

namespace {

constexpr std::string_view kStorePrefix = "market://details?id=";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char expected, char c) { return std::tolower((unsigned char)c) == expected; });
}

// Characters a URI may carry (RFC 3986); anything else must come percent-encoded. This keeps spaces,
// quotes, control and non-ASCII characters away from the opener program, which is itself a script.
bool UriCharacters(std::string_view text) {
    constexpr std::string_view punctuation = "-._~:/?#[]@!$&'()*+,;=%";
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return std::isalnum((unsigned char)c) || punctuation.find(c) != std::string_view::npos;
    });
}

bool StoreIdCharacters(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum((unsigned char)c) || c == '.' || c == '_';
    });
}

// For log lines: the link as text that cannot break the line.
std::string Printable(std::string_view text) {
    std::string out(text.substr(0, 200));
    for (char& c : out)
        if ((unsigned char)c < 0x20 || (unsigned char)c >= 0x7f) c = '?';
    if (text.size() > 200) out += "...";
    return out;
}

}  // namespace

DesktopLinkOpener::DesktopLinkOpener(std::string storeWebPrefix, Spawn spawn)
    : storeWebPrefix(std::move(storeWebPrefix)), spawn(spawn ? std::move(spawn) : Spawn(&SpawnDetached)) {}

std::optional<std::string> DesktopLinkOpener::Resolve(const std::string& url) const {
    if (url.rfind(kStorePrefix, 0) == 0) {
        std::string_view id = std::string_view(url).substr(kStorePrefix.size());
        if (!StoreIdCharacters(id)) return std::nullopt;
        return storeWebPrefix + std::string(id);
    }
    if (!UriCharacters(url)) return std::nullopt;
    for (std::string_view web : {"http://", "https://"}) {
        if (!StartsWithNoCase(url, web)) continue;
        std::string_view rest = std::string_view(url).substr(web.size());
        if (rest.empty() || rest.front() == '/') return std::nullopt;  // no host
        return url;
    }
    if (StartsWithNoCase(url, "mailto:") && url.size() > 7) return url;
    return std::nullopt;
}

bool DesktopLinkOpener::Open(const std::string& url) {
    auto target = Resolve(url);
    if (!target) {
        Log::Warning("LinkOpener: refused link \"" + Printable(url) + "\"");
        return false;
    }
    if (*target != url) Log::Info("LinkOpener: store link " + url + " opened as " + *target);
    if (!spawn({kOpenerProgram, *target})) {
        Log::Warning(std::string("LinkOpener: could not start ") + kOpenerProgram);
        return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// In the browser the page is the desktop: the address opens in a new tab, which cannot reach back.
bool DesktopLinkOpener::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.size() < 2) return false;
    // With "noopener" the browser tells nothing back, not even whether a blocker stopped it.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, argv.back().c_str());
    return true;
}
#else
bool DesktopLinkOpener::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        Log::Warning(std::string("LinkOpener: ") + argv[0] + ": " + std::strerror(error));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
#endif

}  // namespace tt
