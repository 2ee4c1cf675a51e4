#pragma once
#include <span>

#include "engine/core/Ref.h"

namespace tt {

class GameObject;

// What the level setup and the drag behaviour ask of the behaviour that works an item (the
// hold-over-target tool, the taping tool, a side tool, a mini-game piece). Both find it with the
// component lookup, so a new kind of tool answers this and needs no edit in either of them.
//
// The drag behaviour carries an item that has one, and an item without one only clicks when it is
// pressed. The setup lays out, wakes and removes only items whose behaviour takes row places.
class ToolBehaviour {
  public:
    // The places of a phase row an item takes: a tool worked by holding and one worked by tapping
    // stand at slightly different offsets.
    enum class RowPlaces {
        None,  // not laid out by the setup (a side tool, a mini-game piece)
        Held,
        Tapped,
    };

    virtual ~ToolBehaviour() = default;

    // ---- Asked by the level setup
    virtual RowPlaces Places() const { return RowPlaces::None; }
    // Called once the item stands at its place in its phase: draws the spots it works in this
    // treatment.
    virtual void SetItemAwake() {}
    // The spots the scene gave the item to draw from, and their indicator markers (parallel to the
    // spots, or none). The setup destroys the spots with an item the patient does not use, and the
    // opening sequence wires the patient's rotten teeth in.
    virtual std::span<Ref<GameObject>> CandidateSpots() { return {}; }
    virtual std::span<Ref<GameObject>> CandidateMarkers() { return {}; }

    // ---- Asked by the drag behaviour
    // A released item stays where it was let go, at the scale it has, instead of gliding home (a side
    // tool while its sequence runs).
    virtual bool KeepsReleasedItemInPlace() const { return false; }
    // The item has arrived home: shows its resting look. False when it has none to show.
    virtual bool ShowRestingLook() { return false; }
    // The press that just ended did nothing: the item touched none of its spots and set nothing going,
    // so its glide home gets the soft drop sound. False for items that answer a drop themselves.
    virtual bool LetGoWithoutEffect() const { return false; }
};

}  // namespace tt
