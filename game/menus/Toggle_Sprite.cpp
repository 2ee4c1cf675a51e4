/*
 * Runs an endless blink from each enabling on, waiting before the first change so that the initial
 * picture stays for one interval. With an interval of 1, sprite 1 appears after one second and
 * sprite 0, with the sound, after two.
 */
#include "game/menus/Toggle_Sprite.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace tt {

void Toggle_Sprite::OnEnable() {
    if (onOffRandomly) onOffAfterTime = runtime().random().Range(minRange, maxRange);
    // A component switched off and on again keeps one blink going, not two.
    StopCoroutine("Blink");
    StartCoroutine(Blink(), "Blink");
}

Routine Toggle_Sprite::Blink() {
    for (;;) {
        co_await WaitForSeconds(onOffAfterTime);
        Show(1);
        co_await WaitForSeconds(onOffAfterTime);
        Show(0);
        if (auto* sound = GetComponent<AudioSource>()) sound->Play();
    }
}

void Toggle_Sprite::Show(int index) {
    const SpritePtr& sprite = spritesToToggle[std::size_t(index)];
    if (auto* renderer = GetComponent<SpriteRenderer>())
        renderer->sprite = sprite;
    else if (auto* image = GetComponent<Image>())
        image->sprite = sprite;
}

}  // namespace tt
