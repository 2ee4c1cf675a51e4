#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

class GameObject;
class GridLayoutGroup;
class Image;
class RectTransform;
class ScrollRect;

// On the content of a scroll view that shows one card at a time: lays the cards out in one row (or
// column), glides to the nearest card once the player lets go and the list has slowed down, moves
// one card per arrow press, enlarges the card in focus and shrinks (and optionally darkens) the
// others, and greys out an arrow at the end of the list.
//
// Positions are the content's local position along the list axis; snapPositions[i] centres the i-th
// card of a row, and the (n - 1 - i)-th card of a column (a column's first card is at the top).
class ScrollRectSnapController : public Behaviour<ScrollRectSnapController> {
  public:
    static constexpr float SlowEnoughSpeed = 100;  // content units per second
    static constexpr float ArrowLockoutSeconds = 0.4f;

    std::vector<float> snapPositions;
    float cellSizeX = 0, cellSizeY = 0;
    float spacing = 0;
    float currentCharCheckTemp = 0;  // half a step: the catch radius of a snap position
    glm::vec3 newLerpPosition{0, 0, 0};
    bool lerping = false;
    float lerpingSpeed = 0.15f;  // fraction of the remaining distance per frame
    bool holdingRect = false;
    float focusedElementScale = 1;
    float unfocusedElementsScale = 0.8f;
    std::vector<Ref<GameObject>> listOfCharacters;
    bool horizontalList = true;
    Ref<GameObject> backwardButton, forwardButton;
    bool buttonPressed = false;
    int currentCharacter = 0;
    bool shadeUnfocusedCharacters = false;
    float shadePercentage = 0.6f;
    // The card the list glides to when it starts (0: the first card, where it is laid out).
    int startCharacter = 0;
    std::vector<Ref<Image>> shadeImages;

    void ForwardButtonPressed();
    void BackwardButtonPressed();

    void SetCurrentCharacter();
    void SetLerpPositionToClosestSnapPoint();
    void SetButtonActive(GameObject* button);
    void SetButtonInactive(GameObject* button);
    Routine ButtonPressed();

    void Awake() override;
    void Update() override;

    static void DeclareCalls(CallTable& t);

  private:
    int count() const { return int(snapPositions.size()); }
    // Index of the snap range holding `position`, the lower index where two touch; -1 outside all.
    int SnapRangeAt(float position) const;
    float AxisPosition() const;
    void ArrowPressed(int direction);
    void ApplyFocus();
    void Glide();
    void ShowArrows();
    void SetScale(int card, float s);
    void SetShade(int card, float v);
};

}  // namespace tt
