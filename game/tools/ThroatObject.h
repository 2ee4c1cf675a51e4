#pragma once
#include "engine/core/Component.h"
#include "engine/physics/TriggerHandler2D.h"

namespace tt {

// A place in the dark mouth that can be reached only while the light is over it: its first child's
// box trigger is on while the object named "BlacknessHolder" touches it, and off otherwise.
class ThroatObject : public Behaviour<ThroatObject>, public TriggerHandler2D {
  public:
    static constexpr const char* LightName = "BlacknessHolder";

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

  private:
    void SwitchInnerTrigger(const Collider2D& other, bool on);
};

}  // namespace tt
