/*
 * Registers its own object with DontDestroyOnLoad as soon as it awakes.
 */
#include "game/state/mainsound.h"

#include "engine/core/Runtime.h"

namespace tt {

void mainsound::Awake() {
    runtime().DontDestroyOnLoad(gameObject());
}

}  // namespace tt
