#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RunStatics.h"
#include "engine/platform/LocalDate.h"

namespace tt {

class Text;
class Transform;

// The daily-reward popup "DailyReward". It counts the calendar days in a row on which the game was
// played (day 1 to 6, then 1 again), brings the popup in when a new day is reached, marks the day's
// tile and counts the day's coins up when the player takes the reward. The coins go into the purse,
// where the sticker popup's extra stickers are bought with them.
//
// The popup has the animation states "DailyRewardArrival" and "DailyRewardDeparting", the coin text
// at "AnimationHolder/Body/CoinsHolder/AnimationHolder/Text" and the day tiles "Day1" ... "Day6",
// each with a state "DailyRewardDay" and a child "Image".
class DailyRewards : public Behaviour<DailyRewards> {
  public:
    static constexpr int DayCount = 6;
    static constexpr float CountStepSeconds = 0.07f;
    static constexpr float DepartAfterCountSeconds = 0.2f;

    // Coins per day; index 0 stands for no day.
    static constexpr std::array<int, DayCount + 1> DailyRewardAmount{0, 100, 200, 300, 400, 500, 1000};
    // The current day, 0 ... 6 (0: no reward pending).
    TT_RUN_STATIC(int, LevelReward, 0);

    // What a new calendar day means for the series.
    enum class NewDay {
        None,         // the same day, or the clock went back
        Consecutive,  // the day after the last visit
        Restart,      // a day or more was missed
    };
    // By calendar date, whatever the hours: yesterday to today is consecutive across month, year and
    // leap-day ends.
    static NewDay Classify(const LocalDate& lastVisit, const LocalDate& today);

    bool rewardCompleted = false;
    Ref<Text> moneyText;
    LocalDate quitTime;
    std::string lastPlayDate, timeQuitString;
    std::string enterDay, enterMonth, enterYear;
    std::string quitDay, quitMonth, quitYear;

    // Layout: what the popup offers on days 1 to 5 (the coins and their collect button) and on day 6
    // (its own buttons call TakeSixthReward and HideAfterSixtDay). Either may be unset.
    Ref<GameObject> coinOffer;
    Ref<GameObject> sixthDayOffer;

    // The day counting.
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void TakeReward();
    void Collect();
    void TakeSixthReward();
    void HideAfterSixtDay();
    void SetActiveDay(int dayNumber);
    Routine moneyCounter(int kolicina);

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    void RecordVisit();
    void StartCount(int day);
    GameObject& Popup();
    Transform& DayMarker(int dayNumber);
    void PlayOnPopup(const char* state);
};

}  // namespace tt
