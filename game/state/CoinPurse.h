#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tt {
class PreferenceStore;
}

// The coins the daily gifts bring and what they bought, kept in the preference store. Only these
// functions write the two keys; a value of the wrong kind is damage: it is logged and read as the
// safe default (no coins, nothing bought), and the next purchase writes a sound value over it.
namespace tt::coinpurse {

// The coins not yet spent; 0 when none were ever won or the stored value is damaged.
int Balance(const PreferenceStore& prefs);
void Add(PreferenceStore& prefs, int amount);
// Takes `price` coins and returns true, or takes nothing and returns false when there are too few.
bool Spend(PreferenceStore& prefs, int price);

// The stickers bought so far. Entries that are no sticker name are logged and unlock nothing; they
// stay in the store as they were.
std::vector<std::string> UnlockedStickers(const PreferenceStore& prefs);
bool IsUnlocked(const PreferenceStore& prefs, std::string_view sticker);
void Unlock(PreferenceStore& prefs, std::string_view sticker);

}  // namespace tt::coinpurse
