#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/TriggerHandler2D.h"

namespace tt {

// The needle of the stitching panel: it remembers the thread end that started a stitch and finishes
// the stitch at that thread's other end. Ends met out of order are ignored.
class NeedleScript : public Behaviour<NeedleScript>, public TriggerHandler2D {
  public:
    std::string lastColliderName;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void Stitch(GameObject& thread);
};

}  // namespace tt
