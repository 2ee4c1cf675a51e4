#pragma once

namespace tt {

class Collider2D;

// Implemented (besides deriving from Behaviour) by a component that wants the trigger contacts of the
// 2D colliders on its own object. Within a physics step every report of a kind goes out before the
// next kind: ends, then begins, then continues (a begin is followed by its first continue in the
// same step). `other` is the collider on the far side; it may already be switched off when an end
// is reported, and the reference is valid only during the call.
class TriggerHandler2D {
  public:
    virtual ~TriggerHandler2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

}  // namespace tt
