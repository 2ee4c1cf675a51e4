#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tt {

// Files of the game inside the data folder (the promotion caches). Names are plain file names; since they
// may come from downloaded data, a name with a path separator, "." or "..", a NUL or an absolute path is
// refused with a logged error. Writes are atomic (see fileio::WriteAtomically) and create the folder.
class DataFiles {
  public:
    explicit DataFiles(std::filesystem::path folder) : folder(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder; }

    bool Exists(std::string_view name) const;
    // nullopt when the file is missing (silently) or cannot be read (logged).
    std::optional<std::string> ReadText(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name) const;
    bool WriteText(std::string_view name, std::string_view text);
    bool WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes);
    // True when the file is gone afterwards (also when it was never there).
    bool Delete(std::string_view name);

  private:
    std::optional<std::filesystem::path> PathOf(std::string_view name, const char* operation) const;
    std::optional<std::string> Read(std::string_view name, const char* operation) const;
    bool Write(std::string_view name, std::string_view bytes, const char* operation);

    std::filesystem::path folder;
};

}  // namespace tt
