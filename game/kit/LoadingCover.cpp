#include "game/kit/LoadingCover.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"

namespace tt::kit {

namespace {

// Above the screen: the cover waits there until it arrives, and leaves the same way.
constexpr float OffScreen = 1400;

ControllerPtr CoverController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("LoadingCoverController");
        ClipPtr away = ClipBuilder("LoadingAway", 0.01f).PositionY("", {{0, OffScreen}}).Build();
        // Drops in with a small bounce, then stays put while the next scene loads.
        ClipPtr arriving = ClipBuilder("LoadingArriving", 0.6f)
                               .PositionY("", {{0, OffScreen}, {0.45f, -30}, {0.6f, 0}}, KeyMode::Smooth)
                               .Scale("Cover/Spinner", {{0, 0.0f}, {0.45f, 0.0f}, {0.6f, 1.0f}})
                               .Build();
        // Shown covering at once, so the first frame of a scene never flashes, then lifted away.
        ClipPtr departing = ClipBuilder("LoadingDeparting", 0.8f)
                                .PositionY("", {{0, 0}, {0.25f, 0}, {0.8f, OffScreen}}, KeyMode::Smooth)
                                .Scale("Cover/Spinner", {{0, 1.0f}, {0.25f, 0.0f}})
                                .Build();
        c->AddState("LoadingAway", away);
        c->AddState("LoadingArriving", arriving);
        c->AddState("LoadingDeparting", departing);
        c->SetDefaultState("LoadingAway");
        return c;
    }();
    return controller;
}

ControllerPtr SpinnerController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("LoadingSpinnerController");
        c->AddState("LoadingSpin",
                    ClipBuilder("LoadingSpin", 1.2f).Loop().Rotation("", {{0, 0}, {1.2f, -360}}).Build());
        return c;
    }();
    return controller;
}

}  // namespace

GameObject& LoadingHolder(Transform& canvas) {
    GameObject& holder = Stretch(canvas, "LoadingHolder");
    // A clear sheet over the whole screen: with the switch on, it is what every press lands on.
    Image& sheet = AddImage(holder, "", {1, 1, 1, 0});
    sheet.raycastTarget = true;
    holder.AddComponent<CanvasGroup>().blocksRaycasts = false;

    GameObject& cover = Stretch(holder.transform(), "LoadingCover");
    auto& animator = cover.AddComponent<Animator>(CoverController());
    // The cover also moves while a paused game is left.
    animator.updateMode = AnimatorUpdateMode::UnscaledTime;
    GameObject& picture = Stretch(cover.transform(), "Cover");
    AddImage(picture, "loading_cover", colors::White);
    GameObject& spinner = Picture(picture.transform(), "Spinner", "loading_spinner", {0, -380}, {160, 160});
    auto& spin = spinner.AddComponent<Animator>(SpinnerController());
    spin.updateMode = AnimatorUpdateMode::UnscaledTime;
    return holder;
}

void SetPointerBlocking(GameObject& holder, bool on) {
    if (auto* group = holder.GetComponent<CanvasGroup>()) group->blocksRaycasts = on;
}

bool PointerBlocking(const GameObject& holder) {
    auto* group = holder.GetComponent<CanvasGroup>();
    return group && group->blocksRaycasts;
}

}  // namespace tt::kit
