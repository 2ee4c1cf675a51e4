#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tt {

// The X-ray viewer: the bones picture inside it is moved against the viewer every frame, so the bones
// stay still on screen while the viewer slides over the patient and shows them through its window.
class Rendgen : public Behaviour<Rendgen> {
  public:
    Ref<GameObject> bonesImage;

    // Puts the viewer and its bones back where they were created and makes the viewer touchable again.
    void SetStartPosition();
    // After every other per-frame move: the bones undo the viewer's and its parent's offsets.
    void MoveRendgen();

    void Awake() override;
    void LateUpdate() override;

    static void DeclareCalls(CallTable& t);

  private:
    glm::vec3 rendgenStartPosition{0, 0, 0};
    glm::vec3 bonesStartPosition{0, 0, 0};
};

}  // namespace tt
