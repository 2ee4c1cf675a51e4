#pragma once
#include <filesystem>

namespace tt {

// The application's persistent data folder, home of the preference store and the promotion caches.
class DataFolder {
  public:
    // The override when given (a path from the command line); else $XDG_DATA_HOME/toothtown when that is an
    // absolute path; else $HOME/.local/share/toothtown; else toothtown-data in the working folder, with a
    // warning.
    static std::filesystem::path Resolve(const std::filesystem::path& override = {});

    explicit DataFolder(const std::filesystem::path& override = {}) : path(Resolve(override)) {}

    const std::filesystem::path& Path() const { return path; }
    // Creates the folder and its parents; logs an error naming the folder and returns false when it cannot.
    bool EnsureExists() const;

  private:
    std::filesystem::path path;
};

}  // namespace tt
