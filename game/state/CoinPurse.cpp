/*
 * Keeps the coin balance and the bought stickers in the preference store, with no copy in memory:
 * every call reads the store again. Raw values pass a check before they are used, and each write
 * builds on such a read. Spend and Unlock do not call each other, so a caller that sells a sticker
 * needs both. Nothing here calls Save.
 */
#include "game/state/CoinPurse.h"

#include <algorithm>
#include <climits>

#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/PreferenceKeys.h"

namespace tt::coinpurse {

namespace {

// Our sticker names are art names: lower-case letters, digits and underscores.
bool IsStickerName(std::string_view entry) {
    return !entry.empty() && std::all_of(entry.begin(), entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The stored text as it is, or "" when the key holds something else than text.
std::string StoredList(const PreferenceStore& prefs) {
    if (!prefs.HasKey(prefkeys::UnlockedStickers)) return {};
    // Serves as the fallback for a value of another kind. No sticker name can contain this control
    // character, so it stays distinct from a stored list, even an empty one.
    constexpr std::string_view NotText = "\x01";
    const std::string text = prefs.GetString(prefkeys::UnlockedStickers, NotText);
    if (text == NotText) {
        Log::Warning("CoinPurse: \"UnlockedStickers\" holds no text; no sticker counts as bought");
        return {};
    }
    return text;
}

}  // namespace

int Balance(const PreferenceStore& prefs) {
    if (!prefs.HasKey(prefkeys::Coins)) return 0;
    // The negative fallback sends a value of the wrong kind down the same path as a stored
    // negative number.
    const int coins = prefs.GetInt(prefkeys::Coins, INT_MIN);
    if (coins < 0) {
        Log::Warning("CoinPurse: \"Coins\" holds no coin count; it counts as 0");
        return 0;
    }
    return coins;
}

void Add(PreferenceStore& prefs, int amount) {
    // Summed in the wider type and then capped: 2147483640 coins plus 10 give 2147483647 instead
    // of overflowing. A negative amount adds 0.
    const long long sum = (long long)Balance(prefs) + std::max(amount, 0);
    prefs.SetInt(prefkeys::Coins, int(std::min<long long>(sum, INT_MAX)));
}

bool Spend(PreferenceStore& prefs, int price) {
    const int coins = Balance(prefs);
    // A negative price is refused because subtracting it would add coins; a price of 0 succeeds.
    if (price < 0 || coins < price) return false;
    prefs.SetInt(prefkeys::Coins, coins - price);
    return true;
}

std::vector<std::string> UnlockedStickers(const PreferenceStore& prefs) {
    std::vector<std::string> out;
    const std::string text = StoredList(prefs);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        if (IsStickerName(entry))
            out.push_back(entry);
        else
            Log::Warning("CoinPurse: the bought-sticker entry '" + entry +
                         "' is damaged; it unlocks nothing");
        // Steps over the comma. For the last entry this passes the end of the text and stops the
        // loop.
        start = end + 1;
    }
    return out;
}

bool IsUnlocked(const PreferenceStore& prefs, std::string_view sticker) {
    const auto bought = UnlockedStickers(prefs);
    return std::find(bought.begin(), bought.end(), sticker) != bought.end();
}

void Unlock(PreferenceStore& prefs, std::string_view sticker) {
    // The name check also keeps commas out, which would split one entry into two.
    if (!IsStickerName(sticker) || IsUnlocked(prefs, sticker)) return;
    // Appended to what is there, damaged entries included: a later version may know them.
    std::string text = StoredList(prefs);
    if (!text.empty()) text += ",";
    text += sticker;
    prefs.SetString(prefkeys::UnlockedStickers, text);
}

}  // namespace tt::coinpurse
