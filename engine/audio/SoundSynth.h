#pragma once
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRecipe.h"

namespace tt {

// Builds clips from short text recipes (SoundRecipe.h describes them), so the game ships no
// recorded sound files. Voices are mixed each from its own start time and the mix goes through a
// soft limiter.
class SoundSynth {
  public:
    static constexpr double MaxLength = SoundRecipe::MaxLength;

    static AudioClipPtr Synthesize(std::string_view name, std::string_view recipe);
    static AudioClipPtr Synthesize(std::string_view name, const SoundRecipe& recipe);
};

}  // namespace tt
