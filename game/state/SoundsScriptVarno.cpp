/*
 * Plays the fixed "ButtonClick" sound when the call registered as "ClickSound" is made.
 */
#include "game/state/SoundsScriptVarno.h"

#include "game/state/SoundManager.h"

namespace tt {

void SoundsScriptVarno::ClickSound() {
    SoundManager::PlaySound("ButtonClick");
}

void SoundsScriptVarno::DeclareCalls(CallTable& t) {
    t.Add("ClickSound", &SoundsScriptVarno::ClickSound);
}

}  // namespace tt
