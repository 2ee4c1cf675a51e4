#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace tt {

// Persistent integers, reals and texts by key, kept in one JSON file:
//   {"format": 1, "ints": {"Coins": 25}, "floats": {"Volume": 0.5}, "texts": {"Name": "Mia"}}
// A key has one type at a time: setting another type replaces it, and reading it as another type gives the
// default. Loading never throws: a damaged file is moved aside and the store starts empty. Saving is atomic.
// Keys and texts are UTF-8; bytes that are not valid UTF-8 are saved as U+FFFD.
class PreferenceStore {
  public:
    static constexpr int FormatVersion = 1;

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
    // Returns an empty text when the document was read, else why it is unusable.
    std::string Read(const std::string& bytes);
    void MoveAside(const std::string& reason);

    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
};

}  // namespace tt
