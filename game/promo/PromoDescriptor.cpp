/*
 * Turns downloaded JSON text into a PromoDescriptor, or refuses it as a whole with a reason. Parse
 * first bounds the text's size and nesting, then builds the JSON tree, then checks the version,
 * the app list and each app in turn. ReadString and the two public predicates do the checks on
 * single values, and Fail records the first fault found. No partly filled descriptor is returned.
 */
#include "game/promo/PromoDescriptor.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>

namespace tt::promodescriptor {

namespace {

using Json = nlohmann::json;

// Returns false so that a bool check can report and leave in one statement; Parse ignores the
// result and returns nullopt itself. A null `why` drops the text.
bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// Counts brackets outside strings, so that no deeply nested text reaches the reader (whose tree would
// be freed recursively).
bool NestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside a string are text, not nesting. A backslash covers just the next
        // character, so an escaped quote does not end the string, while the quote after an escaped
        // backslash does.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 8, eight open brackets pass and the ninth is refused.
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            // The two bracket kinds are not matched, and a stray closer can take the depth below
            // zero; such malformed text is left for Json::parse to reject.
            --depth;
        }
    }
    return true;
}

// Writes `out` only on success. The limit counts bytes, so a title in a non-Latin script reaches
// it with fewer characters.
bool ReadString(const Json& app, const char* member, std::size_t maxBytes, std::size_t index,
                std::string& out, std::string* why) {
    auto it = app.find(member);
    const std::string where = std::string("\"") + member + "\" of app " + std::to_string(index);
    if (it == app.end()) return Fail(why, where + " is missing");
    if (!it->is_string()) return Fail(why, where + " is not a string");
    // Taken by reference, so an overlong string is refused before it is copied.
    const auto& text = it->get_ref<const std::string&>();
    if (text.size() > maxBytes)
        return Fail(why, where + " is longer than " + std::to_string(maxBytes) + " bytes");
    out = text;
    return true;
}

}  // namespace

// The unsigned char parameter matters: isalnum is undefined for the negative values that plain
// char may give for bytes above 127.
bool IsPackageIdentifier(std::string_view id) {
    return !id.empty() && id.size() <= MaxIdBytes && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
}

bool IsWebAddress(std::string_view url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const std::size_t start = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
    if (start == 0 || url.size() == start || url.size() > MaxUrlBytes) return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

std::optional<PromoDescriptor> Parse(std::string_view json, std::string_view leaveOut, std::string* why) {
    // Size and nesting are tested before Json::parse, since it would already have built the tree
    // by the time it returned.
    if (json.size() > MaxTextBytes) {
        Fail(why, "the text is larger than " + std::to_string(MaxTextBytes) + " bytes");
        return std::nullopt;
    }
    if (!NestingWithin(json, MaxDepth)) {
        Fail(why, "the text is nested deeper than " + std::to_string(MaxDepth) + " levels");
        return std::nullopt;
    }
    // The false argument turns exceptions off, so a syntax error comes back as a discarded value.
    Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded()) {
        Fail(why, "not valid JSON");
        return std::nullopt;
    }
    if (!root.is_object()) {
        Fail(why, "not a JSON object");
        return std::nullopt;
    }
    PromoDescriptor d;
    auto version = root.find("Version");
    // A number written as 1.0 is stored as floating point and is refused here.
    if (version == root.end() || !version->is_number_integer()) {
        Fail(why, "\"Version\" is missing or not an integer");
        return std::nullopt;
    }
    // Integers beyond 32 bits read as unsigned or out of range: not a version this game can compare.
    if (version->is_number_unsigned()
            ? version->get<std::uint64_t>() > std::uint64_t(INT32_MAX)
            : (version->get<std::int64_t>() < INT32_MIN || version->get<std::int64_t>() > INT32_MAX)) {
        Fail(why, "\"Version\" is out of range");
        return std::nullopt;
    }
    // The range check makes this narrowing lossless: 2147483647 is kept, while 2147483648 was
    // refused above.
    d.Version = std::int32_t(version->get<std::int64_t>());
    auto list = root.find(AppsListMember);
    if (list == root.end() || !list->is_array()) {
        Fail(why, "\"" + std::string(AppsListMember) + "\" is missing or not an array");
        return std::nullopt;
    }
    if (list->size() > MaxApps) {
        Fail(why, "more than " + std::to_string(MaxApps) + " apps");
        return std::nullopt;
    }
    // Counted before the loop leaves any app out. With three apps and the second left out,
    // AppsCount is 3 and the third app sits at Items index 1.
    d.AppsCount = std::int32_t(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& app = (*list)[i];
        if (!app.is_object()) {
            Fail(why, "app " + std::to_string(i) + " is not an object");
            return std::nullopt;
        }
        AppItem item;
        if (!ReadString(app, "AppTitle", MaxTitleBytes, i, item.AppTitle, why) ||
            !ReadString(app, "IconUrl", MaxUrlBytes, i, item.IconUrl, why) ||
            !ReadString(app, "Id", MaxIdBytes, i, item.Id, why))
            return std::nullopt;
        if (!IsWebAddress(item.IconUrl)) {
            Fail(why, "\"IconUrl\" of app " + std::to_string(i) + " is not an http or https address");
            return std::nullopt;
        }
        if (!IsPackageIdentifier(item.Id)) {
            Fail(why, "\"Id\" of app " + std::to_string(i) + " is not a package identifier");
            return std::nullopt;
        }
        // Tested after validation, so a malformed entry fails the whole descriptor even if its Id
        // is the one to leave out.
        if (!leaveOut.empty() && item.Id == leaveOut) continue;
        d.Items.push_back(std::move(item));
    }
    return d;
}

}  // namespace tt::promodescriptor
