#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace tt {

// Persistent integers, reals and texts by key, kept in one JSON file:
//   {"format": 1, "ints": {"Coins": 25}, "floats": {"Volume": 0.5}, "texts": {"Name": "Mia"}}
// A key has one type at a time: setting another type replaces it, and reading it as another type gives the
// default. Keys are written in byte order within their section. Loading never throws: a damaged file is
// moved aside, the values in it that are still valid are kept and saved anew, and the rest start empty.
// Saving is atomic. Keys and texts are UTF-8; bytes that are not valid UTF-8 are saved as U+FFFD.
class PreferenceStore {
  public:
    static constexpr int FormatVersion = 1;
    // Far beyond what a game keeps here; a bigger file is damaged, and a save that big is refused.
    static constexpr std::size_t MaxFileBytes = 4 * 1024 * 1024;
    // Arrays and objects inside each other; the store itself writes two levels.
    static constexpr int MaxNesting = 32;

    explicit PreferenceStore(std::filesystem::path file);

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;

    void SetInt(std::string_view key, int value) { Set(key, value); }
    void SetFloat(std::string_view key, float value) { Set(key, value); }
    void SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the values when they changed since the last load or save. On failure logs an error naming the
    // file and the reason, keeps the values (still dirty) and leaves the previous file in place.
    bool Save();
    bool Dirty() const { return dirty; }
    const std::filesystem::path& File() const { return file; }

  private:
    using Value = std::variant<int, float, std::string>;

    void Set(std::string_view key, Value value);
    void Load();
    // Sets `values` to the valid values of the document. Returns an empty text when the document is sound,
    // else what is wrong with it.
    std::string Read(const std::string& bytes);
    // Moves the damaged file aside and saves the values kept from it.
    void SetAside(const std::string& reason);

    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
};

}  // namespace tt
