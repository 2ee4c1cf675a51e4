/*
 * Works out at start whether a new day has come since the stored visit, moves a day counter on or
 * back to 1, and shows that day on the popup. The taking operations then pay the day's coins into
 * the purse, while a coroutine counts them up on screen and sends the popup away. The counter and
 * the visit date live in the preferences, and rewardCompleted keeps the coins from being paid
 * twice. Awake has to run first, because it sets the text and the day that the others use.
 */
#include "game/menus/DailyRewards.h"

#include <algorithm>
#include <charconv>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/CoinPurse.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

namespace {

constexpr const char* PopupName = "DailyReward";
constexpr const char* CoinTextPath = "AnimationHolder/Body/CoinsHolder/AnimationHolder/Text";
constexpr const char* ArrivalState = "DailyRewardArrival";
constexpr const char* DepartingState = "DailyRewardDeparting";
constexpr const char* DayState = "DailyRewardDay";
constexpr const char* DayImage = "Image";

// "Day3": a day's tile, somewhere below the popup.
std::string DayName(int dayNumber) {
    return "Day" + std::to_string(dayNumber);
}

// Depth first, so a match inside an earlier child wins over a later sibling. The starting object
// itself is not tested, and the result is null when nothing matches.
Transform* FindDescendant(Transform& under, const std::string& name) {
    for (int i = 0; i < under.childCount(); ++i) {
        Transform* child = under.GetChild(i);
        if (child->gameObject().name() == name) return child;
        if (Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

// from_chars leaves value alone when the text does not start with a number, so such text counts as
// 0.
int ShownNumber(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// DayCount is itself a valid index, so the table needs DayCount + 1 entries; a day outside it is
// worth 0.
int AmountFor(int day) {
    return day >= 0 && day <= DailyRewards::DayCount ? DailyRewards::DailyRewardAmount[std::size_t(day)] : 0;
}

}  // namespace

// Counts calendar days, not hours: from the 3rd to the 4th gives 1 and continues the series, to
// the 6th gives 3 and restarts it. The same day, or a clock set back, gives 0 or less and no new
// day.
DailyRewards::NewDay DailyRewards::Classify(const LocalDate& lastVisit, const LocalDate& today) {
    const long days = LocalDate::DaysBetween(lastVisit, today);
    if (days <= 0) return NewDay::None;
    return days == 1 ? NewDay::Consecutive : NewDay::Restart;
}

void DailyRewards::Awake() {
    Transform* coins = Popup().transform().Find(CoinTextPath);
    Text* text = coins ? coins->gameObject().GetComponent<Text>() : nullptr;
    if (!text)
        throw MissingReference(std::string("MissingReference: no coin text at \"DailyReward/") +
                               CoinTextPath + "\"");
    moneyText = text;
    text->text = "0";

    const LocalDate today = runtime().LocalNow();
    enterDay = std::to_string(today.day);
    enterMonth = std::to_string(today.month);
    enterYear = std::to_string(today.year);

    PreferenceStore& prefs = runtime().prefs();
    LevelReward = prefs.GetInt(prefkeys::LevelReward, 0);
    // Only this component writes the key; anything else in it is damage, and a new series starts.
    if (LevelReward < 0 || LevelReward > DayCount) LevelReward = 0;

    // No stored date means a first visit: it starts the series at 0 and shows no reward, so a
    // visit on the next day becomes day 1.
    if (!prefs.HasKey(prefkeys::QuitTime)) {
        LevelReward = 0;
        prefs.SetInt(prefkeys::LevelReward, LevelReward);
        RecordVisit();
        return;
    }

    lastPlayDate = prefs.GetString(prefkeys::QuitTime);
    std::optional<LocalDate> last = LocalDate::Parse(lastPlayDate);
    if (!last) {
        Log::Warning("DailyRewards: the last visit '" + lastPlayDate + "' is no date; no reward this start");
        return;
    }
    quitTime = *last;
    quitDay = std::to_string(last->day);
    quitMonth = std::to_string(last->month);
    quitYear = std::to_string(last->year);

    const NewDay step = Classify(*last, today);
    if (step != NewDay::None) {
        // With 3 stored, a visit one day later makes it 4; after a longer gap, or with DayCount
        // already reached, it goes to 1.
        if (step == NewDay::Consecutive && LevelReward < DayCount) {
            PlayOnPopup(ArrivalState);
            ++LevelReward;
            SetActiveDay(LevelReward);
        } else {
            LevelReward = 1;
            PlayOnPopup(ArrivalState);
            SetActiveDay(1);
        }
        if (Animator* day = DayMarker(LevelReward).gameObject().GetComponent<Animator>()) day->Play(DayState);
        // Stored only after the popup and tile lookups, which throw when something is missing and
        // so leave the old number.
        prefs.SetInt(prefkeys::LevelReward, LevelReward);
        if (coinOffer) coinOffer->SetActive(LevelReward != DayCount);
        if (sixthDayOffer) sixthDayOffer->SetActive(LevelReward == DayCount);
    }
    // Today counts as played from the moment the game is open: a visit that ends in another scene,
    // where this component does not hear the pause, still leads to tomorrow's reward.
    RecordVisit();
}

void DailyRewards::OnApplicationPause(bool paused) {
    if (paused) RecordVisit();
}

void DailyRewards::OnApplicationQuit() {
    RecordVisit();
}

// The text written here has to be one that LocalDate::Parse reads, since Awake measures the next
// gap from it.
void DailyRewards::RecordVisit() {
    timeQuitString = runtime().LocalNow().Format();
    PreferenceStore& prefs = runtime().prefs();
    prefs.SetString(prefkeys::QuitTime, timeQuitString);
    prefs.Save();
}

// The day DayCount pays nothing here, but still counts as taken.
void DailyRewards::TakeReward() {
    if (rewardCompleted) return;
    if (LevelReward != DayCount) StartCount(LevelReward);
    rewardCompleted = true;
}

void DailyRewards::Collect() {
    if (rewardCompleted) return;
    if (LevelReward < DayCount) StartCount(LevelReward);
    rewardCompleted = true;
}

// Pays nothing itself; setting the flag makes a later TakeReward or Collect return at once.
void DailyRewards::TakeSixthReward() {
    rewardCompleted = true;
}

void DailyRewards::HideAfterSixtDay() {
    PlayOnPopup(DepartingState);
}

void DailyRewards::SetActiveDay(int dayNumber) {
    Transform* image = DayMarker(dayNumber).Find(DayImage);
    Image* picture = image ? image->gameObject().GetComponent<Image>() : nullptr;
    if (!picture)
        throw MissingReference("MissingReference: no image at \"" + DayName(dayNumber) + "/" + DayImage +
                               "\"");
    picture->color = {1, 1, 1, 1};
}

void DailyRewards::StartCount(int day) {
    // Into the purse at once: the count only shows them arriving, and a quit during it loses nothing.
    PreferenceStore& prefs = runtime().prefs();
    coinpurse::Add(prefs, AmountFor(day));
    prefs.Save();
    StartCoroutine(moneyCounter(AmountFor(day)), "moneyCounter");
}

// Counts on from the number shown, which Awake set to 0, so the text shows the reward and not the
// purse.
Routine DailyRewards::moneyCounter(int kolicina) {
    int current = ShownNumber(moneyText->text);
    const int target = current + kolicina;
    // A tenth of the amount per step. The steps are at least 1 and never pass the target, so an amount
    // that is not a multiple of ten still ends on it instead of counting on for ever.
    int step = kolicina / 10;
    // For 7 the tenth is 0, so it takes seven steps of 1. For 25 it is 2: twelve steps reach 24
    // and the min cuts the last one to 25. For 0 the loop does not run.
    if (step == 0) step = kolicina > 0 ? 1 : -1;
    while (current != target) {
        current = step > 0 ? std::min(current + step, target) : std::max(current + step, target);
        moneyText->text = std::to_string(current);
        co_await WaitForSeconds(CountStepSeconds);
    }
    RecordVisit();
    co_await WaitForSeconds(DepartAfterCountSeconds);
    PlayOnPopup(DepartingState);
}

GameObject& DailyRewards::Popup() {
    if (gameObject().name() == PopupName) return gameObject();
    GameObject* popup = runtime().Find(PopupName);
    if (!popup) throw MissingReference("MissingReference: no active \"DailyReward\"");
    return *popup;
}

// Throws rather than returning null, so callers use the result unchecked.
Transform& DailyRewards::DayMarker(int dayNumber) {
    const std::string name = DayName(dayNumber);
    Transform* marker = FindDescendant(Popup().transform(), name);
    if (!marker)
        throw MissingReference("MissingReference: no day marker \"" + name + "\" in \"DailyReward\"");
    return *marker;
}

void DailyRewards::PlayOnPopup(const char* state) {
    Animator* animator = Popup().GetComponent<Animator>();
    if (!animator) throw MissingReference("MissingReference: \"DailyReward\" has no Animator");
    animator->Play(state);
}

void DailyRewards::DeclareCalls(CallTable& t) {
    t.Add("TakeReward", &DailyRewards::TakeReward);
    t.Add("Collect", &DailyRewards::Collect);
    t.Add("TakeSixthReward", &DailyRewards::TakeSixthReward);
    t.Add("HideAfterSixtDay", &DailyRewards::HideAfterSixtDay);
    t.Add("SetActiveDay", &DailyRewards::SetActiveDay);
}

// Follows the same lookups as the running code, but reports a missing tile instead of throwing.
void DailyRewards::DeclareNames(NameCheck& names) const {
    const GameObject* popup = &gameObject();
    if (popup->name() != PopupName) {
        names.ScenePath(PopupName);
        popup = runtime().Find(PopupName);
        if (!popup) return;
    }
    names.Path(*popup, CoinTextPath);
    if (const auto* animator = popup->GetComponent<Animator>())
        for (const char* state : {ArrivalState, DepartingState}) animator->DeclarePlays(names, state);
    for (int day = 1; day <= DayCount; ++day) {
        const Transform* marker = FindDescendant(popup->transform(), DayName(day));
        if (!marker) {
            names.Problem("day marker \"" + DayName(day) + "\" is not below \"" + popup->Path() + "\"");
            continue;
        }
        names.Path(marker->gameObject(), DayImage);
        // A day without an animator of its own is only lit.
        if (const auto* animator = marker->gameObject().GetComponent<Animator>())
            animator->DeclarePlays(names, DayState);
    }
}

}  // namespace tt
