#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatics.h"
#include "engine/platform/Picture.h"

namespace tt {

class PreferenceStore;

// The game state that outlives scenes: which patient was picked, how far the patients are unlocked
// and the one-shot flags one scene leaves for the next. The values are statics; the object that
// carries them survives scene loads and belongs in the first scene only, since every creation runs
// the creation step again (and so resets the selection and the flags).
class GlobalVariables : public Behaviour<GlobalVariables> {
  public:
    static constexpr int CharacterCount = 10;
    static constexpr int UnlockableCount = 92;
    // The lock list on the very first start: the first two patients open.
    static constexpr std::string_view FirstStartLocks = "ja,ja,nein,nein,nein,nein,nein,nein,nein,nein";
    // The lock list with every patient open; from the second start on it is the list in memory.
    static constexpr std::string_view AllOpenLocks =
        "ja,sugi,bugi,botko,smotko,tatko,ratko,bulatko,bekrim,gazmen";
    // Marker written into slot i + 1 when finishing patient i unlocks it.
    static constexpr std::array<std::string_view, CharacterCount - 1> UnlockMarkers{
        "sugi", "bugi", "botko", "smotko", "tatko", "ratko", "bulatko", "bekrim", "gazmen"};

    TT_RUN_STATIC(int, selectedCharacterIndex, 0);
    TT_RUN_STATIC(int, lastUnlockedCharacterIndex, 0);
    TT_RUN_STATIC(std::vector<std::string>, characterLocks);
    TT_RUN_STATIC(bool, unlockNewLevelWhenLastLevelPassed, false);
    TT_RUN_STATIC(bool, playCharacterUnlockAnimation, false);
    TT_RUN_STATIC(bool, playLoadingDepart, false);
    TT_RUN_STATIC(std::vector<std::string>, unlockables);
    TT_RUN_STATIC(std::string, applicationID);
    TT_RUN_STATIC(Ref<GlobalVariables>, globalVariables);

    // The creation step: loads the unlock lists, or creates them on the very first start.
    void Awake() override;

    // Switches the log's console output off; the text is not used.
    void DisableLog(const std::string& msg);

    // The unlock rule of the patient-finished flow. When the finished patient (the selected one) is
    // the last unlocked one, marks the next slot open, stores the lock list and saves the store.
    // True when a patient was unlocked.
    static bool UnlockNextCharacter(PreferenceStore& prefs);

    // The patients whose treatment reached its end at least once, by patient index (CharacterCount).
    static std::vector<bool> TreatedPatients(const PreferenceStore& prefs);
    // Records that the selected patient's treatment reached its end, and saves the store.
    static void MarkSelectedTreated(PreferenceStore& prefs);
    // Side in pixels of the square photo kept of each patient: small, as the store is read whole at start.
    static constexpr int PhotoSide = 64;
    // Keeps a copy of the photo, shrunk to PhotoSide, as the selected patient's latest, and saves the store.
    static void StoreSelectedPhoto(PreferenceStore& prefs, const Pixels& photo);
    // The latest photo of the patient; none when there is none, or (with a log line) when the stored
    // one cannot be read.
    static std::optional<Pixels> PatientPhoto(const PreferenceStore& prefs, int patient);
    // The card the patient selection brings into view first, of `cards`: the patient after the one
    // just treated (the last card stays), else the one last picked.
    static int FirstCardToShow(const PreferenceStore& prefs, int cards);

    static void DeclareCalls(CallTable& t);
};

}  // namespace tt
