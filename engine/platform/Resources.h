#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tt {

// Read-only access to the assets folder. Text resources (.xml .json .txt, found recursively when constructed)
// are loaded by name: the file's base name without extension ("Levels" -> levels/Levels.xml) or its relative
// path without extension ("levels/Levels"). Any asset file can be read by its relative path. Names that would
// leave the assets root (absolute, ".." segments) are refused with a warning; so are missing resources.
class Resources {
  public:
    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root; }

    std::optional<std::string> LoadText(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view relativePath) const;
    bool Exists(std::string_view relativePath) const;

    // The override when given; else the first assets/ folder beside the executable, or two or three levels
    // above the executable's folder (build/<preset>/toothtown, build/<preset>/tests/tt_tests); else the
    // source tree's assets folder compiled in as TT_SOURCE_ASSETS.
    static std::filesystem::path FindAssetsRoot(const std::filesystem::path& override,
                                                const std::filesystem::path& exePath);

  private:
    // The file under the root for a safe relative path; nullopt (with a warning) for an unsafe one.
    std::optional<std::filesystem::path> Under(std::string_view relativePath, const char* operation) const;

    std::filesystem::path root;
    // Relative path without extension -> relative path of the text file; and the same by base name.
    // A relative path wins over a base name; of equal names the first in path order is kept.
    std::map<std::string, std::string, std::less<>> textsByPath;
    std::map<std::string, std::string, std::less<>> textsByName;
};

}  // namespace tt
