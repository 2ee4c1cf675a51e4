#include "engine/platform/PreferenceStore.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/platform/FileIo.h"
#include "engine/platform/Log.h"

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
constexpr Section Sections[] = {
    {"ints", Kind::Int, "an integer"},
    {"floats", Kind::Float, "a number"},
    {"texts", Kind::Text, "a text"},
};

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
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return float(d);
}

// The double whose shortest text is the float's shortest text, so the file says 0.1 rather than
// 0.10000000149011612; falls back to the exact widening when that would not read back as the same float.
double ForJson(float f) {
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, f);
    double d = 0;
    auto read = std::from_chars(buffer, written.ptr, d);
    if (written.ec == std::errc() && read.ec == std::errc() && float(d) == f) return d;
    return double(f);
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file(std::move(file)) {
    try {
        Load();
    } catch (const std::exception& e) {
        values.clear();
        Log::Error("PreferenceStore: could not load " + this->file.string() + ": " + e.what() +
                   "; starting empty");
    } catch (...) {
        values.clear();
        Log::Error("PreferenceStore: could not load " + this->file.string() + "; starting empty");
    }
    dirty = false;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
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
    if (!dirty) return true;
    std::string text;
    try {
        // Ordered so that the format version comes first in the file.
        nlohmann::ordered_json sections[3] = {json::object(), json::object(), json::object()};
        for (auto& [key, value] : values) {
            if (auto* i = std::get_if<int>(&value))
                sections[0][key] = *i;
            else if (auto* f = std::get_if<float>(&value))
                sections[1][key] = ForJson(*f);
            else
                sections[2][key] = std::get<std::string>(value);
        }
        nlohmann::ordered_json doc;
        doc["format"] = FormatVersion;
        for (int i = 0; i < 3; ++i) doc[Sections[i].name] = std::move(sections[i]);
        text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        Log::Error("PreferenceStore: could not save " + file.string() + ": " + e.what());
        return false;
    }
    std::string reason;
    if (!fileio::WriteAtomically(file, text, reason)) {
        Log::Error("PreferenceStore: could not save " + file.string() + ": " + reason);
        return false;
    }
    dirty = false;
    return true;
}

void PreferenceStore::Load() {
    std::error_code ec;
    fs::file_type type = fs::status(file, ec).type();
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
    std::string bytes, reason;
    if (!fileio::ReadFile(file, bytes, reason)) return MoveAside("unreadable: " + reason);
    reason = Read(bytes);
    if (!reason.empty()) MoveAside(reason);
}

std::string PreferenceStore::Read(const std::string& bytes) {
    json doc = json::parse(bytes, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "not a JSON object";
    auto format = doc.find("format");
    if (format == doc.end()) return "no format version";
    if (IntFrom(*format) != FormatVersion) return "unknown format version " + format->dump();

    std::map<std::string, Value, std::less<>> loaded;
    for (const Section& section : Sections) {
        auto found = doc.find(section.name);
        if (found == doc.end()) continue;
        if (!found->is_object()) return std::string("\"") + section.name + "\" is not an object";
        for (auto& [key, raw] : found->items()) {
            std::optional<Value> value;
            if (section.kind == Kind::Int) {
                if (auto v = IntFrom(raw)) value = *v;
            } else if (section.kind == Kind::Float) {
                if (auto v = FloatFrom(raw)) value = *v;
            } else if (raw.is_string()) {
                value = raw.get<std::string>();
            }
            if (!value) {
                Log::Warning("PreferenceStore: " + file.string() + ": skipped key \"" + key + "\" in \"" +
                             section.name + "\": not " + section.expected);
            } else if (!loaded.emplace(key, std::move(*value)).second) {
                Log::Warning("PreferenceStore: " + file.string() + ": skipped key \"" + key + "\" in \"" +
                             section.name + "\": the key already has another type");
            }
        }
    }
    values = std::move(loaded);
    return {};
}

void PreferenceStore::MoveAside(const std::string& reason) {
    values.clear();
    // Never over an earlier damaged copy: the first free of name.damaged, name.damaged.1, name.damaged.2 ...
    fs::path target;
    for (int n = 0; n < 1000 && target.empty(); ++n) {
        fs::path candidate = file;
        candidate += n == 0 ? std::string(".damaged") : ".damaged." + std::to_string(n);
        std::error_code ec;
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) target = candidate;
    }
    std::error_code ec;
    if (target.empty())
        ec = std::make_error_code(std::errc::file_exists);
    else
        fs::rename(file, target, ec);
    if (ec) {
        Log::Error("PreferenceStore: " + file.string() + " is damaged (" + reason +
                   ") and could not be moved aside: " + ec.message() + "; starting empty");
    } else {
        Log::Error("PreferenceStore: " + file.string() + " is damaged (" + reason + "); moved it to " +
                   target.string() + " and starting empty");
    }
}

}  // namespace tt
