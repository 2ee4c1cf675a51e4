// libFuzzer target: any bytes as the level file, read for each patient the game has (and one more).
// A bad file may only raise LevelDefinitionError, however deeply it nests; a record that was read
// has one dependency entry per item, and without one nothing is read. The same bytes also go to the integer
// reader, checked against a plain reading of the digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/Log.h"
#include "game/level/LevelDefinition.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// What ParseInteger should give: white space around an optional sign and digits, within 32 bits.
bool ExpectedInteger(std::string_view text, long long& value) {
    const std::string_view space = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) return false;
    }
    if (negative) value = -value;
    return value >= -2147483648LL && value <= 2147483647LL;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (tt::Log::SetOutputEnabled(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (int patient = 0; patient <= 8; ++patient) {
        try {
            const auto level = tt::LevelDefinition::Parse(text, patient);
            const std::size_t items = level.thisCharacterItemsIndices.size();
            Check(level.itemDependOnThisItemIndices.size() == items);
            Check(level.itemNeedToBeDoneBeforeIndices.size() == items);
            Check(level.found || (level.numberOfPhases == 0 && level.phaseSizes.empty() && items == 0));
        } catch (const tt::LevelDefinitionError&) {
        }
    }

    long long expected = 0;
    const bool valid = ExpectedInteger(text, expected);
    try {
        const int value = tt::LevelDefinition::ParseInteger(text);
        Check(valid && value == expected);
    } catch (const tt::LevelDefinitionError&) {
        Check(!valid);
    }
    return 0;
}
