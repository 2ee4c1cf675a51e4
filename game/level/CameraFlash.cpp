#include "game/level/CameraFlash.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "game/level/LevelManager.h"
#include "game/state/SoundManager.h"

namespace tt {

void CameraFlash::Flash() {
    if (photoTaken) return;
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
}

Routine CameraFlash::FadeFlash() {
    Ref<Image> image = flash;
    image->gameObject().SetActive(true);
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

void CameraFlash::DeclareNames(NameCheck& names) const {
    if (const auto* button = GetComponent<Animator>()) button->DeclarePlays(names, StillState);
    if (const LevelManager* level = LevelManager::levelManager.get())
        if (const Animator* patient = level->characterAnimator.get())
            patient->DeclarePlays(names, HappyState);
}

}  // namespace tt
