/*
 * Keeps typed values by key in memory and mirrors them in one JSON file with a section per type.
 * The constructor loads the file; after that, getters and setters work on the map alone, and a
 * change only marks the store dirty until Save writes it out. Loading checks the file's kind, size
 * and structure before its values. A damaged file is renamed out of the way, and whatever could
 * still be read from it is saved at once under the old name.
 */
#include "engine/platform/PreferenceStore.h"

#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/FileIo.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberText.h"

namespace tt {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum class Kind { Int, Float, Text };

struct Section {
    const char* name;
    Kind kind;
    const char* expected;
};
// Save fills its sections by index, 0 for ints, 1 for floats and 2 for texts, so this order must
// match it.
constexpr Section Sections[] = {
    {"ints", Kind::Int, "an integer"},
    {"floats", Kind::Float, "a number"},
    {"texts", Kind::Text, "a text"},
};

// The parser stores non-negative integers as unsigned, and is_number_integer is true for those
// too. Testing unsigned first keeps 18446744073709551615 from turning into -1 through the signed
// read. 2147483648 is refused as too large for an int, and 3.0 because it is not stored as an
// integer.
std::optional<int> IntFrom(const json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u <= std::uint64_t(INT_MAX)) return int(u);
    } else if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i >= INT_MIN && i <= INT_MAX) return int(i);
    }
    return std::nullopt;
}

std::optional<float> FloatFrom(const json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // Checked while still a double, because converting a value beyond the float range is
    // undefined: 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return float(d);
}

// The double whose shortest text is the float's shortest text, so the file says 0.1 rather than
// 0.10000000149011612; falls back to the exact widening when that would not read back as the same float.
double ForJson(float f) {
    double d = 0;
    // Going from text to double to float rounds twice and may land on a neighbouring float, hence
    // the comparison.
    if (ReadNumber(ShortestText(f), d) && float(d) == f) return d;
    return double(f);
}

// Untrusted text in a log line: at most a short start of it, cut at a character boundary.
std::string Prefix(const std::string& text) {
    constexpr std::size_t Length = 64;
    if (text.size() <= Length) return text;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to that
    // character's first byte: with a three-byte character starting at byte 63, it goes from 64 to
    // 63.
    std::size_t cut = Length;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

// An untrusted value in a log line: numbers as they are, anything else by its type.
std::string Shown(const json& v) {
    return v.is_number() ? v.dump() : std::string("of type ") + v.type_name();
}

// A file full of wrong values names the first few and counts the rest.
constexpr std::size_t MaxSkipWarnings = 20;

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file(std::move(file)) {
    try {
        Load();
    } catch (const std::exception& e) {
        // Load may have stored values and set dirty before it threw. With both reset, Save does
        // not touch the file until something changes.
        values.clear();
        dirty = false;
        // Plain `file` is the constructor's parameter here, already moved from, so the member
        // needs `this->`.
        Log::Error("PreferenceStore: could not load " + this->file.string() + ": " + e.what() +
                   "; starting empty");
    } catch (...) {
        values.clear();
        dirty = false;
        Log::Error("PreferenceStore: could not load " + this->file.string() + "; starting empty");
    }
}

// True whatever the type, so a key can exist while a getter of another type still returns its
// default.
bool PreferenceStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
    // Null when the key holds another type. Nothing is converted: a stored int 3 asked for as a
    // float gives the default.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    auto it = values.find(key);
    if (it == values.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else {
        // Variants are equal only when they hold the same type, so int 1 over float 1 counts as a
        // change, while storing the same value again causes no write.
        if (it->second == value) return;
        it->second = std::move(value);
    }
    dirty = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    dirty = true;
}

void PreferenceStore::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    dirty = true;
}

