/*
 * Makes a scrolling list come to rest on one card at a time. Awake sizes content and view and
 * works out one snap position per card; Update then reads pointer and scroll speed, finds the card
 * in front and runs ApplyFocus, Glide and ShowArrows, the last reading the position Glide has just
 * set. Arrows, slow scrolling and the start card only set newLerpPosition and lerping, and Glide
 * does the moving. With no snap positions, Update and both arrows do nothing.
 */
#include "game/menus/ScrollRectSnapController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/state/SoundManager.h"

namespace tt {

namespace {

constexpr glm::vec4 ArrowOn{1, 1, 1, 1};
constexpr glm::vec4 ArrowOff{1, 1, 1, 0.3f};

RectTransform& RectOf(GameObject& object, const char* what) {
    RectTransform* r = RectTransform::Of(&object.transform());
    if (!r) throw MissingReference(std::string("MissingReference: the ") + what + " has no layout rectangle");
    return *r;
}

}  // namespace

void ScrollRectSnapController::Awake() {
    buttonPressed = false;
    lerping = false;
    currentCharacter = 0;

    // Everything is looked up before anything is changed: a list set up wrongly stays untouched
    // (and inert: no snap positions) rather than half laid out.
    RectTransform& content = RectOf(gameObject(), "list's content");
    auto* grid = GetComponent<GridLayoutGroup>();
    if (!grid) throw MissingReference("MissingReference: the list's content has no GridLayoutGroup");
    Transform* parent = transform().parent();
    RectTransform* view = RectTransform::Of(parent);
    ScrollRect* scroll = parent ? parent->gameObject().GetComponent<ScrollRect>() : nullptr;
    if (!view || !scroll) throw MissingReference("MissingReference: the list's parent is not a scroll view");

    // A grid with a cell size of its own overwrites the component's fields; only one left at
    // exactly 0 by 0 takes theirs.
    if (grid->cellSize != glm::vec2(0, 0)) {
        cellSizeX = grid->cellSize.x;
        cellSizeY = grid->cellSize.y;
    } else {
        grid->cellSize = {cellSizeX, cellSizeY};
    }
    // The window shows exactly one card.
    view->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, cellSizeX);
    view->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, cellSizeY);

    float step;
    if (horizontalList) {
        scroll->axis = ScrollRect::Axis::Horizontal;
        if (grid->spacing == glm::vec2(0, 0))
            grid->spacing = {spacing, 0};
        else if (grid->spacing.x != 0)
            spacing = grid->spacing.x;
        grid->startAxis = GridLayoutGroup::StartAxis::Vertical;
        grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
        grid->constraintCount = 1;
        step = cellSizeX + spacing;
    } else {
        scroll->axis = ScrollRect::Axis::Vertical;
        if (grid->spacing == glm::vec2(0, 0))
            grid->spacing = {0, spacing};
        else if (grid->spacing.y != 0)
            spacing = grid->spacing.y;
        grid->startAxis = GridLayoutGroup::StartAxis::Horizontal;
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 1;
        step = cellSizeY + spacing;
    }
    // Half a step reaches the midpoint between two snap positions: cells of 100 with spacing 20
    // give a step of 120 and a radius of 60.
    currentCharCheckTemp = step * 0.5f;
    snapPositions.clear();

    // Inactive children get no entry, so a card's index can differ from its child index.
    // shadeImages is read with the same card index.
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject& child = transform().GetChild(i)->gameObject();
        if (child.activeSelf()) listOfCharacters.emplace_back(&child);
    }
    const int n = int(listOfCharacters.size());
    if (n == 0) {
        // Every later step reads the first and last snap position; without a card there are none.
        Log::Warning("ScrollRectSnapController: the list '" + gameObject().name() + "' has no cards");
        return;
    }

    const float nf = float(n);
    float first;
    if (horizontalList) {
        // Three cards of 100 with spacing 20 make w = 340, and the first snap position is 170 - 50
        // = 120. Going down by 120 gives 120, 0 and -120, a mirror around 0 that ApplyFocus relies
        // on for columns.
        const float w = nf * cellSizeX + (nf - 1) * spacing;
        content.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
        content.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, cellSizeY);
        // Starts beyond the first card; the scroll view's spring pulls the row in.
        content.SetAnchoredPosition({w - 2 * spacing, content.anchoredPosition().y});
        first = w / 2 - cellSizeX / 2;
    } else {
        const float h = nf * cellSizeY + (nf - 1) * spacing;
        content.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, cellSizeX);
        content.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
        content.SetAnchoredPosition({content.anchoredPosition().x, -(h - 2 * spacing)});
        first = h / 2 - cellSizeY / 2;
    }
    snapPositions.push_back(first);
    for (int i = 1; i < n; ++i) snapPositions.push_back(snapPositions.back() - step);

    const int start = startCharacter > 0 && startCharacter < n ? startCharacter : 0;
    for (int k = 0; k < n; ++k) {
        SetScale(k, k == start ? focusedElementScale : unfocusedElementsScale);
        if (shadeUnfocusedCharacters && k != start) SetShade(k, shadePercentage);
    }
    if (start > 0) {
        // The row glides in past the first cards to the one asked for.
        currentCharacter = start;
        // A column's snap positions run from its last card to its first, so card 1 of 4 uses index
        // 4 - 1 - 1 = 2.
        const float p = snapPositions[std::size_t(horizontalList ? start : n - 1 - start)];
        newLerpPosition = horizontalList ? glm::vec3(p, 0, 0) : glm::vec3(0, p, 0);
        lerping = true;
    }
}

