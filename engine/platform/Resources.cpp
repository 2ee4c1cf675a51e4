/*
 * Walks the assets folder once, at construction, and builds two indexes of its text files, by
 * relative path and by base name. LoadText looks only in these indexes, so a text file added later
 * is not found, while LoadBytes and Exists go to the disk at each call. Names from callers pass
 * through Under before a file is touched. FindAssetsRoot needs no instance, so it can choose the
 * folder that the constructor is then given.
 */
#include "engine/platform/Resources.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

#include "engine/platform/FileIo.h"
#include "engine/platform/Log.h"

namespace tt {

namespace fs = std::filesystem;

namespace {

bool IsTextExtension(std::string ext) {
    // Lowered in the by-value copy, so "A.XML" counts as text too. The unsigned char parameter
    // matters because tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".xml" || ext == ".json" || ext == ".txt";
}

// True when the name stays inside the root: relative, no ".." segment (either slash counts, so a name that
// is safe here is safe on every platform), no NUL that the system would cut the path at.
bool StaysInside(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find('\0') != name.npos)
        return false;
    // Catches a drive such as "C:levels" on Windows, which starts with no slash and would replace
    // the root when joined to it.
    if (fs::path(name).has_root_name()) return false;
    size_t start = 0;
    // For "a/.." the pieces are "a" (0 to 1) and ".." (2 to 4), which is refused. A name like
    // "a..b" passes, since only a whole segment counts.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == name.npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// The first file to claim a key keeps it. A later claimant is only logged, and `reported` limits
// that to one warning per key however many files share it.
void Insert(std::map<std::string, std::string, std::less<>>& index, std::string key, const std::string& file,
            std::set<std::string>& reported, const fs::path& root) {
    auto [it, added] = index.emplace(key, file);
    if (added || it->second == file || !reported.insert(key).second) return;
    Log::Warning("Resources: \"" + key + "\" names both " + it->second + " and " + file + " in " +
                 root.string() + "; using " + it->second);
}

}  // namespace

Resources::Resources(fs::path root) : root(std::move(root)) {
    std::error_code ec;
    std::vector<std::string> files;
    fs::recursive_directory_iterator it(this->root, fs::directory_options::skip_permission_denied, ec);
    // Iteration uses error codes instead of exceptions. An error ends the walk, but the files
    // found until then are still indexed below.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Kept apart from `ec`, so one entry whose type cannot be read is skipped without ending
        // the walk.
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsTextExtension(it->path().extension().string()))
            files.push_back(it->path().lexically_relative(this->root).generic_string());
    }
    if (ec) Log::Warning("Resources: could not list " + this->root.string() + ": " + ec.message());
    // Directory order is unspecified; sorting makes the same file win a shared name on every run.
    // Of "a/Levels.xml" and "b/Levels.json", "Levels" means the first.
    std::sort(files.begin(), files.end());
    std::set<std::string> reportedPaths, reportedNames;
    for (const std::string& file : files) {
        fs::path relative(file);
        Insert(textsByPath, fs::path(relative).replace_extension().generic_string(), file, reportedPaths,
               this->root);
        Insert(textsByName, relative.stem().string(), file, reportedNames, this->root);
    }
}

std::optional<fs::path> Resources::Under(std::string_view relativePath, const char* operation) const {
    if (StaysInside(relativePath)) return root / fs::path(relativePath);
    Log::Warning(std::string("Resources: ") + operation + " refused \"" + std::string(relativePath) +
                 "\": it would leave the assets folder");
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    // Only the check is used here; the path to read comes from the index.
    if (!Under(name, "LoadText")) return std::nullopt;
    const std::string* relative = nullptr;
    if (auto found = textsByPath.find(name); found != textsByPath.end())
        relative = &found->second;
    else if (auto named = textsByName.find(name); named != textsByName.end())
        relative = &named->second;
    if (!relative) {
        Log::Warning("Resources: no text resource \"" + std::string(name) + "\" in " + root.string());
        return std::nullopt;
    }
    std::string text, reason;
    if (fileio::ReadFile(root / *relative, text, reason)) return text;
    Log::Warning("Resources: could not read " + (root / *relative).string() + ": " + reason);
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view relativePath) const {
    auto file = Under(relativePath, "LoadBytes");
    if (!file) return std::nullopt;
    std::string bytes, reason;
    if (!fileio::ReadFile(*file, bytes, reason)) {
        Log::Warning("Resources: could not read " + file->string() + ": " + reason);
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool Resources::Exists(std::string_view relativePath) const {
    auto file = Under(relativePath, "Exists");
    std::error_code ec;
    // The error-code overload does not throw; a path that cannot be examined counts as not
    // existing.
    return file && fs::is_regular_file(*file, ec);
}

fs::path Resources::FindAssetsRoot(const fs::path& override, const fs::path& exePath) {
    // Returned without checking that it exists, so a wrong override shows up later as a failed
    // listing.
    if (!override.empty()) return override;
    if (!exePath.empty()) {
        std::error_code ec;
        fs::path folder = fs::absolute(exePath, ec).parent_path();
        // For /p/build/dev/tests/tt_tests the candidates are /p/build/dev/tests/assets,
        // /p/build/assets and /p/assets, in that order.
        for (const char* up : {"", "../..", "../../.."}) {
            fs::path candidate = (folder / up / "assets").lexically_normal();
            if (fs::is_directory(candidate, ec)) return candidate;
        }
    }
#ifdef TT_SOURCE_ASSETS
    return fs::path(TT_SOURCE_ASSETS);
#else
    return {};
#endif
}

}  // namespace tt
