/*
 * Loads the unlock state when the carrying object wakes and advances it as patients are finished;
 * statics hold the working copy and the preference store the lasting one. Treated patients and
 * photos have no copy in memory and are read from the store at each call. Awake has to run before
 * UnlockNextCharacter, which needs the flag and the lock list set there. The methods that record a
 * result go by the selected index, so the selection must still be the finished patient.
 */
#include "game/state/GlobalVariables.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/CompactPicture.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/GameSettings.h"
#include "game/state/PreferenceKeys.h"
#include "game/state/TextList.h"

namespace tt {

void GlobalVariables::Awake() {
    unlockNewLevelWhenLastLevelPassed = true;
    playCharacterUnlockAnimation = false;
    // One touch at a time for the whole game: a second finger never drags a second tool.
    Input::Of(runtime()).SetMultiTouchEnabled(false);
    playLoadingDepart = false;

    PreferenceStore& prefs = runtime().prefs();
    if (prefs.HasKey(prefkeys::Unlockables)) {
        unlockables = SplitAtCommas(prefs.GetString(prefkeys::Unlockables));
    } else {
        unlockables.assign(UnlockableCount, "0");
        prefs.SetString(prefkeys::Unlockables, JoinWithCommas(unlockables));
    }

    runtime().DontDestroyOnLoad(gameObject());
    applicationID = std::string(GameSettings::Get().applicationId);

    // The stored lock list is only tested for presence: a damaged value cannot break the start.
    if (prefs.HasKey(prefkeys::CharacterLocks)) {
        characterLocks = SplitAtCommas(AllOpenLocks);
    } else {
        prefs.SetString(prefkeys::CharacterLocks, FirstStartLocks);
        characterLocks = SplitAtCommas(FirstStartLocks);
        lastUnlockedCharacterIndex = 0;
    }

    selectedCharacterIndex = 0;
    globalVariables = this;
}

void GlobalVariables::DisableLog(const std::string&) {
    Log::SetOutputEnabled(false);
}

bool GlobalVariables::UnlockNextCharacter(PreferenceStore& prefs) {
    // Finishing an earlier patient again unlocks nothing: with patient 2 selected and 4 the last
    // unlocked, the result is false.
    if (!unlockNewLevelWhenLastLevelPassed || selectedCharacterIndex != lastUnlockedCharacterIndex)
        return false;
    const int finished = selectedCharacterIndex;
    const int slots = int(characterLocks.size());
    // Finishing patient 1 writes UnlockMarkers[1], "bugi", into slot 2. Patient 9 has no marker,
    // since the table has one entry fewer than there are patients.
    if (finished >= 0 && finished < int(UnlockMarkers.size()) && finished + 1 < slots)
        characterLocks[std::size_t(finished + 1)] = std::string(UnlockMarkers[std::size_t(finished)]);
    // At the last slot the index stays put: with ten slots and index 9, 10 >= 10 returns before
    // the store or the animation flag is touched.
    if (lastUnlockedCharacterIndex + 1 >= slots) return false;
    ++lastUnlockedCharacterIndex;
    prefs.SetString(prefkeys::CharacterLocks, JoinWithCommas(characterLocks));
    prefs.Save();
    playCharacterUnlockAnimation = true;
    return true;
}

std::vector<bool> GlobalVariables::TreatedPatients(const PreferenceStore& prefs) {
    std::vector<bool> treated(CharacterCount, false);
    const std::vector<std::string> entries = SplitAtCommas(prefs.GetString(prefkeys::TreatedPatients));
    // Bounded by both lengths: a short list leaves the remaining patients untreated, and surplus
    // entries are ignored.
    for (std::size_t i = 0; i < entries.size() && i < treated.size(); ++i) treated[i] = entries[i] == "1";
    return treated;
}

void GlobalVariables::MarkSelectedTreated(PreferenceStore& prefs) {
    if (selectedCharacterIndex < 0 || selectedCharacterIndex >= CharacterCount) return;
    std::vector<bool> treated = TreatedPatients(prefs);
    // An already recorded patient needs no second write and save.
    if (treated[std::size_t(selectedCharacterIndex)]) return;
    treated[std::size_t(selectedCharacterIndex)] = true;
    std::vector<std::string> entries;
    // The list is written out in full, so an entry other than "1" becomes "0" here.
    for (bool t : treated) entries.emplace_back(t ? "1" : "0");
    prefs.SetString(prefkeys::TreatedPatients, JoinWithCommas(entries));
    prefs.Save();
}

namespace {
std::string PhotoKey(int patient) {
    return std::string(prefkeys::PatientPhoto) + std::to_string(patient);
}
}  // namespace

void GlobalVariables::StoreSelectedPhoto(PreferenceStore& prefs, const Pixels& photo) {
    if (selectedCharacterIndex < 0 || selectedCharacterIndex >= CharacterCount) return;
    prefs.SetString(PhotoKey(selectedCharacterIndex),
                    CompactPicture::Encode(CompactPicture::Shrink(photo, PhotoSide, PhotoSide)));
    prefs.Save();
}

std::optional<Pixels> GlobalVariables::PatientPhoto(const PreferenceStore& prefs, int patient) {
    const std::string key = PhotoKey(patient);
    if (!prefs.HasKey(key)) return std::nullopt;
    std::string why;
    std::optional<Pixels> photo = CompactPicture::Decode(prefs.GetString(key), &why);
    // The key counts patients from 0 and the message from 1: the photo under index 0 is reported
    // as patient 1.
    if (!photo) Log::Warning("The photo of patient " + std::to_string(patient + 1) + " is left out: " + why);
    return photo;
}

int GlobalVariables::FirstCardToShow(const PreferenceStore& prefs, int cards) {
    const int last = selectedCharacterIndex;
    if (last < 0 || last >= cards) return 0;
    const bool treated = TreatedPatients(prefs)[std::size_t(last)];
    // With 10 cards, a treated patient 3 gives card 4, an untreated patient 3 gives card 3, and a
    // treated patient 9 stays at 9.
    return treated && last + 1 < cards ? last + 1 : last;
}

void GlobalVariables::DeclareCalls(CallTable& t) {
    t.Add("DisableLog", &GlobalVariables::DisableLog);
}

}  // namespace tt