void ScrollRectSnapController::Update() {
    if (snapPositions.empty()) return;

    const Input& input = Input::Of(runtime());
    // A press takes over from a running glide: with the target set to the content's present place,
    // Glide finds a distance of 0 and stops this same frame. The buttonPressed test keeps an
    // arrow's own glide from being cancelled this way.
    if ((input.GetMouseButton(0) || input.GetMouseButtonDown(0)) && !buttonPressed) {
        holdingRect = true;
        SetCurrentCharacter();
        newLerpPosition = transform().localPosition();
    }
    if (input.GetMouseButtonUp(0)) holdingRect = false;

    if (lerping || holdingRect) {
        SetCurrentCharacter();
    } else {
        const ScrollRect* scroll = transform().parent()->gameObject().GetComponent<ScrollRect>();
        const float speed = scroll ? scroll->velocity[horizontalList ? 0 : 1] : 0;
        // Slowed down: glide to the nearest card. Still coasting (or a speed that is not a number):
        // only follow which card is in front.
        if (std::abs(speed) < SlowEnoughSpeed)
            SetLerpPositionToClosestSnapPoint();
        else
            SetCurrentCharacter();
    }

    ApplyFocus();
    Glide();
    ShowArrows();
}

float ScrollRectSnapController::AxisPosition() const {
    const glm::vec3 p = transform().localPosition();
    return horizontalList ? p.x : p.y;
}

// The extra 1 at the lower edge makes neighbours overlap, so rounding leaves no hole between them.
// With positions 120 and 0 and a radius of 60, 59.5 fits both and index 0 wins; 200 gives -1.
int ScrollRectSnapController::SnapRangeAt(float position) const {
    const float half = currentCharCheckTemp;
    for (int i = 0; i < count(); ++i) {
        const float p = snapPositions[std::size_t(i)];
        if (p - half - 1 < position && position <= p + half) return i;
    }
    return -1;
}

// Beyond the outermost ranges the last known card stays current. In a column of three, snap index
// 2 stands for card 0.
void ScrollRectSnapController::SetCurrentCharacter() {
    const int i = SnapRangeAt(AxisPosition());
    if (i < 0) return;
    currentCharacter = horizontalList ? i : count() - 1 - i;
}

// Finds the card as SetCurrentCharacter does, but also starts a glide to it, with 0 as the target
// across the list. Outside the ranges no glide starts.
void ScrollRectSnapController::SetLerpPositionToClosestSnapPoint() {
    const int i = SnapRangeAt(AxisPosition());
    if (i < 0) return;
    currentCharacter = horizontalList ? i : count() - 1 - i;
    const float p = snapPositions[std::size_t(i)];
    newLerpPosition = horizontalList ? glm::vec3(p, 0, 0) : glm::vec3(0, p, 0);
    lerping = true;
}

// Blends size by the distance to a card's snap position. With scales 1 and 0.8 and a step of 120,
// a distance of 30 gives 1 - 0.2 * 30 / 120 = 0.95; from a full step onwards max holds it at 0.8.
// Only the current card and its neighbours are updated.
void ScrollRectSnapController::ApplyFocus() {
    const float f = focusedElementScale, u = unfocusedElementsScale, s = shadePercentage;
    const float step = std::abs(2 * currentCharCheckTemp);
    const glm::vec3 p = transform().localPosition();
    for (int k = currentCharacter - 1; k <= currentCharacter + 1; ++k) {
        if (k < 0 || k >= count()) continue;
        const float snap = snapPositions[std::size_t(k)];
        // Card k of a column centres at snapPositions[n - 1 - k], which equals -snapPositions[k];
        // hence the plus sign.
        const float d = horizontalList ? std::abs(snap - p.x) : std::abs(snap + p.y);
        const float scale = std::max(u, std::abs(f - (f - u) * d / step));
        SetScale(k, scale);
        if (shadeUnfocusedCharacters) SetShade(k, s == u ? scale : std::abs(1 - (1 - s) * d / step));
    }
}

