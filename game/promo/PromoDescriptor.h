#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tt {

// One promoted app of a promotion descriptor.
struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;
};

// The promotion descriptor as the panels use it: the apps of this platform's list in display order.
// AppsCount is the length of that list before any app was left out, so Items may be shorter.
struct PromoDescriptor {
    std::int32_t Version = 0;
    std::int32_t AppsCount = 0;
    std::vector<AppItem> Items;
};

// The descriptor comes from a server outside the game, so its text is read as hostile: bounded in size,
// nesting, number of apps and string lengths, every member of the expected type, icon addresses only http
// or https, and store identifiers only package identifiers (they go into links).
namespace promodescriptor {

inline constexpr std::string_view AppsListMember = "AppsList-Android";
inline constexpr std::size_t MaxTextBytes = 256 * 1024;
inline constexpr int MaxDepth = 8;
inline constexpr std::size_t MaxApps = 64;
inline constexpr std::size_t MaxTitleBytes = 120;
inline constexpr std::size_t MaxUrlBytes = 2048;
inline constexpr std::size_t MaxIdBytes = 150;

// Letters, digits, "." and "_", not empty and not too long.
bool IsPackageIdentifier(std::string_view id);
// "http://" or "https://" (any case) followed by an address without spaces or control characters.
bool IsWebAddress(std::string_view url);

// Parses `json`. An app whose Id equals `leaveOut` (when not empty) is left out of Items. On any fault
// returns nothing and says why in *why (when given).
std::optional<PromoDescriptor> Parse(std::string_view json, std::string_view leaveOut, std::string* why);

}  // namespace promodescriptor

}  // namespace tt
