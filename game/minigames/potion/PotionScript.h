#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/TriggerHandler2D.h"
#include "game/level/ToolBehaviour.h"

namespace tt {

class ItemDragScript;
class MagicPotionManager;

// A bottle of the potion panel, or one of its mission slots. A bottle follows the finger (its drag
// behaviour carries it, as a mini-game piece that the level does not lay out) and, dropped into the
// blender, flies to the pouring point and pours; a slot only shows the wanted kind.
class PotionScript : public Behaviour<PotionScript>,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public TriggerHandler2D,
                     public ToolBehaviour {
  public:
    static constexpr const char* BlenderName = "BlenderImage";
    // A bottle's animator plays these.
    static constexpr const char* PotionPour = "PotionPour";
    static constexpr const char* PotionAppear = "PotionAppear";
    // A mission slot's animator plays these.
    static constexpr const char* MissionPotionIdle = "MissionPotionIdle";
    static constexpr const char* MissionPotionUsed = "MissionPotionUsed";
    static constexpr float PouringDepth = 14;
    static constexpr float FlightStepSeconds = 0.01f;
    static constexpr float FlightSpeed = 7;
    static constexpr float FlightArrival = 0.05f;  // world units

    int potionIndex = 0;
    bool potion = true;  // a bottle; false on a mission slot
    bool potionUsed = false;
    // Where the object stands in its parent: the panel pops in by scaling, so its world position
    // is not where a bottle belongs while the panel opens.
    glm::vec3 startPosition{0, 0, 0};
    float startSpeed = 0;
    bool pouring = false;

    void GoToPouringPositionAndPour();

    void Awake() override;
    void OnEnable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine Pour();
    // The bottle lets go: its trigger off, gliding home at its own speed.
    void LetGo();
    void SetDragSpeed(float speed);
    void SetTrigger(bool on);
    ItemDragScript* Drag() const;
    MagicPotionManager& Manager() const;
};

}  // namespace tt
