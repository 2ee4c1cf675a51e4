/*
 * Chooses where the application keeps its data and creates that folder on request; choosing alone
 * creates nothing on disk.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "engine/platform/Log.h"

namespace tt {

namespace fs = std::filesystem;

fs::path DataFolder::Resolve(const fs::path& override) {
    if (!override.empty()) return override;
    // The XDG base directory rules ignore a relative $XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "toothtown";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "toothtown";
    std::error_code ec;
    // If the working folder cannot be determined, current_path gives an empty path and the
    // fallback stays relative.
    fs::path fallback = fs::current_path(ec) / "toothtown-data";
    Log::Warning("DataFolder: neither XDG_DATA_HOME nor HOME is set; using " + fallback.string());
    return fallback;
}

bool DataFolder::EnsureExists() const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The result of create_directories is no test, since it is also false for a folder that
    // already exists.
    if (!ec && fs::is_directory(path, ec)) return true;
    Log::Error("DataFolder: could not create " + path.string() + ": " +
               (ec ? ec.message() : std::string("a file of that name is in the way")));
    return false;
}

}  // namespace tt