bool PreferenceStore::Save() {
    // With no change since the last successful save, the disk is left alone and the call counts as
    // a success.
    if (!dirty) return true;
    std::string text;
    try {
        // The map hands the keys over sorted and unique, so each section is built in one pass; inserting them
        // one by one would search the ordered object linearly for every key.
        using Ordered = nlohmann::ordered_json;
        std::vector<std::pair<std::string, Ordered>> sections[3];
        for (auto& [key, value] : values) {
            if (auto* i = std::get_if<int>(&value))
                sections[0].emplace_back(key, *i);
            else if (auto* f = std::get_if<float>(&value))
                sections[1].emplace_back(key, ForJson(*f));
            else
                sections[2].emplace_back(key, std::get<std::string>(value));
        }
        // Ordered so that the format version comes first in the file.
        Ordered doc;
        doc["format"] = FormatVersion;
        for (int i = 0; i < 3; ++i)
            doc[Sections[i].name] = Ordered::object_t(std::make_move_iterator(sections[i].begin()),
                                                      std::make_move_iterator(sections[i].end()));
        // With `replace`, invalid UTF-8 in a text becomes a replacement character; the default
        // handler would throw, and one bad text would then block the whole save.
        text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        Log::Error("PreferenceStore: could not save " + file.string() + ": " + e.what());
        return false;
    }
    std::string reason;
    // Load sets aside files above this same limit, so a larger one would be rejected at the next
    // start.
    if (text.size() > MaxFileBytes) {
        reason = std::to_string(text.size()) + " bytes is more than the " + std::to_string(MaxFileBytes) +
                 " a store file may have";
    } else if (fileio::WriteAtomically(file, text, reason)) {
        // Cleared only once the write has succeeded, so after a failure the next Save tries again.
        dirty = false;
        return true;
    }
    Log::Error("PreferenceStore: could not save " + file.string() + ": " + reason +
               "; the values stay for the next save");
    return false;
}

void PreferenceStore::Load() {
    if (int removed = fileio::RemoveLeftoverTemporaries(file))
        Log::Info("PreferenceStore: removed " + std::to_string(removed) + " temporary files beside " +
                  file.string() + " left by interrupted saves");
    std::error_code ec;
    fs::file_type type = fs::status(file, ec).type();
    // A failed status query gives neither not_found nor regular, so it ends in the error branch
    // below with its message.
    if (type == fs::file_type::not_found) {
        Log::Info("PreferenceStore: no file at " + file.string() + " yet; starting empty");
        return;
    }
    if (type != fs::file_type::regular) {
        // Not ours to move: a folder or device where the file should be is reported and left alone.
        Log::Error("PreferenceStore: " + file.string() + " is not a regular file" +
                   (ec ? " (" + ec.message() + ")" : "") + "; leaving it in place and starting empty");
        return;
    }
    std::uintmax_t size = fs::file_size(file, ec);
    // Tested before reading, so an oversized file is not brought into memory. If the size query
    // itself fails, ReadFile goes on to report the reason.
    if (!ec && size > MaxFileBytes)
        return SetAside(std::to_string(size) + " bytes, more than the " + std::to_string(MaxFileBytes) +
                        " a store file may have");
    std::string bytes, reason;
    if (!fileio::ReadFile(file, bytes, reason)) return SetAside("unreadable: " + reason);
    reason = Read(bytes);
    // Read has already put the valid entries in `values`, which SetAside then saves.
    if (!reason.empty()) SetAside(reason);
}

