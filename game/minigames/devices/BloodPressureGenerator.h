#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Text.h"

namespace tt {

class TapingItem;

// The blood-pressure meter, a taping tool whose display shows changing random readings from the first
// tap on the patient until a tap's length after the last one, and then keeps the last readings.
class BloodPressureGenerator : public Behaviour<BloodPressureGenerator>, public PointerDownHandler {
  public:
    static constexpr const char* ReadingRoutine = "ChangeValues";
    static constexpr float ReadingSeconds = 0.1f;  // a new reading this often
    static constexpr float FreezeDelay = 0.7f;     // the last tap's animation
    // Readings are drawn with the upper bounds excluded.
    static constexpr int UpperMin = 100, UpperBound = 139;
    static constexpr int LowerMin = 65, LowerBound = 95;
    static constexpr int PulseMin = 55, PulseBound = 90;

    int upperPressure = 120;
    int lowerPressure = 80;
    int heartRate = 70;
    Ref<Text> bloodPressureText;

    void StartChangingValues();
    // Waits a tap's length, then stops the readings.
    Routine StopChangingValues();

    void OnPointerDown(const PointerEventData& e) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine ChangeValues();
    TapingItem& Taping() const;
};

}  // namespace tt
