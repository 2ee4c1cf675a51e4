#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/TriggerHandler2D.h"

namespace tt {

// One bacterium hiding in the dark mouth: it can be tapped, and squashed once, only while the light
// ("BlacknessHolder") is over it. Its first child is the animated body.
class Bacteria : public Behaviour<Bacteria>, public TriggerHandler2D, public PointerDownHandler {
  public:
    static constexpr const char* LightName = "BlacknessHolder";
    static constexpr const char* Tag = "Bacteria";
    static constexpr const char* ExplosionAnimation = "ExplosionAnimation";

    // Under the light: only then can it be tapped.
    bool visible = false;
    // Its look in the dark, hidden while the light is over it (optional).
    Ref<GameObject> darkLook;

    bool squashed() const { return alreadySquashed; }

    void BacteriaClicked();

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void OnPointerDown(const PointerEventData& e) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    void SetVisible(bool lit);

    bool alreadySquashed = false;
};

}  // namespace tt
