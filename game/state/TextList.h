#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tt {

// Stored text lists: joined with "," and split at every ",", with no trimming, so empty entries
// stay ("" is one empty entry, "a," two).
std::vector<std::string> SplitAtCommas(std::string_view text);
std::string JoinWithCommas(const std::vector<std::string>& entries);

}  // namespace tt
