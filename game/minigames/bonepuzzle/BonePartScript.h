#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/TriggerHandler2D.h"
#include "game/level/ToolBehaviour.h"

namespace tt {

// A loose piece of the bone puzzle (`part`) or the slot it belongs in (same `boneIndex`). A piece is
// dragged by its drag behaviour and can reach a slot only while it is held: its trigger is on from
// press to release. Dropped anywhere else it glides back to where it lay; touching its own slot it
// snaps in, vanishes and the slot shows the bone in place.
class BonePartScript : public Behaviour<BonePartScript>,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public TriggerHandler2D,
                       public ToolBehaviour {
  public:
    static constexpr const char* BonesSuccess = "BonesSuccess";
    static constexpr const char* BoneMatchedSound = "BoneMatchedSound";
    static constexpr float StepSeconds = 0.01f;  // the glide back
    static constexpr float HomeDistance = 2;     // units from the start that count as there
    static constexpr float SnapStepSeconds = 0.02f;
    static constexpr float SnapRate = 15;  // of the way per second of frame time
    static constexpr float SnapDistance = 0.02f;
    static constexpr float ReferenceDpi = 96;

    int boneIndex = 0;
    bool boneMatched = false;
    glm::vec3 startPosition{0, 0, 0};
    Ref<GameObject> smallImageObject;
    bool part = false;

    void ReturnToStartPosition();

    void Awake() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine GlideBack();
    Routine MoveOnto(Ref<GameObject> slot);
    void SetTrigger(bool on);
};

}  // namespace tt
