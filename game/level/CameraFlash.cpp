/*
 * Takes one photo of the patient when Flash is called. Flash plays the sounds and animations at
 * once and starts two coroutines that run side by side: FadeFlash fades the flash image, while
 * TakePhoto requests the picture, stores it and shows the framed result. A missing level, flash
 * image or photo area skips its own part and leaves the others running.
 */
#include "game/level/CameraFlash.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "game/level/LevelManager.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"

namespace tt {

void CameraFlash::Flash() {
    if (photoTaken) return;
    // Set first, so a second press does nothing even while the first photo is still in progress.
    photoTaken = true;
    SoundManager::PlaySound("CameraSound");
    if (Animator* button = GetComponent<Animator>()) button->Play(StillState, 0, 0);
    LevelManager* level = LevelManager::levelManager.get();
    // The patient smiles for the photo; a dressed patient smiles already.
    if (level && !LevelManager::allItemsDone)
        if (Animator* patient = level->characterAnimator.get()) patient->Play(HappyState, 0, 0);
    if (level)
        if (GameObject* success = level->successParticleHolder.get())
            if (auto* effect = success->GetComponent<ParticleSystem>()) {
                SoundManager::PlaySound("BigParticle");
                effect->Play();
            }
    if (flash) StartCoroutine(FadeFlash(), "FadeFlash");
    if (photoArea) StartCoroutine(TakePhoto(), "TakePhoto");
}

Routine CameraFlash::TakePhoto() {
    RenderSystem* render = runtime().GetSystem<RenderSystem>();
    const Canvas* canvas = photoArea->gameObject().GetComponentInParent<Canvas>();
    if (!render || !canvas) co_return;
    const auto corners = photoArea->WorldCorners();
    // Corners 0 and 2 are opposite: low {100, 200} and high {500, 700} request a region 400 wide
    // and 500 high, starting at {100, 200}.
    const glm::vec2 low = canvas->WorldToScreen(corners[0]), high = canvas->WorldToScreen(corners[2]);
    // The frame drawn as the patient smiles, before the flash covers it.
    auto shot = render->RequestPicture(photoSubjects, {true, low.x, low.y, high.x - low.x, high.y - low.y},
                                       PhotoPixels, PhotoPixels);
    // A loop rather than WaitUntil: a handle copied into a wait is released twice by the compiler's
    // coroutine code.
    while (!shot->answered) co_await NextFrame();
    // An answer without pixels ends the photo: nothing is stored and no frame appears.
    if (!shot->pixels) co_return;
    GlobalVariables::StoreSelectedPhoto(runtime().prefs(), *shot->pixels);
    if (photoImage) photoImage->sprite = Sprite::Whole(Picture::FromPixels(*shot->pixels, PhotoName));
    // Uses the same length as FadeFlash, so the frame shows up after the flash has faded.
    co_await WaitForSeconds(FlashSeconds);
    if (!photoFrame) co_return;
    photoFrame->SetActive(true);
    if (Animator* frame = photoFrame->GetComponent<Animator>()) frame->Play(FrameShowState, 0, 0);
    SoundManager::PlaySound("SmallParticle");
}

Routine CameraFlash::FadeFlash() {
    Ref<Image> image = flash;
    image->gameObject().SetActive(true);
    // The time is added after the frame wait, so the first frame has full alpha, and at half of
    // FlashSeconds it is 0.5. The image may be destroyed in between, hence the test in each round.
    for (float t = 0; t < FlashSeconds; t += runtime().time().deltaTime) {
        if (!image) co_return;
        image->color.a = std::clamp(1 - t / FlashSeconds, 0.0f, 1.0f);
        co_await NextFrame();
    }
    if (image) image->gameObject().SetActive(false);
}

void CameraFlash::DeclareCalls(CallTable& t) {
    t.Add("Flash", &CameraFlash::Flash);
}

// Names the same states that Flash and TakePhoto play; a new Play there needs its entry here.
void CameraFlash::DeclareNames(NameCheck& names) const {
    if (const auto* button = GetComponent<Animator>()) button->DeclarePlays(names, StillState);
    if (photoFrame)
        if (const auto* frame = photoFrame->GetComponent<Animator>())
            frame->DeclarePlays(names, FrameShowState);
    if (const LevelManager* level = LevelManager::levelManager.get())
        if (const Animator* patient = level->characterAnimator.get())
            patient->DeclarePlays(names, HappyState);
}

}  // namespace tt
