#include "game/minigames/devices/BloodPressureGenerator.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/minigames/taping/TapingItem.h"

namespace tt {

TapingItem& BloodPressureGenerator::Taping() const {
    TapingItem* taping = GetComponent<TapingItem>();
    if (!taping) throw MissingReference("MissingReference: '" + gameObject().name() + "' has no TapingItem");
    return *taping;
}

void BloodPressureGenerator::OnPointerDown(const PointerEventData&) {
    // The taping behaviour gets the same press and counts the tap only once its animation is over,
    // so the count read here is the one before this tap.
    const TapingItem& taping = Taping();
    if (taping.tapsOnItem == 0 && taping.readyForTapping) StartChangingValues();
    if (taping.tapsOnItem == taping.tapsNeeded - 1)
        StartCoroutine(StopChangingValues(), "StopChangingValues");
}

void BloodPressureGenerator::StartChangingValues() {
    StartCoroutine(ReadingRoutine);
}

Routine BloodPressureGenerator::StopChangingValues() {
    co_await WaitForSeconds(FreezeDelay);
    StopCoroutine(ReadingRoutine);
}

Routine BloodPressureGenerator::ChangeValues() {
    Random& random = runtime().random();
    upperPressure = random.Range(UpperMin, UpperBound);
    lowerPressure = random.Range(LowerMin, LowerBound);
    heartRate = random.Range(PulseMin, PulseBound);
    bloodPressureText.Require().text = std::to_string(upperPressure) + "\n" + std::to_string(lowerPressure) +
                                       "\n" + std::to_string(heartRate);
    co_await WaitForSeconds(ReadingSeconds);
    // A new routine under the same name each time, so that stopping by name ends the chain.
    StartCoroutine(ReadingRoutine);
}

void BloodPressureGenerator::DeclareCalls(CallTable& t) {
    t.Add("StartChangingValues", &BloodPressureGenerator::StartChangingValues);
    t.AddRoutine("StopChangingValues", &BloodPressureGenerator::StopChangingValues);
    t.AddRoutine(ReadingRoutine, &BloodPressureGenerator::ChangeValues);
}

void BloodPressureGenerator::DeclareNames(NameCheck& names) const {
    names.Operation(*this, ReadingRoutine, "routine started by name");
}

}  // namespace tt