// Returns an empty string for an undamaged file, else the problems joined with "; ". A problem
// with the document as a whole ends the read with no values; a bad section loses only itself. A
// skipped key is just logged and adds no problem, so it alone does not get the file set aside.
std::string PreferenceStore::Read(const std::string& bytes) {
    values.clear();
    std::string problems;
    auto damage = [&problems](const std::string& problem) -> const std::string& {
        problems += (problems.empty() ? "" : "; ") + problem;
        return problems;
    };

    // Containers nested too deep are dropped while parsing: nothing later has to walk them.
    bool tooDeep = false;
    auto bound = [&tooDeep](int depth, json::parse_event_t event, json&) {
        bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        // The root opens at depth 0, so MaxNesting levels are kept and the next one is dropped.
        bool deep = opens && depth >= MaxNesting;
        tooDeep = tooDeep || deep;
        return !deep;
    };
    // The last argument turns exceptions off: a syntax error gives a discarded value instead.
    json doc = json::parse(bytes, bound, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (tooDeep) damage("arrays or objects nested deeper than " + std::to_string(MaxNesting) + " levels");
    if (!doc.is_object()) return damage("not a JSON object");
    auto format = doc.find("format");
    if (format == doc.end()) return damage("no format version");
    // IntFrom gives nothing for a text or a fraction, and an empty optional equals no version, so
    // those are refused here too.
    if (IntFrom(*format) != FormatVersion) return damage("unknown format version " + Shown(*format));

    std::map<std::string, Value, std::less<>> loaded;
    std::size_t skipped = 0;
    auto skip = [&](const std::string& key, const char* section, const std::string& why) {
        // Counting goes on past the limit: 25 bad keys give 20 warnings, then one line with the
        // total of 25.
        if (++skipped <= MaxSkipWarnings)
            Log::Warning("PreferenceStore: " + file.string() + ": skipped key \"" + Prefix(key) + "\" in \"" +
                         section + "\": " + why);
    };
    for (const Section& section : Sections) {
        auto found = doc.find(section.name);
        // A missing section counts as empty, not as damage.
        if (found == doc.end()) continue;
        if (!found->is_object()) {
            damage(std::string("\"") + section.name + "\" is not an object");
            continue;
        }
        for (auto& [key, raw] : found->items()) {
            std::optional<Value> value;
            if (section.kind == Kind::Int) {
                if (auto v = IntFrom(raw)) value = *v;
            } else if (section.kind == Kind::Float) {
                if (auto v = FloatFrom(raw)) value = *v;
            } else if (raw.is_string()) {
                value = raw.get<std::string>();
            }
            // All sections share one map and emplace keeps the first entry, so a key in both
            // "ints" and "texts" stays an int and the text is skipped.
            if (!value)
                skip(key, section.name, std::string("not ") + section.expected);
            else if (!loaded.emplace(key, std::move(*value)).second)
                skip(key, section.name, "the key already has another type");
        }
    }
    if (skipped > MaxSkipWarnings)
        Log::Warning("PreferenceStore: " + file.string() + ": skipped " + std::to_string(skipped) +
                     " keys in all");
    values = std::move(loaded);
    return problems;
}

void PreferenceStore::SetAside(const std::string& reason) {
    // Never over an earlier damaged copy: the first free of name.damaged, name.damaged.1, name.damaged.2 ...
    fs::path target;
    for (int n = 0; n < 1000 && target.empty(); ++n) {
        fs::path candidate = file;
        candidate += n == 0 ? std::string(".damaged") : ".damaged." + std::to_string(n);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as taken; a rename
        // could otherwise replace it.
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) target = candidate;
    }
    std::error_code ec;
    // With all 1000 names taken, the error goes through the same report as a failed rename.
    if (target.empty())
        ec = std::make_error_code(std::errc::file_exists);
    else
        fs::rename(file, target, ec);
    const std::string kept =
        values.empty() ? "starting empty"
                       : "kept " + std::to_string(values.size()) + " valid values, saving them anew";
    if (ec) {
        Log::Error("PreferenceStore: " + file.string() + " is damaged (" + reason +
                   ") and could not be moved aside: " + ec.message() + "; " + kept);
    } else {
        Log::Error("PreferenceStore: " + file.string() + " is damaged (" + reason + "); moved it to " +
                   target.string() + " and " + kept);
    }
    if (values.empty()) return;
    // Read fills the map without Set, so the flag is still false and Save would return without
    // writing.
    dirty = true;
    Save();
}

}  // namespace tt