// Covers a fixed fraction of the remaining way per frame: at 0.15, a distance of 120 shrinks to
// 102, then 86.7. Closer than 1 unit it lands exactly on the target and clears the scroll speed,
// so that coasting does not carry the content off again.
void ScrollRectSnapController::Glide() {
    if (!lerping) return;
    const glm::vec3 from = transform().localPosition();
    const glm::vec3 to = glm::mix(from, newLerpPosition, std::clamp(lerpingSpeed, 0.0f, 1.0f));
    transform().SetLocalPosition(to);
    if (glm::distance(to, newLerpPosition) >= 1) return;
    transform().SetLocalPosition(newLerpPosition);
    if (auto* scroll = transform().parent()->gameObject().GetComponent<ScrollRect>())
        scroll->velocity = {0, 0};
    lerping = false;
    // ApplyFocus reaches three cards at most, so any others left partly enlarged get their resting
    // size here.
    for (int k = 0; k < count(); ++k)
        if (k != currentCharacter) SetScale(k, unfocusedElementsScale);
}

// Half the spacing serves as tolerance at the ends. With snap positions from 120 to -120 and
// spacing 20, a row lights forward while x > -110 and backward while x < 110; a single card at
// rest lights neither.
void ScrollRectSnapController::ShowArrows() {
    const float x = AxisPosition();
    const float margin = std::abs(spacing) / 2;
    const float first = snapPositions.front(), last = snapPositions.back();
    // A row moves left (towards its last snap position) to go forward; a column moves up.
    const bool towardsLast = x > last + margin, towardsFirst = x < first - margin;
    const bool forward = horizontalList ? towardsLast : towardsFirst;
    const bool backward = horizontalList ? towardsFirst : towardsLast;
    forward ? SetButtonActive(forwardButton.get()) : SetButtonInactive(forwardButton.get());
    backward ? SetButtonActive(backwardButton.get()) : SetButtonInactive(backwardButton.get());
}

void ScrollRectSnapController::SetButtonActive(GameObject* button) {
    if (!button) return;
    if (auto* image = button->GetComponent<Image>()) image->color = ArrowOn;
    if (auto* b = button->GetComponent<Button>()) b->interactable = true;
}

void ScrollRectSnapController::SetButtonInactive(GameObject* button) {
    if (!button) return;
    if (auto* image = button->GetComponent<Image>()) image->color = ArrowOff;
    if (auto* b = button->GetComponent<Button>()) b->interactable = false;
}

// The bound keeps ArrowPressed inside snapPositions; without cards count() - 1 is -1, so the press
// is ignored.
void ScrollRectSnapController::ForwardButtonPressed() {
    if (currentCharacter < count() - 1 && !buttonPressed) ArrowPressed(+1);
}

void ScrollRectSnapController::BackwardButtonPressed() {
    if (currentCharacter >= 1 && !buttonPressed) ArrowPressed(-1);
}

// Relies on its callers for the range check. The position across the list is kept, unlike in
// SetLerpPositionToClosestSnapPoint.
void ScrollRectSnapController::ArrowPressed(int direction) {
    buttonPressed = true;
    currentCharacter += direction;
    const glm::vec3 p = transform().localPosition();
    if (horizontalList)
        newLerpPosition = {snapPositions[std::size_t(currentCharacter)], p.y, 0};
    else
        newLerpPosition = {p.x, snapPositions[std::size_t(count() - 1 - currentCharacter)], 0};
    lerping = true;
    StartCoroutine(ButtonPressed(), "ButtonPressed");
    // Last: a sound that cannot play must not leave the arrows locked.
    SoundManager::PlaySound("ButtonClick");
}

// Lifts the lock on arrows and pointer presses after a fixed time, whether or not the glide has
// arrived.
Routine ScrollRectSnapController::ButtonPressed() {
    co_await WaitForSeconds(ArrowLockoutSeconds);
    buttonPressed = false;
}

void ScrollRectSnapController::SetScale(int card, float s) {
    if (GameObject* o = listOfCharacters.at(std::size_t(card)).get()) o->transform().SetLocalScale({s, s, 1});
}

// Shading needs an entry in shadeImages for every card index, since at() throws beyond the end.
// Alpha keeps its value.
void ScrollRectSnapController::SetShade(int card, float v) {
    Image& image = shadeImages.at(std::size_t(card)).Require();
    image.color = {v, v, v, image.color.a};
}

void ScrollRectSnapController::DeclareCalls(CallTable& t) {
    t.Add("ForwardButtonPressed", &ScrollRectSnapController::ForwardButtonPressed);
    t.Add("BackwardButtonPressed", &ScrollRectSnapController::BackwardButtonPressed);
    t.Add("SetCurrentCharacter", &ScrollRectSnapController::SetCurrentCharacter);
    t.Add("SetLerpPositionToClosestSnapPoint", &ScrollRectSnapController::SetLerpPositionToClosestSnapPoint);
    t.Add("SetButtonActive", &ScrollRectSnapController::SetButtonActive);
    t.Add("SetButtonInactive", &ScrollRectSnapController::SetButtonInactive);
    t.AddRoutine("ButtonPressed", &ScrollRectSnapController::ButtonPressed);
}

}  // namespace tt
