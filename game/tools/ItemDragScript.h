#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerHandlers.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/level/ItemDrag.h"

namespace tt {

class Camera;

// Makes a tool follow the finger while it is pressed, below the level's upper drag limit, and glide
// home when it is let go. It knows nothing of teeth: the tool behaviour beside it (ToolBehaviour)
// reads and sets its flags to decide what the item does, and switching it off is how the game locks
// an item (a switched-off drag behaviour neither takes presses nor moves). A selector item opens its
// selection popup on a short tap instead.
class ItemDragScript : public Behaviour<ItemDragScript, ItemDrag>,
                       public PointerDownHandler,
                       public PointerUpHandler {
  public:
    // Where the drag limit sits on screen, and the one item kept lower.
    static constexpr const char* TopLimitPath = "Canvas/TopLimit";
    static constexpr const char* LowerLimitItem = "GasMask";
    static constexpr float LowerLimitDrop = 2;     // world units below the limit for that item
    static constexpr float DragDepth = 100;        // the interface plane in front of the camera
    static constexpr float HomeDepth = 10;         // local depth of an item at home
    static constexpr float ReturnSlowdown = 1.5f;  // the glide home is this much slower than the follow
    static constexpr float ArrivalDistance = 0.2f;
    static constexpr float TapDistance = 250;  // parent units a selector tap may have moved the item
    // Played when an item carried further than a tap from home is let go where it does nothing.
    static constexpr const char* UselessDropSound = "ToolDropSound";

    float draggingSpeed = 10;
    bool isHoldingItem = false;
    glm::vec3 startPosition{0, 0, 0};
    glm::vec3 offsetVector{0, 0, 0};
    bool scaleWhenGrabbed = false;
    glm::vec3 scaleVector{1, 1, 1};
    glm::vec3 originalScale{1, 1, 1};
    Ref<GameObject> particles;
    bool returnToStartPosition = true;
    bool returningToStartPosition = false;
    Ref<GameObject> obj;
    bool selectorType = false;
    float selectorTimeDelay = 0.3f;
    SpritePtr selectedSprite;
    Ref<GameObject> selectorPopup;
    float selectorStartTime = 0;
    Ref<Image> selectorImage;
    glm::vec3 topLimit{0, 0, 0};

    // Chosen in a colour/sticker popup; one copy for all items, cleared whenever a drag behaviour starts.
    TT_RUN_STATIC(bool, colorIt, false);
    TT_RUN_STATIC(bool, sticker, false);

    // Records the item's current place and scale as home. The level setup calls it once it has
    // placed the item.
    void ItemDragAwake() override;

    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    static void DeclareCalls(CallTable& t);

    void DeclareNames(NameCheck& names) const override;

  private:
    // A tool behaviour the item carries: without one a press only clicks.
    bool CarriesToolBehaviour() const;
    // A tool at work (a side tool) keeps its released item where it is.
    bool KeepsItemInPlace() const;
    // Its tool behaviour says the press did nothing.
    bool LetGoWithoutEffect() const;
    void Arrive(const glm::vec3& home);
    Camera& MainCamera() const;
};

}  // namespace tt
