/*
 * Converts between a list of strings and one comma-separated string. The round trip keeps a list
 * unchanged unless an entry contains a comma or the list is empty, which comes back as one empty
 * entry.
 */
#include "game/state/TextList.h"

namespace tt {

std::vector<std::string> SplitAtCommas(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t from = 0;
    for (;;) {
        std::size_t comma = text.find(',', from);
        if (comma == std::string_view::npos) {
            entries.emplace_back(text.substr(from));
            return entries;
        }
        entries.emplace_back(text.substr(from, comma - from));
        // After a trailing comma this equals text.size(), which find and substr both accept.
        from = comma + 1;
    }
}

std::string JoinWithCommas(const std::vector<std::string>& entries) {
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) joined += ',';
        joined += entries[i];
    }
    return joined;
}

}  // namespace tt
